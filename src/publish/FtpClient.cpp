/*
 * Runs the session's operations and the public client's members that forward to them. Each public
 * member takes a shared pointer to the session, then the session method checks Ready, validates
 * the path, builds a command or URL, runs one request through Execute and turns the outcome into a
 * TransferResult with Failed or Refused. Connect copies the client's settings into the session and
 * logs in; for TLS it may first run a probe handshake to learn the server's key, then log in again
 * pinned to it. Cancel, Disconnect and Reset only flag a waiting operation, which closes the
 * connection itself when its wait ends; when nothing waits they close at once. Results for the
 * caller's out-parameters are dropped when the client was destroyed during the wait.
 */
#include "publish/FtpSession.h"

namespace vantor {

// An empty path names the login directory, and with no body asked for, the request only connects
// and logs in.
FtpClient::Impl::Outcome FtpClient::Impl::LogIn()
{
    return Execute([&] {
        Prepare("");
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    });
}

TransferResult FtpClient::Impl::RefuseKey(bool hostKey)
{
    // The connection is closed first, so no later request reuses a handshake whose key was
    // refused.
    HardClose();
    TransferResult result;
    {
        std::lock_guard lock(traceMutex);
        // seenKey and seenCertificate are written by the worker's callbacks, so they are read
        // under traceMutex.
        result.seenKey = seenKey;
    }
    result.hostKey = hostKey;
    if (!hostKey) {
        std::lock_guard lock(traceMutex);
        result.seenCertificate = seenCertificate;
    }
    // A certificate is shown by its own fingerprint, the one hosts and browsers show.
    const std::string what = hostKey ? "host key" : "certificate";
    const std::string seen = result.seenCertificate.empty() ? result.seenKey : result.seenCertificate;
    // For TLS, a certificate trusted by its own fingerprint is what the check was against when one
    // is set. An SFTP key with TrustedFingerprint empty gives KeyNotTrusted; a set but different
    // one gives KeyChanged with both fingerprints.
    const std::string wasTrusted = !hostKey && !trustedCertificate.empty() ? trustedCertificate : trusted;
    if (wasTrusted.empty()) {
        result.failure = TransferFailure::KeyNotTrusted;
        result.text = "The server's " + what + " is not trusted yet: " + seen + ".";
    } else {
        result.failure = TransferFailure::KeyChanged;
        result.text = "The server's " + what + " has changed: it is now " + seen + ", trusted was " + wasTrusted + ".";
    }
    return result;
}

TransferResult FtpClient::Impl::Connect(const FtpClient& client)
{
    // No connection is needed, but a second operation is still refused while one waits.
    if (TransferResult ready = Ready(false); !ready) return ready;
    // A connection still open is dropped without QUIT before the new login.
    if (connected) HardClose();
    cancel = false;
    closeAfter = false;
    // Each session starts in passive mode again.
    active = false;
    protocol = client.Protocol;
    user = client.UserName;
    password = client.Password;
    timeout = client.TimeoutOrDefault();
    trusted = client.TrustedFingerprint;
    trustedCertificate = client.TrustedCertificate;
    probeKey = false;
    keyRefused = false;
    seenKey.clear();
    seenCertificate.clear();
    currentAbs.clear();
    // A malformed fingerprint is refused before anything goes over the network.
    if (!trusted.empty() && FingerprintBase64(trusted).empty())
        return Refused(TransferFailure::Other, "The fingerprint \"" + trusted + "\" is not of the form SHA256:...");
    // The port comes from the connection type when the address names none: "host" with SFTP gives
    // port 22.
    const std::optional<FtpHostPort> hostPort = ParseFtpAddress(client.HostAddress, DefaultPort(protocol));
    if (!hostPort)
        return Refused(TransferFailure::BadAddress,
                       "The server address \"" + client.HostAddress + "\" is not a host name or a host and port.");
    // These values go into the login exchange, so control characters are refused here.
    if (HasControlCharacter(user) || HasControlCharacter(password))
        return Refused(TransferFailure::BadName, "The login name or password holds a control character.");
    authority = FtpAuthority(*hostPort);

    Outcome outcome = LogIn();
    // A cancelled request has already closed the connection inside Execute.
    if (outcome.cancelled) return Failed(outcome, Step::Connect);
    // keyRefused is set by HostKey during the handshake, and it decides before the request's code
    // does.
    if (protocol == FtpProtocol::Sftp && keyRefused) return RefuseKey(true);
    // A pinned TLS key that does not match: the password was not sent.
    if (protocol == FtpProtocol::Tls && outcome.code == CURLE_SSL_PINNEDPUBKEYNOTMATCH) return RefuseKey(false);
    if (protocol == FtpProtocol::Tls && trusted.empty() && outcome.code == CURLE_PEER_FAILED_VERIFICATION) {
        // The trust store does not vouch for the certificate: learn its key's fingerprint with a
        // handshake that stops before the login, so that the user can be asked.
        HardClose();
        // probeKey makes Prepare pin a key no server has, so the handshake fails after Trace has
        // recorded the key's hash and Execute the certificate's fingerprint.
        probeKey = true;
        outcome = LogIn();
        probeKey = false;
        if (outcome.cancelled) return Failed(outcome, Step::Connect);
        // Any other result means the key could not be learned, and the user has nothing to
        // confirm.
        if (outcome.code != CURLE_SSL_PINNEDPUBKEYNOTMATCH || seenKey.empty()) {
            HardClose();
            return Refused(TransferFailure::Unverifiable, "The server's certificate could not be checked.");
        }
        // With no certificate trusted this gives KeyNotTrusted; a different trusted certificate
        // gives KeyChanged.
        if (trustedCertificate.empty() || seenCertificate != trustedCertificate) return RefuseKey(false);
        // The certificate the user trusted by its fingerprint: from now on its key, learned in
        // the same handshake, is what is checked, before the password goes out.
        HardClose();
        // The key just learned becomes the pin, so the real login checks it before the password
        // goes out, and ServerKey reports it afterwards.
        trusted = seenKey;
        outcome = LogIn();
        if (outcome.cancelled) return Failed(outcome, Step::Connect);
        if (outcome.code == CURLE_SSL_PINNEDPUBKEYNOTMATCH) return RefuseKey(false);
    }
    if (outcome.code != CURLE_OK) {
        // The words come from this request's last reply and error text.
        TransferResult failure = Failed(outcome, Step::Connect);
        HardClose(); // nothing of a failed login is kept
        return failure;
    }
    const char* entry = nullptr;
    // The entry path is kept only when it is absolute and free of control characters, with a "/"
    // appended: "/home/u" becomes "/home/u/". Otherwise currentAbs stays empty and later paths
    // stay relative.
    if (curl_easy_getinfo(easy, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry) {
        std::string entryPath = entry;
        if (!entryPath.empty() && entryPath.front() == '/' && !HasControlCharacter(entryPath)) {
            if (entryPath.back() != '/') entryPath += '/';
            currentAbs = entryPath;
        }
    }
    connected = true;
    return TransferResult::Success();
}

// Sends one command as a quote before a body-less request on the cached connection; the quote list
// is owned here and freed after the request.
TransferResult FtpClient::Impl::RunCommand(const std::string& command, Step step, const std::string& subject)
{
    // A refusal must not close an FTP control connection ("*"); SFTP commands report no reply
    // code, and a refusal there is libcurl's quote error.
    const std::string line = protocol == FtpProtocol::Sftp ? command : "*" + command;
    curl_slist* quote = curl_slist_append(nullptr, line.c_str());
    const Outcome outcome = Execute([&] {
        Prepare("");
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_QUOTE, quote);
    });
    curl_slist_free_all(quote);
    if (outcome.cancelled || outcome.code != CURLE_OK) return Failed(outcome, step, subject);
    // Since "*" keeps libcurl from failing on a refusal, the reply code decides it: a 550 to MKD
    // of an existing directory becomes a Directory failure with the server's own line.
    if (protocol != FtpProtocol::Sftp && (outcome.reply < 200 || outcome.reply >= 400)) {
        std::string words;
        {
            std::lock_guard lock(traceMutex);
            words = lastReply;
        }
        // This runs only when no reply line was traced.
        if (words.empty()) words = "the server answered " + std::to_string(outcome.reply);
        return Refused(step == Step::Directory ? TransferFailure::Directory : TransferFailure::CommandRefused,
                       std::move(words), subject);
    }
    return TransferResult::Success();
}



TransferResult FtpClient::Impl::MakeDirectory(std::string_view path)
{
    if (TransferResult ready = Ready(true); !ready) return ready;
    const std::string subject(path);
    if (!ValidRemotePath(path))
        return Refused(TransferFailure::BadName, "The directory name is empty or holds a control character.", subject);
    // Trailing slashes are dropped except for a lone "/": "a/b/" under currentAbs "/home/u/"
    // becomes "/home/u/a/b".
    const std::string target = CommandTarget(CommandPath(path));
    // SFTP command lines are quoted; an FTP command takes the rest of its line as the argument,
    // spaces included.
    if (protocol == FtpProtocol::Sftp) return RunCommand("mkdir " + SftpQuoted(target), Step::Directory, subject);
    return RunCommand("MKD " + target, Step::Directory, subject);
}

TransferResult FtpClient::Impl::DeleteFile(std::string_view path)
{
    if (TransferResult ready = Ready(true); !ready) return ready;
    const std::string subject(path);
    // A path ending in "/" names a directory, which DELE and rm cannot take.
    if (!ValidRemotePath(path) || path.back() == '/')
        return Refused(TransferFailure::BadName, "The file name is empty or holds a control character.", subject);
    if (protocol == FtpProtocol::Sftp) return RunCommand("rm " + SftpQuoted(CommandPath(path)), Step::Command, subject);
    return RunCommand("DELE " + CommandPath(path), Step::Command, subject);
}

TransferResult FtpClient::Impl::ChangeDirectory(std::string_view path)
{
    if (TransferResult ready = Ready(true); !ready) return ready;
    const std::string subject(path);
    if (!ValidRemotePath(path))
        return Refused(TransferFailure::BadName, "The directory name is empty or holds a control character.", subject);
    const std::string target = CommandTarget(CommandPath(path));
    if (protocol == FtpProtocol::Sftp) {
        // No current directory on an SFTP server: list the directory to learn that it can be
        // entered, then keep it as the base of later paths.
        std::string listPath = UrlPath(path);
        // The trailing "/" makes libcurl list the path as a directory rather than fetch it as a
        // file.
        if (listPath.empty() || listPath.back() != '/') listPath += '/';
        const Outcome outcome = Execute([&] {
            Prepare(listPath);
            curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 1L);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Discard);
        });
        if (outcome.cancelled || outcome.code != CURLE_OK) return Failed(outcome, Step::Directory, subject);
        // The base changes only for an absolute target: "site" under "/home/u/" becomes
        // "/home/u/site/". A relative target with no known base leaves currentAbs empty.
        if (target.front() == '/') currentAbs = target == "/" ? "/" : target + "/";
        return TransferResult::Success();
    }
    if (TransferResult entered = RunCommand("CWD " + target, Step::Directory, subject); !entered) return entered;
    // While no login directory is known, currentAbs stays empty and paths stay relative to the
    // server's own current directory.
    if (!currentAbs.empty()) currentAbs = target == "/" ? "/" : target + "/";
    return TransferResult::Success();
}

void FtpClient::Impl::Cancel()
{
    // Perform checks the flag on each turn of its loop; the wakeup ends a poll that is already
    // waiting.
    cancel = true;
    {
        // Release may clear multi from the worker, so it is read under the same mutex.
        std::lock_guard lock(handleMutex);
        if (multi) curl_multi_wakeup(multi);
    }
    // Shutting the sockets down breaks a transfer that is blocked on the network.
    if (busy) ShutDownSockets();
}

bool FtpClient::Impl::Disconnect()
{
    if (busy) { // the waiting operation returns at once and closes the connection
        closeAfter = true;
        Cancel();
        return false;
    }
    if (!connected) return false;
    // Log out on the worker (the QUIT reply is waited for), while the caller's events run.
    busy = true;
    RunWaiting([&] { Release(); });
    busy = false;
    // Fresh handles so that a later Connect has something to run on.
    MakeHandles();
    connected = false;
    currentAbs.clear();
    return true;
}

bool FtpClient::Impl::Reset()
{
    if (busy) {
        closeAfter = true;
        Cancel();
        return false;
    }
    // Unlike Disconnect, nothing is sent to the server; the return tells whether a connection was
    // open.
    const bool was = connected;
    HardClose();
    active = false;
    return was;
}

// ---- the client ----------------------------------------------------------------------------------
// Each operation holds the state for as long as it runs, so that a client destroyed while it
// waits leaves the operation something to finish on.

FtpClient::FtpClient() : d(std::make_shared<Impl>()) {}

FtpClient::~FtpClient()
{
    // The operation holds its own reference to the session, so only the flags are set and the
    // session outlives the client until the waiting call returns.
    if (d->busy) {
        d->orphaned = true;
        d->closeAfter = true; // the waiting operation closes the connection when its wait ends
        d->Cancel();
        return;
    }
    // With nothing waiting, the client holds the last reference, and the session's destructor
    // releases the handles right after.
    d->cancel = true;
    d->ShutDownSockets(); // no QUIT waited for when the client goes away
}

// Zero or a negative value gives 30 seconds.
long FtpClient::TimeoutOrDefault() const { return TimeoutSeconds > 0 ? TimeoutSeconds : 30; }

std::shared_ptr<FtpClient::Impl> FtpClient::Session()
{
    // Only the time-out is refreshed for each operation; the other settings are copied at Connect.
    d->timeout = TimeoutOrDefault();
    return d;
}

bool FtpClient::Connected() const { return d->connected; }

std::string FtpClient::ServerKey() const
{
    // Empty when the trust store vouched for the certificate, because no key was pinned then.
    return d->protocol == FtpProtocol::Tls && d->connected ? d->trusted : std::string();
}

std::string FtpClient::ServerCertificate() const
{
    if (d->protocol != FtpProtocol::Tls || !d->connected) return {};
    std::lock_guard lock(d->traceMutex);
    return d->seenCertificate;
}
bool FtpClient::Busy() const { return d->busy; }
bool FtpClient::ActiveMode() const { return d->active; }
long long FtpClient::TransferredBytes() const { return d->transferred; }

TransferResult FtpClient::Connect()
{
    // The local copy keeps the session alive if the client is destroyed from an event while
    // Connect waits.
    const std::shared_ptr<Impl> impl = d;
    return impl->Connect(*this);
}

TransferResult FtpClient::MakeDirectory(std::string_view path)
{
    const std::shared_ptr<Impl> impl = Session();
    return impl->MakeDirectory(std::string(path)); // a copy: the caller's text may go with the client
}

TransferResult FtpClient::ChangeDirectory(std::string_view path)
{
    const std::shared_ptr<Impl> impl = Session();
    return impl->ChangeDirectory(std::string(path));
}

TransferResult FtpClient::Store()
{
    const std::shared_ptr<Impl> impl = Session();
    return impl->Store(LocalFile, RemoteFile, Binary, nullptr); // copies: the client may go while it waits
}

TransferResult FtpClient::Store(long long& sizeOnServer)
{
    const std::shared_ptr<Impl> impl = Session();
    // -1 is what the caller sees when the server tells no size.
    long long size = -1;
    TransferResult result = impl->Store(LocalFile, RemoteFile, Binary, &size);
    // The caller's variable may have gone with the client, so it is written only when the client
    // survived.
    if (!impl->orphaned) sizeOnServer = size;
    return result;
}

TransferResult FtpClient::RenameThenStore(std::string_view from, std::string_view to, TransferResult& renamed,
                                         long long& sizeOnServer)
{
    const std::shared_ptr<Impl> impl = Session();
    const std::pair<std::string, std::string> rename{std::string(from), std::string(to)};
    long long size = -1;
    // Preset as a failure, so a request that stops before the rename is reported leaves `renamed`
    // saying so.
    TransferResult wasRenamed = TransferResult::Failure(TransferFailure::Cancelled, "Cancelled.", rename.second);
    TransferResult result = impl->Store(LocalFile, RemoteFile, Binary, &size, &rename, &wasRenamed);
    if (!impl->orphaned) {
        sizeOnServer = size;
        renamed = std::move(wasRenamed);
    }
    return result;
}

TransferResult FtpClient::DeleteFile(std::string_view path)
{
    const std::shared_ptr<Impl> impl = Session();
    return impl->DeleteFile(std::string(path));
}

TransferResult FtpClient::List(std::string_view folder, std::vector<RemoteEntry>& entries)
{
    const std::shared_ptr<Impl> impl = Session();
    std::vector<RemoteEntry> found;
    TransferResult result = impl->List(std::string(folder), found);
    if (!impl->orphaned) entries = std::move(found); // the caller's list may have gone with the client
    return result;
}

TransferResult FtpClient::Rename(std::string_view from, std::string_view to)
{
    const std::shared_ptr<Impl> impl = Session();
    return impl->Rename(std::string(from), std::string(to));
}

TransferResult FtpClient::RemoteSize(std::string_view path, long long& size)
{
    const std::shared_ptr<Impl> impl = Session();
    long long found = -1;
    TransferResult result = impl->RemoteSize(std::string(path), found);
    // Written only when the client still exists, as in Store.
    if (!impl->orphaned) size = found;
    return result;
}

void FtpClient::Cancel() { d->Cancel(); }

bool FtpClient::Disconnect()
{
    const std::shared_ptr<Impl> impl = d;
    return impl->Disconnect();
}

bool FtpClient::Reset() { return d->Reset(); }

} // namespace vantor
