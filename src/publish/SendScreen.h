#pragma once
// The Send screen: the server combo, the file list, the logo box, the server wizard button, the
// flashing page that starts the upload, and the rotating web with its magnifying glass. It works
// on the widgets of the main window's panel `pnlSend` (found by their names), follows the open
// document (its path, and its logo in the logo box) and reaches the rest of the window through
// SendScreenHost. Its rules are in SendScreenRules.

#include "publish/SendScreenRules.h"
#include "publish/Upload.h"
#include "publish/WWWServer.h"

#include "publish/LiveCheck.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

class QCheckBox;
class QPushButton;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QTimer;
class QToolButton;

namespace vantor {

class Document;
class HelpService;
class TVantorReg;
class UserDialogs;

// What the Send screen asks of the main window.
class SendScreenHost {
public:
    virtual ~SendScreenHost() = default;
    virtual std::string HtmlFolder() const = 0;
    // The View screen's HTML text; setting it does not count as the user's edit.
    virtual std::string HTMLText() const = 0;
    virtual void SetHTMLText(const std::string& html) = 0;
    // Moves the window to the Published state.
    virtual void ShowPublished() = 0;
    // Freezes (true) and releases (false) the window's screen updates.
    virtual void LockWindow(bool locked) = 0;
    virtual void PlayWave(std::string_view name) = 0;
    // The window's questions and dialogs: the screen's messages, a file that could not be
    // written, and the upload window's messages.
    virtual UserDialogs& Dialogs() = 0;
    virtual void OpenWebAddress(const std::string& address) = 0;
    // After a successful upload: the "Upload Successful" form, then the "ProPrompt" counter and
    // the button that follows it.
    virtual void ShowUploadSuccessful() = 0;
    virtual void AdvanceProPrompt() = 0;
    // The page check before the upload: true when the page is to go out.
    virtual bool CheckBeforeSending() = 0;
};

// The partner pages under the glass: web addresses of our own choosing.
inline constexpr const char* kPartnerAddresses[4] = {
    "http://www.vantor-express.example/partners/looksmart.html",
    "http://www.vantor-express.example/partners/tucows.html",
    "http://www.vantor-express.example/partners/techtalk.html",
    "http://www.vantor-express.example/partners/xoom.html",
};

class SendScreen : public QObject {
    Q_OBJECT
public:
    // `panel` is pnlSend; `flashTimer` the window's timFlashPage (500 ms), started and stopped by
    // the window as it enters and leaves the screen. The server wizard opens with `help`.
    SendScreen(QWidget* panel, QTimer* flashTimer, SendScreenHost& host, Document& document, TVantorReg& reg,
               std::string serversFolder, HelpService* help = nullptr, QObject* parent = nullptr);
    ~SendScreen() override;

    // The server list shown in the combo and the profiles the wizard offers.
    TServerList ServerList;
    TISPProfileList ISPProfileList;
    UploadList Files;
    SendScreenRules Rules;

    // Entering the screen: the servers, the upload list and the file list.
    void Enter();
    // After a save: the upload list and the file list anew.
    void RefreshUploadList();
    void ShowServers();
    void UpdateFileList();

    // Handlers.
    void cmbServersChange();
    void spdEditWWWClick();
    void chkLogoClick();
    void imgUploadClick();
    void timUploadTimer();
    void timFlashPageTimer();
    void imgUploadLeftClick();
    void imgUploadRightClick();
    void timWebAnTimer();
    void imgPartnerClick(int partner);
    void imgYourPageClick();
    // "Undo this publish" on the Published screen: the last publish to the server taken back.
    void butUndoPublishClick();

    // The server the combo's selection stands for; null when none.
    const tWWWServerType* SelectedServer() const;
    bool UploadFiles();
    void DisplayMagnifier();
    // After a successful upload the instruction says what to do on the Published screen.
    void ShowPublishedTexts();
    // After a successful upload: fetches the page's web address in the background and says
    // under the web whether it shows the page sent (nothing when it cannot tell).
    void StartLiveCheck();
    void StartLiveCheck(PublishedPage page);
    // The answer, on the window's thread; an answer of an earlier upload is dropped.
    void ShowLiveCheck(const LiveCheck& check, int upload);
    void ShowLiveText(const std::string& text, int upload);
    // How long the live check of a git host looks for the page.
    static constexpr int kGitLiveSeconds = 300;
    // Waits for a check that runs, stopping it first.
    void StopLiveCheck();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawWebFrame(const WebFrame& frame);
    // Shows picture `shown` (0 LookSmart ... 4 the user's page) under the glass, with its caption.
    void ShowUnderGlass(int shown);
    // Shows "Undo this publish" while the server's record has a publish to take back.
    void ShowUndo();

    SendScreenHost& host_;
    Document& document_;
    TVantorReg& reg_;
    HelpService* help_;
    std::string serversFolder_;
    QWidget* panel_;
    QComboBox* cmbServers_;
    QToolButton* spdEditWWW_;
    QListWidget* lstFiles_;
    QCheckBox* chkLogo_;
    QLabel* imgWebBack_;
    QLabel* imgUploadLeft_;
    QLabel* imgUploadRight_;
    QLabel* imgUpload_;
    QFrame* focusRing_; // round the flashing page while it has the keyboard
    QLabel* partners_[5];
    QLabel* lblMag_;
    QLabel* lblLive_;
    QLabel* lblUpDesc_;
    QString sendInstruction_;
    QPushButton* butUndoPublish_;
    QTimer* timFlashPage_;
    QTimer* timWebAn_;
    QTimer* timUpload_;
    std::thread liveCheck_;
    std::atomic<bool> stopLiveCheck_{false};
    int uploads_ = 0; // uploads started; also counted when the screen is entered anew
    bool flash_ = false;
    bool filling_ = false;
};

} // namespace vantor
