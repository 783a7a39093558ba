#include "shell/Main.h"

#include "document/PageDocument.h"
#include "images/ImageChoice.h"
#include "images/ImageLibrary.h"
#include "images/PMultiImage.h"
#include "model/Express.h"
#include "shell/BuildCanvas.h"
#include "shell/ChooseScreen.h"
#include "shell/ExecFile.h"
#include "shell/FileCommands.h"
#include "shell/Folders.h"
#include "shell/MascotWalk.h"
#include "shell/PaintEmDan.h"
#include "shell/Panels.h"
#include "shell/Pictures.h"
#include "shell/Sounds/PlayWave.h"
#include "shell/StringTable.h"
#include "shell/ScreenHost.h"
#include "shell/TextCodec.h"
#include "shell/Utils.h"
#include "shell/ViewScreen.h"
#include "shell/WebAddress.h"
#include "shell/uRegistry.h"
#include "viewer/Htmlview.h"

#include "ui_frmMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#ifdef VANTOR_HAVE_DBUS
#include <QDBusConnection>
#endif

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
constexpr int kLoseHtmlEdits = 102;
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

// Undoes a freeze of screen updates and the busy flag however a state change ends.
class StateChangeGuard {
public:
    StateChangeGuard(TfrmMain& window) : window_(window) {}
    ~StateChangeGuard()
    {
        window_.setUpdatesEnabled(true);
        window_.ToolbarBusy = false;
    }

private:
    TfrmMain& window_;
};

} // namespace

// What the Choose screen, the file commands and the View screen ask of the window.
class MainScreenHost : public ScreenHost {
public:
    MainScreenHost(TfrmMain& window, Page& page, TBuildCanvas& canvas, TBlockPanels& panels, QCheckBox* logo)
        : w_(window), page_(page), canvas_(canvas), panels_(panels), logo_(logo) {}
    Page& ThePage() override { return page_; }
    int WorkState() const override { return w_.WorkState; }
    std::string DocumentPath() const override { return w_.DocumentPath; }
    void SetDocumentPath(const std::string& path) override { w_.DocumentPath = path; }
    void SetCaption(const std::string& documentPath) override { w_.SetCaption(documentPath); }
    void SetLogoChecked(bool checked) override { logo_->setChecked(checked); }
    QMessageBox::StandardButton AskForSave() override { return w_.AskForSave(); }
    void ShowRedPill(int target) override { w_.ShowRedPill(target); }
    void LoadChunk(int index) override
    {
        canvas_.Run([index](BuildCanvasRules& rules) { rules.LoadChunk(index); });
    }
    void HighLightBlock(int row) override
    {
        canvas_.Run([row](BuildCanvasRules& rules) { rules.HighLightBlock(row); });
    }
    void SetPanelsNoFocus(bool noFocus) override { panels_.NoFocus = noFocus; }
    void ShowBlankPanel() override { panels_.ShowPanel(kNoBlockKind); }
    std::string GeneratePageHTML() override { return w_.GeneratePageHTML(); }
    void RefreshUploadList() override
    {
        if (w_.Hooks.RefreshUploadList)
            w_.Hooks.RefreshUploadList();
    }
    bool HtmlEdited() const override { return w_.HtmlEdited; }
    void SetHtmlEdited(bool edited) override { w_.HtmlEdited = edited; }
    void ShowHelpTopic(int topic) override
    {
        if (w_.Hooks.ShowHelpTopic)
            w_.Hooks.ShowHelpTopic(topic);
    }

private:
    TfrmMain& w_;
    Page& page_;
    TBuildCanvas& canvas_;
    TBlockPanels& panels_;
    QCheckBox* logo_;
};

TfrmMain::TfrmMain(TVantorReg& reg, MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::frmMain>()), reg_(reg), options_(std::move(options)), page_(this)
{
    InitResources();
    ui_->setupUi(this);
    ProEditorPresent = options_.ProEditorPresent;

    // Fixed window: client area 631 x 432 under the menu bar, minimise box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui_->pnlMain->setFixedSize(631, 432);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(silver);
    setAutoFillBackground(true);

    panels_ = new TBlockPanels(page_, ui_->pnlBuild);
    panels_->WhatsThis = [this](int context, QPoint at) { ShowWhatsThis(context, at); };
    canvas_ = new TBuildCanvas(page_, *this, ui_->pnlToolBox, ui_->ScrollBar1, ui_->lblBuildRight, ui_->memBuzzsaw);
    canvas_->WhatsThis = [this](int context, QPoint at) { ShowWhatsThis(context, at); };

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
    PlaySound = [](std::string_view name) { vantor::PlayWave(ToDisplayText(name)); };
    MessageBox = [this](QMessageBox::Icon icon, int id, QMessageBox::StandardButtons buttons) {
        return ShowMessage(icon, id, buttons);
    };

    // Folders and settings.
    ProgramFolder = vantor::ProgramFolder();
    HtmlFolder = vantor::HtmlFolder();
    WriteSetting(reg_, kGeneralSection, "Path", FromDisplayText(QCoreApplication::applicationFilePath()));
    const QScreen* screen = QGuiApplication::primaryScreen();
    LowColourDisplay = screen && screen->depth() <= 8;
    ui_->ctlHTML->SetPaletteMode(LowColourDisplay);
    ui_->ctlHTML->SetDefBackground(Qt::white);
    ui_->ctlHTML->SetBorderStyle(THTMLViewer::bsSingle);
    ui_->ctlHTML->SetScrollBars(THTMLViewer::ssBoth);
    ui_->ctlHTML->SetHistoryMaxCount(0);
    ui_->ctlHTML->SetViewImages(true);
    ExecFile = new TExecFile(this);
    ExecFile->setObjectName("ExecFile");
    ExecFile->Associate = true;
    ExecFile->Wait = false;
    ExecFile->OnFail = [this](TExecFile&) { MessageBox(QMessageBox::NoIcon, kBrowserFailed, QMessageBox::Ok); };
    ui_->mnuSounds->setChecked(NormalisePlaySounds(reg_));

    StringEmUp();
    PaintEmDan();
    std::remove(SitePreviewFile().c_str());
    Styles = LoadStyles(StylesFile()).styles;
    CreateScreens();
    view_->ShowStyles();
    ConnectHandlers();

    ShowRedPill(Choose);
    ui_->sbGetPro->setVisible(ProPromptReached(reg_));
    if (HasStr(kMagnifierCaption))
        ui_->lblMag->setText(ToDisplayText(LoadStr(kMagnifierCaption)) + " Xoom");
    for (QWidget* partner : {ui_->imgTucowsPage, ui_->imgYourPage, ui_->imgLSmartPage, ui_->imgTTalkPage})
        partner->hide();
    SetCaption(DocumentPath);

    QuitNow = [] { QCoreApplication::exit(0); };
#ifdef VANTOR_HAVE_DBUS
    // Another program may end this one through the session bus; a second copy of the program
    // finds the name taken and goes on without it.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.registerService(QStringLiteral("Vantor.Express")))
        bus.registerObject(QStringLiteral("/"), this, QDBusConnection::ExportAllSlots);
#endif
}

TfrmMain::~TfrmMain()
{
    // The screens and the canvas watch the window's widgets: they go before the widgets do.
    page_.SetView(nullptr);
    delete files_;
    delete choose_;
    delete view_;
    screenHost_.reset();
    delete canvas_;
    delete panels_;
}

// ---- Creation ------------------------------------------------------------------------------

void TfrmMain::PaintEmDan()
{
    vantor::PaintEmDan(this, ProEditorPresent);
    for (QWidget* partner : {ui_->imgXoomPage, ui_->imgLSmartPage, ui_->imgTucowsPage, ui_->imgTTalkPage, ui_->imgYourPage})
        partner->setCursor(ScreenCursor(crHandPoint));
    ui_->sbGetPro->setIcon(ResourceBitmap("Glyph_Pro"));
    ui_->spdEditWWW->setIcon(ResourceBitmap("Glyph_EditWWW"));
}

void TfrmMain::CreateScreens()
{
    screenHost_ = std::make_unique<MainScreenHost>(*this, page_, *canvas_, *panels_, ui_->chkLogo);
    view_ = new ViewScreen(*screenHost_,
                           ViewWidgets{ui_->memHTML, ui_->lstStyles, ui_->btnEditStyle, ui_->pagePreview,
                                       ui_->tabWebView, ui_->ctlHTML},
                           Styles, HtmlFolder, StylesFile(), this);
    choose_ = new ChooseScreen(*screenHost_, *view_,
                               ChooseWidgets{ui_->lvTemplates, ui_->imgPreView, ui_->imgFrontMascot,
                                             ui_->lblChoosePreview, popFiles_, ui_->mnuDelete, ui_->mnuRename,
                                             ui_->mnuFilesWhatsThis},
                               TemplateFolder(), SaveFolder(), this);
    files_ = new FileCommands(*screenHost_, *view_, *choose_, FileFolders{HtmlFolder, SaveFolder(), TemplateFolder()},
                              this, this);
    files_->messageBox = [this](QMessageBox::Icon icon, int id, QMessageBox::StandardButtons buttons) {
        return MessageBox(icon, id, buttons);
    };
    choose_->saveAs = [this] { return Hooks.SaveAs && Hooks.SaveAs(); };
    choose_->whatsThis = [this](int context, QPoint at) { ShowWhatsThis(context, at); };
    choose_->showHelpPopup = [this](int context) {
        if (Hooks.ShowHelpTopic)
            Hooks.ShowHelpTopic(context);
    };
    files_->imageDecoder = WebImageDecoder();

    Hooks.LoadSelectedChooseEntry = [this] { choose_->LoadSelectedEntry(); };
    Hooks.GetTemplates = [this] { choose_->GetTemplates(); };
    Hooks.SaveAs = [this] { return files_->FileSaveAs(); };
    Hooks.SaveDocument = [this] { return files_->SaveDocument(); };
    Hooks.ShowRover = [this] { view_->ShowRover(); };
    Hooks.ShowLines = [this] { view_->ShowLines(); };

    multiImage_ = std::make_unique<TPMultiImage>([this](const std::string& text) { ShowImageError(this, text); });
    Hooks.ChooseImage = [this] { return ChooseImageForBlock(this, HtmlFolder, *multiImage_); };
}

void TfrmMain::ConnectHandlers()
{
    ui_->picToolbar->installEventFilter(this);
    ui_->imgLogo->installEventFilter(this);
    ui_->imgView->installEventFilter(this);
    ui_->pnlMain->installEventFilter(this);
    connect(ui_->sbGetPro, &QToolButton::clicked, this, [this] { SbGetProClick(ui_->sbGetPro, *ExecFile); });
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
    connect(ui_->mnuExternalPreview, &QAction::triggered, this, [this] { view_->ExternalPreview(*ExecFile); });
    connect(ui_->mnuSounds, &QAction::triggered, this, [this] { mnuSoundsClick(); });
    connect(ui_->mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(ui_->mnuWhatsThis, &QAction::triggered, this, [this] {
        if (Hooks.ShowHelpTopic)
            Hooks.ShowHelpTopic(whatsThisContext_);
    });
}

// ---- Work states ---------------------------------------------------------------------------

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->picToolbar && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = mouse->position().toPoint().x();
        if (mouse->button() == Qt::LeftButton && x >= 0 && x <= kToolbarLastX && !ToolbarBusy)
            ShowRedPill(x / kToolbarButtonPitch);
        return true;
    }
    if (watched == ui_->imgLogo && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ImgLogoClick(*ExecFile);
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

void TfrmMain::ShowRedPill(int target)
{
    if (target < Choose || target > Published)
        return;
    if (WorkState == Choose && !page_.LoadingPage && Hooks.LoadSelectedChooseEntry)
        Hooks.LoadSelectedChooseEntry();
    if (target == Send && !SaveBeforeSend())
        return;
    if (target == Build && HtmlEdited &&
        MessageBox(QMessageBox::Warning, kLoseHtmlEdits, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;

    ToolbarBusy = true;
    StateChangeGuard guard(*this);
    ui_->picRedPill->hide();
    WalkTheMascot(target);
    LockWindow(this);
    ui_->picToolbar->setPixmap(ResourceBitmap(ProEditorPresent ? "PX4Toolbar" : "Toolbar"));
    DrawRedPill(target);

    if (ProEditorPresent && target == Send) {
        if (Hooks.ExportToProEditor)
            Hooks.ExportToProEditor();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ShowRedPill(Choose);
        QGuiApplication::restoreOverrideCursor();
        return;
    }

    ui_->picRedPill->raise();
    ui_->picRedPill->show();
    ChangeState(target);
    LockWindow(nullptr);
}

void TfrmMain::DrawRedPill(int target)
{
    const RedPill& pill = kRedPills[target];
    const QPixmap picture = ResourceBitmap(ProEditorPresent ? pill.proBitmap : pill.bitmap);
    ui_->picRedPill->setPixmap(picture);
    ui_->picRedPill->setGeometry(pill.left, 0, pill.width, picture.isNull() ? kToolbarHeight : picture.height());
}

void TfrmMain::WalkTheMascot(int target)
{
    const QImage background = ResourceImage(ProEditorPresent ? "PX4Toolbar" : "Toolbar");
    const QImage right = ResourceImage("WindyMascot");
    const QImage left = ResourceImage("WindyMascotB");
    mascot_.Walk(
        target,
        [&](const MascotStep& step) {
            const QImage frame = MascotFrame(background, step.facingRight ? right : left,
                                             QPoint(step.x, TMascotWalk::kSpriteTop), MascotDrawing::Transparent);
            ui_->picToolbar->setPixmap(QPixmap::fromImage(frame));
            ui_->picToolbar->repaint();
        },
        [this] { WaitForTick(*timTopMascot_); },
        [this](const QString& name) { PlayWave(FromDisplayText(name)); });
}

bool TfrmMain::SaveBeforeSend()
{
    return Hooks.SaveDocument && Hooks.SaveDocument();
}

void TfrmMain::ChangeState(int state)
{
    const int previous = WorkState;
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
    case Choose:
        ui_->mnuExternalPreview->setEnabled(false);
        ui_->imgFrontMascot->show();
        ui_->imgPreView->hide();
        if (Hooks.GetTemplates)
            Hooks.GetTemplates();
        showScreen(ui_->pnlChoose);
        SetHTMLText("");
        break;
    case Build:
        if (DocumentPath.empty())
            SetCaption("");
        showScreen(ui_->pnlBuild);
        ui_->imgShredderBack->raise();
        ui_->imgShredder->raise();
        SetHTMLText("");
        break;
    case View:
        ui_->imgView->setPixmap(ResourceBitmap("Max_Up"));
        ui_->imgView->setToolTip(imgViewHint_);
        ui_->pnlBuild->hide();
        ui_->pnlChoose->hide();
        if (previous == Send || previous == Published) {
            if (Hooks.ShowLines)
                Hooks.ShowLines();
        } else {
            SetHTMLText(GeneratePageHTML());
            HtmlEdited = false;
            if (Hooks.ShowRover)
                Hooks.ShowRover();
        }
        ui_->pnlSend->hide();
        ui_->pagePreview->setCurrentWidget(ui_->tabWebView);
        showScreen(ui_->pnlView);
        break;
    case Send: {
        const std::string html = HTMLText();
        if (html.empty() || html == "<BODY>") {
            SetHTMLText(GeneratePageHTML());
            if (Hooks.ShowRover)
                Hooks.ShowRover();
            WriteFileAtomically(PageHTMLFile(), HTMLText());
        }
        showScreen(ui_->pnlSend);
        ui_->imgUpload->show();
        ui_->imgUpload->raise();
        if (Hooks.EnterSendScreen)
            Hooks.EnterSendScreen();
        timFlashPage_->start();
        break;
    }
    default:
        break;
    }

    titleFromProgram_ = true;
    ui_->txtTitle->setText(ToDisplayText(page_.PageTitle));
    titleFromProgram_ = false;
    WorkState = state;
}

std::string TfrmMain::GeneratePageHTML()
{
    HtmlOptions options;
    const int style = ui_->lstStyles->currentRow();
    if (style > 0 && style <= static_cast<int>(Styles.size()))
        options.Style = &Styles[static_cast<std::size_t>(style - 1)];
    options.Logo = ui_->chkLogo->isChecked();
    options.ProgramFolder = ProgramFolder;
    options.HtmlFolder = HtmlFolder;
    return BuildPageHTML(page_, options);
}

std::string TfrmMain::PageHTMLFile() const
{
    return JoinPath(HtmlFolder, StripExtension(ExtractFileName(DocumentPath)) + ".html");
}

QMessageBox::StandardButton TfrmMain::AskForSave()
{
    if (!page_.PageChanged)
        return QMessageBox::No;
    return MessageBox(QMessageBox::Question, kSaveChangesQuestion,
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

void TfrmMain::LockWindow(QWidget* window)
{
    if (window)
        window->setUpdatesEnabled(false);
    else
        setUpdatesEnabled(true);
}

void TfrmMain::ShowPanel(int kind)
{
    panels_->ShowPanel(kind);
}

QMessageBox::StandardButton TfrmMain::ShowMessage(QMessageBox::Icon icon, int textId, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, appTitle_, ToDisplayText(LoadStr(textId)), buttons, this);
    return static_cast<QMessageBox::StandardButton>(box.exec());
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
    WriteSetting(reg_, kGeneralSection, "PlaySounds", ui_->mnuSounds->isChecked() ? "Yes" : "No");
}

void TfrmMain::spdImgFileClick()
{
    const std::optional<PickedImage> picked = Hooks.ChooseImage ? Hooks.ChooseImage() : std::nullopt;
    if (!picked)
        return;
    // The boxes' change handlers store the values into the block.
    findChild<QLineEdit*>("txtImgFileName")->setText(ToDisplayText(picked->fileName));
    findChild<QLineEdit*>("txtImgHeight")->setText(QString::number(picked->height));
    findChild<QLineEdit*>("txtImgWidth")->setText(QString::number(picked->width));
}

void TfrmMain::ShowWhatsThis(int context, QPoint globalPos)
{
    whatsThisContext_ = context;
    popWhatsThis_->popup(globalPos);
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
    const QMessageBox::StandardButton answer = AskForSave();
    // A save that does not complete keeps the window open, so that the changes are not lost.
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !(Hooks.SaveAs && Hooks.SaveAs()))) {
        event->ignore();
        return;
    }
    std::remove(SitePreviewFile().c_str());
    event->accept();
}

void TfrmMain::Quit()
{
    if (QuitNow)
        QuitNow();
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
    if (PlaySound)
        PlaySound(name);
}

} // namespace vantor
