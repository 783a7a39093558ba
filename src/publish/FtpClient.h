#pragma once
// The FTP client of the upload, over libcurl.
//
// Every operation blocks until it has finished, but the waiting keeps the calling thread's Qt
// event loop running (a nested QEventLoop) while the work runs on a worker thread, so a window
// stays responsive and its Cancel button is handled. A second operation started from an event
// handler while one waits is refused (error kBusy). After every operation LastError holds 0 or a
// positive code (libcurl's result codes, or the codes below) and LastErrorText the reason.
//
// One control connection is kept for the whole session: Connect opens it and logs in, the
// other operations reuse it, Disconnect logs out and closes it. Passive mode is used first; when
// the server refuses passive mode the client switches to active mode for the rest of the
// session. Cancel, from any thread or from an event handler while an operation waits, stops it
// within a poll interval (10 ms) and closes the connection.
//
// Remote paths are relative to the current remote directory (the login directory at first) and
// may contain "/"; they are escaped for libcurl, so spaces, "%", "#" and non-ASCII bytes are
// sent as written. Paths holding control characters are refused (kBadName).
//
// Three connection types go through the same members: plain FTP, FTP with TLS (explicit, AUTH
// TLS before the login; the data connections are encrypted too) and SFTP. SFTP has no transfer
// types (Binary changes nothing there) and no current directory on the server: ChangeDirectory
// checks that the directory can be listed and then keeps it as the base of later paths.
//
// The server's key: a TLS certificate is checked against the system's trust store unless
// TrustedFingerprint is set; then exactly the public key of that SHA-256 fingerprint is accepted
// (and no other), whatever the certificate says. An SFTP host key is accepted only when its
// SHA-256 fingerprint equals TrustedFingerprint. A key refused this way fails Connect before the
// password is sent, with kUntrustedKey, and SeenFingerprint then holds the key's fingerprint.
// Fingerprints are written "SHA256:<base64 without padding>".

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

enum class FtpProtocol { Plain, Tls, Sftp };

// The host and port of a server address: "host", "host:port", "[v6]", "[v6]:port" or a bare
// IPv6 address; an "ftp://", "ftps://" or "sftp://" in front and a "/" at the end are dropped.
// Port 21 by default (22 for an "sftp://" address; see DefaultPort).
struct FtpHostPort {
    std::string host; // without brackets
    int port = 21;
};
std::optional<FtpHostPort> ParseFtpAddress(std::string_view address, int defaultPort = 21);
// The port a connection type uses when the address names none: 22 for SFTP, else 21.
int DefaultPort(FtpProtocol protocol);
// The URL authority for a host and port: "host:21", "[::1]:2121".
std::string FtpAuthority(const FtpHostPort& hostPort);
// A remote path escaped for an FTP URL, segment by segment ("/" kept).
std::string EscapeFtpPath(std::string_view path);

class FtpClient {
public:
    // Error codes of our own, beside libcurl's (which are below 100).
    static constexpr int kBusy = 901;          // another operation is waiting
    static constexpr int kNotConnected = 902;  // no Connect yet, or the connection was closed
    static constexpr int kBadName = 903;       // an address or path that cannot be sent
    static constexpr int kCommandFailed = 904; // the server refused a directory command
    static constexpr int kCancelled = 905;     // stopped by Cancel
    static constexpr int kUntrustedKey = 906;  // the server's certificate or host key is not trusted

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    std::string HostAddress;
    std::string UserName;
    std::string Password;
    bool Binary = false; // transfer type of the next transfers: image (true) or ASCII (false)
    std::string LocalFile;
    std::string RemoteFile;
    int TimeoutSeconds = 30; // a server that says nothing for this long fails the operation
    FtpProtocol Protocol = FtpProtocol::Plain;
    std::string TrustedFingerprint; // "SHA256:..." or empty
    std::string SeenFingerprint;    // the key of the last refused connection, "SHA256:..."
    // Which of the server's keys SeenFingerprint describes: true for an SFTP host key.
    bool SeenHostKey = false;

    int LastError = 0;
    std::string LastErrorText;

    // Raised (on the calling thread) when the connection has been closed by Disconnect or Cancel.
    std::function<void()> OnDisconnect;

    bool Connected() const;
    // Whether an operation is waiting.
    bool Busy() const;

    // Opens the control connection to HostAddress and logs in.
    [[nodiscard]] bool Connect();
    // Creates a directory relative to the current remote directory.
    [[nodiscard]] bool MakeDirectory(std::string_view path);
    // Enters a directory relative to the current remote directory.
    [[nodiscard]] bool ChangeDirectory(std::string_view path);
    // Stores LocalFile under RemoteFile with the current transfer type.
    [[nodiscard]] bool Store();
    // Deletes a file relative to the current remote directory.
    [[nodiscard]] bool DeleteFile(std::string_view path);
    // Stops the operation in progress, if any; safe from any thread.
    void Cancel();
    // Logs out and closes the connection. While an operation waits it cancels it instead; the
    // connection closes when the operation returns.
    void Disconnect();
    // Releases what the client still holds: the connection and the session's state.
    void Reset();

    // The passive-or-active choice in force (for tests and the log).
    bool ActiveMode() const;
    // Bytes sent by the last Store.
    long long TransferredBytes() const;

    struct Impl;

private:
    // Runs one request prepared by `prepare` while the caller waits; sets LastError and
    // LastErrorText from its libcurl result and returns that result (or -1 when cancelled, the
    // connection then closed). `response` receives the last reply code of the server.
    int Execute(const std::function<void()>& prepare, long* response = nullptr);
    bool RunCommand(const std::string& command, const std::string& what);
    bool Refuse(int code, std::string text);

    std::unique_ptr<Impl> d;
};

} // namespace vantor
