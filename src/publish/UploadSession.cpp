#include "publish/UploadSession.h"

#include "core/StringTable.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Strings.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <tuple>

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
    kUploadingText = 207,
    kUploadErrorText = 208,
    kDisconnectingText = 209,
    kDisconnectedText = 210,
    kCompletedText = 211,
    kLoginFailedText = 212,
};

std::string ExtensionOf(std::string_view path)
{
    const std::string name = ExtractFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

} // namespace

UploadSession::UploadSession(FtpClient& ftp, UploadSessionView& view) : ftp_(ftp), view_(view)
{
    ftp_.OnDisconnect = [this] {
        if (!Cancelled) SetStatus(LoadStr(kDisconnectedText));
    };
}

void UploadSession::SetStatus(std::string_view text)
{
    std::string line;
    line.reserve(text.size() + 1);
    line.push_back(' ');
    line.append(text);
    view_.ShowStatus(line);
}

void UploadSession::SetTransferType(std::string_view extension)
{
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    const std::string ext = LowerCase(extension);
    const bool ascii = ext == "html" || ext == "htm" || ext == "txt" || ext == "doc" || ext == "shtml";
    if (ftp_.Binary == ascii) ftp_.Binary = !ascii;
}

std::string UploadSession::PageFileName() const
{
    return StripExtension(ExtractFileName(DocumentPath)) + ".html";
}

std::string UploadSession::RemotePageName(std::string_view pageFileName)
{
    return ReplaceAll(pageFileName, " ", "");
}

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
    return ReplaceAllNoCase(ReplaceAllNoCase(html, "graphics/", ""), "backgrnd/", "");
}

namespace {

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted.append(text);
    quoted += '"';
    return quoted;
}

} // namespace

constexpr int kAutomaticTimeoutSeconds = 5;

namespace {

// The protocol of a connection type; Automatic starts with SFTP.
FtpProtocol ProtocolOf(ConnectionType type)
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

} // namespace

std::string ExplainFtpFailure(const FtpClient& ftp, const tWWWServerType& server, std::string_view directory)
{
    const ConnectionType type = ServerConnectionType(server);
    const std::optional<FtpHostPort> hostPort = ParseFtpAddress(server.Address, DefaultPort(ProtocolOf(type)));
    const std::string host = hostPort ? hostPort->host : server.Address;
    const std::string port = hostPort ? std::to_string(hostPort->port) : std::string("?");
    const std::string typeName = ConnectionTypeName(type);
    const std::string dir = directory.empty() ? std::string("the login directory") : Quoted(directory);
    const std::string text = ftp.LastErrorText;
    const auto mentions = [&](std::string_view code) { return text.find(code) != std::string::npos; };
    switch (ftp.LastError) {
    case FtpClient::kUntrustedKey:
        if (ftp.LastErrorText.find("changed") != std::string::npos)
            return ftp.LastErrorText + " Nothing was sent: someone may be posing as your server. Ask your host whether it changed its key.";
        return ftp.LastErrorText + " Trust it only if your host shows you the same fingerprint.";
    case FtpClient::kCancelled: return "The upload was cancelled.";
    case FtpClient::kBadName:
        return "The address " + Quoted(server.Address) + " is not a host name or a host and port: check it in the server details.";
    case FtpClient::kCommandFailed:
        if (mentions("MKD") || mentions("CWD"))
            return "The server has no directory " + dir + ", or does not let you use it: check the directory on the Advanced page.";
        return "The server refused a command (" + text + ").";
    case 6: // CURLE_COULDNT_RESOLVE_HOST
        return "No server called " + Quoted(host) + " was found: check the spelling of the address, and that you are online.";
    case 7: // CURLE_COULDNT_CONNECT
        return "The server " + host + " did not accept a connection on port " + port +
               ": check the address and the connection type (" + typeName + ").";
    case 28: // CURLE_OPERATION_TIMEDOUT
        return "The server " + host + " did not answer on port " + port +
               " in time: check the address and the connection type (" + typeName + ").";
    case 67: // CURLE_LOGIN_DENIED
        return "The server refused the login name or password: check both in the server details (letter case counts).";
    case 9:  // CURLE_REMOTE_ACCESS_DENIED
    case 78: // CURLE_REMOTE_FILE_NOT_FOUND
        return "The server has no directory " + dir + ", or does not let you use it: check the directory on the Advanced page.";
    case 35: // CURLE_SSL_CONNECT_ERROR
    case 64: // CURLE_USE_SSL_FAILED
        return "The server did not agree to an encrypted connection: choose another connection type on the Advanced page.";
    case 60: // CURLE_PEER_FAILED_VERIFICATION
        return "The server's certificate or host key could not be checked: choose another connection type on the Advanced page.";
    case 25: // CURLE_UPLOAD_FAILED
        if (mentions("552"))
            return "The server's disk is full or your space there is used up: delete old files there or ask your host for more space.";
        return "The server refused the file " + Quoted(ftp.RemoteFile) + " (" + text +
               "): check that the directory " + dir + " can be written and that such a name is allowed there.";
    case 55: // CURLE_SEND_ERROR
    case 56: // CURLE_RECV_ERROR
    case 52: // CURLE_GOT_NOTHING
    case 8:  // CURLE_WEIRD_SERVER_REPLY
        return "The connection to " + host + " was lost: check that you are online, then try again.";
    default: break;
    }
    return "The server said: " + text + ". Check the server details and try again.";
}

bool UploadSession::ConnectOver(FtpProtocol protocol)
{
    ftp_.Protocol = protocol;
    ftp_.TrustedFingerprint = Server.Fingerprint;
    ftp_.LastError = 0;
    (void)ftp_.Connect(); // judged by LastError
    if (ftp_.LastError == FtpClient::kUntrustedKey && !Cancelled && Server.Fingerprint.empty() &&
        !ftp_.SeenFingerprint.empty()) {
        const std::string what = ftp_.SeenHostKey ? "host key" : "certificate";
        const std::string question = "The server " + Server.Address + " shows a " + what +
                                     " this computer has not seen before:\r\n" + ftp_.SeenFingerprint +
                                     (testing_ ? "\r\nTrust it from now on and test the connection?"
                                               : "\r\nTrust it from now on and send the page?");
        if (!view_.AskTrustKey(question)) {
            ftp_.LastError = 0;
            Cancelled = true;
            return false;
        }
        Server.Fingerprint = ftp_.SeenFingerprint;
        TrustChanged = true;
        ftp_.TrustedFingerprint = Server.Fingerprint;
        ftp_.LastError = 0;
        (void)ftp_.Connect();
    }
    return true;
}

bool UploadSession::ConnectAutomatically()
{
    // SFTP, then FTP with TLS, then plain FTP, each with a short connect time-out. A type the
    // server does not speak moves on; so does a login refused over SFTP, since many hosts keep
    // their SSH logins apart from their FTP accounts. Any other answer (a refused login over
    // FTP, a changed key) is the server's last word.
    const int timeout = ftp_.TimeoutSeconds;
    const auto notSpoken = [](int error) {
        return error == 7 || error == 28 || error == 79 || error == 2 || error == 35 || error == 64 || error == 8 ||
               error == 56 || error == 52 || error == 55 || error == 60;
    };
    constexpr int kLoginDenied = 67; // CURLE_LOGIN_DENIED
    const std::string trustedBefore = Server.Fingerprint;
    const std::optional<FtpHostPort> hostPort = ParseFtpAddress(Server.Address, 0);
    const bool portGiven = hostPort && hostPort->port != 0;
    std::optional<std::pair<int, std::string>> sftpRefusal; // the SFTP login's error, kept
    for (const FtpProtocol protocol : {FtpProtocol::Sftp, FtpProtocol::Tls}) {
        ftp_.TimeoutSeconds = std::min(timeout, kAutomaticTimeoutSeconds);
        const bool answered = ConnectOver(protocol);
        ftp_.TimeoutSeconds = timeout;
        if (!answered || Cancelled) return false;
        if (ftp_.LastError == 0) {
            Server.Protocol = ConnectionTypeValue(protocol == FtpProtocol::Sftp ? ConnectionType::Sftp : ConnectionType::Tls);
            TrustChanged = true;
            return true;
        }
        const bool loginRefusedOverSftp = protocol == FtpProtocol::Sftp && ftp_.LastError == kLoginDenied;
        if (!notSpoken(ftp_.LastError) && !loginRefusedOverSftp) return true;
        // On a port of the user's choosing every type meets the same server: one that speaks
        // SFTP there speaks nothing else.
        if (loginRefusedOverSftp && portGiven) return true;
        // Nothing answers on the FTP port: plain FTP would meet the same silence, so there is
        // nothing to ask; the SFTP login's refusal, if there was one, says more.
        if (protocol == FtpProtocol::Tls && (ftp_.LastError == 7 || ftp_.LastError == 28)) {
            if (sftpRefusal) std::tie(ftp_.LastError, ftp_.LastErrorText) = *sftpRefusal;
            return true;
        }
        if (loginRefusedOverSftp) sftpRefusal.emplace(ftp_.LastError, ftp_.LastErrorText);
        Server.Fingerprint = trustedBefore; // a key of a type that did not work is not kept
    }
    if (!view_.AskPlainFtp("This server accepts only plain FTP. Your password and page will be sent unencrypted. Send anyway?")) {
        ftp_.LastError = 0;
        Cancelled = true;
        return false;
    }
    if (!ConnectOver(FtpProtocol::Plain)) return false;
    if (ftp_.LastError == 0) {
        Server.Protocol = ConnectionTypeValue(ConnectionType::Plain); // the answer, remembered
        TrustChanged = true;
    }
    return true;
}

bool UploadSession::LogIn()
{
    ftp_.LastError = 0;
    SetStatus(LoadStr(kConnectingText) + Server.Address);
    ftp_.HostAddress = Server.Address;
    ftp_.UserName = Server.UserName;
    ftp_.Password = Server.Password;
    const ConnectionType type = ServerConnectionType(Server);
    const bool asked = type == ConnectionType::Automatic ? ConnectAutomatically() : ConnectOver(ProtocolOf(type));
    return asked && !Cancelled && ftp_.LastError == 0;
}

bool UploadSession::ConnectToServer()
{
    if (!LogIn() && (Cancelled || ftp_.LastError == 0)) return false;
    if (ftp_.LastError > 0 && !Cancelled) {
        view_.ShowMessage(LoadStr(kLoginFailedText) + "\r\n" + ExplainFtpFailure(ftp_, Server));
        ftp_.LastError = 0;
        return false;
    }
    SetStatus(LoadStr(kConnectingText) + Server.Address);
    if (!Server.Directory.empty() && !Cancelled) {
        if (!Server.FlatDir) {
            (void)ftp_.MakeDirectory(Server.Directory); // a directory that exists already is no failure
            ftp_.LastError = 0;
        }
        (void)ftp_.ChangeDirectory(Server.Directory);
    }
    if (ftp_.LastError > 0 && !Cancelled) {
        view_.ShowMessage(LoadStr(kDirectoryFailedText) + "\r\n" + LoadStr(kCheckDirectoryText) + "\r\n" +
                          ExplainFtpFailure(ftp_, Server, Server.Directory));
        ftp_.Cancel();
        return false;
    }
    return !Cancelled;
}

// Whether the file, with every link followed, lies inside the site folder.
static bool InsideFolder(const std::string& file, const std::string& folder)
{
    std::error_code error;
    const fs::path real = fs::canonical(file, error);
    if (error) return true; // a missing file fails when it is read
    const fs::path root = fs::canonical(folder, error);
    if (error) return false;
    const auto mismatch = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return mismatch.first == root.end();
}

void UploadSession::SendOne(const std::string& local, const std::string& remote)
{
    if (!InsideFolder(local, HtmlFolder)) { // a link out of the site folder is never followed
        ftp_.LastError = FtpClient::kBadName;
        ftp_.LastErrorText = local + " lies outside the site folder.";
        view_.FileStarted(local, remote);
        view_.FileFailed(remote, ftp_.LastErrorText);
        return;
    }
    ftp_.LocalFile = local;
    ftp_.RemoteFile = remote;
    SetTransferType(ExtensionOf(local));
    view_.FileStarted(local, remote);
    if (!ftp_.Store()) view_.FileFailed(remote, ftp_.LastErrorText);
}

bool UploadSession::SendFiles()
{
    const int total = static_cast<int>(Files.size()) + 1;
    int position = 0;
    view_.ShowProgress(position, total);
    SetStatus(LoadStr(kUploadingText));
    const std::string page = PageFileName();
    std::string source = JoinPath(HtmlFolder, page);
    bool ok = true;
    try {
        if (Server.FlatDir) {
            const std::optional<std::string> html = ReadWholeFile(source);
            if (!html) throw std::runtime_error("cannot read " + source);
            source = JoinPath(HtmlFolder, StripExtension(page) + ".nodir.html");
            if (!WriteFileAtomically(source, FlatPageText(*html)))
                throw std::runtime_error("cannot write " + source);
        } else {
            (void)ftp_.MakeDirectory("graphics"); // existing folders are no failure
            (void)ftp_.MakeDirectory("backgrnd");
            ftp_.LastError = 0;
        }

        view_.ShowProgress(++position, total);
        SendOne(source, RemotePageName(page));
        if (ftp_.LastError != 0) {
            view_.ShowMessage(LoadStr(kUploadErrorText) + "\r\n" + ExplainFtpFailure(ftp_, Server, Server.Directory));
            ok = false;
        } else {
            // Every file is tried; one that fails makes the upload fail, even when a later one
            // is sent (the client's error code tells only of the last file).
            for (const ResourceDetail& entry : Files) {
                view_.ShowProgress(++position, total);
                SendOne(UploadLocalFile(HtmlFolder, entry), RemoteFileName(entry, Server.FlatDir));
                if (ftp_.LastError != 0) ok = false;
                if (Cancelled) {
                    ok = false;
                    break;
                }
            }
        }
        SetStatus(LoadStr(kDisconnectingText));
        ftp_.Disconnect();
        SetStatus(LoadStr(kCompletedText));
    } catch (const std::exception&) {
        if (!Cancelled) {
            view_.ShowMessage(LoadStr(kUploadErrorText));
            if (ftp_.Connected()) ftp_.Disconnect();
        }
        ok = false;
    }
    return ok;
}

void UploadSession::RunUpload()
{
    UploadSucceeded = false;
    if (ConnectToServer() && !Cancelled) {
        const bool sent = SendFiles();
        UploadSucceeded = sent && !Cancelled;
    }
}

namespace {

constexpr std::string_view kProbeName = "vantor-connection-test.txt";
constexpr std::string_view kProbeText =
    "Vantor Express sent this file to test the connection and deletes it at once. If you see it, delete it.\r\n";

// A small local file removed again when it goes out of scope.
class ProbeFile {
public:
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
    ProbeFile(const ProbeFile&) = delete;
    ProbeFile& operator=(const ProbeFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace

bool UploadSession::TestDirectory(ConnectionTestResult& result)
{
    if (Server.Directory.empty()) {
        result.lines.push_back("The page goes to the login directory.");
        return true;
    }
    const std::string dir = Quoted(Server.Directory);
    if (ftp_.ChangeDirectory(Server.Directory)) {
        result.lines.push_back("Entered the directory " + dir + ".");
        return true;
    }
    if (Cancelled) return false;
    if (!Server.FlatDir && ftp_.LastError == FtpClient::kCommandFailed && ftp_.MakeDirectory(Server.Directory) &&
        ftp_.ChangeDirectory(Server.Directory)) {
        result.lines.push_back("The directory " + dir + " was missing: it was created, as the upload would have done.");
        return true;
    }
    if (Cancelled) return false;
    result.lines.push_back("Could not enter the directory " + dir + ".");
    result.lines.push_back(ExplainFtpFailure(ftp_, Server, Server.Directory));
    return false;
}

bool UploadSession::TestProbeFile(ConnectionTestResult& result)
{
    const ProbeFile probe;
    const std::string where = Server.Directory.empty() ? std::string("the login directory")
                                                       : "the directory " + Quoted(Server.Directory);
    if (probe.Path().empty()) {
        result.lines.push_back("Could not make the small test file on this computer: check that the temporary folder can be written.");
        return false;
    }
    ftp_.LocalFile = probe.Path();
    ftp_.RemoteFile = std::string(kProbeName);
    SetTransferType("txt");
    if (!ftp_.Store()) {
        if (Cancelled) return false;
        result.lines.push_back("Could not store a small test file in " + where + ".");
        result.lines.push_back(ExplainFtpFailure(ftp_, Server, Server.Directory));
        return false;
    }
    if (!ftp_.DeleteFile(kProbeName)) {
        if (Cancelled) return false;
        result.lines.push_back("Stored a small test file in " + where + ", but could not delete it: please delete " +
                               Quoted(kProbeName) + " there.");
        return true; // the page itself can be sent
    }
    result.lines.push_back("Stored a small test file in " + where + " and deleted it again: the page can be sent there.");
    return true;
}

ConnectionTestResult UploadSession::TestConnection()
{
    ConnectionTestResult result;
    Cancelled = false;
    testing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{testing_};
    const ConnectionType chosen = ServerConnectionType(Server);
    const bool loggedIn = LogIn();
    if (Cancelled || (!loggedIn && ftp_.LastError == 0)) {
        Close();
        result.cancelled = true;
        return result;
    }
    if (!loggedIn) {
        result.lines.push_back("Could not connect and log in to " + Server.Address + ".");
        result.lines.push_back(ExplainFtpFailure(ftp_, Server));
    } else {
        const ConnectionType used = ServerConnectionType(Server);
        result.lines.push_back("Connected to " + Server.Address + " over " + ConnectionTypeName(used) +
                               " and logged in as " + Server.UserName + ".");
        if (chosen == ConnectionType::Automatic)
            result.lines.push_back("Automatic found " + ConnectionTypeName(used) + ": it is used from now on.");
        result.works = TestDirectory(result) && TestProbeFile(result);
    }
    if (Cancelled) {
        Close();
        return ConnectionTestResult{false, true, {}};
    }
    if (ftp_.Connected()) ftp_.Disconnect();
    Close();
    result.lines.insert(result.lines.begin(), result.works ? "The connection works." : "The connection does not work yet.");
    return result;
}

void UploadSession::Cancel()
{
    Cancelled = true;
    if (ftp_.Connected()) ftp_.Disconnect();
    ftp_.Cancel();
    ftp_.Reset();
    SetStatus(LoadStr(kCancelledText));
    UploadSucceeded = false;
}

void UploadSession::Close()
{
    if (ftp_.Connected()) ftp_.Disconnect();
    ftp_.Reset();
}

} // namespace vantor
