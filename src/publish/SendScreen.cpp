/*
 * Runs the Send screen: the server choice, the list of files, the logo box, the animated picture
 * of the web with a picture under the magnifying glass, the page that starts an upload, and the
 * undo button. A click or key on the page passes the host's check, then timUpload_ plays the
 * animation from Rules tick by tick. When the animation ends, UploadFiles runs the upload dialog,
 * and on success the screen shows its published state, checks the live page on a thread and offers
 * undo. uploads_ goes up at each entry, upload and undo, and thread results are shown only while
 * it is unchanged.
 */
#include "publish/SendScreen.h"

#include "core/PageSettings.h"
#include "model/Document.h"
#include "model/Express.h"
#include "publish/fUpload.h"
#include "publish/serverwiz.h"
#include "core/Pictures.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Strings.h"
#include "core/UserDialogs.h"
#include "core/uRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace vantor {

namespace {

constexpr int kNoServerText = 35;
constexpr int kNotSavedText = 34;
constexpr int kPartnerCaption = 5077;
constexpr int kYourPageCaption = 5078;
// Index into partners_ of the picture shown when the glass would otherwise be empty.
constexpr int kFirstPicture = 3; // Xoom, under the glass at start
// Published: what the Send screen's instruction says once the page is sent.
constexpr const char* kPublishedText =
    "Your page has been sent to your Web Server. Click on your page under the magnifying glass to view "
    "it with your Web Browser.";
// Each name starts with a space because it is appended to the caption in ShowUnderGlass; index 4,
// the user's page, has a caption of its own.
const char* const kPartnerNames[4] = {" LookSmart", " Tucows", " TechTalk", " Xoom"};
// Index 4 of these two tables is the user's page; indexes 0 to 3 are the pictures that open web
// addresses.
const char* const kPartnerObjects[5] = {"imgLSmartPage", "imgTucowsPage", "imgTTalkPage", "imgXoomPage",
                                        "imgYourPage"};
const char* const kPartnerPictures[5] = {"Web_LSmart", "Web_Tucows", "Web_TTalk", "Web_Xoom", "Web_Your"};

template <typename T>
T* Child(QWidget* panel, const char* name)
{
    // findChild searches the panel's children at every depth by object name.
    return panel->findChild<T*>(QString::fromLatin1(name));
}

// Draws the named bitmap into a picture control's own picture (made at the control's size, or
// grown to hold the bitmap, when it has none) with its top-left corner at (x, y).
void DrawLabelBitmap(QLabel* picture, const QString& name, int x, int y)
{
    // The bitmap is loaded here only to size the canvas and to give up on a name that does not
    // load; DrawResourceBitmap draws it by name.
    const QPixmap bitmap = ResourceBitmap(name);
    if (!picture || bitmap.isNull()) return;
    QPixmap canvas = picture->pixmap();
    // A label of 100x80 with a 40x30 bitmap at (70, 10) needs 110x80.
    const QSize needed(qMax(picture->width(), x + bitmap.width()), qMax(picture->height(), y + bitmap.height()));
    if (canvas.isNull()) {
        canvas = QPixmap(needed);
        canvas.fill(Qt::transparent);
    } else if (canvas.width() < x + bitmap.width() || canvas.height() < y + bitmap.height()) {
        // The larger canvas keeps the old picture at its top-left and takes the larger size in
        // each direction.
        QPixmap larger(needed.expandedTo(canvas.size()));
        larger.fill(Qt::transparent);
        QPainter copy(&larger);
        copy.drawPixmap(0, 0, canvas);
        copy.end();
        canvas = larger;
    }
    vantor::DrawResourceBitmap(canvas, name, x, y);
    picture->setPixmap(canvas);
    // update schedules a repaint rather than painting at once.
    picture->update();
}

QTimer* MakeTimer(QObject* parent, const char* name, int interval)
{
    // The timers belong to this object and are freed with it; they start only when a click starts
    // them.
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    return timer;
}

} // namespace

// Looks up every named control on the panel, creates the undo button and the two animation timers,
// and connects the signals. flashTimer comes from outside and may be null.
SendScreen::SendScreen(QWidget* panel, QTimer* flashTimer, SendScreenHost& host, Document& document, TVantorReg& reg,
                       std::string serversFolder, HelpService* help, QObject* parent)
    : QObject(parent), host_(host), document_(document), reg_(reg), help_(help), serversFolder_(std::move(serversFolder)), panel_(panel),
      cmbServers_(Child<QComboBox>(panel, "cmbServers")), spdEditWWW_(Child<QToolButton>(panel, "spdEditWWW")),
      lstFiles_(Child<QListWidget>(panel, "lstFiles")), chkLogo_(Child<QCheckBox>(panel, "chkLogo")),
      imgWebBack_(Child<QLabel>(panel, "imgWebBack")), imgUploadLeft_(Child<QLabel>(panel, "imgUploadLeft")),
      imgUploadRight_(Child<QLabel>(panel, "imgUploadRight")), imgUpload_(Child<QLabel>(panel, "imgUpload")),
      lblMag_(Child<QLabel>(panel, "lblMag")), lblLive_(Child<QLabel>(panel, "lblLive")),
      lblUpDesc_(Child<QLabel>(panel, "lblUpDesc")),
      butUndoPublish_(new QPushButton(QStringLiteral("&Undo this publish"), panel)), timFlashPage_(flashTimer),
      timWebAn_(MakeTimer(this, "timWebAn", 250)), timUpload_(MakeTimer(this, "timUpload", 50))
{
    for (int i = 0; i < 5; ++i) partners_[i] = Child<QLabel>(panel, kPartnerObjects[i]);
    // Fills ServerList and ISPProfileList from the settings and the servers folder before anything
    // reads them.
    LoadServerList(reg_, serversFolder_, ServerList, ISPProfileList);

    imgWebBack_->setPixmap(ResourceBitmap(QStringLiteral("Web_Back")));
    imgUploadLeft_->setPixmap(ResourceBitmap(QStringLiteral("Web_LeftUp")));
    imgUploadRight_->setPixmap(ResourceBitmap(QStringLiteral("Web_RightUp")));
    DrawLabelBitmap(imgUpload_, QStringLiteral("Web_Page"), 0, 0);
    for (int i = 0; i < 5; ++i) {
        // A picture label that already has a picture keeps it.
        if (!partners_[i]->pixmap().isNull()) continue;
        partners_[i]->setPixmap(ResourceBitmap(QString::fromLatin1(kPartnerPictures[i])));
    }
    // The filter turns presses on these labels into clicks; see eventFilter.
    for (QObject* watched : {static_cast<QObject*>(imgUploadLeft_), static_cast<QObject*>(imgUploadRight_),
                             static_cast<QObject*>(imgUpload_)})
        watched->installEventFilter(this);
    for (QLabel* partner : partners_) partner->installEventFilter(this);
    // The keyboard reaches the flashing page too: Tab to it, Enter or Space uploads.
    imgUpload_->setFocusPolicy(Qt::StrongFocus);
    imgUpload_->setAccessibleName(QStringLiteral("Upload the page"));
    focusRing_ = new QFrame(panel);
    focusRing_->setObjectName(QStringLiteral("imgUploadFocus"));
    focusRing_->setStyleSheet(QStringLiteral("QFrame { border: 2px dotted black; background: transparent; }"));
    focusRing_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The ring is 3 pixels larger than the page on each side, taken from the page's position now.
    focusRing_->setGeometry(imgUpload_->geometry().adjusted(-3, -3, 3, 3));
    focusRing_->hide();
    // The right button's "What's This?" on the screen's controls is the main window's.

    // Where the flashing page stands before an upload: free on the Published screen.
    butUndoPublish_->setObjectName(QStringLiteral("butUndoPublish"));
    // These are fixed coordinates on the panel.
    butUndoPublish_->setGeometry(476, 236, 128, 24); // inside the picture of the web
    butUndoPublish_->hide();
    connect(butUndoPublish_, &QPushButton::clicked, this, &SendScreen::butUndoPublishClick);

    // activated fires only on the user's choice; the refills in ShowServers are also guarded by
    // filling_.
    connect(cmbServers_, &QComboBox::activated, this, [this] { cmbServersChange(); });
    connect(spdEditWWW_, &QToolButton::clicked, this, &SendScreen::spdEditWWWClick);
    connect(chkLogo_, &QCheckBox::clicked, this, &SendScreen::chkLogoClick);
    connect(timUpload_, &QTimer::timeout, this, &SendScreen::timUploadTimer);
    connect(timWebAn_, &QTimer::timeout, this, &SendScreen::timWebAnTimer);
    if (timFlashPage_) connect(timFlashPage_, &QTimer::timeout, this, &SendScreen::timFlashPageTimer);
    chkLogo_->setChecked(document_.Logo());
    // Keeps the box in step when the document's logo changes elsewhere.
    connect(&document_, &Document::logoChanged, chkLogo_, &QCheckBox::setChecked);
    // The instruction as designed is saved so that Enter can bring it back after the published
    // text.
    sendInstruction_ = lblUpDesc_->text();
}

SendScreen::~SendScreen()
{
    StopLiveCheck();
}

void SendScreen::Enter()
{
    Rules.Enter();
    // Each visit counts as a new state, so a live check still running from the last visit cannot
    // show its text here.
    ++uploads_;
    lblLive_->hide();
    lblUpDesc_->setText(sendInstruction_);
    butUndoPublish_->hide();
    panel_->show();
    imgUpload_->show();
    // The picture of the user's page is hidden at every change of state: a glass left empty
    // shows the first picture again, with its caption.
    if (std::all_of(std::begin(partners_), std::end(partners_), [](const QLabel* p) { return p->isHidden(); }))
        ShowUnderGlass(kFirstPicture);
    ShowServers();
    RefreshUploadList();
}

void SendScreen::ShowPublishedTexts()
{
    lblUpDesc_->setText(QString::fromLatin1(kPublishedText));
}

void SendScreen::RefreshUploadList()
{
    const std::string document = document_.Path();
    // Without a saved document, Files stays as it was, but the list is drawn again.
    if (!document.empty()) Files = CollectUploadFiles(document, host_.HtmlFolder());
    UpdateFileList();
}

void SendScreen::ShowServers()
{
    // While the box refills, cmbServersChange returns at once and does not save a choice.
    filling_ = true;
    cmbServers_->clear();
    const std::vector<std::string> names = ServerComboNames(ServerList);
    for (const std::string& name : names) cmbServers_->addItem(ToDisplayText(name));
    std::string last;
    if (!names.empty() && reg_.OpenProductSubKey(kWWWServersKey, false)) {
        last = reg_.ReadString(kLastServerValue);
        reg_.CloseKey();
    }
    // The index is chosen from the last server name saved in the settings.
    cmbServers_->setCurrentIndex(SelectServerIndex(names, last));
    filling_ = false;
}

const tWWWServerType* SendScreen::SelectedServer() const
{
    const int index = cmbServers_->currentIndex();
    // The index maps into the same names the box was filled from, so it lines up while ServerList
    // is as it was at ShowServers.
    const std::vector<std::string> names = ServerComboNames(ServerList);
    if (index < 0 || index >= static_cast<int>(names.size())) return nullptr;
    return ServerNamed(ServerList, names[static_cast<size_t>(index)]);
}

void SendScreen::cmbServersChange()
{
    if (filling_) return;
    QCoreApplication::processEvents();
    const tWWWServerType* server = SelectedServer();
    if (reg_.OpenProductSubKey(kWWWServersKey, true)) {
        // With no server chosen, an empty name is saved.
        reg_.WriteString(kLastServerValue, server ? server->Name : std::string());
        reg_.CloseKey();
    }
    QCoreApplication::processEvents();
}

void SendScreen::spdEditWWWClick()
{
    RunServerWizard(panel_->window(), ServerList, ISPProfileList, reg_, host_.Dialogs(), help_);
    // The wizard may have changed ServerList, so the box is filled again.
    ShowServers();
}

void SendScreen::UpdateFileList()
{
    lstFiles_->clear();
    for (const std::string& entry : SendFileListEntries(Files, document_.Path()))
        lstFiles_->addItem(ToDisplayText(entry));
}

void SendScreen::chkLogoClick()
{
    document_.SetLogo(chkLogo_->isChecked());
    // The text may carry the logo in either form: it was made before the setting last changed.
    const bool phoneFriendly = PhoneFriendlySetting();
    std::string html = host_.HTMLText();
    // When unticked, the form that does not match the phone setting is removed first, then the
    // matching form at the next line. When ticked, only the matching form is put in.
    if (!chkLogo_->isChecked()) html = ToggleLogo(html, false, LogoFragment(kMakerHomePage, !phoneFriendly));
    html = ToggleLogo(html, chkLogo_->isChecked(), LogoFragment(kMakerHomePage, phoneFriendly));
    host_.SetHTMLText(html);
    const std::string document = document_.Path();
    if (!document.empty()) {
        // The page's text goes to the HTML folder under the document's name with ".html":
        // "MyPage.abc" gives "<folder>/MyPage.html".
        const std::string file = JoinPath(host_.HtmlFolder(), StripExtension(ExtractFileName(document)) + ".html");
        if (const FileResult written = WriteFileAtomically(file, html); !written)
            ReportWriteFailure(host_.Dialogs(), file, written.error());
    }
    // The files to upload may depend on the new text, so the list is read again.
    RefreshUploadList();
}

void SendScreen::imgUploadClick()
{
    if (timUpload_->isActive()) return; // the animation runs: one upload at a time
    if (cmbServers_->count() == 0) {
        ShowStringMessage(host_.Dialogs(), MessageIcon::Information, kNoServerText, Answer::Ok);
        return;
    }
    if (document_.Path().empty()) {
        ShowStringMessage(host_.Dialogs(), MessageIcon::Information, kNotSavedText, Answer::Ok);
        return;
    }
    // The host's check may stop the upload; nothing has changed on screen by then.
    if (!host_.CheckBeforeSending()) return;
    flash_ = true;
    // A new upload drops whatever an earlier live check still has to say.
    ++uploads_;
    lblLive_->hide();
    butUndoPublish_->hide();
    // The animation starts again from its first step.
    Rules.UploadStep = 0;
    timUpload_->start();
}

void SendScreen::DrawWebFrame(const WebFrame& frame)
{
    // A frame with no picture draws nothing over the background.
    if (!frame.picture.empty())
        DrawLabelBitmap(imgWebBack_, QString::fromStdString(frame.picture), frame.x, frame.y);
}

void SendScreen::timUploadTimer()
{
    // The window stays locked for each tick and is unlocked on both paths below.
    host_.LockWindow(true);
    // The background is redrawn at every tick, so each frame replaces the last instead of piling
    // up.
    DrawLabelBitmap(imgWebBack_, QStringLiteral("Web_Back"), 0, 0);
    const WebFrame frame = Rules.UploadTick();
    if (frame.hidePage) imgUpload_->hide();
    DrawWebFrame(frame);
    if (frame.playSound) host_.PlayWave("wavUpload");
    imgWebBack_->repaint();
    if (!frame.finished) {
        host_.LockWindow(false);
        return;
    }
    timUpload_->stop();
    host_.LockWindow(false);
    // The upload runs only after the last frame. On failure the page, which a frame may have
    // hidden, is shown again.
    if (UploadFiles()) {
        StartLiveCheck(); // under way while the "Upload Successful" form is read
        host_.ShowPublished();
        ShowPublishedTexts();
        host_.ShowUploadSuccessful();
        Rules.UploadSucceeded();
        DisplayMagnifier();
        host_.AdvanceProPrompt();
        ShowUndo();
    } else {
        imgUpload_->show();
    }
}

bool SendScreen::UploadFiles()
{
    const tWWWServerType* server = SelectedServer();
    if (!server) return false;
    // The dialog runs modally; exec returns once the upload is done or abandoned.
    TfrmUpload upload(host_.Dialogs(), panel_->window());
    upload.SetServer(*server);
    upload.SetPage(document_.Path(), host_.HtmlFolder(), Files);
    upload.exec();
    // The record in the settings got what the upload learnt; so does the list in memory, which
    // the server wizard saves back.
    for (tWWWServerType& entry : ServerList)
        if (entry.Name == upload.Server().Name) {
            entry.Protocol = upload.Server().Protocol;
            entry.Fingerprint = upload.Server().Fingerprint;
            entry.AllowPlainHttp = upload.Server().AllowPlainHttp;
            entry.Certificate = upload.Server().Certificate;
        }
    return upload.UploadSucceeded();
}

void SendScreen::StopLiveCheck()
{
    // Without a running check there is nothing to stop.
    if (!liveCheck_.joinable()) return;
    // The thread's check sees the flag through the pointer it was given and returns early. The
    // flag is cleared after the join, ready for the next check.
    stopLiveCheck_ = true;
    liveCheck_.join();
    stopLiveCheck_ = false;
}

void SendScreen::ShowUndo()
{
    const tWWWServerType* server = SelectedServer();
    // Undo is offered only when the record knows a last publish to this server.
    const bool undoable = server && !LastPublishOf(*server).empty();
    butUndoPublish_->setVisible(undoable);
    // Raised so the button stands above the picture of the web.
    if (undoable) butUndoPublish_->raise();
}

void SendScreen::butUndoPublishClick()
{
    const tWWWServerType* server = SelectedServer();
    // Undo is refused while the upload animation runs.
    if (!server || timUpload_->isActive()) return;
    const std::string page = LastPublishOf(*server);
    if (page.empty()) return;
    const std::string question = "Undo the last publish of " + page + " to " + server->Name +
                                 "? Every file it changed gets its earlier bytes back, and what it added is deleted.";
    if (host_.Dialogs().Message({MessageIcon::Question, question, Answer::Yes | Answer::No}) != Answer::Yes) return;
    PublishedPage before;
    // The address and the earlier bytes are read before the rollback dialog runs.
    before.address = PageWebAddress(server->URL, page);
    before.sent = BytesBeforeLastPublishOf(*server, page);
    // The undo is a new state: a check still running from the publish must not report here.
    ++uploads_;
    lblLive_->hide();
    TfrmUpload undo(host_.Dialogs(), panel_->window());
    undo.SetServer(*server);
    undo.SetRollback(true);
    undo.exec();
    if (undo.UploadSucceeded()) {
        // With no earlier bytes, the undone publish was the first, so a text says that instead of
        // comparing the page.
        if (!before.sent.empty())
            StartLiveCheck(before); // what the address shows now
        else
            ShowLiveText(FirstPublishUndoneText(page, server->Name), uploads_);
    }
    ShowUndo();
}

void SendScreen::StartLiveCheck()
{
    const tWWWServerType* server = SelectedServer();
    if (!server) return;
    // Checks the page just published at the chosen server.
    StartLiveCheck(PublishedPageOf(*server, host_.HtmlFolder(), document_.Path()));
}

void SendScreen::StartLiveCheck(PublishedPage page)
{
    // An earlier check is stopped and joined first, so there is never more than one thread.
    StopLiveCheck();
    const tWWWServerType* server = SelectedServer();
    if (!server) return;
    if (page.address.empty()) return; // no web address: nothing to say
    if (IsGitServer(*server)) {
        // A git host publishes the branch after a while: say so, and look again until it does.
        liveCheck_ = std::thread([this, page = std::move(page), branch = server->Branch, upload = uploads_] {
            // Handed to WaitForPageLive so that the waiting text reaches the window's thread
            // through the event queue.
            const auto waiting = [&] {
                const std::string text = LiveWaitText(page.address);
                QMetaObject::invokeMethod(this, [this, text, upload] { ShowLiveText(text, upload); }, Qt::QueuedConnection);
            };
            const LiveCheck check = WaitForPageLive(page.address, page.sent, kGitLiveSeconds, 10, &stopLiveCheck_, waiting);
            // A stopped check posts nothing.
            if (stopLiveCheck_) return;
            const std::string text = GitLiveCheckText(check, branch);
            QMetaObject::invokeMethod(this, [this, text, upload] { ShowLiveText(text, upload); }, Qt::QueuedConnection);
        });
        return;
    }
    // Other servers get a single check of the address.
    liveCheck_ = std::thread([this, page = std::move(page), upload = uploads_] {
        const LiveCheck check = CheckPageLive(page.address, page.sent, 10, &stopLiveCheck_);
        if (stopLiveCheck_) return;
        // Delivered to the window's thread; dropped if the screen is gone by then.
        QMetaObject::invokeMethod(this, [this, check, upload] { ShowLiveCheck(check, upload); }, Qt::QueuedConnection);
    });
}

void SendScreen::ShowLiveCheck(const LiveCheck& check, int upload)
{
    ShowLiveText(LiveCheckText(check), upload);
}

void SendScreen::ShowLiveText(const std::string& said, int upload)
{
    // Results from an earlier upload, undo or visit are dropped.
    if (upload != uploads_) return;
    const QString text = ToDisplayText(said);
    // An empty text hides the label.
    if (text.isEmpty()) {
        lblLive_->hide();
        return;
    }
    // The text is shortened in the middle to the label's width, and the full text goes into the
    // tooltip.
    lblLive_->setText(lblLive_->fontMetrics().elidedText(text, Qt::ElideMiddle, lblLive_->width()));
    lblLive_->setToolTip(text);
    lblLive_->show();
    lblLive_->raise();
}

void SendScreen::timFlashPageTimer()
{
    // Each tick alternates between the two pictures of the page.
    DrawLabelBitmap(imgUpload_, flash_ ? QStringLiteral("Web_PageFlash") : QStringLiteral("Web_Page"), 0, 0);
    imgUpload_->repaint();
    flash_ = !flash_;
}

void SendScreen::imgUploadLeftClick()
{
    // The direction is stored in Rules, and timWebAn_ then runs RotateTick until it finishes.
    Rules.RotateLeft = true;
    timWebAn_->start();
    host_.PlayWave("wavWebTurn");
}

void SendScreen::imgUploadRightClick()
{
    Rules.RotateLeft = false;
    timWebAn_->start();
    host_.PlayWave("wavWebTurn");
}

void SendScreen::timWebAnTimer()
{
    host_.LockWindow(true);
    const WebFrame frame = Rules.RotateTick();
    // The pictures are hidden during the turn; DisplayMagnifier shows one again at the end.
    if (frame.hidePartners)
        for (QLabel* partner : partners_) partner->hide();
    DrawWebFrame(frame);
    imgWebBack_->repaint();
    if (frame.finished) {
        timWebAn_->stop();
        DisplayMagnifier();
    }
    host_.LockWindow(false);
}

void SendScreen::DisplayMagnifier()
{
    // Rules chooses which of the five pictures to show.
    ShowUnderGlass(static_cast<int>(Rules.DisplayMagnifier()));
}

void SendScreen::ShowUnderGlass(int shown)
{
    for (QLabel* partner : partners_) partner->hide();
    // shown must be 0 to 4, the range of partners_.
    partners_[shown]->show();
    partners_[shown]->raise();
    // Index 4 gets the caption for the user's page; the others get the trimmed common caption
    // followed by their name.
    lblMag_->setText(shown == 4 ? ToDisplayText(LoadStr(kYourPageCaption))
                                : ToDisplayText(Trim(LoadStr(kPartnerCaption))) +
                                      QString::fromLatin1(kPartnerNames[shown]));
}

void SendScreen::imgPartnerClick(int partner)
{
    // Only indexes 0 to 3 have addresses.
    if (partner >= 0 && partner < 4) host_.OpenWebAddress(kPartnerAddresses[partner]);
}

void SendScreen::imgYourPageClick()
{
    // The user's page opens only once Rules records a finished upload.
    if (!Rules.UploadDone) return;
    const tWWWServerType* server = SelectedServer();
    if (!server) return;
    host_.OpenWebAddress(YourPageAddress(server->URL, document_.Path()));
}

bool SendScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgUpload_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The focus ring follows the page's focus; the event still goes on below.
        focusRing_->setVisible(event->type() == QEvent::FocusIn);
        focusRing_->raise();
    }
    if (watched == imgUpload_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Other keys go on to the page.
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
        imgUploadClick();
        return true;
    }
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    // Events other than mouse presses and releases go to the base class.
    if (!press && !release) return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Other buttons go on, so the right button's "What's This?" still works.
    if (mouse->button() != Qt::LeftButton) return QObject::eventFilter(watched, event);
    auto* label = static_cast<QLabel*>(watched);
    // Like a button, a click counts only when released inside the label.
    const bool inside = label->rect().contains(mouse->position().toPoint());
    if (watched == imgUploadLeft_ || watched == imgUploadRight_) {
        const bool left = watched == imgUploadLeft_;
        // The arrows show their pressed picture on press and their raised one on release, and both
        // events are consumed.
        label->setPixmap(ResourceBitmap(QString::fromLatin1(left ? (press ? "Web_LeftDn" : "Web_LeftUp")
                                                                  : (press ? "Web_RightDn" : "Web_RightUp"))));
        label->repaint();
        if (release && inside) left ? imgUploadLeftClick() : imgUploadRightClick();
        return true;
    }
    // A press is consumed and waits for its release; a release outside the label is passed on.
    if (!release || !inside) return press;
    if (watched == imgUpload_) {
        imgUploadClick();
        return true;
    }
    for (int i = 0; i < 5; ++i)
        if (watched == partners_[i]) {
            // Pictures 0 to 3 open their addresses, and picture 4 opens the user's page.
            i == 4 ? imgYourPageClick() : imgPartnerClick(i);
            return true;
        }
    return QObject::eventFilter(watched, event);
}

} // namespace vantor
