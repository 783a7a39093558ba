#pragma once
// What went wrong in a publish to a git host, as kinds the program can explain, and the one
// function that turns a kind into the second line of the two-line failure message.

#include <string>

namespace vantor {

enum class GitFailure {
    None,
    Cancelled,          // Cancel, or the user said no to a question
    BadAddress,         // the repository's address cannot be read
    BadFolder,          // the folder in the repository climbs out of it or names ".git"
    BadBranch,          // not a name a branch can have
    HostNotFound,       // the host's name is not known
    HostUnreachable,    // nothing answered on the host's port within a few seconds
    LoginRefused,       // HTTPS: the login name or token was refused, or lacks the permission
    KeyRefused,         // SSH: the key (or every key of the agent) was refused
    RsaKeyRefused,      // SSH: an RSA key was refused (libssh2 signs only the old way)
    KeyUnreadable,      // SSH: the key file cannot be read
    NoAgent,            // SSH: no key file chosen and no SSH agent runs
    UntrustedHostKey,   // SSH: a host key not trusted yet (its fingerprint is in the outcome)
    ChangedHostKey,     // SSH: another host key than the trusted one
    CertificateInvalid, // HTTPS: the system's trust store does not vouch for the certificate
    RepositoryNotFound, // no repository at the address, or the login may not see it
    BranchMissing,      // the branch does not exist and was not to be made
    PushRefused,        // the host declined the branch's update (a protected branch)
    BranchMoved,        // the branch kept moving on the host while we published
    NothingToUndo,      // no publish from this computer to take back
    WorkingCopy,        // the working copy on this computer cannot be read or written
    Busy,               // another publish to the same repository runs on this computer
    Other,              // anything else; the detail holds libgit2's words
};

// What a failure message needs to know besides the kind.
struct GitFailureInfo {
    GitFailure kind = GitFailure::None;
    std::string detail;     // libgit2's or the host's own words, or the folder in question
    std::string address;    // the repository's address as the user gave it
    std::string host;
    int port = 0;
    std::string branch;
    std::string keyFile;    // SSH: the key file; empty for the agent
    std::string workFolder; // the working copy on this computer
};

// The second line of the message: what happened, in plain words, and what to try.
std::string ExplainGitFailure(const GitFailureInfo& info);
// Whether the failure happened before anything reached the host's repository: the message's
// first line then speaks of the connection, not of the upload.
bool IsConnectionFailure(GitFailure kind);

} // namespace vantor
