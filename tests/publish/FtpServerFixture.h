#pragma once
// A real FTP server on loopback for the upload tests: Debian's pyftpdlib run by
// tests/publish/ftp_server.py with its own temporary root, on a port the system chooses. It is
// started by the constructor and stopped (and waited for) by the destructor.

#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace vantor::test {

enum class ServerKind { Plain, Tls, Sftp };

struct FtpServerOptions {
    // Plain FTP (ftp_server.py), FTP with TLS only (the same, with a new self-signed certificate)
    // or SFTP (sftp_server.py, with a new host key; readOnly works, locked, noPassive, the drops,
    // diskFull and ipv6 do not).
    ServerKind kind = ServerKind::Plain;
    std::string hostKeyFile; // SFTP's host key or TLS's certificate key (made there when missing); empty: a new one
    std::vector<std::string> readOnly; // folders below the root that cannot be written
    std::vector<std::string> locked;   // folders below the root that cannot be entered
    bool noPassive = false;            // PASV and EPSV are refused
    long long dropAfter = 0;           // drop the connection after this many bytes of an upload
    long long dropDataAfter = 0;       // close an upload's data connection after this many bytes ("426")
    std::string dropOnly = {};         // the drops apply only to files whose path contains this
    std::string refuse = {};           // stores of files whose name contains this are answered "553"
    bool noRenameOver = false;         // RNTO onto an existing file is answered "550"
    long long throttle = 0;            // uploads arrive at about this many bytes a second
    std::string root = {};             // the folder to serve (kept afterwards); empty: a new one
    std::string dropAfterRenameTo = {}; // the server goes away right after a rename onto such a name
    bool ipv6 = false;                 // listen on ::1 instead of 127.0.0.1
    bool diskFull = false;             // every store is answered "552" (storage allocation exceeded)
    int port = 0;                      // the port to listen on; 0: one the system chooses
    bool refuseLogins = false;         // SFTP: every login is refused
};

class FtpServer {
public:
    explicit FtpServer(const FtpServerOptions& options = {});
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    bool Running() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string Address() const; // "127.0.0.1:<port>" or "[::1]:<port>"
    std::string Root() const;    // the served folder, with no trailing "/"
    // The SHA-256 fingerprint of the certificate's public key or of the host key, "SHA256:...";
    // empty for plain FTP.
    std::string Fingerprint() const;
    // TLS: the SHA-256 fingerprint of the whole certificate, "AB:CD:..."; empty otherwise.
    std::string CertificateFingerprint() const;
    // The commands the server received so far, one per entry ("PASS" without its argument).
    std::vector<std::string> Commands() const;
    // Count of received commands that start with `prefix` ("TYPE A", "MKD", "CWD").
    int CountCommands(const std::string& prefix) const;
    // The bytes of a file below the root; empty when it does not exist.
    std::string FileBytes(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

    static constexpr const char* kUser = "user";
    static constexpr const char* kPassword = "secret";

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    bool ipv6_ = false;
    std::string root_;
    QString fingerprintFile_;
};

// A loopback web server serving a folder (tests/publish/http_server.py); stopped by the destructor.
class HttpServer {
public:
    explicit HttpServer(const std::string& root);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

// A TCP port that accepts connections (the kernel completes them) but never says a word.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port on which nothing listens.
int ClosedPort();

} // namespace vantor::test
