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

bool AllDigits(std::string_view text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

int DefaultPort(FtpProtocol protocol)
{
    return protocol == FtpProtocol::Sftp ? 22 : 21;
}

std::optional<FtpHostPort> ParseFtpAddress(std::string_view address, int defaultPort)
{
    while (!address.empty() && address.front() == ' ') address.remove_prefix(1);
    while (!address.empty() && address.back() == ' ') address.remove_suffix(1);
    const auto dropScheme = [&](std::string_view scheme) {
        if (address.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if ((address[i] | 0x20) != scheme[i] && address[i] != scheme[i]) return false;
        address.remove_prefix(scheme.size());
        return true;
    };
    if (!dropScheme("ftp://") && !dropScheme("ftps://") && dropScheme("sftp://") && defaultPort == 21)
        defaultPort = 22;
    while (!address.empty() && address.back() == '/') address.remove_suffix(1);
    if (address.empty() || HasControlCharacter(address) || address.find_first_of(" /@?#\\") != std::string_view::npos)
        return std::nullopt;

    FtpHostPort result;
    result.port = defaultPort;
    std::string_view portText;
    if (address.front() == '[') {
        const size_t close = address.find(']');
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        result.host = std::string(address.substr(1, close - 1));
        std::string_view rest = address.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            portText = rest.substr(1);
            if (portText.empty()) return std::nullopt;
        }
    } else {
        const size_t firstColon = address.find(':');
        if (firstColon == std::string_view::npos) {
            result.host = std::string(address);
        } else if (address.find(':', firstColon + 1) != std::string_view::npos) {
            result.host = std::string(address); // a bare IPv6 address
        } else {
            result.host = std::string(address.substr(0, firstColon));
            portText = address.substr(firstColon + 1);
            if (result.host.empty() || portText.empty()) return std::nullopt;
        }
    }
    if (!portText.empty()) {
        if (!AllDigits(portText) || portText.size() > 5) return std::nullopt;
        result.port = std::stoi(std::string(portText));
        if (result.port < 1 || result.port > 65535) return std::nullopt;
    }
    return result;
}

std::string FtpAuthority(const FtpHostPort& hostPort)
{
    const bool v6 = hostPort.host.find(':') != std::string::npos;
    return (v6 ? "[" + hostPort.host + "]" : hostPort.host) + ":" + std::to_string(hostPort.port);
}

std::string EscapeFtpPath(std::string_view path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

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

// A pin that matches no key: the handshake then stops before the login and libcurl tells the
// key's hash on its trace.
constexpr const char* kNoKeyPin = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";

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

    FtpProtocol protocol = FtpProtocol::Plain;
    std::string trusted;    // the fingerprint accepted this session, "SHA256:..." or ""
    bool probeKey = false;  // this request only learns the TLS key (no login happens)
    std::string seenKey;    // the key's fingerprint the last request saw, "SHA256:..."
    bool keyRefused = false;
    std::mutex traceMutex;
    std::string authority;  // "host:port"
    std::string currentAbs; // absolute current directory with a trailing "/", or "" when the
                            // server told no login directory (paths then go relative)
    long long transferred = 0;
    FILE* source = nullptr;
    curl_slist* quote = nullptr;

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

    // Reads the public key's hash that libcurl traces while it checks a pinned key.
    static int Trace(CURL*, curl_infotype type, char* data, size_t size, void* clientp)
    {
        if (type != CURLINFO_TEXT) return 0;
        auto* self = static_cast<Impl*>(clientp);
        const std::string_view line(data, size);
        constexpr std::string_view marker = "public key hash: sha256//";
        const size_t at = line.find(marker);
        if (at == std::string_view::npos) return 0;
        std::string_view hash = line.substr(at + marker.size());
        while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r' || hash.back() == ' ')) hash.remove_suffix(1);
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
    void Prepare(const FtpClient& owner, const std::string& path)
    {
        curl_easy_reset(easy);
        errorBuffer[0] = 0;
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
            if (probeKey || !trusted.empty()) {
                // A trusted key replaces the trust store's verdict: exactly that key, no other.
                curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
                curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
                const std::string pin = probeKey ? std::string(kNoKeyPin) : "sha256//" + FingerprintBase64(trusted);
                curl_easy_setopt(easy, CURLOPT_PINNEDPUBLICKEY, pin.c_str());
                curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
                curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &Impl::Trace);
                curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
            }
        }
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_USERNAME, owner.UserName.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, owner.Password.c_str());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        const long timeout = owner.TimeoutSeconds > 0 ? owner.TimeoutSeconds : 30;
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
};

FtpClient::FtpClient() : d(std::make_unique<Impl>()) {}

FtpClient::~FtpClient()
{
    d->cancel = true;
    d->ShutDownSockets(); // no QUIT waited for when the client goes away
}

bool FtpClient::Connected() const { return d->connected; }
bool FtpClient::Busy() const { return d->busy; }
bool FtpClient::ActiveMode() const { return d->active; }
long long FtpClient::TransferredBytes() const { return d->transferred; }

namespace {

// Runs `work` off the calling thread while the caller's event loop keeps running, when the
// caller is the application's thread; elsewhere it runs in place.
template <typename Work>
void RunWaiting(FtpClient::Impl& impl, Work&& work)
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
        impl.cancel = true;
        std::lock_guard lock(impl.handleMutex);
        if (impl.multi) curl_multi_wakeup(impl.multi);
    }
    worker.join();
}

} // namespace

bool FtpClient::Refuse(int code, std::string text)
{
    LastError = code;
    LastErrorText = std::move(text);
    return false;
}

int FtpClient::Execute(const std::function<void()>& prepare, long* response)
{
    if (d->busy) {
        Refuse(kBusy, "Another FTP operation is in progress.");
        return -2;
    }
    LastError = 0;
    LastErrorText.clear();
    if (d->cancel) {
        Refuse(kCancelled, "Cancelled.");
        return -1;
    }
    d->busy = true;
    prepare();
    CURLcode result = CURLE_OK;
    long reply = 0;
    RunWaiting(*d, [&] {
        result = d->Perform();
        reply = d->ResponseCode();
    });
    d->busy = false;
    if (response) *response = reply;

    if (d->cancel || d->closeAfter) {
        d->closeAfter = false;
        const bool was = d->connected;
        d->HardClose();
        Refuse(kCancelled, "Cancelled.");
        if (was && OnDisconnect) OnDisconnect();
        return -1;
    }
    if (result != CURLE_OK) {
        LastError = static_cast<int>(result);
        LastErrorText = d->errorBuffer[0] ? d->errorBuffer : curl_easy_strerror(result);
    }
    return static_cast<int>(result);
}

bool FtpClient::Connect()
{
    if (d->busy) return Refuse(kBusy, "Another FTP operation is in progress.");
    if (d->connected) d->HardClose();
    d->cancel = false;
    d->closeAfter = false;
    d->active = false;
    SeenFingerprint.clear();
    SeenHostKey = false;
    if (!TrustedFingerprint.empty() && FingerprintBase64(TrustedFingerprint).empty())
        return Refuse(kBadName, "The fingerprint \"" + TrustedFingerprint + "\" is not of the form SHA256:...");
    d->protocol = Protocol;
    d->trusted = TrustedFingerprint;
    d->probeKey = false;
    d->keyRefused = false;
    d->seenKey.clear();
    const std::optional<FtpHostPort> hostPort = ParseFtpAddress(HostAddress, DefaultPort(Protocol));
    if (!hostPort)
        return Refuse(kBadName, "The server address \"" + HostAddress + "\" is not a host name or a host and port.");
    if (HasControlCharacter(UserName) || HasControlCharacter(Password))
        return Refuse(kBadName, "The login name or password holds a control character.");
    d->authority = FtpAuthority(*hostPort);
    d->currentAbs.clear();

    const auto login = [&] {
        return Execute([&] {
            d->Prepare(*this, "");
            curl_easy_setopt(d->easy, CURLOPT_NOBODY, 1L);
        });
    };
    int result = login();
    const auto refuseKey = [&](bool hostKey) {
        d->HardClose();
        SeenHostKey = hostKey;
        {
            std::lock_guard lock(d->traceMutex);
            SeenFingerprint = d->seenKey;
        }
        const std::string what = hostKey ? "host key" : "certificate";
        if (TrustedFingerprint.empty())
            return Refuse(kUntrustedKey, "The server's " + what + " is not trusted yet: " + SeenFingerprint + ".");
        return Refuse(kUntrustedKey, "The server's " + what + " has changed: it is now " + SeenFingerprint +
                                         ", trusted was " + TrustedFingerprint + ".");
    };
    if (Protocol == FtpProtocol::Sftp && d->keyRefused) return refuseKey(true);
    if (Protocol == FtpProtocol::Tls && result == CURLE_SSL_PINNEDPUBKEYNOTMATCH) return refuseKey(false);
    if (Protocol == FtpProtocol::Tls && TrustedFingerprint.empty() && result == CURLE_PEER_FAILED_VERIFICATION) {
        // The trust store does not vouch for the certificate: learn its key's fingerprint with a
        // handshake that stops before the login, so that the user can be asked.
        d->HardClose();
        d->probeKey = true;
        result = login();
        d->probeKey = false;
        if (result == CURLE_SSL_PINNEDPUBKEYNOTMATCH && !d->seenKey.empty()) return refuseKey(false);
        if (result == CURLE_OK) result = CURLE_PEER_FAILED_VERIFICATION; // never kept
        Refuse(result, "The server's certificate could not be checked.");
    }
    if (result != CURLE_OK) {
        if (result > 0) d->HardClose(); // nothing of a failed login is kept
        return false;
    }
    const char* entry = nullptr;
    if (curl_easy_getinfo(d->easy, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry) {
        std::string entryPath = entry;
        if (!entryPath.empty() && entryPath.front() == '/' && !HasControlCharacter(entryPath)) {
            if (entryPath.back() != '/') entryPath += '/';
            d->currentAbs = entryPath;
        }
    }
    d->connected = true;
    return true;
}

bool FtpClient::RunCommand(const std::string& command, const std::string& what)
{
    if (d->protocol == FtpProtocol::Sftp) {
        // SFTP commands report no reply code: a refusal is libcurl's quote error.
        const int result = Execute([&] {
            d->Prepare(*this, "");
            curl_easy_setopt(d->easy, CURLOPT_NOBODY, 1L);
            curl_slist* quote = curl_slist_append(nullptr, command.c_str());
            curl_easy_setopt(d->easy, CURLOPT_QUOTE, quote);
            d->quote = quote;
        });
        curl_slist_free_all(d->quote);
        d->quote = nullptr;
        if (result == CURLE_QUOTE_ERROR) return Refuse(kCommandFailed, what + ": the server refused it.");
        return result == CURLE_OK;
    }
    long reply = 0;
    const std::string line = "*" + command; // a refusal must not close the control connection
    const int result = Execute(
        [&] {
            d->Prepare(*this, "");
            curl_easy_setopt(d->easy, CURLOPT_NOBODY, 1L);
            curl_slist* quote = curl_slist_append(nullptr, line.c_str());
            curl_easy_setopt(d->easy, CURLOPT_QUOTE, quote);
            d->quote = quote;
        },
        &reply);
    curl_slist_free_all(d->quote);
    d->quote = nullptr;
    if (result != CURLE_OK) return false;
    if (reply < 200 || reply >= 400)
        return Refuse(kCommandFailed, what + ": the server answered " + std::to_string(reply) + ".");
    return true;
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

bool FtpClient::MakeDirectory(std::string_view path)
{
    if (d->busy) return Refuse(kBusy, "Another FTP operation is in progress.");
    if (!d->connected) return Refuse(kNotConnected, "Not connected.");
    if (!ValidRemotePath(path)) return Refuse(kBadName, "The directory name is empty or holds a control character.");
    if (d->protocol == FtpProtocol::Sftp)
        return RunCommand("mkdir " + SftpQuoted(CommandTarget(d->CommandPath(path))), "MKD " + std::string(path));
    return RunCommand("MKD " + CommandTarget(d->CommandPath(path)), "MKD " + std::string(path));
}

bool FtpClient::DeleteFile(std::string_view path)
{
    if (d->busy) return Refuse(kBusy, "Another FTP operation is in progress.");
    if (!d->connected) return Refuse(kNotConnected, "Not connected.");
    if (!ValidRemotePath(path) || path.back() == '/')
        return Refuse(kBadName, "The file name is empty or holds a control character.");
    if (d->protocol == FtpProtocol::Sftp)
        return RunCommand("rm " + SftpQuoted(d->CommandPath(path)), "DELE " + std::string(path));
    return RunCommand("DELE " + d->CommandPath(path), "DELE " + std::string(path));
}

bool FtpClient::ChangeDirectory(std::string_view path)
{
    if (d->busy) return Refuse(kBusy, "Another FTP operation is in progress.");
    if (!d->connected) return Refuse(kNotConnected, "Not connected.");
    if (!ValidRemotePath(path)) return Refuse(kBadName, "The directory name is empty or holds a control character.");
    const std::string target = CommandTarget(d->CommandPath(path));
    if (d->protocol == FtpProtocol::Sftp) {
        // No current directory on an SFTP server: list the directory to learn that it can be
        // entered, then keep it as the base of later paths.
        std::string listPath = d->UrlPath(path);
        if (listPath.empty() || listPath.back() != '/') listPath += '/';
        const int result = Execute([&] {
            d->Prepare(*this, listPath);
            curl_easy_setopt(d->easy, CURLOPT_DIRLISTONLY, 1L);
            curl_easy_setopt(d->easy, CURLOPT_WRITEFUNCTION, &Impl::Discard);
        });
        if (result == CURLE_REMOTE_FILE_NOT_FOUND || result == CURLE_REMOTE_ACCESS_DENIED || result == CURLE_QUOTE_ERROR)
            return Refuse(kCommandFailed, "CWD " + std::string(path) + ": the server refused it.");
        if (result != CURLE_OK) return false;
        if (target.front() == '/') d->currentAbs = target == "/" ? "/" : target + "/";
        return true;
    }
    if (!RunCommand("CWD " + target, "CWD " + std::string(path))) return false;
    if (!d->currentAbs.empty()) d->currentAbs = target == "/" ? "/" : target + "/";
    return true;
}

bool FtpClient::Store()
{
    if (d->busy) return Refuse(kBusy, "Another FTP operation is in progress.");
    d->transferred = 0;
    if (!d->connected) return Refuse(kNotConnected, "Not connected.");
    if (!ValidRemotePath(RemoteFile) || RemoteFile.back() == '/')
        return Refuse(kBadName, "The remote file name \"" + RemoteFile + "\" cannot be sent.");
    // Opened without waiting (a FIFO would block a plain open) and sent only when it is a file.
    const int fd = ::open(LocalFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Refuse(CURLE_READ_ERROR, "Cannot open " + LocalFile + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Refuse(CURLE_READ_ERROR, "Cannot read " + LocalFile + ": not a file.");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        return Refuse(CURLE_READ_ERROR, "Cannot read " + LocalFile + ": " + std::strerror(error));
    }
    const std::string urlPath = d->UrlPath(RemoteFile);
    int result = CURLE_OK;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::rewind(file);
        d->transferred = 0;
        d->source = file;
        result = Execute([&] {
            d->Prepare(*this, urlPath);
            curl_easy_setopt(d->easy, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(d->easy, CURLOPT_READFUNCTION, &Impl::ReadSource);
            curl_easy_setopt(d->easy, CURLOPT_READDATA, d.get());
            curl_easy_setopt(d->easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
            if (Protocol != FtpProtocol::Sftp) curl_easy_setopt(d->easy, CURLOPT_TRANSFERTEXT, Binary ? 0L : 1L);
        });
        d->source = nullptr;
        // A server that refuses passive mode gets active mode, for the rest of the session.
        const bool passiveRefused = result == CURLE_FTP_WEIRD_PASV_REPLY || result == CURLE_FTP_WEIRD_227_FORMAT;
        if (!passiveRefused || d->active) break;
        d->active = true;
    }
    std::fclose(file);
    // Over SFTP a refused file comes back as access denied (or a missing path); to the caller it
    // is the same refused file as an FTP server's 553.
    if (Protocol == FtpProtocol::Sftp && (result == CURLE_REMOTE_ACCESS_DENIED || result == CURLE_REMOTE_FILE_NOT_FOUND))
        LastError = CURLE_UPLOAD_FAILED;
    return result == CURLE_OK;
}

void FtpClient::Cancel()
{
    d->cancel = true;
    {
        std::lock_guard lock(d->handleMutex);
        if (d->multi) curl_multi_wakeup(d->multi);
    }
    if (d->busy) d->ShutDownSockets();
}

void FtpClient::Disconnect()
{
    if (d->busy) { // the waiting operation returns at once and closes the connection
        d->closeAfter = true;
        Cancel();
        return;
    }
    if (!d->connected) return;
    // Log out on the worker (the QUIT reply is waited for), while the caller's events run.
    d->busy = true;
    RunWaiting(*d, [&] { d->Release(); });
    d->busy = false;
    d->MakeHandles();
    d->connected = false;
    d->currentAbs.clear();
    if (OnDisconnect) OnDisconnect();
}

void FtpClient::Reset()
{
    if (d->busy) {
        d->closeAfter = true;
        Cancel();
        return;
    }
    const bool was = d->connected;
    d->HardClose();
    d->active = false;
    if (was && OnDisconnect) OnDisconnect();
}

} // namespace vantor
