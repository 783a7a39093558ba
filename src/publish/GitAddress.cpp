/*
 * Parses git remote addresses into scheme, user, host, port and path, derives publishing defaults
 * for GitHub and Codeberg, and checks that a host accepts TCP connections. ParseGitAddress splits
 * the URL form at "://" and the short SSH form at its first colon; only the URL form goes through
 * ParseHostPort, while both fill a missing port from DefaultPort. SuggestedBranch and
 * SuggestedWebAddress both compare against the lower-case name that RepositoryName gives, with
 * ".git" removed. CheckHostAnswers resolves the host and tries each address without blocking, all
 * under one shared deadline.
 */
#include "publish/GitAddress.h"

#include "core/Strings.h"

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantor {

namespace {

// Rejects spaces, control characters and DEL; bytes from 0x80 up pass, so UTF-8 text is accepted.
bool Printable(std::string_view text)
{
    for (unsigned char c : text)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

// "host", "host:port", "[v6]", "[v6]:port" into `address`; false for anything else.
bool ParseHostPort(std::string_view text, GitAddress& address)
{
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        // Brackets enclose an IPv6 literal: "[::1]:8080" gives host "::1" and port 8080; "[]"
        // gives an empty host and fails below.
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return false;
        address.host = std::string(text.substr(1, close - 1));
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port = rest.substr(1);
        }
    } else {
        // Without brackets the first colon splits, so "host:" sets no port and "host:1:2" fails on
        // the second colon.
        const std::size_t colon = text.find(':');
        address.host = std::string(text.substr(0, colon));
        if (colon != std::string_view::npos) port = text.substr(colon + 1);
    }
    if (address.host.empty()) return false;
    if (!port.empty()) {
        // Five digits at most keeps the sum within int; the range test then rejects 0 and values
        // such as 70000.
        if (port.size() > 5) return false;
        int value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return false;
        address.port = value;
    }
    return true;
}

int DefaultPort(GitScheme scheme)
{
    switch (scheme) {
    case GitScheme::Https: return 443;
    case GitScheme::Http: return 80;
    case GitScheme::Ssh: return 22;
    }
    // Reached only for a value outside the three listed schemes.
    return 443;
}

// The last part of a repository's path, without ".git" and in lower case.
std::string RepositoryName(std::string_view path)
{
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    // "/ann/Site.git/" loses its trailing '/', keeps "Site.git", and ends as "site" below.
    std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
    // The short SSH form "host:site.git" has no '/', so the text after the colon is taken.
    if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) name = name.substr(colon + 1);
    name = LowerCase(name);
    // The name must be longer than ".git", so ".git" alone is kept as it is.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".git") == 0) name.resize(name.size() - 4);
    return name;
}

} // namespace

std::optional<GitAddress> ParseGitAddress(std::string_view text)
{
    if (text.empty() || !Printable(text)) return std::nullopt;
    GitAddress address;
    const std::size_t scheme = text.find("://");
    if (scheme != std::string_view::npos) {
        const std::string name = LowerCase(text.substr(0, scheme));
        if (name == "https") address.scheme = GitScheme::Https;
        else if (name == "http") address.scheme = GitScheme::Http;
        else if (name == "ssh" || name == "git+ssh" || name == "ssh+git") address.scheme = GitScheme::Ssh;
        else return std::nullopt;
        std::string_view rest = text.substr(scheme + 3);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos || slash + 1 >= rest.size()) return std::nullopt;
        std::string_view authority = rest.substr(0, slash);
        // The last '@' splits, so the host part never holds an '@'.
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            // A password in the address would be kept in clear text: the token has its own box.
            address.user = std::string(authority.substr(0, at));
            if (address.user.find(':') != std::string::npos) return std::nullopt;
            authority = authority.substr(at + 1);
        }
        if (!ParseHostPort(authority, address)) return std::nullopt;
        // The path keeps its leading '/'; the short form below stores it without one.
        address.path = std::string(rest.substr(slash));
    } else {
        // The short SSH form: [user@]host:path, with no "/" before the colon.
        const std::size_t colon = text.find(':');
        // "host:" with nothing after the colon is rejected.
        if (colon == std::string_view::npos || colon + 1 >= text.size()) return std::nullopt;
        std::string_view authority = text.substr(0, colon);
        // A '/' before the colon makes the text a local path such as "./a:b", and the bracketed
        // IPv6 form is not accepted here.
        if (authority.find('/') != std::string_view::npos || authority.find('[') != std::string_view::npos)
            return std::nullopt;
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            address.user = std::string(authority.substr(0, at));
            authority = authority.substr(at + 1);
        }
        // "C:/..." is a drive of another system, not a host called "C".
        if (authority.empty() || (authority.size() == 1 && address.user.empty())) return std::nullopt;
        address.scheme = GitScheme::Ssh;
        address.host = std::string(authority);
        address.path = std::string(text.substr(colon + 1));
    }
    // Port 0 means none was named, since ParseHostPort refuses 0.
    if (address.port == 0) address.port = DefaultPort(address.scheme);
    return address;
}

std::string SuggestedBranch(std::string_view host, std::string_view path)
{
    const std::string name = RepositoryName(path);
    const std::string lowerHost = LowerCase(host);
    // "ann.github.io" is 13 characters and ends with ".github.io", so "main"; a name of just
    // ".github.io" gets "gh-pages".
    if (lowerHost == "github.com") return name.size() > 10 && name.ends_with(".github.io") ? "main" : "gh-pages";
    if (lowerHost == "codeberg.org") return name == "pages" ? "main" : "pages";
    return "main";
}

std::string SuggestedNoReplyAddress(std::string_view host, std::string_view login)
{
    const std::string lowerHost = LowerCase(host);
    // Without a login no address can be built, whatever the host.
    if (login.empty()) return {};
    if (lowerHost == "github.com") return std::string(login) + "@users.noreply.github.com";
    if (lowerHost == "codeberg.org") return std::string(login) + "@noreply.codeberg.org";
    return {};
}

std::string SuggestedWebAddress(const GitAddress& address, std::string_view login)
{
    // The owner is the path's first part ("/ann/site.git", "ann/site.git").
    std::string_view path = address.path;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::string owner = LowerCase(path.substr(0, path.find('/')));
    // When the path has no '/' (as in "site.git") or no first part, the login stands in as owner.
    if (owner.empty() || owner.size() == path.size()) owner = LowerCase(login);
    const std::string name = RepositoryName(address.path);
    const std::string host = LowerCase(address.host);
    if (owner.empty() || name.empty()) return {};
    if (host == "github.com") {
        const std::string site = "https://" + owner + ".github.io/";
        return name == owner + ".github.io" ? site : site + name + "/";
    }
    if (host == "codeberg.org") {
        const std::string site = "https://" + owner + ".codeberg.page/";
        return name == "pages" ? site : site + name + "/";
    }
    return {};
}

Reachability CheckHostAnswers(const std::string& host, int port, int seconds, const std::atomic<bool>* stop)
{
    // `stop` may be null, which means the check cannot be cancelled.
    const auto stopped = [stop] { return stop && stop->load(); };
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int resolved = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    // `stop` is tested only after resolution returns; a failure seen after it was set counts as
    // cancelled.
    if (resolved != 0) return stopped() ? Reachability::Cancelled : Reachability::NotFound;
    // The deadline is shared by all addresses, not given afresh to each.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Reachability result = Reachability::Silent;
    // The first address that accepts ends the loop; a refusal is kept only while no address has
    // done better.
    for (addrinfo* entry = found; entry && result != Reachability::Answers; entry = entry->ai_next) {
        const int fd = ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, entry->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, entry->ai_addr, entry->ai_addrlen);
        // A connection can complete at once, for example on loopback.
        if (rc == 0) result = Reachability::Answers;
        else if (errno == EINPROGRESS) {
            for (;;) {
                if (stopped()) {
                    ::close(fd);
                    ::freeaddrinfo(found);
                    return Reachability::Cancelled;
                }
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) break;
                pollfd waiting{fd, POLLOUT, 0};
                // Waits in slices of at most 50 ms, so `stop` is tested about twenty times a
                // second; a negative return is treated like an empty slice.
                rc = ::poll(&waiting, 1, int(std::min<long long>(left.count(), 50)));
                if (rc > 0) {
                    int error = 0;
                    socklen_t length = sizeof error;
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
                    if (error == 0) result = Reachability::Answers;
                    else if (error == ECONNREFUSED && result == Reachability::Silent) result = Reachability::Refused;
                    break;
                }
            }
        } else if (errno == ECONNREFUSED && result == Reachability::Silent) {
            result = Reachability::Refused;
        }
        ::close(fd);
        // Once the deadline passes, the remaining addresses are not tried.
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    ::freeaddrinfo(found);
    // Silent when no address accepted or refused in time, including when no socket could be
    // created.
    return result;
}

} // namespace vantor
