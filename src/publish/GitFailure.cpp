/*
 * Turns a failure kind and the place it happened into one plain-language explanation, and sorts
 * the kinds into those that happened while reaching the host. ExplainGitFailure chooses its
 * wording in one switch over the kind. It fills in the host, port, key, branch, address or detail
 * from the info where the wording needs them. IsConnectionFailure is a plain test of membership
 * over kinds. The two functions share no state and may be called in any order.
 */
#include "publish/GitFailure.h"

namespace vantor {

namespace {

// Wraps a value the user gave in double quotes, so an empty or space-padded address, folder or
// branch still shows in the message. Nothing inside is escaped: a quote in the text appears as it
// is.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

} // namespace

std::string ExplainGitFailure(const GitFailureInfo& info)
{
    // Falls back to the whole address when no host name was parsed out, so the messages that name
    // a host still name something. For example, an empty host with the address "git@x:y.git" shows
    // the full address.
    const std::string host = info.host.empty() ? info.address : info.host;
    // A port of zero or less means none is known, and the message shows "?" rather than "0".
    const std::string port = info.port > 0 ? std::to_string(info.port) : std::string("?");
    // An empty key file means the SSH agent offered its keys, so the refusal messages speak of the
    // agent's keys instead of a file.
    const std::string key = info.keyFile.empty() ? std::string("the keys of your SSH agent") : "the SSH key " + info.keyFile;
    switch (info.kind) {
    // None gives an empty string, so a caller can tell from emptiness that there is no second
    // line.
    case GitFailure::None: return {};
    case GitFailure::Cancelled: return "The upload was cancelled.";
    case GitFailure::BadAddress:
        return "The repository's address " + Quoted(info.address) +
               " is not one that can be used: copy it from the repository's page (it begins with https:// or ssh://, or reads like git@host:name/repository.git).";
    case GitFailure::BadFolder:
        return "The folder in the repository " + Quoted(info.detail) +
               " cannot be used: give a folder below the repository's top, without \"..\" or \".git\", or leave it empty.";
    case GitFailure::BadBranch:
        return "The branch name " + Quoted(info.detail) +
               " cannot be used: give the branch your host publishes, such as main, gh-pages or pages.";
    case GitFailure::HostNotFound:
        return "No host called " + Quoted(host) + " was found: check the spelling of the repository's address, and that you are online.";
    case GitFailure::HostUnreachable:
        return "The host " + host + " did not answer on port " + port +
               " within a few seconds: check the repository's address, and that you are online.";
    case GitFailure::LoginRefused:
        return "The host refused the login name or access token, or the token may not write to this repository: make a new token "
               "(GitHub: Settings > Developer settings > Personal access tokens, with \"Contents: Read and write\" for the "
               "repository; Codeberg: Settings > Applications, with \"write:repository\") and enter it in the server details.";
    case GitFailure::KeyRefused:
        return "The host refused " + key +
               ": add the public key (the .pub file beside the key) to your account, or to the repository as a deploy key with write access, or choose another key in the server details.";
    case GitFailure::RsaKeyRefused:
        return "The host refused " + key +
               ", an RSA key: Debian's libssh2 cannot sign with RSA the way current servers require. Make an ed25519 or ECDSA key "
               "(ssh-keygen -t ed25519), add its public key to your account and choose it in the server details.";
    case GitFailure::KeyUnreadable:
        return "The SSH key " + info.keyFile +
               " cannot be read: choose the private key file (not the one ending in .pub) in the server details.";
    case GitFailure::NoAgent:
        return "No SSH agent is running on this computer to offer your key: choose your private key file in the server details.";
    case GitFailure::UntrustedHostKey:
        return "The host " + host + " shows a host key this computer has not seen before (" + info.detail +
               "). Trust it only if your host shows you the same fingerprint.";
    case GitFailure::ChangedHostKey:
        return "The host " + host + " shows another host key (" + info.detail +
               ") than the one trusted before. Nothing was sent: someone may be posing as your host. Ask your host whether it changed its key.";
    case GitFailure::CertificateInvalid:
        return "The certificate of " + host +
               " could not be checked against the certificates this computer trusts: check the repository's address, or ask your host.";
    case GitFailure::RepositoryNotFound:
        return "The host has no repository at " + info.address +
               ", or your login may not see it: copy the address from the repository's page and check that the repository exists.";
    case GitFailure::BranchMissing:
        return "The repository has no branch " + Quoted(info.branch) +
               ": nothing was sent. Check the branch your host publishes, or let Vantor Express make it.";
    case GitFailure::PushRefused:
        return "The host refused to update the branch " + Quoted(info.branch) +
               (info.detail.empty() ? std::string() : " (" + info.detail + ")") +
               ": the branch may be protected. Allow pushes to it in the repository's settings, or choose another branch.";
    case GitFailure::BranchMoved:
        return "The branch " + Quoted(info.branch) +
               " kept changing on the host while the page was being sent: nothing was lost. Try again in a moment.";
    case GitFailure::NothingToUndo:
        return "There is no publish from this computer to this repository left to undo.";
    case GitFailure::WorkingCopy:
        return "The copy of the repository on this computer (" + info.workFolder + ") could not be used" +
               (info.detail.empty() ? std::string() : " (" + info.detail + ")") + ": check that your disk has free space.";
    case GitFailure::Busy:
        return "Another publish to this repository is running on this computer: wait until it has finished, then try again.";
    // Other, and any value not listed above, leaves the switch and reaches the general message
    // below.
    case GitFailure::Other: break;
    }
    // The host's or libgit2's detail is inserted as given, without quotation marks.
    return "The host said: " + info.detail + ". Check the server details and try again.";
}

// True for failures before the repository was reached: the address, the name lookup, the port, the
// login or key, the host key, the certificate, or a repository that is not there. Every other kind
// gives false, including None, Cancelled, BadFolder, BadBranch and the branch and push kinds.
bool IsConnectionFailure(GitFailure kind)
{
    switch (kind) {
    case GitFailure::BadAddress:
    case GitFailure::HostNotFound:
    case GitFailure::HostUnreachable:
    case GitFailure::LoginRefused:
    case GitFailure::KeyRefused:
    case GitFailure::RsaKeyRefused:
    case GitFailure::KeyUnreadable:
    case GitFailure::NoAgent:
    case GitFailure::UntrustedHostKey:
    case GitFailure::ChangedHostKey:
    case GitFailure::CertificateInvalid:
    case GitFailure::RepositoryNotFound:
        return true;
    default: return false;
    }
}

} // namespace vantor
