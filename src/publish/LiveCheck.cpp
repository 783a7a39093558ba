/*
 * Checks whether a published page can be fetched from the web and whether it matches what was
 * sent. PublishedPageOf derives the page's web address and the expected text from the local HTML.
 * CheckPageLive fetches once with libcurl and sorts the answer into a LiveState. WaitForPageLive
 * repeats the fetch until the page is live, the wait is stopped or time runs out. The *Text
 * functions turn a result into one-line messages. A shared atomic stop flag is polled both by
 * curl's progress callback and by the wait loop.
 */
#include "publish/LiveCheck.h"

#include "publish/UploadSession.h"
#include "publish/WaitingWork.h"

#include "core/Files.h"
#include "core/Paths.h"

#include <curl/curl.h>

#include <chrono>
#include <thread>

namespace vantor {

namespace {

size_t Collect(char* data, size_t size, size_t count, void* userdata)
{
    auto* body = static_cast<std::string*>(userdata);
    constexpr size_t kLimit = 64u << 20; // a page is never this large: stop rather than fill memory
    // Returning a count different from the one offered makes curl abort the transfer with a write
    // error, which ends up reported as unreachable.
    if (body->size() + size * count > kLimit) return 0;
    body->append(data, size * count);
    return size * count;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        // Only `text` is folded to lower case, so callers must pass a lower-case prefix.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != prefix[i]) return false;
    }
    return true;
}

// Why a fetch failed, in the words of the line that tells it.
std::string UnreachableReason(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return "no computer of that name was found";
    case CURLE_COULDNT_CONNECT: return "nothing answers there";
    case CURLE_OPERATION_TIMEDOUT: return "it did not answer in time";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE: return "its certificate could not be checked";
    case CURLE_TOO_MANY_REDIRECTS: return "it sends the browser round in circles";
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_WEIRD_SERVER_REPLY: return "it does not answer as a web server";
    case CURLE_URL_MALFORMAT: return "it is not a web address";
    default: return std::string("the fetch failed (") + curl_easy_strerror(code) + ")";
    }
}

int StopRequested(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return aborts the transfer. curl calls this only because NOPROGRESS is switched
    // off below.
    return stop && static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

} // namespace

PublishedPage PublishedPageOf(const tWWWServerType& server, std::string_view htmlFolder, std::string_view documentPath)
{
    PublishedPage page;
    // The page name is the document's file name with its extension replaced by ".html". The same
    // name is used both for the web address and for the local file whose text is expected.
    const std::string pageName = StripExtension(ExtractFileName(documentPath)) + ".html";
    page.address = PageWebAddress(server.URL, UploadSession::RemotePageName(pageName));
    // Without a usable address, `sent` stays empty and no file is read.
    if (page.address.empty()) return page;
    const std::optional<std::string> html = ReadWholeFile(JoinPath(htmlFolder, pageName));
    // For a flat directory the expected text is FlatPageText of the local HTML, so the comparison
    // uses that form rather than the raw file.
    if (html) page.sent = server.FlatDir ? UploadSession::FlatPageText(*html) : *html;
    return page;
}

std::string PageWebAddress(std::string_view folderUrl, std::string_view remotePageName)
{
    while (!folderUrl.empty() && folderUrl.front() == ' ') folderUrl.remove_prefix(1);
    while (!folderUrl.empty() && folderUrl.back() == ' ') folderUrl.remove_suffix(1);
    if (!StartsWithNoCase(folderUrl, "http://") && !StartsWithNoCase(folderUrl, "https://")) return {};
    for (unsigned char c : folderUrl)
        if (c <= 0x20 || c == 0x7F) return {};
    std::string address(folderUrl);
    if (address.back() != '/') address += '/';
    address.append(remotePageName);
    return address;
}

LiveCheck CheckPageLive(const std::string& address, const std::string& sent, int timeoutSeconds,
                        const std::atomic<bool>* stop)
{
    LiveCheck check;
    check.address = address;
    if (address.empty()) return check;
    CURL* easy = curl_easy_init();
    if (!easy) return check;
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    // Both the first request and every redirect target are limited to http and https.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A zero or negative time-out falls back to 10 seconds, for the whole transfer and for
    // connecting alike.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds > 0 ? timeoutSeconds : 10));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeoutSeconds > 0 ? timeoutSeconds : 10));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &StopRequested);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
    const CURLcode result = curl_easy_perform(easy);
    // The status is read even after a failed perform; it stays 0 when no response arrived.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &check.httpStatus);
    curl_easy_cleanup(easy);
    // A stopped check returns with its state as constructed, so LiveCheckText shows nothing for
    // it.
    if (stop && stop->load()) return check; // stopped: nothing to say
    if (result != CURLE_OK || check.httpStatus == 0) {
        check.state = LiveState::Unreachable;
        // A completed transfer with no status is reported as CURLE_GOT_NOTHING, "does not answer
        // as a web server".
        check.reason = UnreachableReason(result == CURLE_OK ? CURLE_GOT_NOTHING : result);
        return check;
    }
    // The status is that of the last response after redirects. Live needs a 2xx status and a body
    // byte-for-byte equal to `sent`; a 500, a 3xx left unfollowed, or a changed body all count as
    // Differs.
    if (check.httpStatus == 404 || check.httpStatus == 410)
        check.state = LiveState::Missing;
    else if (check.httpStatus >= 200 && check.httpStatus < 300 && body == sent)
        check.state = LiveState::Live;
    else
        check.state = LiveState::Differs;
    return check;
}

std::string LiveCheckText(const LiveCheck& check)
{
    // One line each: the Published screen shows it under the web.
    constexpr std::string_view fix = ": the web folder may differ from the FTP directory (see the Advanced page).";
    switch (check.state) {
    case LiveState::Unknown: return {};
    case LiveState::Unreachable: return UnreachableText(check);
    case LiveState::Live: return "Your page is on the web at " + check.address;
    case LiveState::Missing: return "The upload worked, but " + check.address + " shows no page" + std::string(fix);
    case LiveState::Differs: return "The upload worked, but " + check.address + " shows something else" + std::string(fix);
    }
    return {};
}

std::string UnreachableText(const LiveCheck& check)
{
    return "Could not check " + check.address + ": " + check.reason + ". Check the web address on the Advanced page.";
}

std::string FirstPublishUndoneText(const std::string& page, const std::string& serverName)
{
    return "The publish is undone: " + page + " and the files sent with it are no longer on " + serverName;
}

LiveCheck CheckPageLiveWaiting(const std::string& address, const std::string& sent, int timeoutSeconds,
                               const std::atomic<bool>* stop)
{
    LiveCheck check;
    // The fetch has its own time-out: when the program quits it is waited for.
    RunKeepingEventsGoing([&] { check = CheckPageLive(address, sent, timeoutSeconds, stop); }, [] {});
    return check;
}

LiveCheck WaitForPageLive(const std::string& address, const std::string& sent, int totalSeconds, int intervalSeconds,
                          const std::atomic<bool>* stop, const std::function<void()>& waiting)
{
    const auto stopped = [stop] { return stop && stop->load(); };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(totalSeconds);
    bool told = false;
    for (;;) {
        // Each attempt has its own fixed 10-second limit, whatever totalSeconds is.
        LiveCheck check = CheckPageLive(address, sent, 10, stop);
        // The deadline is tested only after a check, so at least one fetch happens even with
        // totalSeconds 0. When time runs out, the last check's result is returned.
        if (check.state == LiveState::Live || stopped() || std::chrono::steady_clock::now() >= deadline) return check;
        // `waiting` runs once, after the first check that was not live.
        if (!told && waiting) waiting();
        told = true;
        const auto next = std::chrono::steady_clock::now() + std::chrono::seconds(intervalSeconds);
        while (std::chrono::steady_clock::now() < next) {
            if (stopped()) return check;
            // Sleeping in 100 ms slices lets a stop request end the wait within about a tenth of a
            // second.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

std::string LiveWaitText(const std::string& address)
{
    return "Your page will be on the web at " + address + " in a few minutes";
}

std::string GitLiveCheckText(const LiveCheck& check, const std::string& branch)
{
    // This mirrors LiveCheckText but points at the branch and the host's Pages settings instead of
    // the FTP folder.
    const std::string fix = ": check that the host publishes the branch \"" + branch +
                            "\" and the folder of the page (the repository's Pages settings).";
    switch (check.state) {
    case LiveState::Unknown: return {};
    case LiveState::Unreachable: return UnreachableText(check);
    case LiveState::Live: return "Your page is on the web at " + check.address;
    case LiveState::Missing: return "The branch holds the page, but " + check.address + " shows no page yet" + fix;
    case LiveState::Differs: return "The branch holds the page, but " + check.address + " shows something else yet" + fix;
    }
    return {};
}

} // namespace vantor
