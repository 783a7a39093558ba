#pragma once
// The FTP client of the upload, over libcurl.
//
// Every operation blocks until it has finished, but the waiting keeps the calling thread's Qt
// event loop running (a nested QEventLoop) while the work runs on a worker thread, so a window
// stays responsive and its Cancel button is handled. A second operation started from an event
// handler while one waits is refused (Busy). Every operation returns a TransferResult: done, or a
// failure of a named kind with the server's own words.
//
// One control connection is kept for the whole session: Connect opens it and logs in, the
// other operations reuse it, Disconnect logs out and closes it. Passive mode is used first; when
// the server refuses passive mode the client switches to active mode for the rest of the
// session. Cancel, from any thread or from an event handler while an operation waits, stops it
// within a poll interval (1 ms) and closes the connection.
//
// A client destroyed from an event handled while one of its operations waits (a window closed,
// say) does not go away under that operation: the destructor stops the operation, and what the
// client holds is released when the waiting call returns (Cancelled) to its caller.
//
// Remote paths are relative to the current remote directory (the login directory at first) and
// may contain "/"; they are escaped for libcurl, so spaces, "%", "#" and non-ASCII bytes are
// sent as written. Paths holding control characters are refused (BadName).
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
// password is sent (KeyNotTrusted or KeyChanged, with the key's fingerprint in the result).
// Key fingerprints are written "SHA256:<base64 without padding>". A certificate is also known by
// the SHA-256 fingerprint of the whole certificate, in hexadecimal pairs ("AB:CD:..."), the form
// hosts and browsers show: TrustedCertificate accepts the certificate of that fingerprint when
// no key is trusted yet, and a renewed certificate with the trusted key is accepted whatever its
// own fingerprint (ServerCertificate tells the new one).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "publish/TransferResult.h"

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
// A certificate's fingerprint as the user may type it ("ab:cd:...", "ABCD...", 64 hexadecimal
// digits with or without colons) in the form "AB:CD:..."; empty when it is not one.
std::string NormalCertificateFingerprint(std::string_view text);

// One entry of a remote folder's listing.
struct RemoteEntry {
    std::string name;
    long long size = -1; // -1: not told
    bool folder = false;
};

class FtpClient {
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Read when an operation starts.
    std::string HostAddress;
    std::string UserName;
    std::string Password;
    bool Binary = false; // transfer type of the next transfers: image (true) or ASCII (false)
    std::string LocalFile;
    std::string RemoteFile;
    int TimeoutSeconds = 30; // a server that says nothing for this long fails the operation
    FtpProtocol Protocol = FtpProtocol::Plain;
    std::string TrustedFingerprint; // "SHA256:..." or empty
    std::string TrustedCertificate; // "AB:CD:..." or empty

    bool Connected() const;
    // Whether an operation is waiting.
    bool Busy() const;

    // Opens the control connection to HostAddress and logs in.
    TransferResult Connect();
    // Creates a directory relative to the current remote directory.
    TransferResult MakeDirectory(std::string_view path);
    // Enters a directory relative to the current remote directory.
    TransferResult ChangeDirectory(std::string_view path);
    // Stores LocalFile under RemoteFile with the current transfer type.
    TransferResult Store();
    // The same, and then the size the server holds under RemoteFile (-1 when it does not tell).
    TransferResult Store(long long& sizeOnServer);
    // Renames `from` to `to`, then stores as Store(sizeOnServer) does, in one request over FTP
    // (over SFTP, one after the other): a publish of many files saves a request a file.
    // `renamed` tells how the rename went; when the request broke before the rename was
    // answered, it may or may not have been made, and `renamed` holds that failure.
    TransferResult RenameThenStore(std::string_view from, std::string_view to, TransferResult& renamed,
                                   long long& sizeOnServer);
    // Deletes a file relative to the current remote directory.
    TransferResult DeleteFile(std::string_view path);
    // Lists a folder relative to the current remote directory ("" for itself): one request (FTP:
    // MLSD, or LIST where the server has no MLSD; SFTP: the long listing and the names).
    TransferResult List(std::string_view folder, std::vector<RemoteEntry>& entries);
    // Renames a file; over FTP and SFTP alike a server may refuse to replace an existing file
    // (RenameRefused).
    TransferResult Rename(std::string_view from, std::string_view to);
    // The size of a remote file.
    TransferResult RemoteSize(std::string_view path, long long& size);
    // Stops the operation in progress, if any; safe from any thread.
    void Cancel();
    // Logs out and closes the connection; true when a connection was closed. While an operation
    // waits it cancels it instead; the connection closes when the operation returns.
    bool Disconnect();
    // Releases what the client still holds: the connection and the session's state; true when a
    // connection was closed.
    bool Reset();

    // After a Connect over TLS: the key accepted ("SHA256:...", empty when the trust store vouched
    // for the certificate) and the certificate's fingerprint ("AB:CD:...").
    std::string ServerKey() const;
    std::string ServerCertificate() const;

    // The passive-or-active choice in force (for tests and the log).
    bool ActiveMode() const;
    // Bytes sent by the last Store.
    long long TransferredBytes() const;

    struct Impl;

private:
    long TimeoutOrDefault() const;
    // The session for an operation that starts now, with the time-out in force; held by the
    // operation for as long as it runs.
    std::shared_ptr<Impl> Session();

    // Shared with an operation that waits, so that the client may be destroyed meanwhile.
    std::shared_ptr<Impl> d;
};

} // namespace vantor
