#pragma once
// The upload window: sends the page and its files to one server a moment after it is shown,
// shows the progress and the FTP status, and closes itself. UploadSucceeded() tells the Send
// screen whether everything was sent. The upload's rules are in UploadSession.

#include "publish/FtpClient.h"
#include "publish/GitUploadSession.h"
#include "publish/UploadSession.h"

#include <QDialog>

#include <memory>

class QTimer;

namespace Ui {
class TfrmUpload;
}

namespace vantor {

class UserDialogs;

class TfrmUpload : public QDialog, private UploadSessionView {
    Q_OBJECT
public:
    // The upload's messages go to `dialogs`.
    explicit TfrmUpload(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TfrmUpload() override;

    // Set before the window is shown. A git server is published to by GitUploadSession.
    void SetServer(const tWWWServerType& server);
    // The server as the upload left it: a key the user trusted, the connection type found.
    const tWWWServerType& Server() const { return Job().Server; }
    void SetPage(const std::string& documentPath, const std::string& htmlFolder, const UploadList& files);
    // "Undo this publish": the window takes the last publish to the server back instead.
    void SetRollback(bool rollback) { rollback_ = rollback; }

    bool UploadSucceeded() const { return Job().UploadSucceeded; }
    bool Cancelled() const { return Job().Cancelled; }
    // The publish to a git server (its outcome, for tests).
    GitUploadSession& GitSession() { return gitSession_; }
    FtpClient& Ftp() { return ftp_; }

    void butCancelClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The session of the chosen server's kind: what it was given and what it tells.
    const UploadJob& Job() const { return git_ ? static_cast<const UploadJob&>(gitSession_) : session_; }
    void timInitTimer();
    void RunUpload();
    void FormClose();

    // UploadSessionView
    void ShowStatus(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void ShowProgress(int position, int maximum) override;
    bool AskTrustKey(const std::string& question) override;
    bool AskPlainFtp(const std::string& question) override;
    bool AskMakeBranch(const std::string& question) override;
    void StoreWhatWasLearnt();

    std::unique_ptr<Ui::TfrmUpload> ui_;
    UserDialogs& dialogs_;
    FtpClient ftp_;
    UploadSession session_{ftp_, *this};
    GitUploadSession gitSession_{*this};
    bool git_ = false;
    QTimer* timInit_ = nullptr;
    QTimer* animTimer_ = nullptr;
    int animFrame_ = 0;
    bool finished_ = false;
    bool rollback_ = false;
    bool closed_ = false;
};

} // namespace vantor
