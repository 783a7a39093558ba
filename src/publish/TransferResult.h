#pragma once
// What one operation of the transfer client came to: done, or a failure of a named kind with the
// server's own words. The kinds say what happened in terms a message can explain (host not found,
// login refused, file refused ...); the transfer library's codes and texts are turned into them
// inside the client and go no further.

#include <string>
#include <string_view>

namespace vantor {

// The list grows with what the client learns to do; callers switch on it with a default.
enum class TransferFailure {
    None,
    HostNotFound,      // the host name has no address
    ConnectionRefused, // nothing accepts a connection on the port
    TimedOut,          // the server said nothing for the time allowed
    BadAddress,        // the server address is not a host name or a host and port
    WrongProtocol,     // something answered on the port, but not in the connection type's protocol
    LoginRefused,      // the login name or password was refused
    Directory,         // a directory that does not exist or may not be entered or made
    FileRefused,       // the server would not store the file under that name
    DiskFull,          // the server's disk or the user's space there is full
    TlsRefused,        // the server would not agree to an encrypted connection
    Unverifiable,      // the certificate or host key could not be checked
    KeyNotTrusted,     // a certificate or host key not trusted yet (seenKey tells which)
    KeyChanged,        // not the trusted key (seenKey tells which)
    ConnectionLost,    // the connection broke off in the middle
    CommandRefused,    // the server refused another command
    RenameRefused,     // the server would not rename a file (some refuse to replace one)
    SizeMismatch,      // a file arrived with another size than it has here
    Cancelled,         // stopped by Cancel
    LocalFile,         // a file of this computer could not be read, or may not be sent
    BadName,           // a remote name that cannot be sent (a control character, empty)
    Busy,              // another operation of the same client is waiting
    NotConnected,      // no connection: Connect first
    Other,
};

// A short name of a kind, for logs and test messages ("file refused").
std::string_view TransferFailureName(TransferFailure failure);

struct [[nodiscard]] TransferResult {
    TransferFailure failure = TransferFailure::None;
    std::string text;    // the server's own words, or the reason; empty when done
    std::string subject; // the remote file or directory concerned, when there is one
    // KeyNotTrusted and KeyChanged: the key the server showed ("SHA256:..."), and whether it is an
    // SFTP host key (else a TLS certificate's key).
    std::string seenKey;
    bool hostKey = false;
    // For a TLS certificate also the SHA-256 fingerprint of the whole certificate, as hexadecimal
    // pairs ("AB:CD:..."), the form hosts and browsers show; empty when it could not be read.
    std::string seenCertificate;

    bool Done() const { return failure == TransferFailure::None; }
    explicit operator bool() const { return Done(); }
    bool Is(TransferFailure kind) const { return failure == kind; }

    static TransferResult Success() { return {}; }
    static TransferResult Failure(TransferFailure kind, std::string text, std::string subject = {})
    {
        TransferResult result;
        result.failure = kind;
        result.text = std::move(text);
        result.subject = std::move(subject);
        return result;
    }
};

} // namespace vantor
