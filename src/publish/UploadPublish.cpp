// The upload's sending part: the page's files worked out against the publish record and the
// server's folders, pictures first and the page last, each put whole; what no page uses any
// more deleted; and the way back, Undo this publish.
#include "publish/UploadSession.h"

#include "publish/WholeFileSender.h"

#include "core/Files.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/Strings.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace vantor {

namespace {

// Ids of texts fetched with LoadStr for the status line and the upload error message.
constexpr int kUploadingText = 207;
constexpr int kUploadErrorText = 208;
constexpr int kDisconnectingText = 209;
constexpr int kCompletedText = 211;

// Whether the file, with every link followed, lies inside the site folder.
bool InsideFolder(const std::string& file, const std::string& folder)
{
    // fs::canonical follows every link, so a link inside the site folder that points elsewhere is
    // judged by where it ends up.
    std::error_code error;
    const fs::path real = fs::canonical(file, error);
    // A file that cannot be resolved counts as inside, so the read or send reports it later
    // instead of this check.
    if (error) return true; // a missing file fails when it is read
    // A site folder that cannot be resolved makes every file count as outside.
    const fs::path root = fs::canonical(folder, error);
    if (error) return false;
    // Inside means every component of the site folder's real path starts the file's real path.
    // With root /site, /site/graphics/a.gif passes, /sitex/a.gif fails at "sitex" against "site",
    // and /site itself passes.
    const auto mismatch = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return mismatch.first == root.end();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string FileCount(size_t count, const char* what)
{
    // FileCount(1, "file") gives "1 file"; FileCount(3, "file") gives "3 files".
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

std::string JoinedNames(const std::vector<std::string>& names)
{
    std::string text;
    // Joins the names with ", " and puts no separator before the first.
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

std::string UploadSession::RecordFolderOf(const tWWWServerType& server)
{
    // Each combination of server name, address, directory and flat-directory setting gets its own
    // record folder under the default root.
    return PublishRecord::DefaultRoot() + "/" +
           PublishRecord::ServerFolderName(server.Name, server.Address, server.Directory, server.FlatDir);
}

void UploadSession::SaveRecord(const PublishRecord& record)
{
    // The site is whole either way; what is lost is this computer's memory of it.
    if (const FileResult saved = record.Save(); !saved)
        view_.ShowMessage("The record of what was sent could not be written (" + saved.error() +
                          "): the next upload to this server sends every file again, and this one cannot be undone.");
}

std::string UploadSession::RecordPath() const
{
    // A RecordFolder that is set wins over the folder derived from the server.
    return RecordFolder.empty() ? RecordFolderOf(Server) : RecordFolder;
}

std::vector<SiteFile> UploadSession::CollectSiteFiles(PublishRecord& record, const std::string& pageSource) const
{
    std::vector<SiteFile> files;
    // Hashes only files that InsideFolder accepts. Any other file keeps SiteFile's default hash
    // and size, and SendOne rejects it.
    const auto add = [&](const std::string& local, const std::string& remote, bool page) {
        SiteFile file;
        file.local = local;
        file.remote = remote;
        file.page = page;
        if (InsideFolder(local, HtmlFolder)) file.sha256 = record.Sha256Of(local, file.size);
        files.push_back(std::move(file));
    };
    // Resources go in first and the page last, in the order of Files.
    for (const ResourceDetail& entry : Files) add(UploadLocalFile(HtmlFolder, entry), RemoteFileName(entry, Server.FlatDir), false);
    // Without PageText the page is taken from the file at pageSource on disk.
    if (!PageText) {
        add(pageSource, RemotePageName(PageFileName()), true);
        return files;
    }
    SiteFile page; // not on disk: what would be sent
    page.remote = RemotePageName(PageFileName());
    page.page = true;
    // In flat mode the size and hash are those of the converted text. SendFiles writes the same
    // text, so the plan compares like with like.
    const std::string bytes = Server.FlatDir ? FlatPageText(*PageText) : *PageText;
    page.size = static_cast<long long>(bytes.size());
    page.sha256 = Sha256Hex(bytes);
    files.push_back(std::move(page));
    return files;
}

TransferResult UploadSession::ListFolders(const std::set<std::string>& folders, RemoteSizes& sizes)
{
    // Keys are "folder/name", or just the name in the root folder "". Subfolders are left out.
    sizes.clear();
    for (const std::string& folder : folders) {
        std::vector<RemoteEntry> entries;
        const TransferResult listed = ftp_.List(folder, entries);
        if (Stopped(listed)) return listed;
        // Only Stopped ends the listing. Any other failure leaves that folder with no entries, so
        // its files count as absent from the server.
        if (!listed) continue; // a folder that is not there holds nothing
        for (const RemoteEntry& entry : entries)
            if (!entry.folder) sizes[(folder.empty() ? "" : folder + "/") + entry.name] = entry.size;
    }
    return TransferResult::Success();
}

TransferResult UploadSession::SendOne(WholeFileSender& sender, const SiteFile& file, bool exists)
{
    view_.FileStarted(file.local, file.remote);
    TransferResult result;
    // Checked again at send time, because the file or a link may have changed since
    // CollectSiteFiles ran.
    if (!InsideFolder(file.local, HtmlFolder)) { // a link out of the site folder is never followed
        result = TransferResult::Failure(TransferFailure::LocalFile, file.local + " lies outside the site folder", file.remote);
    } else if (file.size < 0) {
        result = TransferResult::Failure(TransferFailure::LocalFile, "Cannot read " + file.local, file.remote);
    } else {
        result = sender.Put(file.local, file.size, file.remote, exists);
    }
    // A stopped transfer is not reported per file. The caller decides what to show.
    if (!result && !Stopped(result)) view_.FileFailed(file.remote, ExplainFtpFailure(result, Server, Server.Directory));
    return result;
}

bool UploadSession::SendFiles()
{
    SetStatus(LoadStr(kUploadingText));
    const std::string page = PageFileName();
    std::string source = JoinPath(HtmlFolder, page);
    // Flat mode sends a converted copy written next to the page as "<name>.nodir.html". If the
    // page cannot be read or the copy cannot be written, the upload ends before anything is sent.
    if (Server.FlatDir) {
        const std::optional<std::string> html = ReadWholeFile(source);
        source = JoinPath(HtmlFolder, StripExtension(page) + ".nodir.html");
        if (!html || !WriteFileAtomically(source, FlatPageText(*html))) {
            if (!Cancelled) view_.ShowMessage(LoadStr(kUploadErrorText));
            Disconnect();
            return false;
        }
    } else {
        // Folders that exist already are no failure; one that cannot be made shows when its
        // files are stored.
        for (const char* folder : {"graphics", "backgrnd"})
            if (const TransferResult made = ftp_.MakeDirectory(folder); Stopped(made)) return false;
    }

    // The record must be loaded before CollectSiteFiles, which hashes through it, and before
    // Repair and PlanPublish.
    PublishRecord record(RecordPath());
    record.Load();
    const std::vector<SiteFile> files = CollectSiteFiles(record, source);
    RemoteSizes server;
    if (Stopped(ListFolders(FoldersOf(files, record.files), server))) return false;
    WholeFileSender sender(ftp_, record);
    // Repair runs against the fresh server listing before the plan, and the record is saved
    // straight after.
    if (Stopped(sender.Repair(server))) return false;
    static_cast<void>(record.Save()); // what is left to clean up is kept there; at worst it stays
    const PublishPlan plan = PlanPublish(files, record.files, server);
    const std::string remotePage = RemotePageName(page);
    // One warning is shown for each other page that maps to the same remote page name.
    for (const std::string& other : OtherPagesSentAs(DocumentPath))
        view_.ShowMessage("Your pages " + Quoted(StripExtension(page)) + " and " + Quoted(other) + " are both sent as " +
                          remotePage + ", the home page of the folder: the one sent last replaces the other on the web. "
                          "Rename one of them to keep both.");

    const int total = static_cast<int>(plan.send.size());
    int position = 0;
    view_.ShowProgress(position, total);
    SetStatus("Sending " + FileCount(plan.send.size(), "changed file") + " (" + std::to_string(plan.unchanged.size()) +
              " unchanged)");
    std::vector<std::string> names;
    for (const SiteFile& file : plan.send) names.push_back(file.remote);
    // Sets up the sender with the names to be sent, before any transfer starts.
    static_cast<void>(sender.Expect(names)); // at worst what a killed publish leaves stays
    auto lastSave = std::chrono::steady_clock::now();
    PublishStep step;
    step.page = remotePage;
    step.time = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // A copy of the files as they were before this publish. Undo restores exactly this map.
    step.before = record.files;
    std::vector<std::string> notSent;
    TransferResult firstFailure;
    bool pageSent = false;
    for (const SiteFile& file : plan.send) {
        if (Cancelled) break;
        // The page goes up only when every file it shows is there.
        if (file.page && !notSent.empty()) {
            notSent.push_back(file.remote);
            break;
        }
        view_.ShowProgress(++position, total);
        if (plan.replaced.count(file.remote)) SetStatus("Replacing " + file.remote);
        const TransferResult sent = SendOne(sender, file, plan.replaced.count(file.remote) != 0);
        if (Stopped(sent)) break;
        if (!sent) {
            // Done() is treated as "no failure yet", so only the first failure is kept for the
            // final explanation.
            if (firstFailure.Done()) firstFailure = sent;
            notSent.push_back(file.remote);
            // A lost connection or a timeout ends the loop. Other failures move on to the next
            // file.
            if (sent.Is(TransferFailure::ConnectionLost) || sent.Is(TransferFailure::TimedOut)) break;
            continue;
        }
        const auto before = record.files.find(file.remote);
        // An empty before-hash marks a file this publish created. Undo deletes such files instead
        // of restoring them.
        step.changes.push_back({file.remote, before == record.files.end() ? "" : before->second.sha256, file.sha256});
        record.files[file.remote] = plan.after.at(file.remote);
        // Bytes not kept only make this file's undo impossible; the publish itself is whole.
        static_cast<void>(record.Keep(file.local, file.sha256));
        // Saves at most about once per second while sending, so a killed publish has most
        // completed files recorded.
        if (std::chrono::steady_clock::now() - lastSave > std::chrono::seconds(1)) {
            static_cast<void>(record.Save(false)); // now and then: a publish killed midway resends less
            lastSave = std::chrono::steady_clock::now();
        }
        pageSent = pageSent || file.page;
    }
    // position == total fails when the loop ended early. For example, a stopped send leaves
    // position below total even with notSent empty.
    const bool complete = !Cancelled && notSent.empty() && position == total;
    if (complete) {
        // The files as they are now, with the pages that use them (this page no longer uses some).
        for (const auto& [remote, file] : plan.after) record.files[remote] = file;
        // Only now that the page is in place: what no published page uses any more.
        for (const std::string& remote : plan.remove) {
            SetStatus("Deleting " + remote);
            // The first failed delete ends deleting quietly, and the publish still counts as
            // complete. The file stays listed in the record.
            if (const TransferResult removed = sender.Remove(remote); !removed) break;
            const auto before = record.files.find(remote);
            if (before != record.files.end()) step.changes.push_back({remote, before->second.sha256, ""});
            record.files.erase(remote);
        }
    }
    // A publish with no changes adds no undo step.
    if (!step.changes.empty()) record.AddStep(std::move(step));
    SaveRecord(record);
    if (!complete && !Cancelled) {
        outcome_ = firstFailure;
        // The page counts as present before if the server listing or the record has it.
        const bool hadPage = server.count(remotePage) != 0 || record.files.count(remotePage) != 0;
        const std::string shows = pageSent ? "Your site shows the new page."
                                  : hadPage ? "Your site still shows the page as it was before this upload."
                                            : "Your site shows no page here yet.";
        // What went wrong, what is missing and what visitors see now; the last line says what to try.
        view_.ShowMessage(LoadStr(kUploadErrorText) + "\r\n" + "Not sent: " + JoinedNames(notSent) + ". " + shows +
                          "\r\n" + ExplainFtpFailure(outcome_, Server, Server.Directory));
    }
    SetStatus(LoadStr(kDisconnectingText));
    Disconnect();
    if (complete) SetStatus(LoadStr(kCompletedText));
    else if (!Cancelled) SetStatus("Upload failed: " + FileCount(notSent.size(), "file") + " not sent.");
    return complete;
}

void UploadSession::RunUpload()
{
    // Both results are reset, so a run that fails to connect reports no success.
    UploadSucceeded = false;
    outcome_ = TransferResult::Success();
    if (ConnectToServer() && !Cancelled) {
        const bool sent = SendFiles();
        // A cancel during SendFiles turns success into failure even when every file went up.
        UploadSucceeded = sent && !Cancelled;
    }
}

std::optional<PublishPlan> UploadSession::PlanUpload()
{
    outcome_ = TransferResult::Success();
    // planning_ is set only for the duration of ConnectToServer. directoryMissing_ is cleared
    // before it; when set afterwards, the listing is skipped and the server is treated as empty.
    planning_ = true;
    directoryMissing_ = false;
    const bool connected = ConnectToServer();
    planning_ = false;
    if (!connected || Cancelled) return std::nullopt;
    // Filling PageText makes CollectSiteFiles hash these bytes, so the empty source is never used.
    // An unreadable page file plans as empty text.
    if (!PageText) PageText = ReadWholeFile(JoinPath(HtmlFolder, PageFileName())).value_or(std::string());
    const std::string source; // the page's bytes are PageText: nothing is read or written
    PublishRecord record(RecordPath());
    record.Load();
    const std::vector<SiteFile> files = CollectSiteFiles(record, source);
    RemoteSizes server;
    const TransferResult listed =
        directoryMissing_ ? TransferResult::Success() : ListFolders(FoldersOf(files, record.files), server);
    // Planning closes the connection instead of calling Disconnect, and sets no status.
    Close();
    if (Stopped(listed)) return std::nullopt;
    return PlanPublish(files, record.files, server);
}

std::string LastPublishOf(const tWWWServerType& server, const std::string& recordFolder)
{
    PublishRecord record(recordFolder.empty() ? UploadSession::RecordFolderOf(server) : recordFolder);
    record.Load();
    // The page of the newest undo step, or "" when the record has no history.
    return record.history.empty() ? std::string() : record.history.back().page;
}

std::string BytesBeforeLastPublishOf(const tWWWServerType& server, const std::string& remote,
                                     const std::string& recordFolder)
{
    PublishRecord record(recordFolder.empty() ? UploadSession::RecordFolderOf(server) : recordFolder);
    record.Load();
    if (record.history.empty()) return {};
    const auto before = record.history.back().before.find(remote);
    if (before == record.history.back().before.end()) return {};
    // Returns "" when there is no history, when the file did not exist before the last publish, or
    // when its kept bytes cannot be read.
    return ReadWholeFile(record.ObjectPath(before->second.sha256)).value_or(std::string());
}

bool UploadSession::RunRollback()
{
    UploadSucceeded = false;
    outcome_ = TransferResult::Success();
    PublishRecord record(RecordPath());
    record.Load();
    if (record.history.empty()) {
        view_.ShowMessage("There is no publish to this server that can be undone.");
        return false;
    }
    if (!ConnectToServer() || Cancelled) return false;
    // A copy, because the history entry is popped before the record is saved.
    const PublishStep step = record.history.back();
    RemoteSizes server;
    // Lists the root and the folder of each changed file, so Put knows which files already exist.
    std::set<std::string> folders{""};
    for (const PublishChange& change : step.changes) folders.insert(RemoteFolder(change.remote));
    WholeFileSender sender(ftp_, record);
    if (Stopped(ListFolders(folders, server)) || Stopped(sender.Repair(server))) return false;

    // The files back as they were, the page last; then what only that publish added goes.
    std::vector<PublishChange> restore, remove;
    // Files the step created (empty before-hash) are deleted; all others are put back.
    for (const PublishChange& change : step.changes) (change.before.empty() ? remove : restore).push_back(change);
    // stable_partition moves the page to the end and keeps the other files in their order, so the
    // old page returns only after its files.
    std::stable_partition(restore.begin(), restore.end(), [&](const PublishChange& c) { return c.remote != step.page; });
    SetStatus("Undoing the last publish: " + FileCount(restore.size(), "file") + " back, " +
              FileCount(remove.size(), "file") + " to delete");
    int position = 0;
    const int total = static_cast<int>(restore.size() + remove.size());
    view_.ShowProgress(position, total);
    for (const PublishChange& change : restore) {
        view_.ShowProgress(++position, total);
        SiteFile file;
        file.local = record.ObjectPath(change.before);
        file.remote = change.remote;
        const auto before = step.before.find(change.remote);
        // Size -1, meaning the bytes were not kept or the old size is unknown, makes this file
        // fail without any transfer.
        file.size = record.HasObject(change.before) && before != step.before.end() ? before->second.size : -1;
        view_.FileStarted(file.local, file.remote);
        TransferResult put = file.size < 0 ? TransferResult::Failure(TransferFailure::LocalFile,
                                                                      "the earlier bytes are not kept", file.remote)
                                           : sender.Put(file.local, file.size, file.remote, server.count(file.remote) != 0);
        if (Stopped(put)) return false;
        // Any failure ends the undo before the record is changed, so the same step stays last and
        // can be undone again.
        if (!put) {
            outcome_ = put;
            view_.ShowMessage(LoadStr(kUploadErrorText) + "\r\n" + ExplainFtpFailure(put, Server, Server.Directory));
            Disconnect();
            return false;
        }
    }
    for (const PublishChange& change : remove) {
        view_.ShowProgress(++position, total);
        SetStatus("Deleting " + change.remote);
        if (const TransferResult removed = sender.Remove(change.remote); !removed) {
            outcome_ = removed;
            view_.ShowMessage(LoadStr(kUploadErrorText) + "\r\n" + ExplainFtpFailure(removed, Server, Server.Directory));
            Disconnect();
            return false;
        }
    }
    // The record changes only after every file is back: its files become the map saved before that
    // publish, and its step is dropped.
    record.files = step.before;
    record.history.pop_back();
    record.Prune();
    SaveRecord(record);
    SetStatus(LoadStr(kDisconnectingText));
    Disconnect();
    SetStatus(LoadStr(kCompletedText));
    UploadSucceeded = true;
    return true;
}

} // namespace vantor
