/*
 * Connects to a web server over FTP, FTP with TLS or SFTP, logs in and enters the upload
 * directory, and runs the connection test. LogIn uses the server's stored connection type. It
 * calls ConnectOver directly, or ConnectAutomatically, which walks the types in turn. ConnectOver
 * puts a key seen for the first time to the view and retries once. LearnCertificate then records
 * what the connection showed. Whatever is learnt is written into Server with TrustChanged set, and
 * Cancelled is shared by every step, so a no to a question ends the run like the Cancel button.
 * ConnectToServer, TestConnection, Cancel and Close all reach the server through the same
 * FtpClient.
 */
#include "publish/UploadSession.h"

#include "publish/FailureText.h"
#include "publish/LiveCheck.h"

#include "core/StringTable.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Strings.h"

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace vantor {

namespace {

// Texts of the upload (the string table's numbers).
enum Text {
    kCancelledText = 203,
    kConnectingText = 204,
    kDirectoryFailedText = 205,
    kCheckDirectoryText = 206,
    kDisconnectedText = 210,
    kLoginFailedText = 212,
};

// The extension with its dot, taken from the file name only, so a dot in a folder name never
// counts: "a.b/page" gives "", "logo.PNG" gives ".PNG" and "x.tar.gz" gives ".gz".
std::string ExtensionOf(std::string_view path)
{
    const std::string name = ExtractFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

} // namespace

// "Sent." becomes " Sent."; the reserve covers the text plus the one leading space.
std::string StatusLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size() + 1);
    line.push_back(' ');
    line.append(text);
    return line;
}

UploadSession::UploadSession(FtpClient& ftp, UploadSessionView& view) : ftp_(ftp), view_(view) {}

// Cancel sets Cancelled before it calls this, so after Cancel the "disconnected" text never
// replaces the cancelled status.
void UploadSession::Disconnect()
{
    if (ftp_.Disconnect() && !Cancelled) SetStatus(LoadStr(kDisconnectedText));
}

void UploadSession::SetStatus(std::string_view text)
{
    view_.ShowStatus(StatusLine(text));
}

// The leading dot is dropped, so ".HTM" and "htm" give the same mode; the mode is assigned only
// when it differs. For example ".JPG" becomes "jpg", which is not ASCII, so Binary turns true; an
// empty extension also gives binary.
void UploadSession::SetTransferType(std::string_view extension)
{
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    const std::string ext = LowerCase(extension);
    const bool ascii = ext == "html" || ext == "htm" || ext == "txt" || ext == "doc" || ext == "shtml";
    if (ftp_.Binary == ascii) ftp_.Binary = !ascii;
}

// "/site/My Page.wpx" gives "My Page.html": only the base name is kept, so the remote name never
// carries the document's folder.
std::string UploadSession::PageFileName() const
{
    return StripExtension(ExtractFileName(DocumentPath)) + ".html";
}

std::string UploadSession::RemotePageName(std::string_view pageFileName)
{
    // Spaces are removed first, so "In dex.html" also meets the index check below.
    const std::string remote = ReplaceAll(pageFileName, " ", "");
    // Web servers that tell letter case apart look for "index.html" as a folder's home page.
    if (LowerCase(remote) == "index.html") return "index.html";
    return remote;
}

// Returns nothing unless the document's page is stored as "index.html". Then it lists the folder's
// other ".wpx" files (extension in any case) whose page would also land there, for example
// "Index.wpx" beside "index.wpx". Only the document's own file name, compared exactly, is skipped.
// A folder that cannot be read ends the scan with what was found so far, and the names are sorted
// so the order does not depend on the directory.
std::vector<std::string> UploadSession::OtherPagesSentAs(std::string_view documentPath)
{
    std::vector<std::string> others;
    const std::string name = ExtractFileName(documentPath);
    const std::string remote = RemotePageName(StripExtension(name) + ".html");
    if (remote != "index.html") return others;
    std::error_code error;
    const fs::path folder = fs::path(std::string(documentPath)).parent_path();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string other = it->path().filename().string();
        if (other == name || LowerCase(ExtensionOf(other)) != ".wpx") continue;
        if (RemotePageName(StripExtension(other) + ".html") == remote) others.push_back(StripExtension(other));
    }
    std::sort(others.begin(), others.end());
    return others;
}

// Under the flat layout both folder prefixes are removed wherever they appear, in any letter case,
// so "graphics/logo.png" is sent as "logo.png".
std::string UploadSession::RemoteFileName(const ResourceDetail& entry, bool flat)
{
    std::string remote = UploadRemoteName(entry);
    if (flat) {
        remote = ReplaceAllNoCase(remote, "backgrnd/", "");
        remote = ReplaceAllNoCase(remote, "graphics/", "");
    }
    return remote;
}

std::string UploadSession::FlatPageText(std::string_view html)
{
    // Every occurrence is removed, not only those in links, so the page text and RemoteFileName
    // agree on each file's flat name.
    return ReplaceAllNoCase(ReplaceAllNoCase(html, "graphics/", ""), "backgrnd/", "");
}

// The upper bound of each connect attempt under Automatic; a shorter time-out the client already
// has is kept.
constexpr int kAutomaticTimeoutSeconds = 5;

// Automatic maps to SFTP because that is the first type it tries; the return after the switch
// covers a value outside the named types.
FtpProtocol FtpProtocolOf(ConnectionType type)
{
    switch (type) {
    case ConnectionType::Sftp:
    case ConnectionType::Automatic: return FtpProtocol::Sftp;
    case ConnectionType::Tls: return FtpProtocol::Tls;
    case ConnectionType::Plain:
    case ConnectionType::Git: return FtpProtocol::Plain; // git servers never reach the FTP client
    }
    return FtpProtocol::Plain;
}

// The client is given the stored trust before connecting. It retries only when the key is not
// trusted, nothing is stored yet and the connection showed a key. A stored fingerprint that no
// longer matches is returned as a failure without a question. After a yes it connects once more,
// and a second failure is returned as it stands.
TransferResult UploadSession::ConnectOver(FtpProtocol protocol)
{
    ftp_.Protocol = protocol;
    ftp_.TrustedFingerprint = Server.Fingerprint;
    ftp_.TrustedCertificate = Server.Certificate;
    TransferResult result = ftp_.Connect();
    if (result.Is(TransferFailure::KeyNotTrusted) && !Cancelled && Server.Fingerprint.empty() && !result.seenKey.empty()) {
        // hostKey tells an SSH host key from a TLS certificate; the certificate text, when there
        // is one, is shown in place of the key.
        const std::string what = result.hostKey ? "host key" : "certificate";
        const std::string shown = result.seenCertificate.empty() ? result.seenKey : result.seenCertificate;
        const std::string question = "The server " + Server.Address + " shows a " + what +
                                     " this computer has not seen before:\r\n" + shown +
                                     (testing_ ? "\r\nTrust it from now on and test the connection?"
                                               : "\r\nTrust it from now on and send the page?");
        // The view's default answer is no, so a view that cannot ask never trusts a new key.
        if (!view_.AskTrustKey(question)) {
            Cancelled = true; // the user said no: nothing to report but the key that was shown
            return result;
        }
        Server.Fingerprint = result.seenKey;
        Server.Certificate = result.seenCertificate;
        TrustChanged = true;
        ftp_.TrustedFingerprint = Server.Fingerprint;
        ftp_.TrustedCertificate = Server.Certificate;
        result = ftp_.Connect();
    }
    // Runs after every successful connect, so a renewed certificate or key is picked up without a
    // question.
    if (result) LearnCertificate();
    return result;
}

void UploadSession::LearnCertificate()
{
    // A certificate trusted by its own fingerprint brings its key; a renewed certificate with the
    // trusted key brings its new fingerprint.
    const std::string key = ftp_.ServerKey();
    // An empty certificate leaves the stored one in place (checked below); only the key decides
    // whether there is anything to keep.
    const std::string certificate = ftp_.ServerCertificate();
    if (key.empty()) return; // the trust store vouched for it: nothing of ours to keep
    if (key != Server.Fingerprint) {
        Server.Fingerprint = key;
        TrustChanged = true;
    }
    if (!certificate.empty() && certificate != Server.Certificate) {
        Server.Certificate = certificate;
        TrustChanged = true;
    }
}

namespace {

// Whether a failure under Automatic means that the server does not speak that connection type
// (there, or at all), so that the next type is tried.
bool NotSpokenThere(const TransferResult& result)
{
    // LoginRefused and KeyNotTrusted are not listed; ConnectAutomatically handles a login refused
    // over SFTP itself.
    switch (result.failure) {
    case TransferFailure::ConnectionRefused:
    case TransferFailure::TimedOut:
    case TransferFailure::WrongProtocol:
    case TransferFailure::TlsRefused:
    case TransferFailure::Unverifiable:
    case TransferFailure::ConnectionLost: return true;
    default: return false;
    }
}

} // namespace

std::string UploadSession::TryingText(ConnectionType type)
{
    // ConnectionType::Tls gives "Trying FTP with TLS (Automatic)...".
    return "Trying " + ConnectionTypeName(type) + " (Automatic)...";
}

TransferResult UploadSession::ConnectAutomatically()
{
    // SFTP, then FTP with TLS, then plain FTP, each with a short connect time-out. A type the
    // server does not speak moves on; so does a login refused over SFTP, since many hosts keep
    // their SSH logins apart from their FTP accounts. Any other answer (a refused login over
    // FTP, a changed key) is the server's last word.
    const int timeout = ftp_.TimeoutSeconds;
    // Saved so that a key learnt over a type that then failed is rolled back before the next type
    // is tried.
    const std::string trustedBefore = Server.Fingerprint;
    const std::string certificateBefore = Server.Certificate;
    // Port 0 is the default passed in, so portGiven is true only when the address names a port
    // itself.
    const std::optional<FtpHostPort> hostPort = ParseFtpAddress(Server.Address, 0);
    const bool portGiven = hostPort && hostPort->port != 0;
    std::optional<TransferResult> sftpRefusal; // the SFTP login's refusal, kept
    for (const FtpProtocol protocol : {FtpProtocol::Sftp, FtpProtocol::Tls}) {
        SetStatus(TryingText(protocol == FtpProtocol::Sftp ? ConnectionType::Sftp : ConnectionType::Tls));
        // The caller's time-out is put back right after each attempt, before any return, so it
        // outlives this call.
        ftp_.TimeoutSeconds = std::min(timeout, kAutomaticTimeoutSeconds);
        TransferResult result = ConnectOver(protocol);
        ftp_.TimeoutSeconds = timeout;
        // Also true when the user said no to a new key inside ConnectOver; that result is returned
        // as it is.
        if (Cancelled) return result;
        if (result) {
            // The type that worked becomes the server's stored type, so later uploads skip
            // Automatic; TrustChanged asks the caller to keep it.
            Server.Protocol = ConnectionTypeValue(protocol == FtpProtocol::Sftp ? ConnectionType::Sftp : ConnectionType::Tls);
            TrustChanged = true;
            return result;
        }
        const bool loginRefusedOverSftp = protocol == FtpProtocol::Sftp && result.Is(TransferFailure::LoginRefused);
        // For example, with no port given: SFTP refuses the login, so the refusal is kept and TLS
        // is tried. If TLS then times out, the SFTP refusal is returned. If TLS says WrongProtocol
        // instead, the loop ends and plain FTP is asked about.
        if (!NotSpokenThere(result) && !loginRefusedOverSftp) return result;
        // On a port of the user's choosing every type meets the same server: one that speaks
        // SFTP there speaks nothing else.
        if (loginRefusedOverSftp && portGiven) return result;
        // Nothing answers on the FTP port: plain FTP would meet the same silence, so there is
        // nothing to ask; the SFTP login's refusal, if there was one, says more.
        if (protocol == FtpProtocol::Tls &&
            (result.Is(TransferFailure::ConnectionRefused) || result.Is(TransferFailure::TimedOut)))
            return sftpRefusal ? *sftpRefusal : result;
        if (loginRefusedOverSftp) sftpRefusal = result;
        Server.Fingerprint = trustedBefore; // a key of a type that did not work is not kept
        Server.Certificate = certificateBefore;
    }
    // Reached only when neither SFTP nor TLS settled the matter; the view's default no ends the
    // upload as cancelled.
    if (!view_.AskPlainFtp("This server accepts only plain FTP. Your password and page will be sent unencrypted. Send anyway?")) {
        Cancelled = true;
        return TransferResult::Failure(TransferFailure::Cancelled, "Plain FTP refused.");
    }
    // The answer is the user's word on this server, remembered whatever the login then says, so
    // that a retest does not ask again.
    Server.Protocol = ConnectionTypeValue(ConnectionType::Plain);
    TrustChanged = true;
    SetStatus(TryingText(ConnectionType::Plain));
    return ConnectOver(FtpProtocol::Plain);
}

// Copies the address and login into the client on every call, and keeps the result in outcome_ for
// Outcome().
TransferResult UploadSession::LogIn()
{
    SetStatus(LoadStr(kConnectingText) + Server.Address);
    ftp_.HostAddress = Server.Address;
    ftp_.UserName = Server.UserName;
    ftp_.Password = Server.Password;
    const ConnectionType type = ServerConnectionType(Server);
    outcome_ = type == ConnectionType::Automatic ? ConnectAutomatically() : ConnectOver(FtpProtocolOf(type));
    // A connection that completed after Cancel was pressed is turned into a Cancelled failure, so
    // callers stop instead of going on to send.
    if (Cancelled && outcome_) outcome_ = TransferResult::Failure(TransferFailure::Cancelled, "Cancelled.");
    return outcome_;
}

bool UploadSession::Stopped(const TransferResult& result) const
{
    return Cancelled || result.Is(TransferFailure::Cancelled);
}

// Logs in, then makes and enters Server.Directory. An empty directory means the login directory. A
// login failure shows one message; a Stopped result shows none.
bool UploadSession::ConnectToServer()
{
    const TransferResult login = LogIn();
    if (Stopped(login)) return false;
    if (!login) {
        view_.ShowMessage(LoadStr(kLoginFailedText) + "\r\n" + ExplainFailure(login, Server));
        return false;
    }
    // Automatic's "Trying ..." lines may have replaced the connecting status, so it is shown
    // again.
    SetStatus(LoadStr(kConnectingText) + Server.Address);
    if (Server.Directory.empty()) return true;
    // The flat layout makes no directory, and a dry run makes nothing; a failure to make is
    // ignored unless it stopped the upload.
    if (!Server.FlatDir && !planning_) {
        // A directory that exists already is no failure: whether it can be used shows when it is
        // entered.
        const TransferResult made = ftp_.MakeDirectory(Server.Directory);
        if (Stopped(made)) return false;
    }
    const TransferResult entered = ftp_.ChangeDirectory(Server.Directory);
    if (Stopped(entered)) return false;
    // A dry run treats a missing directory as a success with nothing on the server; other failures
    // fall through as for an upload.
    if (planning_ && entered.Is(TransferFailure::Directory)) {
        directoryMissing_ = true; // a dry run makes nothing: the upload would make it, empty
        return true;
    }
    if (!entered) {
        outcome_ = entered;
        view_.ShowMessage(LoadStr(kDirectoryFailedText) + "\r\n" + LoadStr(kCheckDirectoryText) + "\r\n" +
                          ExplainFailure(entered, Server, Server.Directory));
        // Ends the client's work after the message, so no transfer follows a directory that could
        // not be entered.
        ftp_.Cancel();
        return false;
    }
    return true;
}

namespace {

// A fixed remote name, so a file left by a failed delete is written over by the next test.
constexpr std::string_view kProbeName = "vantor-connection-test.txt";
constexpr std::string_view kProbeText =
    "Vantor Express sent this file to test the connection and deletes it at once. If you see it, delete it.\r\n";

// A small local file removed again when it goes out of scope.
class ProbeFile {
public:
    // mkstemp replaces the X's in place, so pattern then holds the file's real path. On a failed
    // create or a short write, path_ stays empty, which TestProbeFile reads as failure; a partly
    // written file is removed at once.
    ProbeFile()
    {
        std::error_code error;
        std::string pattern = (fs::temp_directory_path(error) / "vantor-probe-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) return;
        const bool written = ::write(fd, kProbeText.data(), kProbeText.size()) == static_cast<ssize_t>(kProbeText.size());
        ::close(fd);
        if (written) path_ = pattern;
        else ::unlink(pattern.c_str());
    }
    ~ProbeFile()
    {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    // Not copyable, so the file is unlinked exactly once, by the one owner.
    ProbeFile(const ProbeFile&) = delete;
    ProbeFile& operator=(const ProbeFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace

// Unlike ConnectToServer, it tries to enter before making anything. A directory is made only when
// entering failed as a missing directory and the layout is not flat. If making or the second entry
// fails, the last entry failure is the one explained.
bool UploadSession::TestDirectory(ConnectionTestResult& result)
{
    if (Server.Directory.empty()) {
        result.lines.push_back("The page goes to the login directory.");
        return true;
    }
    const std::string dir = Quoted(Server.Directory);
    TransferResult entered = ftp_.ChangeDirectory(Server.Directory);
    if (entered) {
        result.lines.push_back("Entered the directory " + dir + ".");
        return true;
    }
    if (Stopped(entered)) return false;
    if (!Server.FlatDir && entered.Is(TransferFailure::Directory)) {
        const TransferResult made = ftp_.MakeDirectory(Server.Directory);
        if (Stopped(made)) return false;
        if (made) {
            entered = ftp_.ChangeDirectory(Server.Directory);
            if (Stopped(entered)) return false;
            if (entered) {
                result.lines.push_back("The directory " + dir + " was missing: it was created, as the upload would have done.");
                return true;
            }
        }
    }
    result.lines.push_back("Could not enter the directory " + dir + ".");
    result.lines.push_back(ExplainFailure(entered, Server, Server.Directory));
    return false;
}

bool UploadSession::TestProbeFile(ConnectionTestResult& result)
{
    // Declared first so the local file outlives the Store below and is removed on every return.
    const ProbeFile probe;
    const std::string where = Server.Directory.empty() ? std::string("the login directory")
                                                       : "the directory " + Quoted(Server.Directory);
    if (probe.Path().empty()) {
        result.lines.push_back("Could not make the small test file on this computer: check that the temporary folder can be written.");
        return false;
    }
    ftp_.LocalFile = probe.Path();
    ftp_.RemoteFile = std::string(kProbeName);
    // The probe is text, so it goes in ASCII mode like an ".txt" file would.
    SetTransferType("txt");
    if (const TransferResult stored = ftp_.Store(); !stored) {
        if (Stopped(stored)) return false;
        result.lines.push_back("Could not store a small test file in " + where + ".");
        result.lines.push_back(ExplainFailure(stored, Server, Server.Directory));
        return false;
    }
    if (const TransferResult deleted = ftp_.DeleteFile(kProbeName); !deleted) {
        if (Stopped(deleted)) return false;
        result.lines.push_back("Stored a small test file in " + where + ", but could not delete it: please delete " +
                               Quoted(kProbeName) + " there.");
        // A delete failure still counts as working; only the leftover file is reported.
        return true; // the page itself can be sent
    }
    result.lines.push_back("Stored a small test file in " + where + " and deleted it again: the page can be sent there.");
    return true;
}

void UploadSession::TestWebAddress(ConnectionTestResult& result)
{
    // No web address: no line is added, and the result's works flag never depends on this step.
    const std::string address = PageWebAddress(Server.URL, "");
    if (address.empty()) return;
    // Cleared first, so a stop left over from an earlier Cancel does not end this fetch at once.
    stopFetch_ = false;
    const LiveCheck check = CheckPageLiveWaiting(address, {}, 10, &stopFetch_);
    switch (check.state) {
    case LiveState::Unknown: return; // stopped
    case LiveState::Unreachable: result.lines.push_back(UnreachableText(check)); return;
    // An address that answers without the page is not a failure before the first upload.
    case LiveState::Missing:
        result.lines.push_back("The web address " + address +
                               " answers, but shows nothing there yet: the page will be there once it is sent.");
        return;
    case LiveState::Live:
    case LiveState::Differs: result.lines.push_back("The web address " + address + " answers."); return;
    }
}

// Resets Cancelled and sets testing_, so the key question speaks of a test. The local Done object
// clears testing_ on every return.
ConnectionTestResult UploadSession::TestConnection()
{
    ConnectionTestResult result;
    Cancelled = false;
    testing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{testing_};
    // Read before LogIn, because Automatic rewrites Server.Protocol with the type it finds.
    const ConnectionType chosen = ServerConnectionType(Server);
    const TransferResult login = LogIn();
    if (Stopped(login)) {
        Close();
        result.cancelled = true;
        return result;
    }
    if (!login) {
        result.lines.push_back("Could not connect and log in to " + Server.Address + ".");
        result.lines.push_back(ExplainFailure(login, Server));
    } else {
        const ConnectionType used = ServerConnectionType(Server);
        result.lines.push_back("Connected to " + Server.Address + " over " + ConnectionTypeName(used) +
                               " and logged in as " + Server.UserName + ".");
        if (chosen == ConnectionType::Automatic)
            result.lines.push_back("Automatic found " + ConnectionTypeName(used) + ": it is used from now on.");
        // The probe file is tried only when the directory was entered.
        result.works = TestDirectory(result) && TestProbeFile(result);
        if (!Cancelled) TestWebAddress(result);
    }
    // A cancel at any step discards the lines gathered so far: works false, cancelled true, no
    // lines.
    if (Cancelled) {
        Close();
        return ConnectionTestResult{false, true, {}};
    }
    Close();
    // The summary goes first, above the step lines, as the test result's first line.
    result.lines.insert(result.lines.begin(), result.works ? "The connection works." : "The connection does not work yet.");
    return result;
}

// The flags are set before disconnecting, so Disconnect shows no status and any web-address fetch
// stops; the cancelled status is the last one shown, and success is always cleared.
void UploadSession::Cancel()
{
    Cancelled = true;
    stopFetch_ = true;
    if (ftp_.Connected()) Disconnect();
    ftp_.Cancel();
    ftp_.Reset();
    SetStatus(LoadStr(kCancelledText));
    UploadSucceeded = false;
}

// The "disconnected" status appears only when Reset reports it released something and the session
// was not cancelled.
void UploadSession::Close()
{
    if (ftp_.Connected()) Disconnect();
    if (ftp_.Reset() && !Cancelled) SetStatus(LoadStr(kDisconnectedText));
}

} // namespace vantor
