#pragma once
// A real git server on loopback for the publishing tests, in a temporary folder of its own:
//  - over HTTP (or HTTPS): Debian's lighttpd runs git's `git-http-backend` as a CGI program behind
//    HTTP basic authentication (one login, kLogin, with an access token, kToken, as its password);
//  - over SSH: the system's sshd, a child process with its own configuration, ed25519 host key
//    and authorized_keys, which knows two client keys: an ed25519 key and an RSA key.
// Both serve the bare repositories below one folder ("site.git" is made at start). Ports are
// chosen free on 127.0.0.1; both servers are stopped (and waited for) by the destructor.
//
// The checks use the `git` command, as a visitor of the repository would.

#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

namespace vantor::test {

struct GitServerOptions {
    bool http = true;
    // HTTPS in place of HTTP, with a new self-signed certificate for "localhost" and 127.0.0.1
    // (Certificate() names its file), which no trust store vouches for.
    bool https = false;
    bool ssh = false;
    // The branch made at start with one commit holding `seedFiles`; empty: the repository
    // starts empty.
    std::string seedBranch;
    std::map<std::string, std::string> seedFiles;
    // Pushes to this branch are declined by the repository's update hook, as a host declines
    // pushes to a protected branch.
    std::string protectedBranch;
};

class GitServer {
public:
    static constexpr const char* kLogin = "pages-user";
    static constexpr const char* kToken = "tok_3f9a1c";
    static constexpr const char* kRepository = "site.git";

    explicit GitServer(const GitServerOptions& options = {});
    ~GitServer();
    GitServer(const GitServer&) = delete;
    GitServer& operator=(const GitServer&) = delete;

    // Whether the servers asked for are running.
    bool Running() const;
    int HttpPort() const { return httpPort_; }
    int SshPort() const { return sshPort_; }
    // "http://127.0.0.1:PORT/git/site.git" (or another repository's name); with https,
    // "https://localhost:PORT/git/site.git".
    std::string HttpUrl(const std::string& repository = kRepository) const;
    // The https server's certificate (PEM).
    std::string Certificate() const;
    // The HTTP(S) requests the server has answered so far (its access log's lines).
    int HttpRequests() const;
    // "ssh://USER@127.0.0.1:PORT/.../site.git".
    std::string SshUrl(const std::string& repository = kRepository) const;
    // The client keys sshd accepts (private key files; the ".pub" files lie beside them).
    std::string Ed25519Key() const;
    std::string RsaKey() const;
    // The host key's fingerprint as ssh-keygen writes it: "SHA256:...".
    std::string HostKeyFingerprint() const;
    std::string BareRepository(const std::string& repository = kRepository) const;

    // `git ARGS` in `folder` (the bare repository when empty); its standard output, and
    // whether it succeeded through `ok`.
    std::string Git(const std::vector<std::string>& args, const std::string& folder = {}, bool* ok = nullptr) const;
    // The files of the branch's newest commit and their bytes, read from a fresh `git clone`
    // of that branch over the file system; empty when the branch does not exist.
    std::map<std::string, std::string> BranchFiles(const std::string& branch) const;
    // The commits of the branch, newest first ("hash subject"), and whether each has at most
    // one parent (a linear history).
    std::vector<std::string> Log(const std::string& branch) const;
    bool Linear(const std::string& branch) const;
    std::string Head(const std::string& branch) const; // empty when the branch does not exist
    // Another clone commits `files` on top of the branch and pushes it, as when the user edits
    // the repository on the host's web page. Returns the new commit's hash.
    std::string CommitFromElsewhere(const std::string& branch, const std::map<std::string, std::string>& files,
                                    const std::string& message = "Edited on the host");

private:
    bool StartHttp();
    bool StartSsh();

    QTemporaryDir dir_;
    QProcess lighttpd_;
    QProcess sshd_;
    int httpPort_ = 0;
    int sshPort_ = 0;
    bool wantHttp_ = false;
    bool https_ = false;
    bool wantSsh_ = false;
};

// The environment for a vantor-page run as a process of its own: under the sanitizer build it
// takes the same leak suppressions as the tests (written into `folder`), which a process does not
// inherit.
QProcessEnvironment ToolEnvironmentWithLeakSuppressions(const std::string& folder);

} // namespace vantor::test
