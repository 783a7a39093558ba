#pragma once
// Puts files on a server so that a final name never holds part of a file: each file goes up
// under a temporary dot-name in its own folder, its size on the server is checked, and it is
// renamed over the final name. Where the server will not rename over an existing file (some FTP
// servers; SFTP with this libcurl and libssh2 always), the old file is moved aside, the new one
// renamed into place and the old one deleted: the final name is then missing only between two
// renames, and the next publish puts the aside file back if a fault fell just there. The names
// in use are kept in the publish record, so what an interrupted publish left is cleaned up by
// name (some servers leave dot-files out of listings).

#include "publish/FtpClient.h"
#include "publish/PublishPlan.h"
#include "publish/PublishRecord.h"

#include <string>
#include <vector>

namespace vantor {

// ".name.vantor-new" and ".name.vantor-old" beside "folder/name".
std::string TemporaryName(const std::string& remote);
std::string AsideName(const std::string& remote);

class WholeFileSender {
public:
    WholeFileSender(FtpClient& ftp, PublishRecord& record) : ftp_(ftp), record_(record) {}

    // Puts `local` (of `size` bytes) under `remote`; `exists`: the server holds that name now.
    // A failure names `remote`.
    TransferResult Put(const std::string& local, long long size, const std::string& remote, bool exists);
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

    FtpClient& ftp_;
    PublishRecord& record_;
};

} // namespace vantor
