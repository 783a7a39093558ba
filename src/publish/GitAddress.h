#pragma once
// Addresses of git repositories, and the quick check that a host answers before libgit2, which
// has no connect time-out of its own, takes over.

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

enum class GitScheme { Https, Http, Ssh };

struct GitAddress {
    GitScheme scheme = GitScheme::Https;
    std::string user; // from the address ("git" in git@host:...); empty when it names none
    std::string host; // without brackets
    int port = 0;     // the one the address names, else 443, 80 or 22
    std::string path;
};

// "https://host[:port]/path", "http://...", "ssh://[user@]host[:port]/path" and the short
// form "[user@]host:path" read as SSH. Nothing for any other text, a missing host or path, or
// control characters and spaces.
std::optional<GitAddress> ParseGitAddress(std::string_view address);

// The branch a host publishes by default: on GitHub "main" for a "NAME.github.io" repository
// and "gh-pages" for any other; on Codeberg "main" for a repository called "pages" and "pages"
// for any other; "main" elsewhere.
std::string SuggestedBranch(std::string_view host, std::string_view path);
// The private ("no-reply") e-mail address a known host gives its users; empty elsewhere.
std::string SuggestedNoReplyAddress(std::string_view host, std::string_view login);

// The web address a known host serves the repository's branch at: GitHub
// "https://LOGIN.github.io/" for "LOGIN.github.io" and "https://LOGIN.github.io/NAME/" for any
// other; Codeberg "https://LOGIN.codeberg.page/" for "pages" and ".../NAME/" for any other.
// LOGIN is the repository's owner. Empty elsewhere.
std::string SuggestedWebAddress(const GitAddress& address, std::string_view login);

enum class Reachability { Answers, NotFound, Silent, Refused, Cancelled };
// Resolves the host and opens a TCP connection to the port within `seconds`; stops within a
// twentieth of a second once `stop` is set.
Reachability CheckHostAnswers(const std::string& host, int port, int seconds, const std::atomic<bool>* stop);

} // namespace vantor
