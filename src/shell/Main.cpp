/*
 * Builds and runs the main window: a fixed-size form whose toolbar picture switches between the
 * Choose, Build, View, Send and Published work states. The constructor makes the help, the block
 * panels, the canvas, the screen objects and the file commands, which all work on document_ and
 * dialogs_, and then wires the menus, the signals and keyboard buttons laid over the toolbar.
 * Every switch goes through ShowRedPill: it checks that the current screen may be left, walks the
 * mascot, draws the highlight and calls ChangeState to show the matching panel. Closing asks to
 * save, then drops the preview file and the recovery data.
 */
#include "shell/Main.h"
#include "core/ProgramLook.h"

#include "document/ChooseScreen.h"
#include "document/FileCommands.h"
#include "images/ImageChoice.h"
#include "images/ImageLibrary.h"
#include "model/BlockPanels.h"
#include "model/BuildCanvas.h"
#include "model/Express.h"
#include "model/PageHistory.h"
#include "platform/ExecFile.h"
#include "platform/ProgramService.h"
#include "publish/SendScreen.h"
#include "shell/EditMenu.h"
#include "shell/FullScreenPreview.h"
#include "shell/MascotWalk.h"
#include "shell/PageChecker.h"
#include "shell/ProEditor.h"
#include "shell/ProgramHelp.h"
#include "shell/RecoveryKeeper.h"
#include "shell/SendHost.h"
#include "shell/fAbout.h"
#include "shell/PaintEmDan.h"
#include "shell/QtUserDialogs.h"
#include "shell/ViewScreen.h"
#include "shell/WebAddress.h"
#include "core/HelpContexts.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/Paths.h"
#include "core/Pictures.h"
#include "core/PlayWave.h"
#include "core/StringTable.h"
#include "core/Strings.h"
#include "core/TextCodec.h"
#include "core/uRegistry.h"
#include "viewer/Htmlview.h"

#include "ui_frmMain.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>


// The pictures live in a static library; naming their initialiser keeps the linker from
// dropping them.
static void InitResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this free function, which
    // the constructor calls.
    Q_INIT_RESOURCE(vantor_resources);
}

namespace vantor {

namespace {

// Texts of the string table used by the window.
constexpr int kUntitled = 33;
constexpr int kMagnifierCaption = 5077;
constexpr int kBrowserFailed = 5079;

// The toolbar picture's places are 140 pixels apart, clicks past x 480 are ignored, and the
// picture is 95 pixels high; the keyboard buttons use the same pitch and height.
constexpr int kToolbarButtonPitch = 140;
constexpr int kToolbarLastX = 480;
constexpr int kToolbarHeight = 95;

// A highlight picture drawn over one toolbar place: the bitmap names for the plain and the pro
// toolbar, and its width and left edge in pixels.
struct RedPill {
    const char* bitmap;
    const char* proBitmap;
    int width;
    int left;
};
// One entry per work state, in WorkState order and indexed by ToolbarIndex; neighbouring entries
// overlap, so the second one spans x 103 to 273.
constexpr RedPill kRedPills[] = {
    {"Toolbutt1", "Toolbutt1", 146, 0},
    {"Toolbutt2", "Toolbutt2", 170, 103},
    {"Toolbutt3", "PX4Toolbutt3", 170, 230},
    {"Toolbutt4", "PX4Toolbutt4", 170, 354},
    {"Toolbutt5", "PX4Toolbutt5", 140, 481},
};

// The tables indexed by this, and the cast of x / 140 back to WorkState, take the enumerators to
// be the toolbar places counted from 0.
constexpr int ToolbarIndex(WorkState state) { return static_cast<int>(state); }

} // namespace

// Undoes a freeze of screen updates and the busy flag however a state change ends.
class StateChangeGuard {
public:
    // While the flag is set, toolbar clicks and keys are ignored, so a switch cannot start inside
    // another one.
    explicit StateChangeGuard(TfrmMain& window) : window_(window) { window_.toolbarBusy_ = true; }
    // Runs on every return from ShowRedPill after the guard is made, so updates frozen by
    // LockWindow come back even on the hand-off's early return.
    ~StateChangeGuard()
    {
        window_.setUpdatesEnabled(true);
        window_.toolbarBusy_ = false;
    }

private:
    TfrmMain& window_;
};
// Order matters here: help_ comes before dialogs_ and the screens that take it, and the screens
// come before the handlers that call them.
TfrmMain::TfrmMain(MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::frmMain>()), options_(std::move(options)),
      dialogs_(options_.Dialogs)
{
    InitResources();
    ui_->setupUi(this);
    // The help is made first because the dialogs, the screens and the What's This hooks all take
    // it.
    help_ = std::make_unique<ProgramHelp>(*this, HelpFolderOf(vantor::ProgramFolder()), ui_->mnuWhatsThis,
                                          ui_->mnuHelpTopics);
    // A caller may pass its own dialogs in the options; otherwise Qt dialogs are made, which can
    // offer help.
    if (!dialogs_)
        dialogs_ = std::make_shared<QtUserDialogs>(this, help_.get());

    // Fixed window: client area 631 x 432 under the menu bar, minimise box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The main panel's fixed size together with the layout's fixed-size constraint keeps the whole
    // window at one size.
    ui_->pnlMain->setFixedSize(631, 432);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setPalette(SilverPalette(palette()));
    setAutoFillBackground(true);

    // The block panels and the canvas both edit document_, and each forwards its What's This
    // requests to the help.
    panels_ = std::make_unique<BlockPanels>(document_, ui_->pnlBuild);
    connect(panels_.get(), &BlockPanels::whatsThisRequested, help_.get(), &ProgramHelp::OfferWhatsThis);
    canvas_ = std::make_unique<BuildCanvas>(document_, ui_->pnlToolBox, ui_->ScrollBar1, ui_->lblBuildRight,
                                            ui_->memBuzzsaw);
    connect(canvas_.get(), &BuildCanvas::whatsThisRequested, help_.get(), &ProgramHelp::OfferWhatsThis);

    // Starts only on the Send screen and stops on every state change; it is handed to SendScreen,
    // which drives the flashing page with it.
    timFlashPage_ = new QTimer(this);
    timFlashPage_->setObjectName("timFlashPage");
    timFlashPage_->setInterval(500);
    timSaved_ = new QTimer(this);
    timSaved_->setObjectName("timSaved");
    // Single shot, so the saved note hides 3 seconds after the last save; a new save restarts the
    // count.
    timSaved_->setInterval(3000);
    timSaved_->setSingleShot(true);
    connect(timSaved_, &QTimer::timeout, ui_->lblSaved, &QWidget::hide);
    // The note lies over the bottom strip and would otherwise catch clicks meant for what is under
    // it.
    ui_->lblSaved->setAttribute(Qt::WA_TransparentForMouseEvents);
    timTopMascot_ = new QTimer(this);
    timTopMascot_->setObjectName("timTopMascot");
    // Each step of the mascot's walk waits for one 25 ms tick of this timer.
    timTopMascot_->setInterval(25);
    // The file list's context menu, handed to ChooseScreen together with its three actions.
    popFiles_ = new QMenu(this);
    popFiles_->setObjectName("popFiles");
    popFiles_->addAction(ui_->mnuDelete);
    popFiles_->addAction(ui_->mnuRename);
    popFiles_->addSeparator();
    popFiles_->addAction(ui_->mnuFilesWhatsThis);

    // Folders and settings.
    programFolder_ = vantor::ProgramFolder();
    htmlFolder_ = vantor::HtmlFolder();
    // The program's own path is written into the settings on every start.
    WriteSetting(kGeneralSection, "Path", FromDisplayText(QCoreApplication::applicationFilePath()));
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Eight bits or fewer per pixel counts as a low-colour display; with no primary screen the
    // flag stays false.
    lowColourDisplay_ = screen && screen->depth() <= 8;
    ui_->ctlHTML->SetPaletteMode(lowColourDisplay_);
    ui_->ctlHTML->SetDefBackground(Qt::white);
    ui_->ctlHTML->SetBorderStyle(THTMLViewer::bsSingle);
    ui_->ctlHTML->SetScrollBars(THTMLViewer::ssBoth);
    ui_->ctlHTML->SetHistoryMaxCount(0);
    ui_->ctlHTML->SetViewImages(true);
    execFile_ = new TExecFile(this);
    execFile_->setObjectName("ExecFile");
    execFile_->Associate = true;
    execFile_->Wait = false;
    // When the external program cannot be started, the user sees a message from the string table
    // rather than an error box of the system.
    connect(execFile_, &TExecFile::OnFail, this,
            [this] { ShowStringMessage(*dialogs_, MessageIcon::None, kBrowserFailed, Answer::Ok); });
    // The menu tick follows the sound setting as NormalisePlaySounds returns it.
    ui_->mnuSounds->setChecked(NormalisePlaySounds());
    ui_->mnuKeepPictures->setChecked(ReadPictureSettings().keepExactly);

    help_->AssignHelpContexts();
    StringEmUp();
    PaintEmDan();
    // A preview file left behind by an earlier run is stale; there may be none.
    static_cast<void>(RemoveFile(SitePreviewFile()));
    StyleLoadResult styles = LoadStyles(StylesFile());
    styles_ = std::move(styles.styles);
    // A pipe, a device or a huge file in the style list's place is not read; the user is told.
    if (styles.notRead) dialogs_->Message({MessageIcon::Warning, styles.error, Answer::Ok});
    // view_ must exist before ShowStyles, and choose_ before the file commands, which take it.
    CreateScreens();
    view_->ShowStyles();
    CreateSendScreen();
    // The handlers' lambdas use view_, files_, execFile_ and document_, so these are all made by
    // now.
    ConnectHandlers();
    help_->BindWhatsThis({ui_->pnlChoose, ui_->pnlView, ui_->pnlSend});
    NameControls();
    // Needs files_, canvas_ and panels_, which are made above.
    FollowDocument();
    // The steps taken while the window was being built are cleared, so the first undoable step is
    // the user's own.
    document_.History().Clear();
    editMenu_ = std::make_unique<EditMenu>(*this);
    // Takes choose_, so it comes after CreateScreens.
    recovery_ = std::make_unique<RecoveryKeeper>(document_, *choose_, *dialogs_);
    preview_ = std::make_unique<FullScreenPreview>(*this);
    checker_ = std::make_unique<PageChecker>(*this);
    // Without a pro editor handOff_ stays null, and ShowRedPill then shows the Send screen instead
    // of exporting.
    if (ProEditorPresent())
        handOff_ = std::make_unique<ProEditorHandOff>(*this, options_.Editor);

    // A full switch to Choose, mascot and highlight included, sets up the first screen the same
    // way as any later one.
    ShowRedPill(WorkState::Choose);
    ui_->sbGetPro->setVisible(ProPromptReached());
    // The magnifier caption is set only when the string table has that text; otherwise the form's
    // own text stays.
    if (HasStr(kMagnifierCaption))
        ui_->lblMag->setText(ToDisplayText(Trim(LoadStr(kMagnifierCaption))) + " Xoom");
    // The web turns behind the caption: a light backing keeps its beads off the words.
    ui_->lblMag->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 215); border-radius: 6px;"));
    // The partner pictures start hidden; ChangeState also hides imgYourPage on every switch.
    for (QWidget* partner : {ui_->imgTucowsPage, ui_->imgYourPage, ui_->imgLSmartPage, ui_->imgTTalkPage})
        partner->hide();
    SetCaption(document_.Path());

    // Another program may end this one through the session bus.
    service_ = new platform::ProgramService(this);
    // A quit asked over the session bus is passed on as this window's own quitRequested signal.
    connect(service_, &platform::ProgramService::quitRequested, this, &TfrmMain::quitRequested);
}

TfrmMain::~TfrmMain() = default;

// ---- Creation ------------------------------------------------------------------------------

void TfrmMain::PaintEmDan()
{
    // Gives the hand cursor to every partner picture, whether shown or hidden.
    vantor::PaintEmDan(this, ProEditorPresent());
    for (QWidget* partner : {ui_->imgXoomPage, ui_->imgLSmartPage, ui_->imgTucowsPage, ui_->imgTTalkPage, ui_->imgYourPage})
        partner->setCursor(ScreenCursor(crHandPoint));
    ui_->sbGetPro->setIcon(ResourceBitmap("Glyph_Pro"));
    ui_->spdEditWWW->setIcon(ResourceBitmap("Glyph_EditWWW"));
}

void TfrmMain::CreateScreens()
{
    // The View screen gets the preview widgets, the style list and its file, and the HTML folder
    // for the page.
    view_ = std::make_unique<ViewScreen>(document_, *this, *dialogs_,
                                         ViewWidgets{ui_->memHTML, ui_->lstStyles, ui_->btnEditStyle, ui_->pagePreview,
                                                     ui_->tabWebView, ui_->ctlHTML, ui_->chkPhoneFriendly,
                                                     ui_->txtPageLanguage},
                                         styles_, htmlFolder_, StylesFile(), help_.get());
    choose_ = std::make_unique<ChooseScreen>(document_, *this, *dialogs_, *help_,
                                             ChooseWidgets{ui_->lvTemplates, ui_->imgPreView, ui_->imgFrontMascot,
                                                           ui_->lblChoosePreview, popFiles_, ui_->mnuDelete,
                                                           ui_->mnuRename, ui_->mnuFilesWhatsThis},
                                             TemplateFolder(), SaveFolder());
    connect(choose_.get(), &ChooseScreen::whatsThisRequested, help_.get(), &ProgramHelp::OfferWhatsThis);
    // The file commands work on the same document and Choose screen, with the HTML, save and
    // template folders.
    files_ = std::make_unique<FileCommands>(document_, *this, *dialogs_, *choose_,
                                            FileFolders{htmlFolder_, SaveFolder(), TemplateFolder()});
    files_->imageDecoder = WebImageDecoder();
}

// The Send screen works on the panel pnlSend and the flashing page's timer.
void TfrmMain::CreateSendScreen()
{
    // The host is made first because SendScreen keeps a reference to it.
    sendHost_ = std::make_unique<SendHost>(*this);
    send_ = std::make_unique<SendScreen>(ui_->pnlSend, timFlashPage_, *sendHost_, document_, reg_, ServersFolder(),
                                         help_.get());
}

// The window shows the document's path in its caption and its title in the title box; the
// logo box on the Send screen and the document's logo are one.
void TfrmMain::FollowDocument()
{
    // Each change of the document's path rewrites the caption, which also refreshes the changed
    // mark.
    connect(&document_, &Document::pathChanged, this, &TfrmMain::SetCaption);
    // Unsaved changes show in the caption, the desktop's way.
    connect(&document_, &Document::changedShown, this, &TfrmMain::ShowChangedMark);
    connect(files_.get(), &FileCommands::saved, this, &TfrmMain::ShowSaved);
    connect(&document_, &Document::titleChanged, this, &TfrmMain::ShowTitle);
    // The keyboard moves between the page column and the panels.
    connect(canvas_.get(), &BuildCanvas::enterPanelRequested, panels_.get(), &BlockPanels::FocusSelectedBlock);
    connect(panels_.get(), &BlockPanels::backToPageRequested, canvas_.get(), &BuildCanvas::FocusPageColumn);
    // After each state change the keys move to the screen now shown.
    connect(this, &TfrmMain::workStateChanged, this, &TfrmMain::FocusScreen);
}

// The screen shown takes the keys unless they are on it already, so that they never stay on a
// hidden screen or fall to the toolbar: on the Build screen they start in the toolbox, on the
// others in the screen's first control.
void TfrmMain::FocusScreen(WorkState state)
{
    // Published has no panel of its own and keeps the Send panel, so its index 4 maps to pnlSend
    // as well.
    QWidget* const screens[] = {ui_->pnlChoose, ui_->pnlBuild, ui_->pnlView, ui_->pnlSend, ui_->pnlSend};
    QWidget* screen = screens[ToolbarIndex(state)];
    const QWidget* focused = QApplication::focusWidget();
    // Keys that are already on a visible control of the screen stay where they are.
    if (focused && screen->isAncestorOf(focused) && focused->isVisibleTo(screen))
        return;
    if (state == WorkState::Build) {
        canvas_->ToolKeys()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Walks the focus chain from the screen until it comes back round or ends, and takes the first
    // visible, enabled control inside the screen that accepts Tab; with none, the focus does not
    // move.
    for (QWidget* next = screen->nextInFocusChain(); next && next != screen; next = next->nextInFocusChain())
        if (screen->isAncestorOf(next) && next->isVisibleTo(screen) && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
}

// Names for a screen reader of the window's controls that show no text of their own.
void TfrmMain::NameControls()
{
    // Pairs of object name and accessible name; a control that is not found is skipped, and a name
    // set already, as by the form file, is kept.
    const std::pair<const char*, const char*> names[] = {
        {"txtTitle", "Page title"},
        {"txtPageLanguage", "Language of the page"},
        {"lstStyles", "Styles"},
        {"memHTML", "HTML text of the page"},
        {"ctlHTML", "Preview of the page"},
        {"pagePreview", "Preview"},
        {"lvTemplates", "Templates and saved pages"},
        {"cmbServers", "Server"},
        {"spdEditWWW", "Edit the server"},
        {"lstFiles", "Files to upload"},
        {"sbGetPro", "Vantor Professional"},
        {"spdImgFile", "Choose a picture"},
    };
    for (auto [objectName, name] : names)
        if (auto* control = findChild<QWidget*>(QString::fromLatin1(objectName)); control && control->accessibleName().isEmpty())
            control->setAccessibleName(QString::fromLatin1(name));
    if (auto* title = findChild<QWidget*>("txtTitle"))
        title->setAccessibleDescription(QStringLiteral("The title a browser shows for the page."));
    // The memo only names the shredder's pictures; nobody types in it.
    if (auto* buzzsaw = findChild<QWidget*>("memBuzzsaw"))
        buzzsaw->setFocusPolicy(Qt::NoFocus);
}

// The toolbar is one picture; for the keyboard five focusable buttons lie over its places. The
// mouse passes through them to the picture, whose own rule (x up to 480, x div 140) decides
// clicks as before. Tab and the arrow keys move between them, Enter or Space press them, and
// Alt+1 to Alt+5 press them from anywhere in the window.
void TfrmMain::CreateToolbarKeys()
{
    // The names follow WorkState order, so key i leads to state i.
    static const char* const kNames[] = {"Choose", "Build", "View", "Send", "Published"};
    for (int i = 0; i < kToolbarKeys; ++i) {
        auto* key = new QPushButton(ui_->picToolbar);
        key->setObjectName(QStringLiteral("spbToolbar%1").arg(i + 1));
        key->setAccessibleName(QString::fromLatin1(kNames[i]));
        key->setToolTip(QStringLiteral("%1 (Alt+%2)").arg(QString::fromLatin1(kNames[i])).arg(i + 1));
        key->setFocusPolicy(Qt::StrongFocus);
        // Clicks pass through the key to the picture, whose event filter decides them by x.
        key->setAttribute(Qt::WA_TransparentForMouseEvents);
        key->setFlat(true);
        key->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"
                                          "QPushButton:focus { border: 2px dotted black; }"));
        const int left = i * kToolbarButtonPitch;
        // For the fifth key, left is 4 × 140 = 560 and the width is 631 − 560 = 71, so it reaches
        // the window's right edge.
        const int width = i == kToolbarKeys - 1 ? 631 - left : kToolbarButtonPitch;
        key->setGeometry(left, 0, width, kToolbarHeight);
        // The filter sends arrows and Enter to ToolbarKeyEvent; Space is left to the button, which
        // then emits clicked.
        key->installEventFilter(this);
        connect(key, &QPushButton::clicked, this, [this, i] { ToolbarKeyPressed(i); });
        // Key_1 + i gives Alt+1 for the Choose key and Alt+5 for the Published key.
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | (Qt::Key_1 + i)), this);
        connect(shortcut, &QShortcut::activated, this, [this, i] { ToolbarKeyPressed(i); });
        toolbarKeys_[static_cast<std::size_t>(i)] = key;
    }
}

// Keys, shortcuts and key clicks all arrive here; the busy flag drops them while a switch is
// running.
void TfrmMain::ToolbarKeyPressed(int index)
{
    if (toolbarBusy_)
        return;
    // Published is reached by an upload, not by the toolbar: its place answers only there.
    const auto target = static_cast<WorkState>(index);
    if (target == WorkState::Published && workState_ != WorkState::Published)
        return;
    ShowRedPill(target);
}

// Returns true only for a key press it used on one of the toolbar keys, so every other event goes
// on to the rest of the filter.
bool TfrmMain::ToolbarKeyEvent(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto found = std::find(toolbarKeys_.begin(), toolbarKeys_.end(), watched);
    if (found == toolbarKeys_.end())
        return false;
    const int index = static_cast<int>(found - toolbarKeys_.begin());
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
        // Left wraps round: from index 0 it goes to (0 + 5 − 1) % 5 = 4 when there are five keys.
        toolbarKeys_[static_cast<std::size_t>((index + kToolbarKeys - 1) % kToolbarKeys)]->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Right:
        toolbarKeys_[static_cast<std::size_t>((index + 1) % kToolbarKeys)]->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ToolbarKeyPressed(index);
        return true;
    default:
        return false;
    }
}

void TfrmMain::ConnectHandlers()
{
    CreateToolbarKeys();
    // The picture's mouse releases come to eventFilter, which turns x into a state.
    ui_->picToolbar->installEventFilter(this);
    ui_->imgLogo->installEventFilter(this);
    connect(ui_->sbGetPro, &QToolButton::clicked, this, [this] { SbGetProClick(ui_->sbGetPro, *execFile_); });
    // The user's title goes into the page and its HTML text, and is a step of its own.
    connect(ui_->txtTitle, &QLineEdit::textChanged, this, [this](const QString& text) {
        // ShowTitle sets the flag while it writes the box, so the program's own change is not
        // taken as the user's edit.
        if (titleFromProgram_)
            return;
        view_->TitleChanged(FromDisplayText(text));
        // While a page is loading, the title change is not recorded as a step in the history.
        if (!document_.ThePage().LoadingPage)
            document_.History().TitleEdited();
    });
    // The picture button is looked up by name and only wired up when it exists.
    if (auto* spdImgFile = findChild<QToolButton*>("spdImgFile"))
        connect(spdImgFile, &QToolButton::clicked, this, [this] { spdImgFileClick(); });
    connect(ui_->mnuNew, &QAction::triggered, this, [this] { files_->New(); });
    connect(ui_->mnuOpen, &QAction::triggered, this, [this] { files_->Open(); });
    connect(ui_->mnuSave, &QAction::triggered, this, [this] { files_->FileSave(); });
    connect(ui_->mnuSaveAs, &QAction::triggered, this, [this] { files_->SaveAs(); });
    connect(ui_->mnuMakeTemplate, &QAction::triggered, this, [this] { files_->MakeTemplate(); });
    connect(ui_->mnuExternalPreview, &QAction::triggered, this, [this] { view_->ExternalPreview(*execFile_); });
    connect(ui_->mnuSounds, &QAction::triggered, this, [this] { mnuSoundsClick(); });
    connect(ui_->mnuKeepPictures, &QAction::triggered, this, [this] { mnuKeepPicturesClick(); });
    // close runs closeEvent, so Exit asks to save like any other close.
    connect(ui_->mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(ui_->mnuAbout, &QAction::triggered, this, [this] { ShowAbout(this); });
}

// ---- Work states ---------------------------------------------------------------------------

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The toolbar keys come first; any event they do not use goes on to the mouse checks.
    if (ToolbarKeyEvent(watched, event))
        return true;
    if (watched == ui_->picToolbar && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = mouse->position().toPoint().x();
        // x from 0 to 480 gives x / 140 from 0 to 3, so x 300 gives 2, View, and x 480 gives 3,
        // Send; the mouse never reaches Published.
        if (mouse->button() == Qt::LeftButton && x >= 0 && x <= kToolbarLastX && !toolbarBusy_)
            ShowRedPill(static_cast<WorkState>(x / kToolbarButtonPitch));
        // Every mouse release on the picture is used up, even one that switches nothing.
        return true;
    }
    if (watched == ui_->imgLogo && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A left click on the logo is handled here and goes no further.
        ImgLogoClick(*execFile_);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::ShowRedPill(WorkState target)
{
    // Values outside the five states are ignored, which also covers any index cast from the
    // toolbar.
    if (target < WorkState::Choose || target > WorkState::Published)
        return;
    // Leaving Choose first loads the selected template or page, unless a page is loading already;
    // a failed load keeps the Choose screen.
    if (workState_ == WorkState::Choose && !document_.ThePage().LoadingPage && !choose_->LoadSelectedEntry())
        return;
    // Send needs the document saved first; a cancelled or failed save keeps the current screen.
    if (target == WorkState::Send && !files_->SaveDocument())
        return;
    // Going to Build may throw away hand edits of the HTML text, so the user confirms it first.
    if (target == WorkState::Build && !ConfirmDropHtmlEdits(document_, *dialogs_))
        return;

    // The checks above come before the guard, so a refused switch leaves the toolbar and the
    // screens untouched.
    StateChangeGuard guard(*this);
    ui_->picRedPill->hide();
    WalkTheMascot(target);
    // Updates stay frozen from here until LockWindow(nullptr) or the guard's destructor, so the
    // screen change is drawn in one go.
    LockWindow(this);
    // Puts back the bare toolbar picture after the mascot's frames.
    ui_->picToolbar->setPixmap(ResourceBitmap(ProEditorPresent() ? "PX4Toolbar" : "Toolbar"));
    DrawRedPill(target);

    // With the pro editor, Send exports the page to it and goes back to Choose, with a wait cursor
    // shown during the nested switch.
    if (handOff_ && target == WorkState::Send) {
        handOff_->Export();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ShowRedPill(WorkState::Choose);
        QGuiApplication::restoreOverrideCursor();
        return;
    }

    // The highlight is raised over the toolbar picture before it is shown.
    ui_->picRedPill->raise();
    ui_->picRedPill->show();
    ChangeState(target);
    LockWindow(nullptr);
}

void TfrmMain::DrawRedPill(WorkState target)
{
    const RedPill& pill = kRedPills[ToolbarIndex(target)];
    const QPixmap picture = ResourceBitmap(ProEditorPresent() ? pill.proBitmap : pill.bitmap);
    ui_->picRedPill->setPixmap(picture);
    // The height is the picture's own, in device-independent pixels, or the toolbar height when
    // the picture cannot be loaded.
    ui_->picRedPill->setGeometry(pill.left, 0, pill.width,
                                 picture.isNull() ? kToolbarHeight : qRound(picture.deviceIndependentSize().height()));
}

void TfrmMain::WalkTheMascot(WorkState target)
{
    const QImage background = ResourceImage(ProEditorPresent() ? "PX4Toolbar" : "Toolbar");
    const QImage right = ResourceImage("WindyMascot");
    const QImage left = ResourceImage("WindyMascotB");
    // Walk gets the target place and three callbacks: one draws a frame of the mascot over the
    // toolbar, one waits one timer tick, and one plays a named sound.
    mascot_.Walk(
        ToolbarIndex(target),
        [&](const MascotStep& step) {
            const QImage frame = MascotFrame(background, step.facingRight ? right : left,
                                             QPoint(step.x, MascotWalk::kSpriteTop), MascotDrawing::Transparent);
            ui_->picToolbar->setPixmap(QPixmap::fromImage(frame));
            // repaint draws the frame at once instead of scheduling it, so each step of the walk
            // is seen.
            ui_->picToolbar->repaint();
        },
        [this] { WaitForTick(*timTopMascot_); },
        [](const QString& name) { PlayWave(name); });
}

void TfrmMain::ChangeState(WorkState state)
{
    // The state being left decides how the View screen fills its text.
    const WorkState previous = workState_;
    // A full-screen preview is ended before any other screen is shown.
    if (preview_->FullScreen())
        preview_->ShowNormalSize();
    // These resets run for every state; the cases below turn on again what their screen needs.
    ui_->imgView->setPixmap(ResourceBitmap("Max_Dis"));
    ui_->imgView->setToolTip(QString());
    timFlashPage_->stop();
    ui_->mnuExternalPreview->setEnabled(true);
    ui_->imgYourPage->hide();

    QWidget* const screens[] = {ui_->pnlChoose, ui_->pnlBuild, ui_->pnlView, ui_->pnlSend};
    // Hides every screen but the one shown, then raises that one over the rest.
    auto showScreen = [&](QWidget* shown) {
        for (QWidget* screen : screens)
            if (screen != shown)
                screen->hide();
        shown->show();
        shown->raise();
    };

    switch (state) {
    case WorkState::Choose:
        ui_->mnuExternalPreview->setEnabled(false);
        ui_->imgFrontMascot->show();
        ui_->imgPreView->hide();
        choose_->GetTemplates();
        showScreen(ui_->pnlChoose);
        // The Choose and Build screens clear the HTML text.
        SetHTMLText("");
        break;
    case WorkState::Build:
        showScreen(ui_->pnlBuild);
        ui_->imgShredderBack->raise();
        ui_->imgShredder->raise();
        SetHTMLText("");
        break;
    case WorkState::View:
        ui_->imgView->setPixmap(ResourceBitmap("Max_Up"));
        ui_->imgView->setToolTip(imgViewHint_);
        ui_->pnlBuild->hide();
        ui_->pnlChoose->hide();
        // Coming back from Send or Published keeps the text that is there; from any other state
        // the page is built anew.
        if (previous == WorkState::Send || previous == WorkState::Published)
            view_->ShowLines();
        else
            view_->ShowPageAnew();
        ui_->pnlSend->hide();
        ui_->pagePreview->setCurrentWidget(ui_->tabWebView);
        showScreen(ui_->pnlView);
        break;
    case WorkState::Send: {
        const std::string html = HTMLText();
        // An empty text, or one that is only "<BODY>", counts as no page yet: it is built again
        // and written to the page's HTML file before the Send screen shows.
        if (html.empty() || html == "<BODY>") {
            view_->ShowPageAnew();
            WritePageHTMLFile();
        }
        showScreen(ui_->pnlSend);
        ui_->imgUpload->show();
        ui_->imgUpload->raise();
        send_->Enter();
        timFlashPage_->start();
        break;
    }
    // Published changes no screen; only the state and the signal below follow.
    case WorkState::Published:
        break;
    }

    ShowTitle(document_.ThePage().PageTitle);
    // The state is stored before the signal, so FocusScreen and other listeners see the new state.
    workState_ = state;
    emit workStateChanged(state);
}

// The chosen Styles entry's BODY tag and background (none for "[None]"), the logo box and the
// folders.
HtmlOptions TfrmMain::PageHtmlOptions() const
{
    HtmlOptions options = WithPageSettings({});
    // Row 0 is "[None]" and row n uses styles_[n − 1], so row 2 takes styles_[1]; no selection
    // (−1) or a row beyond the list gives no style.
    const int style = ui_->lstStyles->currentRow();
    if (style > 0 && style <= static_cast<int>(styles_.size())) {
        const TStyleChunk& chosen = styles_[static_cast<std::size_t>(style - 1)];
        options.StyleBodyTag = BuildBodyWithStyle(chosen);
        options.StyleBackground = chosen.BackImage;
    }
    options.Logo = document_.Logo();
    options.ProgramFolder = programFolder_;
    options.HtmlFolder = htmlFolder_;
    return options;
}

std::string TfrmMain::GeneratePageHTML()
{
    return BuildPageHTML(document_.ThePage(), PageHtmlOptions());
}

void TfrmMain::WritePageHTMLFile()
{
    // The HTML file is named after the document's path, and the text is written atomically.
    const std::string file = files_->HtmlFileOf(document_.Path());
    if (const FileResult written = WriteFileAtomically(file, HTMLText()); !written)
        ReportWriteFailure(*dialogs_, file, written.error());
}

bool TfrmMain::SaveAs()
{
    // closeEvent keeps the window open when this returns false.
    return files_->FileSaveAs();
}

void TfrmMain::LockWindow(QWidget* window)
{
    // A non-null widget has its updates frozen; null turns updates back on for this window only.
    if (window)
        window->setUpdatesEnabled(false);
    else
        setUpdatesEnabled(true);
}

// ---- What the screens ask of the window ----------------------------------------------------

void TfrmMain::RefreshUploadList()
{
    send_->RefreshUploadList();
}

std::string TfrmMain::WithSelectedStyle(const std::string& html)
{
    return view_->WithSelectedStyle(html);
}

// ---- Texts ---------------------------------------------------------------------------------

void TfrmMain::SetHTMLText(const std::string& html)
{
    view_->SetHTMLText(html);
}

std::string TfrmMain::HTMLText() const
{
    return view_->HTMLText();
}

void TfrmMain::SetCaption(const std::string& documentPath)
{
    // An empty path shows the untitled text from the string table; otherwise only the file name is
    // shown, without its folder.
    const QString name = documentPath.empty() ? ToDisplayText(LoadStr(kUntitled))
                                              : ToDisplayText(ExtractFileName(documentPath));
    // Qt shows the desktop's changed mark in place of "[*]" when the window is marked modified and
    // hides it otherwise.
    setWindowTitle(appTitle_ + " - " + name + "[*]");
    ShowChangedMark();
}

void TfrmMain::ShowChangedMark()
{
    setWindowModified(document_.Changed());
}

// A save is confirmed in the bottom strip for a few seconds, left of the logo.
void TfrmMain::ShowSaved(const std::string& path)
{
    QLabel* note = ui_->lblSaved;
    // The note starts 8 pixels right of the Get Pro button when that button shows, else 8 pixels
    // from the left, and ends 6 pixels before the logo.
    const int left = ui_->sbGetPro->isVisible() ? ui_->sbGetPro->geometry().right() + 8 : 8;
    note->setGeometry(left, note->y(), ui_->imgLogo->x() - 6 - left, note->height());
    const QString text = QStringLiteral("Saved as %1").arg(ToDisplayText(ExtractFileName(path)));
    // Eliding in the middle keeps the start and the extension of a long name; the tooltip holds
    // the full text.
    note->setText(note->fontMetrics().elidedText(text, Qt::ElideMiddle, note->width()));
    note->setToolTip(text);
    note->show();
    timSaved_->start();
}

// The page's title in the title box, as the program's own change.
void TfrmMain::ShowTitle(const std::string& title)
{
    // The flag makes the title box's change handler skip this write, so it reaches neither the
    // page nor the history.
    titleFromProgram_ = true;
    ui_->txtTitle->setText(ToDisplayText(title));
    titleFromProgram_ = false;
}

void TfrmMain::mnuSoundsClick()
{
    // The setting is stored as "Yes" or "No", after the action has already toggled its tick.
    WriteSetting(kGeneralSection, "PlaySounds", ui_->mnuSounds->isChecked() ? "Yes" : "No");
}

void TfrmMain::mnuKeepPicturesClick()
{
    WriteKeepPictures(ui_->mnuKeepPictures->isChecked());
}

void TfrmMain::spdImgFileClick()
{
    // A cancelled choice returns nothing and leaves the block as it was.
    const std::optional<PickedImage> picked = ChooseImageForBlock(*dialogs_, htmlFolder_);
    if (!picked)
        return;
    // The boxes' change handlers store the values into the block.
    panels_->ShowPictureNote(picked->fileName, picked->note);
    findChild<QLineEdit*>("txtImgFileName")->setText(ToDisplayText(picked->fileName));
    findChild<QLineEdit*>("txtImgHeight")->setText(QString::number(picked->height));
    findChild<QLineEdit*>("txtImgWidth")->setText(QString::number(picked->width));
}


// ---- Opening, showing and closing ----------------------------------------------------------

void TfrmMain::OpenDocument(const std::string& path)
{
    // Opens the path through the Choose screen, the same as picking a saved page there.
    choose_->DoTemplate(path, true);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show opens the document given on the command line; later shows, such as after
    // a restore, do not.
    if (!firstShow_)
        return;
    firstShow_ = false;
    if (!options_.DocumentArgument.empty())
        OpenDocument(options_.DocumentArgument);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // An answer of No closes without saving; Cancel, or Yes with a save that fails, keeps the
    // window open.
    const Answer answer = AskForSave(document_, *dialogs_);
    // A save that does not complete keeps the window open, so that the changes are not lost.
    if (answer == Answer::Cancel || (answer == Answer::Yes && !SaveAs())) {
        event->ignore();
        return;
    }
    // The preview file is only the View screen's copy; there may be none.
    static_cast<void>(RemoveFile(SitePreviewFile()));
    // After a close the recovery keeper drops its data, so the next start has nothing to recover.
    recovery_->Forget();
    event->accept();
}

} // namespace vantor
