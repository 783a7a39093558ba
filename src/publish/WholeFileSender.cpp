/*
 * Expect or Put first writes the final, temporary and aside names of each file into the publish
 * record and saves it. Put then stores the file under the temporary name, compares the byte count
 * and renames it into place, with an aside step where the server refuses to replace. Forget drops
 * a file's names from the record only once nothing is left behind on the server. Repair walks the
 * saved names at the next publish. Fatal decides whether cleanup over the same connection is still
 * worth trying.
 */
#include "publish/WholeFileSender.h"

#include <algorithm>

namespace vantor {

namespace {

// The name is split at its folder and a dot is put in front: with RemoteFolder giving "site",
// "site/index.htm" and ".vantor-new" give "site/.index.htm.vantor-new"; a name with no folder gets
// no slash.
std::string Beside(const std::string& remote, const char* suffix)
{
    const std::string folder = RemoteFolder(remote);
    const std::string name = folder.empty() ? remote : remote.substr(folder.size() + 1);
    return (folder.empty() ? "" : folder + "/") + "." + name + suffix;
}

// Failures of the temporary or aside name are reported under the final name the user knows.
TransferResult About(TransferResult result, const std::string& remote)
{
    result.subject = remote;
    return result;
}

} // namespace

std::string TemporaryName(const std::string& remote) { return Beside(remote, ".vantor-new"); }
std::string AsideName(const std::string& remote) { return Beside(remote, ".vantor-old"); }

// Any other failure leaves the connection usable, so deletes and renames may still be tried on it.
bool WholeFileSender::Fatal(const TransferResult& result)
{
    switch (result.failure) {
    case TransferFailure::Cancelled:
    case TransferFailure::ConnectionLost:
    case TransferFailure::ConnectionRefused:
    case TransferFailure::HostNotFound:
    case TransferFailure::TimedOut:
    case TransferFailure::NotConnected: return true;
    default: return false;
    }
}

// Only the record in memory changes; it is saved the next time Expect or Put saves it.
void WholeFileSender::Forget(const std::string& remote)
{
    std::erase_if(record_.pending, [&](const PendingName& name) { return name.final == remote; });
}

TransferResult WholeFileSender::Put(const std::string& local, long long size, const std::string& remote, bool exists)
{
    const PendingName names{remote, TemporaryName(remote), AsideName(remote)};
    // Normally named in the record before the publish began (Expect); a file put on its own is
    // named now.
    if (std::find(record_.pending.begin(), record_.pending.end(), names) == record_.pending.end()) {
        // Saved before any byte goes up, so a publish killed during the transfer leaves names the
        // next one can clean up.
        record_.pending.push_back(names);
        static_cast<void>(record_.Save()); // at worst the next publish does not know what to clean up
    }

    ftp_.LocalFile = local;
    ftp_.RemoteFile = names.temp;
    ftp_.Binary = true; // every file byte for byte, so sizes can be compared
    long long arrived = -1;
    if (TransferResult stored = ftp_.Store(arrived); !stored) {
        // After a fatal failure the temporary file cannot be deleted now, so its names stay in the
        // record for Repair.
        if (!Fatal(stored) && ftp_.DeleteFile(names.temp)) Forget(remote);
        return About(stored, remote);
    }
    // A size of -1 on either side means unknown and skips the check; 900 arrived of 1000 gives
    // "900 of 1000 bytes arrived".
    if (arrived >= 0 && size >= 0 && arrived != size) {
        if (ftp_.DeleteFile(names.temp)) Forget(remote);
        return TransferResult::Failure(TransferFailure::SizeMismatch,
                                       std::to_string(arrived) + " of " + std::to_string(size) + " bytes arrived", remote);
    }
    TransferResult renamed = ftp_.Rename(names.temp, remote);
    // Only a refused rename over a name the server holds takes the aside route; any other failure
    // is returned as it is.
    if (renamed.Is(TransferFailure::RenameRefused) && exists) {
        // No replacing rename here: the old file aside, the new one in, the old one away.
        if (TransferResult aside = ftp_.Rename(remote, names.aside); !aside) return About(aside, remote);
        renamed = ftp_.Rename(names.temp, remote);
        if (!renamed) {
            // The old file back under its name; where that fails too, the next publish does it
            // (the names stay in the record).
            const TransferResult back = Fatal(renamed) ? renamed : ftp_.Rename(names.aside, remote);
            if (!back) renamed.text += "; the old file waits as " + names.aside + " for the next publish";
            return About(renamed, remote);
        }
        // Returning before Forget keeps the names, so a non-fatal delete failure still counts as
        // success and the next Repair removes the aside file.
        if (TransferResult removed = ftp_.DeleteFile(names.aside); !removed)
            return Fatal(removed) ? About(removed, remote) : TransferResult::Success(); // deleted next time
    } else if (!renamed) {
        return About(renamed, remote);
    }
    Forget(remote);
    return TransferResult::Success();
}

FileResult WholeFileSender::Expect(const std::vector<std::string>& remotes)
{
    for (const std::string& remote : remotes) {
        const PendingName names{remote, TemporaryName(remote), AsideName(remote)};
        if (std::find(record_.pending.begin(), record_.pending.end(), names) == record_.pending.end())
            record_.pending.push_back(names);
    }
    return record_.Save();
}

TransferResult WholeFileSender::Repair(const RemoteSizes& server)
{
    // A copy, because Forget erases from record_.pending during the loop.
    const std::vector<PendingName> left = record_.pending;
    for (const PendingName& names : left) {
        if (!server.count(names.final) && server.count(names.aside))
            if (TransferResult back = ftp_.Rename(names.aside, names.final); !back && Fatal(back)) return back;
        for (const std::string& name : {names.temp, names.aside}) {
            // `server` is the listing from before this loop, so an aside file that was just
            // renamed back, or failed to be, is not deleted.
            if (name == names.aside && !server.count(names.final) && server.count(names.aside)) continue;
            if (TransferResult removed = ftp_.DeleteFile(name); !removed && Fatal(removed)) return removed;
        }
        Forget(names.final);
    }
    return TransferResult::Success();
}

TransferResult WholeFileSender::Remove(const std::string& remote)
{
    TransferResult removed = ftp_.DeleteFile(remote);
    // A non-fatal failure, such as a file that is already gone, counts as done.
    if (removed || !Fatal(removed)) return TransferResult::Success();
    return About(removed, remote);
}

} // namespace vantor
