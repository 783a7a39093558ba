/*
 * Starts a throwaway git host for the tests: a bare repository in a temporary folder, optionally
 * seeded with one commit and guarded by an update hook, served over HTTP or HTTPS by lighttpd
 * running git-http-backend behind basic authentication, and over SSH by an sshd with freshly made
 * keys. Each server takes a free loopback port and gets up to five tries, and Running reports
 * whether every wanted server came up. The query helpers run the git command through Run with a
 * neutral environment, either in the bare repository or in a fresh clone in a temporary folder.
 * The destructor stops both server processes.
 */
#include "GitServerFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantor::test {

namespace {

// A loopback port free at the moment of asking (the server that takes it is started next; a
// start that loses the race is retried).
int FreePort()
{
    // Binding to port 0 lets the kernel pick a free port, and getsockname reads it back. The
    // result is 0 when either call fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    // The socket is already closed here, so the port is free only until some other process takes
    // it.
    return port;
}

// A successful TCP connect to the loopback port counts as ready. This is the readiness probe that
// WaitUntilListening polls.
bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Waits until the server started by `process` accepts connections on `port`; false when it
// ends first or takes more than ten seconds.
bool WaitUntilListening(QProcess& process, int port)
{
    // Gives the process five seconds to start, then polls every 20 ms for up to ten seconds. If
    // the process exits first, for example because the port was taken, it returns false so the
    // caller retries on another port.
    if (!process.waitForStarted(5000)) return false;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (process.state() != QProcess::Running) return false;
        if (Accepts(port)) return true;
        QThread::msleep(20);
    }
    return false;
}

// Tries terminate first and kills only when the process is still alive after five seconds. A
// process that never started is left alone.
void Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// True only when the file opened and every byte of the text was written.
bool WriteText(const QString& path, const std::string& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// The same name goes into the SSH address and into sshd's AllowUsers, so the two always agree.
// Falls back to "root" when the user has no password entry.
std::string UserName()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? entry->pw_name : "root";
}

// Runs a program to its end; its standard output, and whether it exited with 0.
std::string Run(const QString& program, const QStringList& arguments, const QString& folder, bool* ok)
{
    QProcess process;
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The checks must not read the tester's own git configuration.
    environment.insert("GIT_CONFIG_GLOBAL", "/dev/null");
    environment.insert("GIT_CONFIG_NOSYSTEM", "1");
    // A fixed identity for the fixture's own commits, so a commit the publisher made can be told
    // apart by its author and committer.
    environment.insert("GIT_AUTHOR_NAME", "Someone Else");
    environment.insert("GIT_AUTHOR_EMAIL", "else@example.invalid");
    environment.insert("GIT_COMMITTER_NAME", "Someone Else");
    environment.insert("GIT_COMMITTER_EMAIL", "else@example.invalid");
    process.setProcessEnvironment(environment);
    // Standard error is thrown away, and only standard output is returned to the caller.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    // ok is false on a timeout after 60 s, on a crash or on a nonzero exit. Whatever output there
    // was is returned in every case.
    const bool finished = process.waitForFinished(60000);
    if (ok) *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return process.readAllStandardOutput().toStdString();
}

QStringList Arguments(const std::vector<std::string>& args)
{
    QStringList list;
    for (const std::string& arg : args) list << QString::fromStdString(arg);
    return list;
}

} // namespace

// HTTPS also needs the HTTP server, so wantHttp_ is set by either option.
GitServer::GitServer(const GitServerOptions& options)
    : wantHttp_(options.http || options.https), https_(options.https), wantSsh_(options.ssh)
{
    const QString root = dir_.path();
    QDir().mkpath(root + "/repos");
    QDir().mkpath(root + "/www");
    bool ok = false;
    // If the bare repository cannot be made, the constructor returns before starting any server.
    Run("git", {"init", "--quiet", "--bare", BareRepository().c_str()}, {}, &ok);
    if (!ok) return;
    // The host publishes what is pushed; nothing may rewrite a branch.
    Git({"config", "receive.denyNonFastForwards", "true"});
    if (!options.seedBranch.empty()) {
        // A separate repository is filled with the seed files, committed and pushed to the bare
        // repository, then deleted. --allow-empty still gives a branch when there are no seed
        // files.
        const QString seed = root + "/seed";
        Run("git", {"init", "--quiet", "-b", options.seedBranch.c_str(), seed}, {}, &ok);
        for (const auto& [name, bytes] : options.seedFiles) {
            QDir().mkpath(QFileInfo(seed + "/" + QString::fromStdString(name)).path());
            WriteText(seed + "/" + QString::fromStdString(name), bytes);
        }
        Run("git", {"add", "-A"}, seed, &ok);
        Run("git", {"commit", "--quiet", "--allow-empty", "-m", "Made on the host"}, seed, &ok);
        Run("git", {"push", "--quiet", QString::fromStdString(BareRepository()), options.seedBranch.c_str()}, seed, &ok);
        QDir(seed).removeRecursively();
    }
    if (!options.protectedBranch.empty()) {
        // git runs the update hook with the ref name as $1. Exiting with 1 for the protected
        // branch declines only that push and prints the message to standard error, while other
        // branches pass.
        const QString hook = QString::fromStdString(BareRepository()) + "/hooks/update";
        WriteText(hook, "#!/bin/sh\nif [ \"$1\" = \"refs/heads/" + options.protectedBranch +
                            "\" ]; then echo \"protected branch hook declined\" >&2; exit 1; fi\nexit 0\n");
        // The owner execute bit is needed, or git will not run the hook.
        QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (wantHttp_) StartHttp();
    if (wantSsh_) StartSsh();
}

GitServer::~GitServer()
{
    Stop(lighttpd_);
    Stop(sshd_);
}

bool GitServer::Running() const
{
    // A server that was not asked for counts as running. For example, an SSH-only server needs
    // only sshPort_ > 0.
    return (!wantHttp_ || httpPort_ > 0) && (!wantSsh_ || sshPort_ > 0);
}

bool GitServer::StartHttp()
{
    const std::string root = dir_.path().toStdString();
    // The users file holds one "login:token" line, read by lighttpd's plain authentication
    // backend.
    WriteText(dir_.path() + "/users", std::string(kLogin) + ":" + kToken + "\n");
    std::string tls;
    if (https_) {
        bool ok = false;
        Run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "30", "-subj", "/CN=localhost", "-addext",
                        "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", dir_.path() + "/key.pem", "-out",
                        QString::fromStdString(Certificate())},
            {}, &ok);
        if (!ok) return false;
        tls = "server.modules += (\"mod_openssl\")\n"
              "ssl.engine = \"enable\"\n"
              "ssl.pemfile = \"" + Certificate() + "\"\n"
              "ssl.privkey = \"" + root + "/key.pem\"\n";
    }
    // Each try takes a new port and rewrites the configuration. Stopping after five failures makes
    // Running false.
    for (int attempt = 0; attempt < 5 && httpPort_ == 0; ++attempt) {
        const int port = FreePort();
        const std::string config =
            "server.document-root = \"" + root + "/www\"\n"
            "server.bind = \"127.0.0.1\"\n"
            "server.port = " + std::to_string(port) + "\n"
            "server.modules = (\"mod_auth\", \"mod_authn_file\", \"mod_alias\", \"mod_setenv\", \"mod_cgi\", \"mod_accesslog\")\n"
            "server.errorlog = \"" + root + "/lighttpd.log\"\n"
            "accesslog.filename = \"" + root + "/access.log\"\n"
            "server.upload-dirs = (\"" + root + "\")\n"
            + tls +
            "alias.url = (\"/git\" => \"/usr/lib/git-core/git-http-backend\")\n"
            "$HTTP[\"url\"] =~ \"^/git\" {\n"
            "  cgi.assign = (\"\" => \"\")\n"
            "  setenv.set-environment = (\"GIT_PROJECT_ROOT\" => \"" + root + "/repos\", \"GIT_HTTP_EXPORT_ALL\" => \"\",\n"
            "                            \"GIT_CONFIG_GLOBAL\" => \"/dev/null\", \"GIT_CONFIG_NOSYSTEM\" => \"1\")\n"
            "  auth.backend = \"plain\"\n"
            "  auth.backend.plain.userfile = \"" + root + "/users\"\n"
            "  auth.require = (\"\" => (\"method\" => \"basic\", \"realm\" => \"git\", \"require\" => \"valid-user\"))\n"
            "}\n";
        WriteText(dir_.path() + "/lighttpd.conf", config);
        lighttpd_.setStandardOutputFile(QProcess::nullDevice());
        lighttpd_.setStandardErrorFile(dir_.path() + "/lighttpd.out");
        // -D keeps lighttpd in the foreground, so QProcess tracks it and Stop can end it.
        lighttpd_.start("/usr/sbin/lighttpd", {"-D", "-f", dir_.path() + "/lighttpd.conf"});
        if (WaitUntilListening(lighttpd_, port)) httpPort_ = port;
        else Stop(lighttpd_);
    }
    return httpPort_ > 0;
}

bool GitServer::StartSsh()
{
    const QString root = dir_.path();
    bool ok = false;
    // Makes one host key and two client keys, ed25519 and RSA, all without a passphrase (-N "") so
    // nothing has to be typed.
    Run("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", root + "/host_ed25519"}, {}, &ok);
    Run("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-C", "test ed25519", "-f", root + "/client_ed25519"}, {}, &ok);
    Run("ssh-keygen", {"-q", "-t", "rsa", "-b", "2048", "-N", "", "-C", "test rsa", "-f", root + "/client_rsa"}, {}, &ok);
    QFile ed(root + "/client_ed25519.pub"), rsa(root + "/client_rsa.pub");
    if (!ed.open(QIODevice::ReadOnly) || !rsa.open(QIODevice::ReadOnly)) return false;
    // Both public keys are authorized, so the server accepts either client key.
    WriteText(root + "/authorized_keys", (ed.readAll() + rsa.readAll()).toStdString());
    // sshd started as root insists on its privilege separation folder.
    if (::geteuid() == 0) QDir().mkpath("/run/sshd");
    for (int attempt = 0; attempt < 5 && sshPort_ == 0; ++attempt) {
        const int port = FreePort();
        const std::string r = root.toStdString();
        const std::string config = "Port " + std::to_string(port) + "\n"
                                   "ListenAddress 127.0.0.1\n"
                                   "HostKey " + r + "/host_ed25519\n"
                                   "PidFile " + r + "/sshd.pid\n"
                                   "AuthorizedKeysFile " + r + "/authorized_keys\n"
                                   "StrictModes no\n"
                                   "UsePAM no\n"
                                   "PasswordAuthentication no\n"
                                   "KbdInteractiveAuthentication no\n"
                                   "PubkeyAuthentication yes\n"
                                   "PermitRootLogin prohibit-password\n"
                                   "AllowUsers " + UserName() + "\n"
                                   "SetEnv GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1\n"
                                   "LogLevel ERROR\n";
        WriteText(root + "/sshd_config", config);
        sshd_.setStandardOutputFile(QProcess::nullDevice());
        sshd_.setStandardErrorFile(root + "/sshd.log");
        // -D keeps sshd in the foreground for QProcess, and -e sends its log to standard error,
        // which goes to sshd.log.
        sshd_.start("/usr/sbin/sshd", {"-D", "-e", "-f", root + "/sshd_config"});
        if (WaitUntilListening(sshd_, port)) sshPort_ = port;
        else Stop(sshd_);
    }
    return sshPort_ > 0;
}

std::string GitServer::HttpUrl(const std::string& repository) const
{
    // HTTPS uses the name localhost, which the certificate names, while plain HTTP uses the
    // loopback address.
    return (https_ ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(httpPort_) + "/git/" + repository;
}

// Counts one access-log line per request, and 0 when the log does not exist yet.
int GitServer::HttpRequests() const
{
    QFile log(dir_.path() + "/access.log");
    if (!log.open(QIODevice::ReadOnly)) return 0;
    return int(log.readAll().count('\n'));
}

std::string GitServer::Certificate() const { return dir_.path().toStdString() + "/certificate.pem"; }

std::string GitServer::SshUrl(const std::string& repository) const
{
    // The path after the port is the absolute path of the bare repository on this machine.
    return "ssh://" + UserName() + "@127.0.0.1:" + std::to_string(sshPort_) + BareRepository(repository);
}

std::string GitServer::Ed25519Key() const { return dir_.path().toStdString() + "/client_ed25519"; }
std::string GitServer::RsaKey() const { return dir_.path().toStdString() + "/client_rsa"; }

std::string GitServer::HostKeyFingerprint() const
{
    bool ok = false;
    const std::string line = Run("ssh-keygen", {"-l", "-E", "sha256", "-f", dir_.path() + "/host_ed25519.pub"}, {}, &ok);
    // "256 SHA256:... comment (ED25519)"
    const std::size_t start = line.find("SHA256:");
    // Empty when ssh-keygen failed or printed no SHA256 field.
    if (start == std::string::npos) return {};
    return line.substr(start, line.find(' ', start) - start);
}

std::string GitServer::BareRepository(const std::string& repository) const
{
    return dir_.path().toStdString() + "/repos/" + repository;
}

std::string GitServer::Git(const std::vector<std::string>& args, const std::string& folder, bool* ok) const
{
    // With no folder given, the command runs inside the bare repository.
    return Run("git", Arguments(args), QString::fromStdString(folder.empty() ? BareRepository() : folder), ok);
}

std::map<std::string, std::string> GitServer::BranchFiles(const std::string& branch) const
{
    std::map<std::string, std::string> files;
    // The clone lives in a temporary folder that is removed on return. A missing branch makes the
    // clone fail and gives an empty map.
    QTemporaryDir clone;
    bool ok = false;
    Run("git", {"clone", "--quiet", "--branch", QString::fromStdString(branch), QString::fromStdString(BareRepository()),
                clone.path() + "/c"},
        {}, &ok);
    if (!ok) return files;
    const QString top = clone.path() + "/c";
    QDirIterator it(top, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(top).relativeFilePath(path);
        // Skips git's own metadata. Other hidden files, such as a .gitignore, are kept because of
        // QDir::Hidden.
        if (relative.startsWith(".git/")) continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) files[relative.toStdString()] = file.readAll().toStdString();
    }
    return files;
}

std::vector<std::string> GitServer::Log(const std::string& branch) const
{
    bool ok = false;
    // Newest commit first, one "hash subject" per line. The trailing "--" keeps the ref from being
    // read as a path.
    const std::string text = Git({"log", "--format=%H %s", "refs/heads/" + branch, "--"}, {}, &ok);
    std::vector<std::string> lines;
    if (!ok) return lines;
    std::size_t start = 0;
    // For "a x\nb y\n": "a x" ends at 3 and start moves to 4, "b y" ends at 7 and start moves to
    // 8, which equals the size, so the loop ends with no empty entry.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

bool GitServer::Linear(const std::string& branch) const
{
    bool ok = false;
    // rev-list --min-parents=2 lists only merge commits. A missing branch makes the command fail,
    // so the result is false then too.
    const std::string merges = Git({"rev-list", "--min-parents=2", "refs/heads/" + branch, "--"}, {}, &ok);
    return ok && merges.empty();
}

std::string GitServer::Head(const std::string& branch) const
{
    bool ok = false;
    // --verify --quiet exits nonzero for a missing branch, which gives an empty string.
    std::string hash = Git({"rev-parse", "--verify", "--quiet", "refs/heads/" + branch}, {}, &ok);
    if (!ok) return {};
    while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r')) hash.pop_back();
    return hash;
}

std::string GitServer::CommitFromElsewhere(const std::string& branch, const std::map<std::string, std::string>& files,
                                           const std::string& message)
{
    // Acts as another client: clone, write the files, add, commit and push without force. Returns
    // the branch's new head, or an empty string if any step fails.
    QTemporaryDir clone;
    const QString top = clone.path() + "/c";
    bool ok = false;
    Run("git", {"clone", "--quiet", "--branch", QString::fromStdString(branch), QString::fromStdString(BareRepository()), top},
        {}, &ok);
    if (!ok) return {};
    for (const auto& [name, bytes] : files) {
        QDir().mkpath(QFileInfo(top + "/" + QString::fromStdString(name)).path());
        WriteText(top + "/" + QString::fromStdString(name), bytes);
    }
    Run("git", {"add", "-A"}, top, &ok);
    // Without --allow-empty, files that change nothing make the commit fail, so the function
    // returns empty.
    Run("git", {"commit", "--quiet", "-m", QString::fromStdString(message)}, top, &ok);
    if (!ok) return {};
    Run("git", {"push", "--quiet", "origin", QString::fromStdString(branch)}, top, &ok);
    return ok ? Head(branch) : std::string();
}

} // namespace vantor::test

// Declared ahead of its definition so the environment helper can write out the same suppression
// list.
extern "C" const char* __lsan_default_suppressions();

// Writes the suppression list into folder and returns the system environment with the leak and
// address sanitizer options pointing at it, so child processes started with this environment apply
// the same rules.
QProcessEnvironment vantor::test::ToolEnvironmentWithLeakSuppressions(const std::string& folder)
{
    const QString file = QString::fromStdString(folder) + "/leak-suppressions.txt";
    QFile out(file);
    if (out.open(QIODevice::WriteOnly)) out.write(__lsan_default_suppressions());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LSAN_OPTIONS", "suppressions=" + file);
    // Same setting as __asan_default_options below, for processes started with this environment.
    environment.insert("ASAN_OPTIONS", "fast_unwind_on_malloc=0");
    return environment;
}

// Under the sanitizer build: Debian's libgit2 1.5 keeps the regular-expression match data of its
// configuration reads (over HTTPS it matches the address against the http.<url> settings, and the
// stack ends inside PCRE2, which has no frame pointers), a known host list of libssh2 and a little of each connection's transport;
// none of it is the program's. Every other leak is still reported: whole stacks are taken, so
// that these are told apart by the functions in them (the system's libraries have no frame
// pointers for the fast unwinder).
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    // Each line has the form "leak:<pattern>" and hides a leak whose stack holds a function or
    // library matching that pattern.
    return "leak:pcre2_match_data_create_8\n"
           "leak:libpcre2-8.so\n"
           "leak:libssh2_knownhost_init\n"
           "leak:git_remote_connect_ext\n";
}
