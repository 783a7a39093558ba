#pragma once
// Inside the transfer client: the session state that an operation holds while it waits, the
// libcurl handles and their callbacks, and the turning of libcurl's codes into failure kinds.
// Private to FtpClient's own sources.

#include "publish/FtpClient.h"
#include "publish/WaitingWork.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace vantor {

namespace ftp_detail {

// libcurl 7.88 does not always watch the data connection of a passive transfer while it is being
// set up, and would then sleep until its next timer (up to a second). A short poll bounds that
// wait (a publish of many small files pays it for each), and lets Cancel answer at once.
inline constexpr int kPollMilliseconds = 1;

inline void EnsureCurlGlobal()
{
    static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)initialised;
}

inline bool HasControlCharacter(std::string_view text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// "SHA256:" and the digest in base64 without its padding.
inline std::string Sha256Fingerprint(const QByteArray& digest)
{
    QByteArray text = digest.toBase64(QByteArray::OmitTrailingEquals);
    return "SHA256:" + text.toStdString();
}

// The base64 of a fingerprint "SHA256:..." with its padding, or "" when it is not one.
inline std::string FingerprintBase64(std::string_view fingerprint)
{
    if (fingerprint.substr(0, 7) != "SHA256:") return {};
    const QByteArray text = QByteArray(fingerprint.data() + 7, static_cast<qsizetype>(fingerprint.size() - 7));
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 32) return {};
    return decoded.decoded.toBase64().toStdString();
}

// The SHA-256 fingerprint of the server's certificate as hexadecimal pairs, from the chain libcurl
// gathered in the last TLS handshake; empty when there is none.
inline std::string CertificateFingerprint(CURL* easy)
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
inline constexpr const char* kNoKeyPin = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

// The steps whose failures read differently: a refused directory command is about the directory,
// a refused store about the file.
enum class Step { Connect, Directory, Command, Store };

// The kind of a libcurl failure in one step; `reply` is the server's last reply code (FTP).
inline TransferFailure KindOf(CURLcode code, long reply, Step step)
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

inline bool ValidRemotePath(std::string_view path)
{
    return !path.empty() && !HasControlCharacter(path);
}

inline std::string CommandTarget(const std::string& path)
{
    std::string target = path;
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    return target;
}

// A path quoted for an SFTP command line.
inline std::string SftpQuoted(const std::string& path)
{
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace ftp_detail

using namespace ftp_detail;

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
    std::atomic<bool> orphaned{false}; // the client was destroyed while an operation waited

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
    bool awaitingRename = false; // an RNTO went out and its reply has not come yet
    std::string renameReply;     // the reply to the last RNTO (FTP)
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

    static size_t Collect(char* data, size_t size, size_t count, void* userdata)
    {
        auto* text = static_cast<std::string*>(userdata);
        constexpr size_t kLimit = 16u << 20; // a listing this long is not a folder of a site
        if (text->size() + size * count > kLimit) return 0;
        text->append(data, size * count);
        return size * count;
    }

    // Keeps the server's reply lines (FTP) and the public key's hash that libcurl traces while it
    // checks a pinned key.
    static int Trace(CURL*, curl_infotype type, char* data, size_t size, void* clientp);

    // Accepts the SFTP host key only when it is the trusted one; remembers it either way.
    static int HostKey(void* clientp, int, const char* key, size_t length);

    // Sets the options every request shares; `path` is the escaped URL path after the host.
    void Prepare(const std::string& path);

    // Runs the prepared request through the multi interface with a short poll, so that a
    // stalled wait inside libcurl never lasts longer than a poll and Cancel answers at once.
    // Runs on the worker thread.
    CURLcode Perform();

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
        RunKeepingEventsGoing(std::forward<Work>(work), [this] { // the application quits: stop the work
            cancel = true;
            std::lock_guard lock(handleMutex);
            if (multi) curl_multi_wakeup(multi);
        });
    }

    // Fetches the text a listing request gives; `command` replaces LIST over FTP ("MLSD",
    // "NLST"), and over SFTP a non-empty one asks for the names only.
    Outcome Fetch(const std::string& urlPath, const char* command, std::string& text)
    {
        text.clear();
        return Execute([&] {
            Prepare(urlPath);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Collect);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &text);
            if (protocol == FtpProtocol::Sftp) {
                if (command) curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 1L);
            } else if (command) {
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, command);
            }
        });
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
    // `renameFirst` (from, to): a rename made in the same request, before the store; how it
    // went in `renamed`.
    TransferResult Store(std::string localFile, std::string remoteFile, bool binary, long long* sizeOnServer,
                         const std::pair<std::string, std::string>* renameFirst = nullptr, TransferResult* renamed = nullptr);
    TransferResult List(std::string_view folder, std::vector<RemoteEntry>& entries);
    TransferResult Rename(std::string_view from, std::string_view to);
    // How the rename of a request went, from the server's reply to RNTO (FTP).
    TransferResult RenameOutcome(const Outcome& outcome, const std::string& subject);
    TransferResult RemoteSize(std::string_view path, long long& size);
    void Cancel();
    bool Disconnect();
    bool Reset();

private:
    TransferResult RefuseKey(bool hostKey);
    Outcome LogIn();
};

} // namespace vantor
