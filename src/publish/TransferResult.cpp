/*
 * Gives each transfer failure kind a short fixed name for logs and test messages; the names are
 * string literals, so the returned view stays valid for the whole run.
 */
#include "publish/TransferResult.h"

namespace vantor {

std::string_view TransferFailureName(TransferFailure failure)
{
    // Each listed kind has its own text. None reads "done" rather than a failure name, so a
    // successful result still logs something readable.
    switch (failure) {
    case TransferFailure::None: return "done";
    case TransferFailure::HostNotFound: return "host not found";
    case TransferFailure::ConnectionRefused: return "connection refused";
    case TransferFailure::TimedOut: return "timed out";
    case TransferFailure::BadAddress: return "bad address";
    case TransferFailure::WrongProtocol: return "wrong protocol";
    case TransferFailure::LoginRefused: return "login refused";
    case TransferFailure::Directory: return "directory";
    case TransferFailure::FileRefused: return "file refused";
    case TransferFailure::DiskFull: return "disk full";
    case TransferFailure::TlsRefused: return "TLS refused";
    case TransferFailure::Unverifiable: return "cannot be checked";
    case TransferFailure::KeyNotTrusted: return "key not trusted";
    case TransferFailure::KeyChanged: return "key changed";
    case TransferFailure::ConnectionLost: return "connection lost";
    case TransferFailure::CommandRefused: return "command refused";
    case TransferFailure::RenameRefused: return "rename refused";
    case TransferFailure::SizeMismatch: return "size mismatch";
    case TransferFailure::Cancelled: return "cancelled";
    case TransferFailure::LocalFile: return "local file";
    case TransferFailure::BadName: return "bad name";
    case TransferFailure::Busy: return "busy";
    case TransferFailure::NotConnected: return "not connected";
    case TransferFailure::Other: return "other";
    }
    // Reached only by a value outside the listed enumerators, such as one cast from an integer. It
    // reads "other", the same as TransferFailure::Other.
    return "other";
}

} // namespace vantor
