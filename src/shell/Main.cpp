#include "shell/Main.h"
#include "core/ProgramLook.h"

#include "document/ChooseScreen.h"
#include "document/FileCommands.h"
#include "document/PageDocument.h"
#include "document/Recovery.h"
#include "images/ImageChoice.h"
#include "images/PMultiImage.h"
#include "model/BlockPanels.h"
#include "model/BuildCanvas.h"
#include "model/Express.h"
#include "model/PageHistory.h"
#include "platform/ExecFile.h"
#include "platform/ProgramService.h"
#include "shell/MascotWalk.h"
#include "shell/fAbout.h"
#include "shell/PaintEmDan.h"
#include "shell/QtUserDialogs.h"
#include "shell/ViewScreen.h"
#include "shell/WebAddress.h"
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
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>


// The pictures live in a static library; naming their initialiser keeps the linker from
// dropping them.
static void InitResources()
{
    Q_INIT_RESOURCE(vantor_resources);
}

namespace vantor {

namespace {

// Texts of the string table used by the window.
constexpr int kUntitled = 33;
constexpr int kSaveChangesQuestion = 103;
constexpr int kMagnifierCaption = 5077;
constexpr int kBrowserFailed = 5079;

constexpr int kToolbarButtonPitch = 140;
constexpr int kToolbarLastX = 480;
constexpr int kToolbarHeight = 95;

struct RedPill {
    const char* bitmap;
    const char* proBitmap;
    int width;
    int left;
};
constexpr RedPill kRedPills[] = {
    {"Toolbutt1", "Toolbutt1", 146, 0},
    {"Toolbutt2", "Toolbutt2", 170, 103},
    {"Toolbutt3", "PX4Toolbutt3", 170, 230},
    {"Toolbutt4", "PX4Toolbutt4", 170, 354},
    {"Toolbutt5", "PX4Toolbutt5", 140, 481},
};

constexpr int ToolbarIndex(WorkState state) { return static_cast<int>(state); }

} // namespace

// Undoes a freeze of screen updates and the busy flag however a state change ends.
class StateChangeGuard {
public:
    explicit StateChangeGuard(TfrmMain& window) : window_(window) { window_.toolbarBusy_ = true; }
    ~StateChangeGuard()
    {
        window_.setUpdatesEnabled(true);
        window_.toolbarBusy_ = false;
    }

private:
    TfrmMain& window_;
};
TfrmMain::TfrmMain(MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::frmMain>()), options_(std::move(options)),
      dialogs_(options_.Dialogs), page_(this)
{
    InitResources();
    ui_->setupUi(this);
    if (!dialogs_) {
        auto real = std::make_shared<QtUserDialogs>(this);
        real->showHelpTopic = [this](int topic) { ShowHelpTopic(topic); };
        dialogs_ = std::move(real);
    }

    // Fixed window: client area 631 x 432 under the menu bar, minimise box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui_->pnlMain->setFixedSize(631, 432);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setPalette(SilverPalette(palette()));
    setAutoFillBackground(true);

    panels_ = std::make_unique<BlockPanels>(page_, ui_->pnlBuild);
    connect(panels_.get(), &BlockPanels::whatsThisRequested, this, &TfrmMain::ShowWhatsThis);
    canvas_ = std::make_unique<BuildCanvas>(page_, static_cast<CanvasHost&>(*this), ui_->pnlToolBox, ui_->ScrollBar1, ui_->lblBuildRight,
                                            ui_->memBuzzsaw);
    connect(canvas_.get(), &BuildCanvas::whatsThisRequested, this, &TfrmMain::ShowWhatsThis);

    timFlashPage_ = new QTimer(this);
    timFlashPage_->setObjectName("timFlashPage");
    timFlashPage_->setInterval(500);
    timTopMascot_ = new QTimer(this);
    timTopMascot_->setObjectName("timTopMascot");
    timTopMascot_->setInterval(25);
    popWhatsThis_ = new QMenu(this);
    popWhatsThis_->setObjectName("popWhatsThis");
    popWhatsThis_->addAction(ui_->mnuWhatsThis);
    popFiles_ = new QMenu(this);
    popFiles_->setObjectName("popFiles");
    popFiles_->addAction(ui_->mnuDelete);
    popFiles_->addAction(ui_->mnuRename);
    popFiles_->addSeparator();
    popFiles_->addAction(ui_->mnuFilesWhatsThis);

    // Folders and settings.
    programFolder_ = vantor::ProgramFolder();
    htmlFolder_ = vantor::HtmlFolder();
    WriteSetting(kGeneralSection, "Path", FromDisplayText(QCoreApplication::applicationFilePath()));
    const QScreen* screen = QGuiApplication::primaryScreen();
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
    execFile_->OnFail = [this](TExecFile&) {
        ShowStringMessage(*dialogs_, MessageIcon::None, kBrowserFailed, Answer::Ok);
    };
    ui_->mnuSounds->setChecked(NormalisePlaySounds());
    ui_->mnuKeepPictures->setChecked(ReadPictureSettings().keepExactly);

    AssignHelpContext();
    StringEmUp();
    PaintEmDan();
    // A preview file left behind by an earlier run is stale; there may be none.
    static_cast<void>(RemoveFile(SitePreviewFile()));
    StyleLoadResult styles = LoadStyles(StylesFile());
    styles_ = std::move(styles.styles);
    // A pipe, a device or a huge file in the style list's place is not read; the user is told.
    if (styles.notRead) dialogs_->Message({MessageIcon::Warning, styles.error, Answer::Ok});
    CreateScreens();
    view_->ShowStyles();
    ConnectHandlers();
    BindWhatsThis();
    CreateHistory();
    CreateRecovery();

    ShowRedPill(WorkState::Choose);
    ui_->sbGetPro->setVisible(ProPromptReached());
    if (HasStr(kMagnifierCaption))
        ui_->lblMag->setText(ToDisplayText(Trim(LoadStr(kMagnifierCaption))) + " Xoom");
    // The web turns behind the caption: a light backing keeps its beads off the words.
    ui_->lblMag->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 215); border-radius: 6px;"));
    for (QWidget* partner : {ui_->imgTucowsPage, ui_->imgYourPage, ui_->imgLSmartPage, ui_->imgTTalkPage})
        partner->hide();
    SetCaption(documentPath_);

    // Another program may end this one through the session bus.
    service_ = new platform::ProgramService(this);
    connect(service_, &platform::ProgramService::quitRequested, this, &TfrmMain::quitRequested);
}

TfrmMain::~TfrmMain()
{
    // The screens and the canvas watch the window's widgets; the unique_ptr members free them
    // before the widgets go. The page must not call back into a window being taken apart.
    page_.SetView(nullptr);
    panels_->SetHistory(nullptr);
    canvas_->SetHistory(nullptr);
    // The history's stack says it is emptied as it goes; nobody in the window listens any more.
    QObject::disconnect(&history_->Stack(), nullptr, this, nullptr);
    QObject::disconnect(&history_->Stack(), nullptr, timRecovery_, nullptr);
}

// ---- Creation ------------------------------------------------------------------------------

void TfrmMain::PaintEmDan()
{
    vantor::PaintEmDan(this, ProEditorPresent());
    for (QWidget* partner : {ui_->imgXoomPage, ui_->imgLSmartPage, ui_->imgTucowsPage, ui_->imgTTalkPage, ui_->imgYourPage})
        partner->setCursor(ScreenCursor(crHandPoint));
    ui_->sbGetPro->setIcon(ResourceBitmap("Glyph_Pro"));
    ui_->spdEditWWW->setIcon(ResourceBitmap("Glyph_EditWWW"));
}

void TfrmMain::CreateScreens()
{
    view_ = std::make_unique<ViewScreen>(*this, *dialogs_,
                                         ViewWidgets{ui_->memHTML, ui_->lstStyles, ui_->btnEditStyle, ui_->pagePreview,
                                                     ui_->tabWebView, ui_->ctlHTML},
                                         styles_, htmlFolder_, StylesFile());
    choose_ = std::make_unique<ChooseScreen>(*this, *dialogs_,
                                             ChooseWidgets{ui_->lvTemplates, ui_->imgPreView, ui_->imgFrontMascot,
                                                           ui_->lblChoosePreview, popFiles_, ui_->mnuDelete,
                                                           ui_->mnuRename, ui_->mnuFilesWhatsThis},
                                             TemplateFolder(), SaveFolder());
    connect(choose_.get(), &ChooseScreen::whatsThisRequested, this, &TfrmMain::ShowWhatsThis);
    files_ = std::make_unique<FileCommands>(*this, *dialogs_, *choose_,
                                            FileFolders{htmlFolder_, SaveFolder(), TemplateFolder()});
    files_->imageDecoder = WebImageDecoder();

    multiImage_ = std::make_unique<TPMultiImage>([this](const std::string& text) { ShowImageError(*dialogs_, text); });
}

// The toolbar is one picture; for the keyboard five focusable buttons lie over its places. The
// mouse passes through them to the picture, whose own rule (x up to 480, x div 140) decides
// clicks as before. Tab and the arrow keys move between them, Enter or Space press them, and
// Alt+1 to Alt+5 press them from anywhere in the window.
void TfrmMain::CreateToolbarKeys()
{
    static const char* const kNames[] = {"Choose", "Build", "View", "Send", "Published"};
    for (int i = 0; i < kToolbarKeys; ++i) {
        auto* key = new QPushButton(ui_->picToolbar);
        key->setObjectName(QStringLiteral("spbToolbar%1").arg(i + 1));
        key->setAccessibleName(QString::fromLatin1(kNames[i]));
        key->setToolTip(QStringLiteral("%1 (Alt+%2)").arg(QString::fromLatin1(kNames[i])).arg(i + 1));
        key->setFocusPolicy(Qt::StrongFocus);
        key->setAttribute(Qt::WA_TransparentForMouseEvents);
        key->setFlat(true);
        key->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"
                                          "QPushButton:focus { border: 2px dotted black; }"));
        const int left = i * kToolbarButtonPitch;
        const int width = i == kToolbarKeys - 1 ? 631 - left : kToolbarButtonPitch;
        key->setGeometry(left, 0, width, kToolbarHeight);
        key->installEventFilter(this);
        connect(key, &QPushButton::clicked, this, [this, i] { ToolbarKeyPressed(i); });
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | (Qt::Key_1 + i)), this);
        connect(shortcut, &QShortcut::activated, this, [this, i] { ToolbarKeyPressed(i); });
        toolbarKeys_[static_cast<std::size_t>(i)] = key;
    }
}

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
    ui_->picToolbar->installEventFilter(this);
    ui_->imgLogo->installEventFilter(this);
    ui_->imgView->installEventFilter(this);
    ui_->pnlMain->installEventFilter(this);
    connect(ui_->sbGetPro, &QToolButton::clicked, this, [this] { SbGetProClick(ui_->sbGetPro, *execFile_); });
    connect(ui_->txtTitle, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!titleFromProgram_)
            view_->TitleChanged(FromDisplayText(text));
    });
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
    connect(ui_->mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(ui_->mnuWhatsThis, &QAction::triggered, this, &TfrmMain::WhatsThisChosen);
    connect(ui_->mnuAbout, &QAction::triggered, this, [this] { ShowAbout(this); });
    connect(ui_->mnuHelpTopics, &QAction::triggered, this, [this] {
        if (PlugIns.ShowHelpContents)
            PlugIns.ShowHelpContents();
    });
}

// ---- Work states ---------------------------------------------------------------------------

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (ToolbarKeyEvent(watched, event))
        return true;
    if (watched == ui_->picToolbar && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = mouse->position().toPoint().x();
        if (mouse->button() == Qt::LeftButton && x >= 0 && x <= kToolbarLastX && !toolbarBusy_)
            ShowRedPill(static_cast<WorkState>(x / kToolbarButtonPitch));
        return true;
    }
    if (watched == ui_->imgLogo && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ImgLogoClick(*execFile_);
        return true;
    }
    if (watched == ui_->imgView) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            return imgViewMouse(static_cast<QMouseEvent*>(event));
        default:
            break;
        }
    }
    if (watched == ui_->pnlMain && event->type() == QEvent::Resize && previewFullScreen_)
        LayOutFullScreenPreview();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::ShowRedPill(WorkState target)
{
    if (target < WorkState::Choose || target > WorkState::Published)
        return;
    if (workState_ == WorkState::Choose && !page_.LoadingPage && !choose_->LoadSelectedEntry())
        return;
    if (target == WorkState::Send && !files_->SaveDocument())
        return;
    if (target == WorkState::Build && !ConfirmDropHtmlEdits(*this, *dialogs_))
        return;

    StateChangeGuard guard(*this);
    ui_->picRedPill->hide();
    WalkTheMascot(target);
    LockWindow(this);
    ui_->picToolbar->setPixmap(ResourceBitmap(ProEditorPresent() ? "PX4Toolbar" : "Toolbar"));
    DrawRedPill(target);

    if (ProEditorPresent() && target == WorkState::Send) {
        if (PlugIns.ExportToProEditor)
            PlugIns.ExportToProEditor();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ShowRedPill(WorkState::Choose);
        QGuiApplication::restoreOverrideCursor();
        return;
    }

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
    ui_->picRedPill->setGeometry(pill.left, 0, pill.width,
                                 picture.isNull() ? kToolbarHeight : qRound(picture.deviceIndependentSize().height()));
}

void TfrmMain::WalkTheMascot(WorkState target)
{
    const QImage background = ResourceImage(ProEditorPresent() ? "PX4Toolbar" : "Toolbar");
    const QImage right = ResourceImage("WindyMascot");
    const QImage left = ResourceImage("WindyMascotB");
    mascot_.Walk(
        ToolbarIndex(target),
        [&](const MascotStep& step) {
            const QImage frame = MascotFrame(background, step.facingRight ? right : left,
                                             QPoint(step.x, MascotWalk::kSpriteTop), MascotDrawing::Transparent);
            ui_->picToolbar->setPixmap(QPixmap::fromImage(frame));
            ui_->picToolbar->repaint();
        },
        [this] { WaitForTick(*timTopMascot_); },
        [this](const QString& name) { PlayWave(FromDisplayText(name)); });
}

void TfrmMain::ChangeState(WorkState state)
{
    const WorkState previous = workState_;
    if (previewFullScreen_)
        ShowPreviewNormalSize();
    ui_->imgView->setPixmap(ResourceBitmap("Max_Dis"));
    ui_->imgView->setToolTip(QString());
    timFlashPage_->stop();
    ui_->mnuExternalPreview->setEnabled(true);
    ui_->imgYourPage->hide();

    QWidget* const screens[] = {ui_->pnlChoose, ui_->pnlBuild, ui_->pnlView, ui_->pnlSend};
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
        SetHTMLText("");
        break;
    case WorkState::Build:
        if (documentPath_.empty())
            SetCaption("");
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
        if (previous == WorkState::Send || previous == WorkState::Published) {
            view_->ShowLines();
        } else {
            SetHTMLText(GeneratePageHTML());
            htmlEdited_ = false;
            view_->ShowRover();
        }
        ui_->pnlSend->hide();
        ui_->pagePreview->setCurrentWidget(ui_->tabWebView);
        showScreen(ui_->pnlView);
        break;
    case WorkState::Send: {
        const std::string html = HTMLText();
        if (html.empty() || html == "<BODY>") {
            SetHTMLText(GeneratePageHTML());
            view_->ShowRover();
            WritePageHTMLFile();
        }
        showScreen(ui_->pnlSend);
        ui_->imgUpload->show();
        ui_->imgUpload->raise();
        if (PlugIns.EnterSendScreen)
            PlugIns.EnterSendScreen();
        timFlashPage_->start();
        break;
    }
    case WorkState::Published:
        break;
    }

    titleFromProgram_ = true;
    ui_->txtTitle->setText(ToDisplayText(page_.PageTitle));
    titleFromProgram_ = false;
    workState_ = state;
    emit workStateChanged(state);
}

const TStyleChunk* TfrmMain::SelectedStyle() const
{
    const int style = ui_->lstStyles->currentRow();
    if (style > 0 && style <= static_cast<int>(styles_.size()))
        return &styles_[static_cast<std::size_t>(style - 1)];
    return nullptr;
}

std::string TfrmMain::GeneratePageHTML()
{
    HtmlOptions options;
    if (const TStyleChunk* chosen = SelectedStyle()) {
        options.StyleBodyTag = BuildBodyWithStyle(*chosen);
        options.StyleBackground = chosen->BackImage;
    }
    options.Logo = ui_->chkLogo->isChecked();
    options.ProgramFolder = programFolder_;
    options.HtmlFolder = htmlFolder_;
    return BuildPageHTML(page_, options);
}

std::string TfrmMain::GenerateEditorHTML(const std::string& editorFolder)
{
    HtmlOptions options;
    if (const TStyleChunk* chosen = SelectedStyle()) {
        options.StyleBodyTag = BuildBodyWithStyle(*chosen);
        options.StyleBackground = chosen->BackImage;
    }
    options.ForEditor = true;
    options.CopyFiles = true;
    options.Logo = ui_->chkLogo->isChecked();
    options.ProgramFolder = programFolder_;
    options.HtmlFolder = htmlFolder_;
    options.EditorFolder = editorFolder;
    return BuildPageHTML(page_, options);
}

std::string TfrmMain::SelectedStyleBackground() const
{
    const TStyleChunk* chosen = SelectedStyle();
    return chosen ? chosen->BackImage : std::string();
}

std::string TfrmMain::PageHTMLFile() const
{
    return JoinPath(htmlFolder_, StripExtension(ExtractFileName(documentPath_)) + ".html");
}

void TfrmMain::WritePageHTMLFile()
{
    const std::string file = PageHTMLFile();
    if (const FileResult written = WriteFileAtomically(file, HTMLText()); !written)
        ReportWriteFailure(*dialogs_, file, written.error());
}

Answer TfrmMain::AskForSave()
{
    if (!page_.PageChanged)
        return Answer::No;
    return ShowStringMessage(*dialogs_, MessageIcon::Question, kSaveChangesQuestion,
                             Answer::Yes | Answer::No | Answer::Cancel);
}

bool TfrmMain::SaveAs()
{
    return files_->FileSaveAs();
}

void TfrmMain::LockWindow(QWidget* window)
{
    if (window)
        window->setUpdatesEnabled(false);
    else
        setUpdatesEnabled(true);
}

// ---- What the screens ask of the window ----------------------------------------------------

void TfrmMain::SetLogoChecked(bool checked)
{
    ui_->chkLogo->setChecked(checked);
}

void TfrmMain::LoadChunk(int index)
{
    canvas_->Run([index](BuildCanvasRules& rules) { rules.LoadChunk(index); });
}

void TfrmMain::HighLightBlock(int row)
{
    canvas_->Run([row](BuildCanvasRules& rules) { rules.HighLightBlock(row); });
}

void TfrmMain::SetPanelsNoFocus(bool noFocus)
{
    panels_->NoFocus = noFocus;
}

void TfrmMain::RefreshUploadList()
{
    if (PlugIns.RefreshUploadList)
        PlugIns.RefreshUploadList();
}

void TfrmMain::ShowHelpTopic(int topic)
{
    if (PlugIns.ShowHelpTopic)
        PlugIns.ShowHelpTopic(topic);
}

std::string TfrmMain::WithSelectedStyle(const std::string& html)
{
    return view_->WithSelectedStyle(html);
}

std::string TfrmMain::SelectedStyleText()
{
    return view_->SelectedStyleText();
}

void TfrmMain::SelectFirstStyle()
{
    view_->SelectFirstStyle();
}

void TfrmMain::SelectStyleByName(const std::string& name)
{
    view_->SelectStyleByName(name);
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
    const QString name = documentPath.empty() ? ToDisplayText(LoadStr(kUntitled))
                                              : ToDisplayText(ExtractFileName(documentPath));
    setWindowTitle(appTitle_ + " - " + name);
}

void TfrmMain::mnuSoundsClick()
{
    WriteSetting(kGeneralSection, "PlaySounds", ui_->mnuSounds->isChecked() ? "Yes" : "No");
}

void TfrmMain::mnuKeepPicturesClick()
{
    WriteKeepPictures(ui_->mnuKeepPictures->isChecked());
}

void TfrmMain::spdImgFileClick()
{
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
    choose_->DoTemplate(path, true);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!firstShow_)
        return;
    firstShow_ = false;
    if (!options_.DocumentArgument.empty())
        OpenDocument(options_.DocumentArgument);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    const Answer answer = AskForSave();
    // A save that does not complete keeps the window open, so that the changes are not lost.
    if (answer == Answer::Cancel || (answer == Answer::Yes && !SaveAs())) {
        event->ignore();
        return;
    }
    // The preview file is only the View screen's copy; there may be none.
    static_cast<void>(RemoveFile(SitePreviewFile()));
    ForgetRecoveryCopy();
    event->accept();
}

// ---- The page's calls out to the screen ----------------------------------------------------

void TfrmMain::EmptyPageColumn()
{
    if (canvas_)
        canvas_->Run([](BuildCanvasRules& rules) { rules.EmptyPageColumn(); });
}

void TfrmMain::HidePageScrollBar()
{
    if (canvas_)
        canvas_->Run([](BuildCanvasRules& rules) { rules.HidePageScrollBar(); });
}

void TfrmMain::ShowBlankPanel()
{
    if (panels_)
        panels_->ShowPanel(kNoBlockKind);
}

void TfrmMain::ShowBlockPanel(int index)
{
    if (panels_)
        panels_->ShowBlockInPanel(index);
}

void TfrmMain::PlayWave(std::string_view name)
{
    vantor::PlayWave(ToDisplayText(name));
}

} // namespace vantor
