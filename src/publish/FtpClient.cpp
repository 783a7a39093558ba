#include "publish/FtpClient.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace vantor {

namespace {

// libcurl 7.88 does not always watch the data connection of a passive transfer while it is being
// set up, and would then sleep until its next timer (up to a second). A short poll bounds that
// wait, and lets Cancel answer at once.
constexpr int kPollMilliseconds = 10;

void EnsureCurlGlobal()
{
    static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)initialised;
}

bool HasControlCharacter(std::string_view text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

} // namespace

namespace {

// "SHA256:" and the digest in base64 without its padding.
std::string Sha256Fingerprint(const QByteArray& digest)
{
    QByteArray text = digest.toBase64(QByteArray::OmitTrailingEquals);
    return "SHA256:" + text.toStdString();
}

// The base64 of a fingerprint "SHA256:..." with its padding, or "" when it is not one.
std::string FingerprintBase64(std::string_view fingerprint)
{
    if (fingerprint.substr(0, 7) != "SHA256:") return {};
    const QByteArray text = QByteArray(fingerprint.data() + 7, static_cast<qsizetype>(fingerprint.size() - 7));
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 32) return {};
    return decoded.decoded.toBase64().toStdString();
}

// The SHA-256 fingerprint of the server's certificate as hexadecimal pairs, from the chain libcurl
// gathered in the last TLS handshake; empty when there is none.
std::string CertificateFingerprint(CURL* easy)
{
    curl_certinfo* info = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CERTINFO, &info) != CURLE_OK || !info || info->num_of_certs < 1) return {};
    for (curl_slist* item = info->certinfo[0]; item; item = item->next) {
        const std::string_view line(item->data);
        if (line.substr(0, 5) != "Cert:") continue;
        constexpr std::string_view begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
        const size_t from = line.find(begin), to = line.find(end);
        if (from == std::string_view::npos || to == std::string_view::npos || to < from) return {};
        const std::string_view body = line.substr(from + begin.size(), to - from - begin.size());
        const QByteArray der = QByteArray::fromBase64(QByteArray(body.data(), static_cast<qsizetype>(body.size())));
        if (der.isEmpty()) return {};
        const QByteArray digest = QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':').toUpper();
        return digest.toStdString();
    }
    return {};
}

// A pin that matches no key: the handshake then stops before the login and libcurl tells the
// key's hash on its trace.
constexpr const char* kNoKeyPin = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

} // namespace

namespace {

// The steps whose failures read differently: a refused directory command is about the directory,
// a refused store about the file.
enum class Step { Connect, Directory, Command, Store };

// The kind of a libcurl failure in one step; `reply` is the server's last reply code (FTP).
TransferFailure KindOf(CURLcode code, long reply, Step step)
{
    switch (code) {
    case CURLE_OK: return TransferFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return TransferFailure::HostNotFound;
    case CURLE_COULDNT_CONNECT: return TransferFailure::ConnectionRefused;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT: return TransferFailure::TimedOut;
    case CURLE_LOGIN_DENIED: return TransferFailure::LoginRefused;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED: return TransferFailure::TlsRefused;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return TransferFailure::Unverifiable;
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return TransferFailure::KeyChanged;
    case CURLE_ABORTED_BY_CALLBACK: return TransferFailure::Cancelled;
    case CURLE_REMOTE_DISK_FULL: return TransferFailure::DiskFull;
    case CURLE_UPLOAD_FAILED:
        return reply == 552 || reply == 452 ? TransferFailure::DiskFull : TransferFailure::FileRefused;
    case CURLE_REMOTE_FILE_EXISTS: return TransferFailure::FileRefused;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_QUOTE_ERROR:
        // Over SFTP a refused file comes back as access denied or a missing path.
        if (step == Step::Store) return TransferFailure::FileRefused;
        if (step == Step::Command) return TransferFailure::CommandRefused;
        return TransferFailure::Directory;
    case CURLE_READ_ERROR: return TransferFailure::LocalFile;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_SSH:
        // At the login: something answered, in another protocol (an SSH banner to an FTP client,
        // no SSH banner to the SFTP one). Later: the connection broke.
        return step == Step::Connect ? TransferFailure::WrongProtocol : TransferFailure::ConnectionLost;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE: // "426": the data connection was closed in the middle
        return TransferFailure::ConnectionLost;
    default: return TransferFailure::Other;
    }
}

} // namespace

struct FtpClient::Impl {
    std::mutex handleMutex; // guards the multi pointer against Cancel from another thread
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    std::mutex socketsMutex;
    std::set<curl_socket_t> sockets; // every socket libcurl opened for us and has not closed

    std::atomic<bool> cancel{false};
    std::atomic<bool> busy{false};
    bool connected = false;
    bool active = false;     // the server refused passive mode
    bool closeAfter = false; // Disconnect or Reset arrived while an operation waited

    // The settings of the session, copied from the client when an operation starts: the
    // operation never reads the client again, which may be gone when its wait ends.
    FtpProtocol protocol = FtpProtocol::Plain;
    std::string user, password;
    long timeout = 30;
    std::string trusted;    // the fingerprint accepted this session, "SHA256:..." or ""
    std::string trustedCertificate; // the certificate trusted by its own fingerprint, "AB:CD:..."
    std::string seenCertificate;    // the certificate of the last TLS handshake, "AB:CD:..."
    bool probeKey = false;  // this request only learns the TLS key (no login happens)
    std::mutex traceMutex;  // guards what the worker's callbacks learn: seenKey, lastReply
    std::string seenKey;    // the key's fingerprint the last request saw, "SHA256:..."
    std::string lastReply;  // the server's last reply line (FTP), as the server wrote it
    bool keyRefused = false;
    std::string authority;  // "host:port"
    std::string currentAbs; // absolute current directory with a trailing "/", or "" when the
                            // server told no login directory (paths then go relative)
    long long transferred = 0;
    FILE* source = nullptr;

    Impl() { MakeHandles(); }
    ~Impl() { Release(); }

    void MakeHandles()
    {
        EnsureCurlGlobal();
        CURLM* m = curl_multi_init();
        CURL* e = curl_easy_init();
        std::lock_guard lock(handleMutex);
        multi = m;
        easy = e;
    }

    void Release()
    {
        CURLM* m;
        CURL* e;
        {
            std::lock_guard lock(handleMutex);
            m = multi;
            e = easy;
            multi = nullptr;
            easy = nullptr;
        }
        if (e) curl_easy_cleanup(e);
        if (m) curl_multi_cleanup(m); // closes the cached connection, with QUIT when it still works
    }

    void ShutDownSockets()
    {
        std::lock_guard lock(socketsMutex);
        for (curl_socket_t s : sockets) ::shutdown(s, SHUT_RDWR);
    }

    // Closes everything at once, without waiting on the server.
    void HardClose()
    {
        ShutDownSockets();
        Release();
        MakeHandles();
        connected = false;
        currentAbs.clear();
    }

    static curl_socket_t OpenSocket(void* clientp, curlsocktype, curl_sockaddr* address)
    {
        auto* self = static_cast<Impl*>(clientp);
        const curl_socket_t s = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (s != CURL_SOCKET_BAD) {
            std::lock_guard lock(self->socketsMutex);
            self->sockets.insert(s);
        }
        return s;
    }

    static int CloseSocket(void* clientp, curl_socket_t s)
    {
        auto* self = static_cast<Impl*>(clientp);
        {
            std::lock_guard lock(self->socketsMutex);
            self->sockets.erase(s);
        }
        return ::close(s);
    }


    static size_t ReadSource(char* buffer, size_t size, size_t count, void* userdata)
    {
        auto* self = static_cast<Impl*>(userdata);
        const size_t n = std::fread(buffer, 1, size * count, self->source);
        if (n == 0 && std::ferror(self->source)) return CURL_READFUNC_ABORT;
        self->transferred += static_cast<long long>(n);
        return n;
    }

    static size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

    // Keeps the server's reply lines (FTP) and the public key's hash that libcurl traces while it
    // checks a pinned key.
    static int Trace(CURL*, curl_infotype type, char* data, size_t size, void* clientp)
    {
        auto* self = static_cast<Impl*>(clientp);
        std::string_view line(data, size);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (type == CURLINFO_HEADER_IN) {
            if (line.empty() || HasControlCharacter(line)) return 0;
            std::lock_guard lock(self->traceMutex);
            self->lastReply = std::string(line.substr(0, 300));
            return 0;
        }
        if (type != CURLINFO_TEXT) return 0;
        constexpr std::string_view marker = "public key hash: sha256//";
        const size_t at = line.find(marker);
        if (at == std::string_view::npos) return 0;
        const std::string_view hash = line.substr(at + marker.size());
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray(hash.data(), static_cast<qsizetype>(hash.size())),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && decoded.decoded.size() == 32) {
            std::lock_guard lock(self->traceMutex);
            self->seenKey = Sha256Fingerprint(decoded.decoded);
        }
        return 0;
    }

    // Accepts the SFTP host key only when it is the trusted one; remembers it either way.
    static int HostKey(void* clientp, int, const char* key, size_t length)
    {
        auto* self = static_cast<Impl*>(clientp);
        const QByteArray digest =
            QCryptographicHash::hash(QByteArrayView(key, static_cast<qsizetype>(length)), QCryptographicHash::Sha256);
        const std::string fingerprint = Sha256Fingerprint(digest);
        std::lock_guard lock(self->traceMutex);
        self->seenKey = fingerprint;
        if (!self->trusted.empty() && fingerprint == self->trusted) return CURLKHMATCH_OK;
        self->keyRefused = true;
        return CURLKHMATCH_MISMATCH;
    }

    // Sets the options every request shares; `path` is the escaped URL path after the host.
    void Prepare(const std::string& path)
    {
        curl_easy_reset(easy);
        errorBuffer[0] = 0;
        {
            std::lock_guard lock(traceMutex);
            lastReply.clear();
        }
        std::string url;
        if (protocol == FtpProtocol::Sftp) {
            // An SFTP URL's path is absolute; "/~/" starts at the login directory.
            url = "sftp://" + authority + (path.empty() ? "/~/" : path.front() == '/' ? path : "/~/" + path);
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "sftp");
            curl_easy_setopt(easy, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
            curl_easy_setopt(easy, CURLOPT_SSH_HOSTKEYFUNCTION, &Impl::HostKey);
            curl_easy_setopt(easy, CURLOPT_SSH_HOSTKEYDATA, this);
        } else {
            url = "ftp://" + authority + "/" + path;
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
        }
        if (protocol == FtpProtocol::Tls) {
            curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            curl_easy_setopt(easy, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
            curl_easy_setopt(easy, CURLOPT_CERTINFO, 1L);
            if (probeKey || !trusted.empty()) {
                // A trusted key replaces the trust store's verdict: exactly that key, no other.
                curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
                curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
                const std::string pin = probeKey ? std::string(kNoKeyPin) : "sha256//" + FingerprintBase64(trusted);
                curl_easy_setopt(easy, CURLOPT_PINNEDPUBLICKEY, pin.c_str());
            }
        }
        curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L); // to the trace, for the server's own words
        curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &Impl::Trace);
        curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeout);
        curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
        curl_easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS, timeout * 1000L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeout);
        curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Impl::OpenSocket);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Impl::CloseSocket);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
        if (active) curl_easy_setopt(easy, CURLOPT_FTPPORT, "-");
    }

    // Runs the prepared request through the multi interface with a short poll, so that a
    // stalled wait inside libcurl never lasts longer than a poll and Cancel answers at once.
    // Runs on the worker thread.
    CURLcode Perform()
    {
        if (!multi || !easy) return CURLE_OUT_OF_MEMORY;
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
        CURLcode result = CURLE_OK;
        for (;;) {
            if (cancel) {
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            bool done = false;
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                    done = true;
                }
            }
            if (done || running == 0) break;
            long wait = kPollMilliseconds;
            long curlWait = -1;
            if (curl_multi_timeout(multi, &curlWait) == CURLM_OK && curlWait >= 0 && curlWait < wait)
                wait = curlWait;
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait), nullptr);
        }
        curl_multi_remove_handle(multi, easy);
        return result;
    }

    long ResponseCode()
    {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    // The URL path of a remote name relative to the current directory.
    std::string UrlPath(std::string_view name) const
    {
        std::string path;
        if (!name.empty() && name.front() == '/') {
            path.push_back('/');
            path.append(EscapeFtpPath(name.substr(1)));
            return path;
        }
        if (!currentAbs.empty()) {
            path.push_back('/');
            path.append(EscapeFtpPath(std::string_view(currentAbs).substr(1)));
        }
        path.append(EscapeFtpPath(name));
        return path;
    }

    // The path of a remote name for a command line sent as is.
    std::string CommandPath(std::string_view name) const
    {
        if (!name.empty() && name.front() == '/') return std::string(name);
        return currentAbs + std::string(name);
    }

    // ---- one request ---------------------------------------------------------------------------

    struct Outcome {
        CURLcode code = CURLE_OK;
        long reply = 0;         // the server's last reply code
        bool cancelled = false; // stopped by Cancel, Disconnect or Reset: the connection is closed
    };

    // Runs one request prepared by `prepare` while the caller waits.
    template <typename PrepareRequest>
    Outcome Execute(PrepareRequest&& prepare)
    {
        Outcome outcome;
        if (cancel) {
            outcome.cancelled = true;
            return outcome;
        }
        busy = true;
        prepare();
        RunWaiting([&] {
            outcome.code = Perform();
            outcome.reply = ResponseCode();
            if (protocol == FtpProtocol::Tls) {
                std::string certificate = CertificateFingerprint(easy);
                std::lock_guard lock(traceMutex);
                if (!certificate.empty()) seenCertificate = std::move(certificate);
            }
        });
        busy = false;
        if (cancel || closeAfter) {
            closeAfter = false;
            HardClose();
            outcome.cancelled = true;
        }
        return outcome;
    }

    // Runs `work` off the calling thread while the caller's event loop keeps running, when the
    // caller is the application's thread; elsewhere it runs in place.
    template <typename Work>
    void RunWaiting(Work&& work)
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) {
            work();
            return;
        }
        QEventLoop loop;
        std::atomic<bool> finished{false};
        std::thread worker([&] {
            work();
            finished = true;
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        loop.exec();
        if (!finished) { // the loop was ended from outside (the application quits): stop the work
            cancel = true;
            std::lock_guard lock(handleMutex);
            if (multi) curl_multi_wakeup(multi);
        }
        worker.join();
    }

    // The failure of a request, with the server's own words when it gave a refusal.
    TransferResult Failed(const Outcome& outcome, Step step, std::string subject = {})
    {
        if (outcome.cancelled) return TransferResult::Failure(TransferFailure::Cancelled, "Cancelled.", std::move(subject));
        std::string words;
        {
            std::lock_guard lock(traceMutex);
            if (!lastReply.empty() && (lastReply.front() == '4' || lastReply.front() == '5')) words = lastReply;
        }
        if (words.empty()) words = errorBuffer[0] ? errorBuffer : curl_easy_strerror(outcome.code);
        return TransferResult::Failure(KindOf(outcome.code, outcome.reply, step), std::move(words), std::move(subject));
    }

    static TransferResult Refused(TransferFailure kind, std::string text, std::string subject = {})
    {
        return TransferResult::Failure(kind, std::move(text), std::move(subject));
    }

    TransferResult Ready(bool needsConnection) const
    {
        if (busy) return Refused(TransferFailure::Busy, "Another FTP operation is in progress.");
        if (needsConnection && !connected) return Refused(TransferFailure::NotConnected, "Not connected.");
        return TransferResult::Success();
    }

    // ---- the operations ------------------------------------------------------------------------

    TransferResult Connect(const FtpClient& client);
    TransferResult RunCommand(const std::string& command, Step step, const std::string& subject);
    TransferResult MakeDirectory(std::string_view path);
    TransferResult DeleteFile(std::string_view path);
    TransferResult ChangeDirectory(std::string_view path);
    TransferResult Store(std::string localFile, std::string remoteFile, bool binary);
    void Cancel();
    bool Disconnect();
    bool Reset();

private:
    TransferResult RefuseKey(bool hostKey);
    Outcome LogIn();
};

FtpClient::Impl::Outcome FtpClient::Impl::LogIn()
{
    return Execute([&] {
        Prepare("");
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    });
}

TransferResult FtpClient::Impl::RefuseKey(bool hostKey)
{
    HardClose();
    TransferResult result;
    {
        std::lock_guard lock(traceMutex);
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
    if (TransferResult ready = Ready(false); !ready) return ready;
    if (connected) HardClose();
    cancel = false;
    closeAfter = false;
    active = false;
    protocol = client.Protocol;
    user = client.UserName;
    password = client.Password;
    timeout = client.TimeoutSeconds > 0 ? client.TimeoutSeconds : 30;
    trusted = client.TrustedFingerprint;
    trustedCertificate = client.TrustedCertificate;
    probeKey = false;
    keyRefused = false;
    seenKey.clear();
    seenCertificate.clear();
    currentAbs.clear();
    if (!trusted.empty() && FingerprintBase64(trusted).empty())
        return Refused(TransferFailure::Other, "The fingerprint \"" + trusted + "\" is not of the form SHA256:...");
    const std::optional<FtpHostPort> hostPort = ParseFtpAddress(client.HostAddress, DefaultPort(protocol));
    if (!hostPort)
        return Refused(TransferFailure::BadAddress,
                       "The server address \"" + client.HostAddress + "\" is not a host name or a host and port.");
    if (HasControlCharacter(user) || HasControlCharacter(password))
        return Refused(TransferFailure::BadName, "The login name or password holds a control character.");
    authority = FtpAuthority(*hostPort);

    Outcome outcome = LogIn();
    if (outcome.cancelled) return Failed(outcome, Step::Connect);
    if (protocol == FtpProtocol::Sftp && keyRefused) return RefuseKey(true);
    if (protocol == FtpProtocol::Tls && outcome.code == CURLE_SSL_PINNEDPUBKEYNOTMATCH) return RefuseKey(false);
    if (protocol == FtpProtocol::Tls && trusted.empty() && outcome.code == CURLE_PEER_FAILED_VERIFICATION) {
        // The trust store does not vouch for the certificate: learn its key's fingerprint with a
        // handshake that stops before the login, so that the user can be asked.
        HardClose();
        probeKey = true;
        outcome = LogIn();
        probeKey = false;
        if (outcome.cancelled) return Failed(outcome, Step::Connect);
        if (outcome.code != CURLE_SSL_PINNEDPUBKEYNOTMATCH || seenKey.empty()) {
            HardClose();
            return Refused(TransferFailure::Unverifiable, "The server's certificate could not be checked.");
        }
        if (trustedCertificate.empty() || seenCertificate != trustedCertificate) return RefuseKey(false);
        // The certificate the user trusted by its fingerprint: from now on its key, learned in
        // the same handshake, is what is checked, before the password goes out.
        HardClose();
        trusted = seenKey;
        outcome = LogIn();
        if (outcome.cancelled) return Failed(outcome, Step::Connect);
        if (outcome.code == CURLE_SSL_PINNEDPUBKEYNOTMATCH) return RefuseKey(false);
    }
    if (outcome.code != CURLE_OK) {
        TransferResult failure = Failed(outcome, Step::Connect);
        HardClose(); // nothing of a failed login is kept
        return failure;
    }
    const char* entry = nullptr;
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
    if (protocol != FtpProtocol::Sftp && (outcome.reply < 200 || outcome.reply >= 400)) {
        std::string words;
        {
            std::lock_guard lock(traceMutex);
            words = lastReply;
        }
        if (words.empty()) words = "the server answered " + std::to_string(outcome.reply);
        return Refused(step == Step::Directory ? TransferFailure::Directory : TransferFailure::CommandRefused,
                       std::move(words), subject);
    }
    return TransferResult::Success();
}

namespace {

bool ValidRemotePath(std::string_view path)
{
    return !path.empty() && !HasControlCharacter(path);
}

std::string CommandTarget(const std::string& path)
{
    std::string target = path;
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    return target;
}

// A path quoted for an SFTP command line.
std::string SftpQuoted(const std::string& path)
{
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

TransferResult FtpClient::Impl::MakeDirectory(std::string_view path)
{
    if (TransferResult ready = Ready(true); !ready) return ready;
    const std::string subject(path);
    if (!ValidRemotePath(path))
        return Refused(TransferFailure::BadName, "The directory name is empty or holds a control character.", subject);
    const std::string target = CommandTarget(CommandPath(path));
    if (protocol == FtpProtocol::Sftp) return RunCommand("mkdir " + SftpQuoted(target), Step::Directory, subject);
    return RunCommand("MKD " + target, Step::Directory, subject);
}

TransferResult FtpClient::Impl::DeleteFile(std::string_view path)
{
    if (TransferResult ready = Ready(true); !ready) return ready;
    const std::string subject(path);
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
        if (listPath.empty() || listPath.back() != '/') listPath += '/';
        const Outcome outcome = Execute([&] {
            Prepare(listPath);
            curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 1L);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Discard);
        });
        if (outcome.cancelled || outcome.code != CURLE_OK) return Failed(outcome, Step::Directory, subject);
        if (target.front() == '/') currentAbs = target == "/" ? "/" : target + "/";
        return TransferResult::Success();
    }
    if (TransferResult entered = RunCommand("CWD " + target, Step::Directory, subject); !entered) return entered;
    if (!currentAbs.empty()) currentAbs = target == "/" ? "/" : target + "/";
    return TransferResult::Success();
}

namespace {

// A local file opened for sending, closed again when it goes out of scope.
class SourceFile {
public:
    explicit SourceFile(const std::string& path)
    {
        // Opened without waiting (a FIFO would block a plain open) and sent only when it is a file.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            problem_ = "Cannot open " + path + ": " + std::strerror(errno);
            return;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            problem_ = "Cannot read " + path + ": not a file.";
            return;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        file_ = ::fdopen(fd, "rb");
        if (!file_) {
            problem_ = "Cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return;
        }
        size_ = info.st_size;
    }
    ~SourceFile()
    {
        if (file_) std::fclose(file_);
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    FILE* File() const { return file_; }
    long long Size() const { return size_; }
    const std::string& Problem() const { return problem_; }

private:
    FILE* file_ = nullptr;
    long long size_ = 0;
    std::string problem_;
};

} // namespace

TransferResult FtpClient::Impl::Store(std::string localFile, std::string remoteFile, bool binary)
{
    if (TransferResult ready = Ready(false); !ready) return ready;
    transferred = 0;
    if (TransferResult ready = Ready(true); !ready) return ready;
    if (!ValidRemotePath(remoteFile) || remoteFile.back() == '/')
        return Refused(TransferFailure::BadName, "The remote file name \"" + remoteFile + "\" cannot be sent.", remoteFile);
    const SourceFile source(localFile);
    if (!source.File()) return Refused(TransferFailure::LocalFile, source.Problem(), remoteFile);
    const std::string urlPath = UrlPath(remoteFile);
    Outcome outcome;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::rewind(source.File());
        transferred = 0;
        this->source = source.File();
        outcome = Execute([&] {
            Prepare(urlPath);
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Impl::ReadSource);
            curl_easy_setopt(easy, CURLOPT_READDATA, this);
            curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source.Size()));
            if (protocol != FtpProtocol::Sftp) curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, binary ? 0L : 1L);
        });
        this->source = nullptr;
        // A server that refuses passive mode gets active mode, for the rest of the session.
        const bool passiveRefused = outcome.code == CURLE_FTP_WEIRD_PASV_REPLY || outcome.code == CURLE_FTP_WEIRD_227_FORMAT;
        if (outcome.cancelled || !passiveRefused || active) break;
        active = true;
    }
    if (outcome.cancelled || outcome.code != CURLE_OK) return Failed(outcome, Step::Store, remoteFile);
    return TransferResult::Success();
}

void FtpClient::Impl::Cancel()
{
    cancel = true;
    {
        std::lock_guard lock(handleMutex);
        if (multi) curl_multi_wakeup(multi);
    }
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
    if (d->busy) {
        d->closeAfter = true; // the waiting operation closes the connection when its wait ends
        d->Cancel();
        return;
    }
    d->cancel = true;
    d->ShutDownSockets(); // no QUIT waited for when the client goes away
}

bool FtpClient::Connected() const { return d->connected; }

std::string FtpClient::ServerKey() const
{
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
    const std::shared_ptr<Impl> impl = d;
    return impl->Connect(*this);
}

TransferResult FtpClient::MakeDirectory(std::string_view path)
{
    const std::shared_ptr<Impl> impl = d;
    impl->timeout = TimeoutSeconds > 0 ? TimeoutSeconds : 30;
    return impl->MakeDirectory(std::string(path)); // a copy: the caller's text may go with the client
}

TransferResult FtpClient::ChangeDirectory(std::string_view path)
{
    const std::shared_ptr<Impl> impl = d;
    impl->timeout = TimeoutSeconds > 0 ? TimeoutSeconds : 30;
    return impl->ChangeDirectory(std::string(path));
}

TransferResult FtpClient::Store()
{
    const std::shared_ptr<Impl> impl = d;
    impl->timeout = TimeoutSeconds > 0 ? TimeoutSeconds : 30;
    return impl->Store(LocalFile, RemoteFile, Binary); // copies: the client may go while it waits
}

TransferResult FtpClient::DeleteFile(std::string_view path)
{
    const std::shared_ptr<Impl> impl = d;
    impl->timeout = TimeoutSeconds > 0 ? TimeoutSeconds : 30;
    return impl->DeleteFile(std::string(path));
}

void FtpClient::Cancel() { d->Cancel(); }

bool FtpClient::Disconnect()
{
    const std::shared_ptr<Impl> impl = d;
    return impl->Disconnect();
}

bool FtpClient::Reset() { return d->Reset(); }

} // namespace vantor
