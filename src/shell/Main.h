#pragma once
// The main window: the toolbar of work states over the four work screens, and every change of
// state with its guards and questions. The page is the document object it owns (Document);
// the screens, the canvas and the panels follow that object. The window owns one object for
// each further job: the help (ProgramHelp), the Edit menu (EditMenu), the recovery copies
// (RecoveryKeeper), the full-screen preview (FullScreenPreview), the Send screen and, while the
// professional editor runs, the hand-off to it (ProEditorHandOff). Every question and dialog
// goes through one UserDialogs.

#include "document/ScreenHost.h"
#include "model/Document.h"
#include "model/Express.h"
#include "shell/MascotWalk.h"
#include "core/uRegistry.h"
#include "styles/StyleList.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <string>

class QMenu;
class QPushButton;
class QTimer;

namespace Ui {
class frmMain;
}

namespace vantor {

class BlockPanels;
class BuildCanvas;
class ChooseScreen;
class EditMenu;
class FileCommands;
class FullScreenPreview;
class PageChecker;
class ProEditorHandOff;
class ProgramHelp;
class RecoveryKeeper;
class SendHost;
class SendScreen;
class TExecFile;
class ViewScreen;

namespace platform {
class ProEditorLink;
class ProgramService;
}

struct MainWindowOptions {
    std::string DocumentArgument; // a page document named on the command line
    bool ProEditorPresent = false;
    // The professional editor's automation link, while it runs; without one it cannot be reached.
    const platform::ProEditorLink* Editor = nullptr;
    // The program's questions and dialogs; real windows when none is given.
    std::shared_ptr<UserDialogs> Dialogs;
};

class TfrmMain : public QMainWindow, public ScreenHost {
    Q_OBJECT
public:
    explicit TfrmMain(MainWindowOptions options, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- ScreenHost: what the screens ask of the window
    WorkState State() const override { return workState_; }
    void ShowRedPill(WorkState target) override;
    bool SaveAs() override;
    std::string GeneratePageHTML() override;
    std::string HTMLText() const override;
    std::string WithSelectedStyle(const std::string& html) override;
    void RefreshUploadList() override;

    // ---- Work states
    void ChangeState(WorkState state);
    // While a state change runs, toolbar clicks are ignored.
    bool ToolbarBusy() const { return toolbarBusy_; }
    // Opens a page document as the current page, as at start with a document argument.
    void OpenDocument(const std::string& path);
    // The HTML text, set by the program without counting as the user's edit.
    void SetHTMLText(const std::string& html);
    // What the page's HTML is made with: the chosen style, the logo and the folders.
    HtmlOptions PageHtmlOptions() const;

    // ---- What the window holds, for the objects it owns and for tests
    Document& TheDocument() { return document_; }
    const std::string& HtmlFolder() const { return htmlFolder_; }
    bool ProEditorPresent() const { return options_.ProEditorPresent; }
    const StyleList& Styles() const { return styles_; }
    UserDialogs& Dialogs() { return *dialogs_; }
    Ui::frmMain& Form() { return *ui_; }
    QString AppTitle() const { return appTitle_; }
    BlockPanels& Panels() { return *panels_; }
    BuildCanvas& Canvas() { return *canvas_; }
    ViewScreen& ViewScreenOf() { return *view_; }
    ChooseScreen& ChooseScreenOf() { return *choose_; }
    FileCommands& FileCommandsOf() { return *files_; }
    SendScreen& Send() { return *send_; }
    ProgramHelp& Help() { return *help_; }
    RecoveryKeeper& Recovery() { return *recovery_; }
    FullScreenPreview& Preview() { return *preview_; }
    PageChecker& Checker() { return *checker_; }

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

    void StringEmUp();
    void PaintEmDan();
    void CreateScreens();
    void CreateSendScreen();
    void FollowDocument();
    void ConnectHandlers();
    void NameControls();
    void CreateToolbarKeys();
    void ToolbarKeyPressed(int index);
    bool ToolbarKeyEvent(QObject* watched, QEvent* event);
    void DrawRedPill(WorkState target);
    void WalkTheMascot(WorkState target);
    void FocusScreen(WorkState state);
    void WritePageHTMLFile();
    void LockWindow(QWidget* window);
    void SetCaption(const std::string& documentPath);
    void ShowChangedMark();
    void ShowSaved(const std::string& path);
    void ShowTitle(const std::string& title);
    void mnuSoundsClick();
    void mnuKeepPicturesClick();
    void spdImgFileClick();

    // Members whose order of destruction matters come first and go last: the widgets of the
    // form outlive the screens and the canvas that watch them, and the document outlives every
    // object that follows it.
    std::unique_ptr<Ui::frmMain> ui_;
    MainWindowOptions options_;
    std::unique_ptr<ProgramHelp> help_;
    std::shared_ptr<UserDialogs> dialogs_;
    TVantorReg reg_; // the settings access object the Send screen keeps its servers with
    Document document_;
    StyleList styles_;
    std::unique_ptr<BlockPanels> panels_;
    std::unique_ptr<BuildCanvas> canvas_;
    std::unique_ptr<ViewScreen> view_;
    std::unique_ptr<ChooseScreen> choose_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<SendHost> sendHost_;
    std::unique_ptr<SendScreen> send_;
    std::unique_ptr<EditMenu> editMenu_;
    std::unique_ptr<RecoveryKeeper> recovery_;
    std::unique_ptr<FullScreenPreview> preview_;
    std::unique_ptr<PageChecker> checker_;
    std::unique_ptr<ProEditorHandOff> handOff_;

    // Owned by the window as their Qt parent.
    TExecFile* execFile_ = nullptr;      // starts the browser; a failure shows message 5079
    platform::ProgramService* service_ = nullptr;
    QMenu* popFiles_ = nullptr;
    QTimer* timFlashPage_ = nullptr;
    QTimer* timTopMascot_ = nullptr;
    QTimer* timSaved_ = nullptr; // how long a save is confirmed
    static constexpr int kToolbarKeys = 5;
    std::array<QPushButton*, kToolbarKeys> toolbarKeys_{}; // the toolbar's places for the keyboard

    WorkState workState_ = WorkState::Choose;
    std::string programFolder_;
    std::string htmlFolder_;
    bool toolbarBusy_ = false;
    bool lowColourDisplay_ = false;
    QString appTitle_;
    QString imgViewHint_;
    MascotWalk mascot_;
    bool titleFromProgram_ = false;
    bool firstShow_ = true;
};

} // namespace vantor
