/*
 * Turns a failed transfer into the sentence that tells the user what happened and what to try.
 * FailurePlaceOf first gathers from the server settings what that sentence may name, taking a git
 * path (GitPlaceOf) or an FTP path. ExplainFailure then picks the wording by the failure's kind
 * and by place.git, and fills in the host, port, directory, branch or key file. The helpers in the
 * anonymous namespace hold git sentences that several cases share or that are built from parts.
 */
#include "publish/FailureText.h"

#include "publish/FtpClient.h"
#include "publish/GitAddress.h"
#include "publish/GitRecord.h"
#include "publish/UploadSession.h"
#include "core/Strings.h"

namespace vantor {

namespace {

// Where a failure of a git publish happened.
FailurePlace GitPlaceOf(const tWWWServerType& server)
{
    // The address and branch are always set. The host, port, key file and work folder are set only
    // when the repository address parses, so an unreadable address leaves host empty and port 0.
    FailurePlace place;
    place.git = true;
    place.address = server.Repository;
    place.branch = server.Branch;
    if (const std::optional<GitAddress> address = ParseGitAddress(server.Repository)) {
        place.host = address->host;
        place.port = address->port;
        // keyFile stays empty for any scheme but SSH. An empty SshKey is worded by GitKeyRefused
        // as the agent's keys.
        if (address->scheme == GitScheme::Ssh) place.keyFile = server.SshKey;
        place.workFolder = GitWorkFolder(address->host, server.Repository, server.Branch);
    }
    return place;
}

// The lines that differ between the two ways of publishing.
std::string GitLoginRefused()
{
    // Used for LoginRefused on git only; FTP keeps its own login sentence.
    return "The host refused the login name or access token, or the token may not write to this repository: make a new token "
           "(GitHub: Settings > Developer settings > Personal access tokens, with \"Contents: Read and write\" for the "
           "repository; Codeberg: Settings > Applications, with \"write:repository\") and enter it in the server details.";
}

std::string GitKeyRefused(const FailurePlace& place, bool rsa)
{
    // With no key file the sentence names the agent instead, as in "The host refused the keys of
    // your SSH agent: ...".
    const std::string key = place.keyFile.empty() ? std::string("the keys of your SSH agent") : "the SSH key " + place.keyFile;
    // rsa picks the sentence that asks for a new key of another type, rather than for adding the
    // existing public key.
    if (rsa)
        return "The host refused " + key +
               ", an RSA key: Debian's libssh2 cannot sign with RSA the way current servers require. Make an ed25519 or ECDSA key "
               "(ssh-keygen -t ed25519), add its public key to your account and choose it in the server details.";
    return "The host refused " + key +
           ": add the public key (the .pub file beside the key) to your account, or to the repository as a deploy key with write access, or choose another key in the server details.";
}

// Git checks that the host answers within a few seconds: refused and silent are one to the user.
std::string GitUnreachable(const std::string& host, const std::string& port)
{
    // host and port come already filled in by ExplainFailure, so port may read "?".
    return "The host " + host + " did not answer on port " + port +
           " within a few seconds: check the repository's address, and that you are online.";
}

// Gives nothing for empty text, so a failure without words adds no empty brackets. For example,
// "denied" becomes " (denied)".
std::string InBrackets(const std::string& text) { return text.empty() ? std::string() : " (" + text + ")"; }

} // namespace

FailurePlace FailurePlaceOf(const tWWWServerType& server, std::string_view directory)
{
    // A git server takes the git path, and `directory` is ignored for it.
    if (IsGitServer(server)) return GitPlaceOf(server);
    FailurePlace place;
    const ConnectionType type = ServerConnectionType(server);
    place.address = server.Address;
    // The default port follows the connection type, so an address without a port still gets one.
    // When the address does not parse, host stays empty and port stays 0.
    if (const std::optional<FtpHostPort> hostPort = ParseFtpAddress(server.Address, DefaultPort(FtpProtocolOf(type)))) {
        place.host = hostPort->host;
        place.port = hostPort->port;
    }
    place.typeName = ConnectionTypeName(type);
    place.directory = directory;
    return place;
}

std::string ExplainFailure(const TransferResult& failure, const FailurePlace& place)
{
    const bool git = place.git;
    // These fallbacks keep every sentence whole: the raw address when no host could be read, "?"
    // for port 0, and "the login directory" for an empty directory.
    const std::string host = place.host.empty() ? place.address : place.host;
    const std::string port = place.port > 0 ? std::to_string(place.port) : std::string("?");
    const std::string dir = place.directory.empty() ? std::string("the login directory") : Quoted(place.directory);
    // words is the transfer's own text. The FTP key cases, the bracketed details and the generic
    // ending show it as it stands.
    const std::string& words = failure.text;
    switch (failure.failure) {
    case TransferFailure::None: return {};
    case TransferFailure::Cancelled: return "The upload was cancelled.";
    case TransferFailure::KeyChanged:
        // For git the sentence is built from the host and the failure's seenKey. For FTP it starts
        // from the failure's own text, and only the advice is added.
        if (git)
            return "The host " + host + " shows another host key (" + failure.seenKey +
                   ") than the one trusted before. Nothing was sent: someone may be posing as your host. Ask your host whether it changed its key.";
        return words + " Nothing was sent: someone may be posing as your server. Ask your host whether it changed its key.";
    case TransferFailure::KeyNotTrusted:
        if (git)
            return "The host " + host + " shows a host key this computer has not seen before (" + failure.seenKey +
                   "). Trust it only if your host shows you the same fingerprint.";
        return words + " Trust it only if your host shows you the same fingerprint.";
    case TransferFailure::BadAddress:
        if (git)
            return "The repository's address " + Quoted(place.address) +
                   " is not one that can be used: copy it from the repository's page (it begins with https:// or ssh://, or reads like git@host:name/repository.git).";
        return "The address " + Quoted(place.address) + " is not a host name or a host and port: check it in the server details.";
    case TransferFailure::Directory:
        if (git)
            return "The folder in the repository " + Quoted(failure.subject) +
                   " cannot be used: give a folder below the repository's top, without \"..\" or \".git\", or leave it empty.";
        return "The server has no directory " + dir + ", or does not let you use it: check the directory on the Advanced page.";
    // CommandRefused has no git form and puts the failure's text in brackets.
    case TransferFailure::CommandRefused: return "The server refused a command (" + words + ").";
    case TransferFailure::HostNotFound:
        if (git) return "No host called " + Quoted(host) + " was found: check the spelling of the repository's address, and that you are online.";
        return "No server called " + Quoted(host) + " was found: check the spelling of the address, and that you are online.";
    case TransferFailure::ConnectionRefused:
        // Refused and timed out read the same for git, through GitUnreachable. FTP tells the two
        // apart and names the connection type to check.
        if (git) return GitUnreachable(host, port);
        return "The server " + host + " did not accept a connection on port " + port +
               ": check the address and the connection type (" + place.typeName + ").";
    case TransferFailure::TimedOut:
        if (git) return GitUnreachable(host, port);
        return "The server " + host + " did not answer on port " + port +
               " in time: check the address and the connection type (" + place.typeName + ").";
    // No git branch here: this case and the others without one use the same words for both ways of
    // publishing.
    case TransferFailure::WrongProtocol:
        return "The server " + host + " answered on port " + port + ", but not over " + place.typeName +
               ": check the address and the connection type on the Advanced page.";
    case TransferFailure::LoginRefused:
        if (git) return GitLoginRefused();
        return "The server refused the login name or password: check both in the server details (letter case counts).";
    case TransferFailure::TlsRefused:
        return "The server did not agree to an encrypted connection: choose another connection type on the Advanced page.";
    case TransferFailure::Unverifiable:
        if (git)
            return "The certificate of " + host +
                   " could not be checked against the certificates this computer trusts: check the repository's address, or ask your host.";
        return "The server's certificate or host key could not be checked: choose another connection type on the Advanced page.";
    case TransferFailure::DiskFull:
        return "The server's disk is full or your space there is used up: delete old files there or ask your host for more space.";
    case TransferFailure::FileRefused:
        return "The server refused the file " + Quoted(failure.subject) + " (" + words +
               "): check that the directory " + dir + " can be written and that such a name is allowed there.";
    case TransferFailure::ConnectionLost:
        return "The connection to " + host + " was lost: check that you are online, then try again.";
    case TransferFailure::RenameRefused:
        return "The server would not put the file " + Quoted(failure.subject) + " in place (" + words +
               "): check that the directory " + dir + " can be written.";
    case TransferFailure::SizeMismatch:
        return "The file " + Quoted(failure.subject) + " did not arrive whole (" + words +
               "): check that you are online and that the server has room, then try again.";
    case TransferFailure::LocalFile:
        return "The file " + Quoted(failure.subject) + " could not be read on this computer (" + words +
               "): save the page again, and check that its pictures are still in the site folder.";
    case TransferFailure::BadName:
        return "The name " + Quoted(failure.subject) + " cannot be sent to a server (" + words + "): rename the file.";
    case TransferFailure::Busy:
        // Only git has a sentence for Busy; an FTP Busy breaks out to the generic ending below.
        if (git) return "Another publish to this repository is running on this computer: wait until it has finished, then try again.";
        break;
    case TransferFailure::BadBranch:
        return "The branch name " + Quoted(place.branch) +
               " cannot be used: give the branch your host publishes, such as main, gh-pages or pages.";
    // KeyRefused and RsaKeyRefused differ only in the rsa flag handed to GitKeyRefused.
    case TransferFailure::KeyRefused: return GitKeyRefused(place, false);
    case TransferFailure::RsaKeyRefused: return GitKeyRefused(place, true);
    case TransferFailure::KeyUnreadable:
        return "The SSH key " + place.keyFile + " cannot be read: choose the private key file (not the one ending in .pub) in the server details.";
    case TransferFailure::NoAgent:
        return "No SSH agent is running on this computer to offer your key: choose your private key file in the server details.";
    case TransferFailure::RepositoryNotFound:
        return "The host has no repository at " + place.address +
               ", or your login may not see it: copy the address from the repository's page and check that the repository exists.";
    case TransferFailure::BranchMissing:
        return "The repository has no branch " + Quoted(place.branch) +
               ": nothing was sent. Check the branch your host publishes, or let Vantor Express make it.";
    case TransferFailure::PushRefused:
        return "The host refused to update the branch " + Quoted(place.branch) + InBrackets(words) +
               ": the branch may be protected. Allow pushes to it in the repository's settings, or choose another branch.";
    case TransferFailure::BranchMoved:
        return "The branch " + Quoted(place.branch) +
               " kept changing on the host while the page was being sent: nothing was lost. Try again in a moment.";
    case TransferFailure::NothingToUndo:
        return "There is no publish from this computer to this repository left to undo.";
    case TransferFailure::WorkingCopy:
        return "The copy of the repository on this computer (" + place.workFolder + ") could not be used" + InBrackets(words) +
               ": check that your disk has free space.";
    case TransferFailure::NotConnected:
    // NotConnected, Other and an FTP Busy all reach the generic sentence after the switch.
    case TransferFailure::Other: break;
    }
    // The generic ending quotes the failure's text and calls the other side a host for git and a
    // server for FTP.
    if (git) return "The host said: " + words + ". Check the server details and try again.";
    return "The server said: " + words + ". Check the server details and try again.";
}

} // namespace vantor
