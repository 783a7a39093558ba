#pragma once
// The main window: the toolbar of work states over the four work screens, the page it owns, and
// every change of state with its guards and questions.

#include "model/Page.h"
#include "model/PageView.h"
#include "shell/BuildCanvasRules.h"
#include "shell/MascotWalk.h"
#include "styles/StyleList.h"

#include <QMainWindow>
#include <QMessageBox>

#include <functional>
#include <optional>
#include <memory>
#include <string>

class QMenu;
class QMouseEvent;
class QTimer;

namespace Ui {
class frmMain;
}

namespace vantor {

class ChooseScreen;
class FileCommands;
class ScreenHost;
class TBlockPanels;
class TBuildCanvas;
class ViewScreen;
class TExecFile;
class TPMultiImage;
struct PickedImage;
class TVantorReg;

enum WorkStates { Choose = 0, Build = 1, View = 2, Send = 3, Published = 4 };

// What later parts of the program plug into the window. Every hook may be left empty.
struct MainWindowHooks {
    // Loads the selected entry of the Choose list, if any, without changing the state.
    std::function<void()> LoadSelectedChooseEntry;
    // Rebuilds the Choose list.
    std::function<void()> GetTemplates;
    // The Save As flow; returns whether a file was written.
    std::function<bool()> SaveAs;
    // The check before the Send screen (messages 100 and 101 and the saves); returns whether the
    // user may go on.
    std::function<bool()> SaveDocument;
    // Refreshes the preview from the HTML text, and hands the HTML text to the preview as it is.
    std::function<void()> ShowRover;
    std::function<void()> ShowLines;
    // Entering the Send screen: servers, the upload list and the file list.
    std::function<void()> EnterSendScreen;
    // After a save on the Send screen: the upload list and the file list anew.
    std::function<void()> RefreshUploadList;
    // Exports the page to the professional editor instead of entering Send.
    std::function<void()> ExportToProEditor;
    // The Image block's file button: the image dialog and the picture placed in the graphics
    // folder; nothing when the user cancels.
    std::function<std::optional<PickedImage>()> ChooseImage;
    // "What's This?" was chosen for a help context.
    std::function<void(int context)> ShowHelpTopic;
};

struct MainWindowOptions {
    std::string DocumentArgument; // a page document named on the command line
    bool ProEditorPresent = false;
};

class TfrmMain : public QMainWindow, private PageView, private CanvasHost {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Vantor.Express")
public:
    TfrmMain(TVantorReg& reg, MainWindowOptions options, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- Window-wide state
    int WorkState = Choose;
    std::string DocumentPath;
    bool HtmlEdited = false;
    bool ToolbarBusy = false;
    bool ProEditorPresent = false;
    bool LowColourDisplay = false;
    std::string ProgramFolder;
    std::string HtmlFolder;
    StyleList Styles;
    MainWindowHooks Hooks;
    // Starts the browser; a failure shows message 5079.
    TExecFile* ExecFile = nullptr;

    Page& ThePage() { return page_; }
    TBlockPanels& Panels() { return *panels_; }
    TBuildCanvas& Canvas() { return *canvas_; }
    ViewScreen& ViewScreenOf() { return *view_; }
    ChooseScreen& ChooseScreenOf() { return *choose_; }
    FileCommands& FileCommandsOf() { return *files_; }
    Ui::frmMain& Form() { return *ui_; }

    // ---- Work states
    void ShowRedPill(int target);
    void ChangeState(int state);
    QMessageBox::StandardButton AskForSave();
    void LockWindow(QWidget* window);
    void ShowPanel(int kind);
    // The page's HTML in the ordinary mode, with the logo when "Insert Vantor Express Logo" is
    // ticked.
    std::string GeneratePageHTML();
    // Opens a page document as the current page, as at start with a document argument.
    void OpenDocument(const std::string& path);

    // The HTML text, set by the program without counting as the user's edit.
    void SetHTMLText(const std::string& html);
    std::string HTMLText() const;
    // The application title, " - " and the document's file name (or "Untitled").
    void SetCaption(const std::string& documentPath);
    QString AppTitle() const { return appTitle_; }

    // The View screen's preview on the whole window (the full-screen toggle `imgView`).
    bool PreviewFullScreen() const { return previewFullScreen_; }

    // Shows "What's This?" for a help context at a screen position; remembers the context.
    void ShowWhatsThis(int context, QPoint globalPos);
    int WhatsThisContext() const { return whatsThisContext_; }

    // Message boxes go through here: icon, string table number, buttons. Tests answer them.
    std::function<QMessageBox::StandardButton(QMessageBox::Icon, int textId, QMessageBox::StandardButtons)> MessageBox;
    // Sounds go through here.
    std::function<void(std::string_view name)> PlaySound;

    // Ends the program at once, without asking to save (the default leaves the event loop).
    std::function<void()> QuitNow;

public slots:
    // Called over the session bus (service "Vantor.Express", object "/"): ends the program.
    void Quit();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // PageView
    void EmptyPageColumn() override;
    void HidePageScrollBar() override;
    void ShowBlankPanel() override;
    void ShowBlockPanel(int index) override;
    // CanvasHost
    void PlayWave(std::string_view name) override;

    void StringEmUp();
    void PaintEmDan();
    void CreateScreens();
    void ConnectHandlers();
    bool SaveBeforeSend();
    void DrawRedPill(int target);
    void WalkTheMascot(int target);
    std::string PageHTMLFile() const;
    void mnuSoundsClick();
    // The full-screen toggle of the preview (MainPreview.cpp).
    bool imgViewMouse(QMouseEvent* mouse);
    bool PreviewToggleActive() const;
    void imgViewClick();
    void ShowPreviewFullScreen();
    void ShowPreviewNormalSize();
    void LayOutFullScreenPreview();
    void spdImgFileClick();
    QMessageBox::StandardButton ShowMessage(QMessageBox::Icon icon, int textId, QMessageBox::StandardButtons buttons);

    std::unique_ptr<Ui::frmMain> ui_;
    TVantorReg& reg_;
    MainWindowOptions options_;
    Page page_;
    TBlockPanels* panels_ = nullptr;
    TBuildCanvas* canvas_ = nullptr;
    std::unique_ptr<ScreenHost> screenHost_;
    std::unique_ptr<TPMultiImage> multiImage_; // PMultiImage: loads, converts and measures pictures
    ViewScreen* view_ = nullptr;
    ChooseScreen* choose_ = nullptr;
    FileCommands* files_ = nullptr;
    QMenu* popWhatsThis_ = nullptr;
    QMenu* popFiles_ = nullptr;
    QTimer* timFlashPage_ = nullptr;
    QTimer* timTopMascot_ = nullptr;
    QString appTitle_;
    QString imgViewHint_;
    int whatsThisContext_ = 1;
    TMascotWalk mascot_;
    bool titleFromProgram_ = false;
    bool firstShow_ = true;
    bool previewFullScreen_ = false;
    bool imgViewPressed_ = false;
};

} // namespace vantor
