#pragma once
// Is the page live? After an upload, the page's web address is fetched over HTTP(S) and compared
// with what was sent.

#include "publish/WWWServer.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace vantor {

enum class LiveState {
    Unknown,     // no address, or the check was stopped: nothing to say
    Unreachable, // the web address could not be fetched (`reason` says why)
    Live,    // the address shows exactly the page sent
    Differs, // the address shows another page
    Missing, // the web server answered that there is no page there
};

struct LiveCheck {
    LiveState state = LiveState::Unknown;
    std::string address; // the page's web address
    long httpStatus = 0;
    std::string reason; // Unreachable: why, in a few words ("nothing answers there")
};

// The page's web address: the server's URL (the web address of the uploaded folder) and the
// remote page name; empty when the URL is not an http or https address.
std::string PageWebAddress(std::string_view folderUrl, std::string_view remotePageName);
// The page of an upload as the server got it, and where the web should show it.
struct PublishedPage {
    std::string address; // empty: the server has no http or https web address
    std::string sent;    // the bytes sent: the page file, or its flat-layout copy
};
// The page "<document base name>.html" of the site folder, sent to `server`.
PublishedPage PublishedPageOf(const tWWWServerType& server, std::string_view htmlFolder, std::string_view documentPath);
// Fetches `address` (redirects followed, `timeoutSeconds` at most) and compares it with `sent`.
// Setting `stop` (from another thread) ends the wait within about a second, with nothing to say.
LiveCheck CheckPageLive(const std::string& address, const std::string& sent, int timeoutSeconds = 10,
                        const std::atomic<bool>* stop = nullptr);
// Fetches `address` as CheckPageLive does while the calling thread's events keep running (a
// nested event loop, as the transfer client waits), so a window can be used and `stop` set meanwhile.
LiveCheck CheckPageLiveWaiting(const std::string& address, const std::string& sent, int timeoutSeconds,
                               const std::atomic<bool>* stop);
// What to tell the user; empty for Unknown.
std::string LiveCheckText(const LiveCheck& check);
// The line for a web address that could not be fetched: "Could not check ADDRESS: REASON. Check
// the web address on the Advanced page."
std::string UnreachableText(const LiveCheck& check);
// The line after "Undo this publish" took back a page's first publish to a server, when there is
// no earlier page to look for at the web address.
std::string FirstPublishUndoneText(const std::string& page, const std::string& serverName);

// A git host publishes a pushed branch after a while and through caches: the address is checked
// again every `intervalSeconds` for at most `totalSeconds` until it shows the page. `waiting` is
// called (on the calling thread) once, after the first check that does not see it yet. Setting
// `stop` ends the wait within about a second, with nothing to say.
LiveCheck WaitForPageLive(const std::string& address, const std::string& sent, int totalSeconds, int intervalSeconds,
                          const std::atomic<bool>* stop, const std::function<void()>& waiting);
// "Your page will be on the web at ADDRESS in a few minutes".
std::string LiveWaitText(const std::string& address);
// What to tell the user after a git host's wait; empty for Unknown.
std::string GitLiveCheckText(const LiveCheck& check, const std::string& branch);

} // namespace vantor
