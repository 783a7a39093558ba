/*
 * Builds and runs single libcurl requests for the session. Prepare resets the easy handle and sets
 * every shared option, pointing the trace, host-key and socket callbacks at this session; Perform
 * then drives the handle through the multi handle in a short poll loop on the worker. Trace and
 * HostKey run inside that loop and record, under traceMutex, the server's last reply line and the
 * key fingerprint that Connect and RefuseKey read after the request.
 */
#include "publish/FtpSession.h"

namespace vantor {

int FtpClient::Impl::Trace(CURL*, curl_infotype type, char* data, size_t size, void* clientp)
{
    auto* self = static_cast<Impl*>(clientp);
    std::string_view line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    // Incoming header data over FTP is the server's reply lines; only the last is kept, at most
    // 300 characters, and lines with control characters are skipped.
    if (type == CURLINFO_HEADER_IN) {
        if (line.empty() || HasControlCharacter(line)) return 0;
        std::lock_guard lock(self->traceMutex);
        self->lastReply = std::string(line.substr(0, 300));
        return 0;
    }
    if (type != CURLINFO_TEXT) return 0;
    constexpr std::string_view marker = "public key hash: sha256//";
    const size_t at = line.find(marker);
    // libcurl traces the hash of the server's public key while it checks a pin; this is how the
    // probe handshake learns the key.
    if (at == std::string_view::npos) return 0;
    const std::string_view hash = line.substr(at + marker.size());
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(hash.data(), static_cast<qsizetype>(hash.size())),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Only a 32-byte SHA-256 digest is accepted; the key is stored in the "SHA256:..." form used
    // by TrustedFingerprint.
    if (decoded && decoded.decoded.size() == 32) {
        std::lock_guard lock(self->traceMutex);
        self->seenKey = Sha256Fingerprint(decoded.decoded);
    }
    return 0;
}

int FtpClient::Impl::HostKey(void* clientp, int, const char* key, size_t length)
{
    auto* self = static_cast<Impl*>(clientp);
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(key, static_cast<qsizetype>(length)), QCryptographicHash::Sha256);
    const std::string fingerprint = Sha256Fingerprint(digest);
    std::lock_guard lock(self->traceMutex);
    self->seenKey = fingerprint;
    // With no trusted fingerprint every key is refused, but its fingerprint is kept so RefuseKey
    // can show it to the user.
    if (!self->trusted.empty() && fingerprint == self->trusted) return CURLKHMATCH_OK;
    self->keyRefused = true;
    return CURLKHMATCH_MISMATCH;
}

void FtpClient::Impl::Prepare(const std::string& path)
{
    // The reset clears every option of the previous request (quote lists, custom commands,
    // writers), so none leaks into this one.
    curl_easy_reset(easy);
    // Cleared so that Failed never shows a previous request's error text.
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
            // The probe pin matches no key; otherwise the trusted fingerprint is turned back into
            // padded base64 for libcurl's "sha256//" form.
            const std::string pin = probeKey ? std::string(kNoKeyPin) : "sha256//" + FingerprintBase64(trusted);
            curl_easy_setopt(easy, CURLOPT_PINNEDPUBLICKEY, pin.c_str());
        }
    }
    // Nothing goes to standard output: a request that wants the body sets its own writer.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Discard);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::Discard);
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
    // This bounds the wait for the server's incoming data connection in active mode.
    curl_easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS, timeout * 1000L);
    // A transfer moving under one byte a second for the whole time-out fails, which covers a
    // server that goes silent in the middle.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeout);
    // No CWD per request; each command carries the whole path built by UrlPath.
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    // Every socket goes through these callbacks, so ShutDownSockets can break them from another
    // thread.
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Impl::OpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Impl::CloseSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    // "-" lets libcurl take the control connection's local address for the data connection.
    if (active) curl_easy_setopt(easy, CURLOPT_FTPPORT, "-");
}

CURLcode FtpClient::Impl::Perform()
{
    // MakeHandles may have failed to create either handle.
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
        // running reaching zero without a done message also ends the loop, with result left as it
        // stands.
        if (done || running == 0) break;
        // The wait is the poll interval, or libcurl's own timer when that comes sooner.
        long wait = kPollMilliseconds;
        long curlWait = -1;
        if (curl_multi_timeout(multi, &curlWait) == CURLM_OK && curlWait >= 0 && curlWait < wait)
            wait = curlWait;
        // curl_multi_wakeup from Cancel ends this wait early.
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait), nullptr);
    }
    // Removing the handle lets the next request reset it and add it again, while the connection
    // stays cached in the multi handle.
    curl_multi_remove_handle(multi, easy);
    return result;
}

} // namespace vantor
