#pragma once
// Is the page live? After an upload, the page's web address is fetched over HTTP(S) and compared
// with what was sent.

#include <string>
#include <string_view>

namespace vantor {

enum class LiveState {
    Unknown, // no address, or the web server could not be reached: nothing to say
    Live,    // the address shows exactly the page sent
    Differs, // the address shows another page
    Missing, // the web server answered that there is no page there
};

struct LiveCheck {
    LiveState state = LiveState::Unknown;
    std::string address; // the page's web address
    long httpStatus = 0;
};

// The page's web address: the server's URL (the web address of the uploaded folder) and the
// remote page name; empty when the URL is not an http or https address.
std::string PageWebAddress(std::string_view folderUrl, std::string_view remotePageName);
// Fetches `address` (redirects followed, `timeoutSeconds` at most) and compares it with `sent`.
LiveCheck CheckPageLive(const std::string& address, const std::string& sent, int timeoutSeconds = 10);
// What to tell the user; empty for Unknown.
std::string LiveCheckText(const LiveCheck& check);

} // namespace vantor
