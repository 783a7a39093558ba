#pragma once
// Puts files on a server so that a final name never holds part of a file: each file goes up
// under a temporary dot-name in its own folder, its size on the server is checked, and it is
// renamed over the final name. Where the server will not rename over an existing file (some FTP
// servers; SFTP with this libcurl and libssh2 always), the old file is moved aside, the new one
// renamed into place and the old one deleted: the final name is then missing only between two
// renames, and the next publish puts the aside file back if a fault fell just there. The names
// in use are kept in the publish record, so what an interrupted publish left is cleaned up by
// name (some servers leave dot-files out of listings). A file left under its temporary name
// because the publish stopped before its rename is such a file: sent again next time.

#include "publish/FtpClient.h"
#include "publish/PublishPlan.h"
#include "publish/PublishRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace vantor {

// ".name.vantor-new" and ".name.vantor-old" beside "folder/name".
std::string TemporaryName(const std::string& remote);
std::string AsideName(const std::string& remote);

// A file whose putting ended, and how.
struct PutDone {
    std::string remote;
    TransferResult result;
};

class WholeFileSender {
public:
    WholeFileSender(FtpClient& ftp, PublishRecord& record) : ftp_(ftp), record_(record) {}

    // Puts `local` (of `size` bytes) under `remote`; `exists`: the server holds that name now.
    // A failure names `remote`.
    TransferResult Put(const std::string& local, long long size, const std::string& remote, bool exists);
    // The same for one file of many. A new file's last step, its rename into place, goes with
    // the next request (the next file's store, or Finish), which saves a request a file: `done`
    // gets each file whose putting ended, this one or the one before, with how it ended.
    void Send(const std::string& local, long long size, const std::string& remote, bool exists, std::vector<PutDone>& done);
    // Ends what waits: the rename of the last new file sent.
    void Finish(std::vector<PutDone>& done);
    // Names in the record, before anything is sent, the temporary and aside names the files will
    // use, so that a publish killed midway leaves nothing the next one cannot find.
    FileResult Expect(const std::vector<std::string>& remotes);
    // Finishes what an interrupted publish left: an aside file goes back where its final name is
    // missing; temporary and aside files are deleted. `server` is what the folders hold now.
    TransferResult Repair(const RemoteSizes& server);
    // Deletes a file we sent; one that is gone already is no failure.
    TransferResult Remove(const std::string& remote);

private:
    // Whether a failure is the end of the connection (nothing more can be done over it).
    static bool Fatal(const TransferResult& result);
    void Forget(const std::string& remote);
    // A file stored whole under its temporary name, renamed into place: `renamed` is how that went.
    void Renamed(const PendingName& names, const TransferResult& renamed, std::vector<PutDone>& done);
    // Renames a stored file over the server's file of that name (moving it aside first where the
    // server will not rename over it).
    TransferResult PlaceOver(const PendingName& names);

    FtpClient& ftp_;
    PublishRecord& record_;
    std::optional<PendingName> waiting_; // a new file stored whole, its rename still to go
};

} // namespace vantor
