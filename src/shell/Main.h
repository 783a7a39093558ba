#pragma once
// The main window: the toolbar of work states over the four work screens, the page it owns, and
// every change of state with its guards and questions. The screens reach the window through
// ScreenHost, the page through PageView and the build canvas through CanvasHost; every question
// and dialog goes through one UserDialogs.

#include "document/ScreenHost.h"
#include "model/BuildCanvasRules.h"
#include "model/Page.h"
#include "model/PageView.h"
#include "shell/MascotWalk.h"
#include "core/uRegistry.h"
#include "styles/StyleList.h"

#include <QMainWindow>
#include <QPoint>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QPushButton;
class QMouseEvent;
class QTimer;

namespace Ui {
class frmMain;
}

namespace vantor {

class BlockPanels;
class PageHistory;
class RecoveryWriter;
class BuildCanvas;
class ChooseScreen;
class FileCommands;
class TExecFile;
class TPMultiImage;
class ViewScreen;

namespace platform {
class ProgramService;
}

// Where the issues still to come plug into the window: publishing (the Send screen), the
// professional editor's hand-off, and help. Each may be left empty.
struct MainWindowPlugIns {
    // Publishing: entering the Send screen (servers, the upload list and the file list), and,
    // after a save on the Send screen, the upload list and the file list anew.
    std::function<void()> EnterSendScreen;
    std::function<void()> RefreshUploadList;
    // Professional editor: exports the page to the editor instead of entering Send.
    std::function<void()> ExportToProEditor;
    // Help: opens the full help window at a topic, or at its contents; shows a topic in the
    // small pop-up near a screen position.
    std::function<void(int topic)> ShowHelpTopic;
    std::function<void()> ShowHelpContents;
    std::function<void(int topic, QPoint globalPos)> ShowHelpPopup;
};

struct MainWindowOptions {
    std::string DocumentArgument; // a page document named on the command line
    bool ProEditorPresent = false;
    // The program's questions and dialogs; real windows when none is given.
    std::shared_ptr<UserDialogs> Dialogs;
};

class TfrmMain : public QMainWindow, public ScreenHost, private PageView, private CanvasHost {
    Q_OBJECT
public:
    explicit TfrmMain(MainWindowOptions options, QWidget* parent = nullptr);
    ~TfrmMain() override;

    MainWindowPlugIns PlugIns;

    // ---- ScreenHost: what the screens need of the window
    Page& ThePage() override { return page_; }
    WorkState State() const override { return workState_; }
    std::string DocumentPath() const override { return documentPath_; }
    void SetDocumentPath(const std::string& path) override { documentPath_ = path; }
    void SetCaption(const std::string& documentPath) override;
    void SetLogoChecked(bool checked) override;
    Answer AskForSave() override;
    bool SaveAs() override;
    void ShowRedPill(WorkState target) override;
    void LoadChunk(int index) override;
    void HighLightBlock(int index) override;
    void SetPanelsNoFocus(bool noFocus) override;
    void ShowBlankPanel() override;
    // The page's HTML in the ordinary mode, with the logo when "Insert Vantor Express Logo" is
    // ticked.
    std::string GeneratePageHTML() override;
    // The page's HTML for the professional editor: the style's BODY tag at once, the page's
    // pictures, the logo and the background copied into the editor's site folder.
    std::string GenerateEditorHTML(const std::string& editorFolder);
    // The background picture of the chosen style (none for "[None]").
    std::string SelectedStyleBackground() const;
    void RefreshUploadList() override;
    bool HtmlEdited() const override { return htmlEdited_; }
    void SetHtmlEdited(bool edited) override { htmlEdited_ = edited; }
    void ShowHelpTopic(int topic) override;
    void ShowHelpPopup(int topic) override;
    std::string HTMLText() const override;
    std::string WithSelectedStyle(const std::string& html) override;
    std::string SelectedStyleText() override;
    void SelectFirstStyle() override;
    void SelectStyleByName(const std::string& name) override;

    // ---- Work states
    void ChangeState(WorkState state);
    // While a state change runs, toolbar clicks are ignored.
    bool ToolbarBusy() const { return toolbarBusy_; }
    // Opens a page document as the current page, as at start with a document argument.
    void OpenDocument(const std::string& path);
    // At start: asks about each recovery copy left by a program that ended without saving, and
    // opens the first one the user wants (MainRecovery.cpp).
    void OfferRecoveredPages();
    // The HTML text, set by the program without counting as the user's edit.
    void SetHTMLText(const std::string& html);

    // ---- What the window shows and holds, for the screens and plug-ins that work with it
    const std::string& HtmlFolder() const { return htmlFolder_; }
    bool ProEditorPresent() const { return options_.ProEditorPresent; }
    const StyleList& Styles() const { return styles_; }
    UserDialogs& Dialogs() { return *dialogs_; }
    TExecFile& ExecFile() { return *execFile_; }
    // The one settings access object (the server list lives below it).
    TVantorReg& Registry() { return reg_; }
    BlockPanels& Panels() { return *panels_; }
    BuildCanvas& Canvas() { return *canvas_; }
    ViewScreen& ViewScreenOf() { return *view_; }
    ChooseScreen& ChooseScreenOf() { return *choose_; }
    FileCommands& FileCommandsOf() { return *files_; }
    // The page's Undo and Redo history (MainHistory.cpp).
    PageHistory& History() { return *history_; }
    Ui::frmMain& Form() { return *ui_; }
    QString AppTitle() const { return appTitle_; }

    // The View screen's preview on the whole window (the full-screen toggle `imgView`).
    bool PreviewFullScreen() const { return previewFullScreen_; }

    // Shows "What's This?" for a help context at a screen position; remembers the context.
    void ShowWhatsThis(int context, QPoint globalPos);
    int WhatsThisContext() const { return whatsThisContext_; }
    // "What's This?" chosen: the remembered context in the pop-up (the Styles list's in the full
    // help window).
    void WhatsThisChosen();
    // F1: the full help at the context of the focused control (or of the nearest parent that
    // has one); the contents when none has.
    void HelpKeyPressed();

signals:
    // The work state has changed (after the screen shows it).
    void workStateChanged(vantor::WorkState state);
    // Another program asked over the session bus to end this one at once, without a save
    // question; the program's main() ends the event loop.
    void quitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class StateChangeGuard;

    // PageView
    void EmptyPageColumn() override;
    void HidePageScrollBar() override;
    void ShowBlockPanel(int index) override;
    // CanvasHost
    void PlayWave(std::string_view name) override;

    void AssignHelpContext();
    void BindWhatsThis();
    void StringEmUp();
    const TStyleChunk* SelectedStyle() const;
    void PaintEmDan();
    void CreateScreens();
    void ConnectHandlers();
    void CreateToolbarKeys();
    void ToolbarKeyPressed(int index);
    bool ToolbarKeyEvent(QObject* watched, QEvent* event);
    void DrawRedPill(WorkState target);
    void WalkTheMascot(WorkState target);
    std::string PageHTMLFile() const;
    void WritePageHTMLFile();
    void LockWindow(QWidget* window);
    void mnuSoundsClick();
    void mnuKeepPicturesClick();
    // The full-screen toggle of the preview (MainPreview.cpp).
    bool imgViewMouse(QMouseEvent* mouse);
    bool PreviewToggleActive() const;
    void imgViewClick();
    void ShowPreviewFullScreen();
    void ShowPreviewNormalSize();
    void LayOutFullScreenPreview();
    void spdImgFileClick();
    // The page's history: the Edit menu, its keys and how the window shows an undone step
    // (MainHistory.cpp).
    void CreateHistory();
    void ShowPageFromHistory(int select);
    void UpdateEditMenu();
    void UndoOrRedo(bool undo);
    void NameControls();
    // Recovery copies of the page while it has unsaved changes (MainRecovery.cpp).
    void CreateRecovery();
    void WriteRecoveryCopy();
    void ForgetRecoveryCopy();

    // Members whose order of destruction matters come first and go last: the widgets of the
    // form outlive the screens and the canvas that watch them.
    std::unique_ptr<Ui::frmMain> ui_;
    MainWindowOptions options_;
    std::shared_ptr<UserDialogs> dialogs_;
    TVantorReg reg_;
    Page page_;
    StyleList styles_;
    std::unique_ptr<TPMultiImage> multiImage_; // PMultiImage: loads, converts and measures pictures
    std::unique_ptr<BlockPanels> panels_;
    std::unique_ptr<BuildCanvas> canvas_;
    std::unique_ptr<ViewScreen> view_;
    std::unique_ptr<ChooseScreen> choose_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<PageHistory> history_;
    QAction* mnuUndo_ = nullptr;
    QAction* mnuRedo_ = nullptr;
    std::unique_ptr<RecoveryWriter> recovery_;
    QTimer* timRecovery_ = nullptr;

    // Owned by the window as their Qt parent.
    TExecFile* execFile_ = nullptr;      // starts the browser; a failure shows message 5079
    platform::ProgramService* service_ = nullptr;
    QMenu* popWhatsThis_ = nullptr;
    QMenu* popFiles_ = nullptr;
    QTimer* timFlashPage_ = nullptr;
    QTimer* timTopMascot_ = nullptr;
    static constexpr int kToolbarKeys = 5;
    std::array<QPushButton*, kToolbarKeys> toolbarKeys_{}; // the toolbar's places for the keyboard

    WorkState workState_ = WorkState::Choose;
    std::string documentPath_;
    std::string programFolder_;
    std::string htmlFolder_;
    bool htmlEdited_ = false;
    bool toolbarBusy_ = false;
    bool lowColourDisplay_ = false;
    QString appTitle_;
    QString imgViewHint_;
    int whatsThisContext_ = 1;
    MascotWalk mascot_;
    bool titleFromProgram_ = false;
    bool firstShow_ = true;
    bool previewFullScreen_ = false;
    QPoint normalPosition_; // where the window stood before the preview went full screen
    bool imgViewPressed_ = false;
};

} // namespace vantor
