// The second line of a failure message: one kind, worded for the way the server is published to.
#include "publish/FailureText.h"

#include <gtest/gtest.h>

using namespace vantor;

namespace {

// An FTP-type server with the directory "www", which file-refused messages name.
tWWWServerType FtpServerAt(const std::string& address, const std::string& protocol)
{
    tWWWServerType server;
    server.Address = address;
    server.Protocol = protocol;
    server.Directory = "www";
    return server;
}

// A git server with a branch and an SSH key path. Push and key messages quote these.
tWWWServerType GitServerAt(const std::string& repository)
{
    tWWWServerType server;
    server.Protocol = "git";
    server.Repository = repository;
    server.Branch = "pages";
    server.SshKey = "/home/ann/.ssh/id_ed25519";
    return server;
}

} // namespace

TEST(FailureText, OneKindIsWordedForTheWayThePageIsPublished)
{
    const tWWWServerType sftp = FtpServerAt("ftp.example.net", "sftp");
    // The port comes from the repository address, and a message about a refused connection must
    // quote it.
    const tWWWServerType https = GitServerAt("https://codeberg.org:8443/ann/pages.git");
    // The scp-like user@host:path form, which uses SSH and so has a key file to name.
    const tWWWServerType ssh = GitServerAt("git@codeberg.org:ann/pages.git");
    const struct {
        const char* what;
        TransferResult failure;
        const tWWWServerType& server;
        std::string line;
    } cases[] = {
        {"host over FTP", TransferResult::Failure(TransferFailure::HostNotFound, ""), sftp,
         "No server called \"ftp.example.net\" was found: check the spelling of the address, and that you are online."},
        {"host over git", TransferResult::Failure(TransferFailure::HostNotFound, ""), https,
         "No host called \"codeberg.org\" was found: check the spelling of the repository's address, and that you are online."},
        {"silence over SFTP: its own port", TransferResult::Failure(TransferFailure::TimedOut, ""), sftp,
         "The server ftp.example.net did not answer on port 22 in time: check the address and the connection type (SFTP)."},
        {"refused over git: the repository's port, as silence is",
         TransferResult::Failure(TransferFailure::ConnectionRefused, ""), https,
         "The host codeberg.org did not answer on port 8443 within a few seconds: check the repository's address, and "
         "that you are online."},
        {"a key refused over SSH names the key file", TransferResult::Failure(TransferFailure::KeyRefused, ""), ssh,
         "The host refused the SSH key /home/ann/.ssh/id_ed25519: add the public key (the .pub file beside the key) to your "
         "account, or to the repository as a deploy key with write access, or choose another key in the server details."},
        {"the host's words in a refused push", TransferResult::Failure(TransferFailure::PushRefused, "hook declined"), https,
         "The host refused to update the branch \"pages\" (hook declined): the branch may be protected. Allow pushes to it "
         "in the repository's settings, or choose another branch."},
        {"a file refused names it and the directory", TransferResult::Failure(TransferFailure::FileRefused, "553 No", "cat.gif"),
         sftp, "The server refused the file \"cat.gif\" (553 No): check that the directory \"www\" can be written and that "
               "such a name is allowed there."},
        {"anything else over git", TransferResult::Failure(TransferFailure::Other, "odd"), https,
         "The host said: odd. Check the server details and try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The server's own Directory is passed as the directory the message may name.
        EXPECT_EQ(ExplainFailure(c.failure, c.server, c.server.Directory), c.line);
    }
    // Over HTTPS there is no key file to name: the agent's keys are not meant either.
    EXPECT_EQ(FailurePlaceOf(https).keyFile, "");
    // The same key path is set on both git records. Only the SSH repository form yields it as the
    // key file.
    EXPECT_EQ(FailurePlaceOf(ssh).keyFile, "/home/ann/.ssh/id_ed25519");
}
