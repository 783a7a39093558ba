#pragma once
// The upload of a page and its files to one WWW server: the rules of the upload window, without
// the window. The window (TfrmUpload) and `vantor-page publish` both drive this class and show
// what it reports through UploadSessionView.
//
// Remote layout: the page in the server's directory under its file name with the spaces
// removed; the listed files below it under their relative paths in lower case. With the flat
// layout (FlatDir) no directory is created, every file lands in the server's directory, and the
// page sent is a copy ("<name>.nodir.html" in the site folder) without the "graphics/" and
// "backgrnd/" prefixes.

#include "publish/FtpClient.h"
#include "publish/PublishPlan.h"
#include "publish/Upload.h"
#include "publish/WWWServer.h"
#include "publish/WholeFileSender.h"

#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// The transfer client's protocol for a connection type; Automatic starts with SFTP.
FtpProtocol FtpProtocolOf(ConnectionType type);

// A status line as the upload window shows it: one space in front of the text.
std::string StatusLine(std::string_view text);

class UploadSessionView {
public:
    virtual ~UploadSessionView() = default;
    // The status line (the text already has its leading space: StatusLine).
    virtual void ShowStatus(const std::string& text) = 0;
    // A message box with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void ShowProgress(int position, int maximum) = 0;
    // A file is about to be sent (for progress lines); `local` is the file read.
    virtual void FileStarted(const std::string& local, const std::string& remote) { (void)local, (void)remote; }
    // A file could not be sent: `explanation` says why and what to try (ExplainFailure).
    virtual void FileFailed(const std::string& remote, const std::string& explanation) { (void)remote, (void)explanation; }
    // The server's certificate or host key is not trusted yet: whether to trust it from now on
    // (`question` names its fingerprint). No by default.
    virtual bool AskTrustKey(const std::string& question) { (void)question; return false; }
    // Automatic found only plain FTP: whether to send the password and page unencrypted. No by
    // default.
    virtual bool AskPlainFtp(const std::string& question) { (void)question; return false; }
    // A git server has no branch of that name yet: whether to make it. No by default.
    virtual bool AskMakeBranch(const std::string& question) { (void)question; return false; }
};

// What a test of the connection found: a first line that says whether it works, then one line
// for each step tried (a failed step is followed by the line that says what to try).
struct ConnectionTestResult {
    bool works = false;
    bool cancelled = false; // stopped, or the user said no to a question: nothing to report
    std::vector<std::string> lines;
};

// The remote name of the page of the last publish to the server that can be undone ("" when
// none), and the bytes a remote file held before it (what an undo puts back; "" when unknown).
// `recordFolder` empty: the server's record below $XDG_STATE_HOME. A git server's last publish
// is read from the copy of its repository on this computer.
std::string LastPublishOf(const tWWWServerType& server, const std::string& recordFolder = {});
std::string BytesBeforeLastPublishOf(const tWWWServerType& server, const std::string& remote,
                                     const std::string& recordFolder = {});

// What an upload is given, and what it tells when it is over: the same for every way of
// publishing (UploadSession over FTP, GitUploadSession to a git host).
struct UploadJob {
    tWWWServerType Server;    // a copy of the chosen server
    std::string DocumentPath; // the page document; the page is its base name + ".html"
    std::string HtmlFolder;   // the site folder
    UploadList Files;         // the files the page uses
    // The page's bytes when they are not to be read from the site folder (a dry run).
    std::optional<std::string> PageText;

    bool Cancelled = false;
    bool UploadSucceeded = false;
    // During the call the user trusted the server's key (Server.Fingerprint, Server.Certificate)
    // or agreed to send unencrypted to a git host (Server.AllowPlainHttp), or Automatic found
    // the connection type that works (Server.Protocol): the caller stores them in the record.
    bool TrustChanged = false;
};

class UploadSession : public UploadJob {
public:
    UploadSession(FtpClient& ftp, UploadSessionView& view);

    // The folder of the server's publish record; empty: the one below $XDG_STATE_HOME.
    std::string RecordFolder;

    // Connects, sends what changed (pictures first, the page last, each file whole), deletes what
    // no page uses any more, disconnects; UploadSucceeded tells whether everything was sent.
    void RunUpload();
    // Connects and works out what an upload would send, replace, delete and keep; changes
    // nothing. Nothing when the connection failed (its message was shown) or was cancelled.
    std::optional<PublishPlan> PlanUpload();
    // "Undo this publish": the last publish to the server taken back as a whole, each file it
    // changed put back whole and what it added deleted. UploadSucceeded tells whether it was.
    bool RunRollback();
    // The folder of a server's publish record below $XDG_STATE_HOME.
    static std::string RecordFolderOf(const tWWWServerType& server);
    // What ended the last upload or test: done, or the failure that ended it or the last file
    // that failed (a key the server showed, when the user did not trust it, among them).
    const TransferResult& Outcome() const { return outcome_; }
    // Tries what an upload needs without sending the page: connects and logs in, enters the
    // directory (creating it as the upload would), stores a small file there and deletes it.
    // The questions of a connection (a new key, plain FTP) are asked as for an upload, and what
    // they settle is kept in Server (TrustChanged).
    ConnectionTestResult TestConnection();
    [[nodiscard]] bool ConnectToServer();
    [[nodiscard]] bool SendFiles();
    // ASCII for "html", "htm", "txt", "doc" and "shtml" (any letter case), image type otherwise.
    void SetTransferType(std::string_view extension);
    void SetStatus(std::string_view text);
    // The Cancel button: stops what waits, closes the connection, never a success.
    void Cancel();
    // The window closes: the connection is closed and released.
    void Close();

    // The page's file name ("My Page.html") and the name it is stored under ("MyPage.html"); a
    // page named "index" in any letter case is stored as "index.html".
    std::string PageFileName() const;
    static std::string RemotePageName(std::string_view pageFileName);
    // The other saved pages beside the document (their names without extension) that are stored
    // under the same name as its page: only "index.html" can be met that way.
    static std::vector<std::string> OtherPagesSentAs(std::string_view documentPath);
    // The remote name of a listed file: lower case, and without its folders for the flat layout.
    static std::string RemoteFileName(const ResourceDetail& entry, bool flat);
    // The page text for the flat layout: every "graphics/" and then "backgrnd/" removed, in any
    // letter case.
    static std::string FlatPageText(std::string_view html);

private:
    // Connects over one type; a key seen for the first time is put to the user. When the user
    // says no the upload ends as cancelled (Cancelled), and the result shows the key.
    TransferResult ConnectOver(FtpProtocol protocol);
    // After a TLS login: the key and certificate fingerprint the connection showed, kept in Server
    // when they are new (TrustChanged).
    void LearnCertificate();
    TransferResult ConnectAutomatically();
    // The status while Automatic tries a type: "Trying SFTP (Automatic)...".
    static std::string TryingText(ConnectionType type);
    // Connects over the server's type and logs in, without a message.
    TransferResult LogIn();
    // Whether the upload stops here without a message: Cancel, or a no to a question.
    bool Stopped(const TransferResult& result) const;
    // Logs out; the status says so unless the upload was cancelled.
    void Disconnect();
    bool TestDirectory(ConnectionTestResult& result);
    bool TestProbeFile(ConnectionTestResult& result);
    // Fetches the server's web address, when it has one, and says what answered.
    void TestWebAddress(ConnectionTestResult& result);
    std::string RecordPath() const;
    // The record written at the end of an upload or undo; a failure is told.
    void SaveRecord(const PublishRecord& record);
    // The page's files and the page (`pageSource`, sent under the page's remote name), hashed.
    std::vector<SiteFile> CollectSiteFiles(PublishRecord& record, const std::string& pageSource) const;
    // One listing per folder; a folder that is not there holds nothing.
    TransferResult ListFolders(const std::set<std::string>& folders, RemoteSizes& sizes);
    // Starts putting a file; `done` gets the files whose putting ended (WholeFileSender::Send).
    void SendOne(WholeFileSender& sender, const SiteFile& file, bool exists, std::vector<PutDone>& done);

    FtpClient& ftp_;
    UploadSessionView& view_;
    bool testing_ = false; // TestConnection runs: the questions speak of a test, not of the page
    TransferResult outcome_;
    bool planning_ = false;         // PlanUpload runs: nothing is made on the server
    bool directoryMissing_ = false; // PlanUpload found no directory: the server holds nothing there
    std::atomic<bool> stopFetch_{false}; // Cancel stops the test's fetch of the web address
};

} // namespace vantor
