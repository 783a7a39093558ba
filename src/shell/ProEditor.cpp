/*
 * Connects the page to the professional editor. `VantorRunning` detects the editor's window and
 * prepares its site folders, and `EditorHtmlFile` names the export file. `ExportToProEditor`
 * writes the page's HTML there with file copying turned on and tells the user where things went.
 * `ProEditorHandOff::Export` uses its link when it has one; otherwise `EditorUnreachable` shows
 * message 5084, closes the window and returns false.
 */
#include "shell/ProEditor.h"

#include "platform/ProEditorLink.h"
#include "model/Document.h"
#include "model/Express.h"
#include "shell/Main.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/UserDialogs.h"

#include <filesystem>

namespace vantor {

namespace {

constexpr int kEditorUnreachable = 5084;
constexpr const char* kEditorSite = "HTMLFiles";
constexpr const char* kEditorGraphics = "HTMLFiles/graphics";
constexpr const char* kEditorBackgrounds = "HTMLFiles/backgrnd";

// Errors are dropped, and a folder that already exists is not an error.
void MakeFolder(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
}

} // namespace

bool VantorRunning(const platform::ProEditorLink& link)
{
    if (!platform::ProEditorWindowOpen())
        return false;
    // The folders are made only when the editor's program path is known, but a found editor
    // returns true even without it.
    if (const std::optional<std::string> folder = link.GetAppPath()) {
        MakeFolder(JoinPath(*folder, kEditorBackgrounds));
        MakeFolder(JoinPath(*folder, kEditorGraphics));
    }
    return true;
}

std::string EditorHtmlFile(const std::string& editorFolder, const std::string& documentPath)
{
    // For a document "C:/pages/Home.vtr" this gives "Home.html" in the "HTMLFiles" folder below
    // `editorFolder`.
    return JoinPath(JoinPath(editorFolder, kEditorSite), StripExtension(ExtractFileName(documentPath)) + ".html");
}

namespace {

bool EditorUnreachable(TfrmMain& window)
{
    ShowStringMessage(window.Dialogs(), MessageIcon::Error, kEditorUnreachable, Answer::Ok);
    // The window closes, and the false result tells the caller the export did not happen.
    window.close();
    return false;
}

} // namespace

bool ProEditorHandOff::Export()
{
    return link_ ? ExportToProEditor(window_, *link_) : EditorUnreachable(window_);
}

bool ExportToProEditor(TfrmMain& window, const platform::ProEditorLink& link)
{
    UserDialogs& dialogs = window.Dialogs();
    const std::optional<std::string> folder = link.GetAppPath();
    if (!folder)
        return EditorUnreachable(window);
    const std::string file = EditorHtmlFile(*folder, window.TheDocument().Path());
    // Declining the overwrite returns true, so the hand-off counts as done. Only an unreachable
    // editor returns false.
    if (FileExists(file) &&
        dialogs.Message({MessageIcon::Warning, "The HTML file " + file + " already exists. Do you wish to overwrite it?",
                         Answer::Yes | Answer::No}) != Answer::Yes)
        return true;

    // The page for the editor: the style's BODY tag at once, the page's pictures, the logo and
    // the background copied into the editor's site folder.
    HtmlOptions options = window.PageHtmlOptions();
    options.ForEditor = true;
    options.CopyFiles = true;
    options.EditorFolder = *folder;
    const std::string html = BuildPageHTML(window.TheDocument().ThePage(), options);
    // The site folder is made here as well, right before the file inside it is written.
    MakeFolder(JoinPath(*folder, kEditorSite));
    // A failed write is reported to the user but still returns true.
    if (const FileResult written = WriteFileAtomically(file, html); !written) {
        ReportWriteFailure(dialogs, file, written.error());
        return true;
    }
    std::string told = "The HTML file " + file + " has been created and can now be opened within Vantor Professional.\n" +
                       "Any related images have been copied to the " + JoinPath(*folder, kEditorGraphics) + " directory.";
    // The background note is added only when the options name a background after the page is
    // built.
    if (const std::string& background = options.StyleBackground; !background.empty())
        told += "\nThe backround image " + background + " has been copied to the " +
                JoinPath(*folder, kEditorBackgrounds) + " directory.";
    dialogs.Message({MessageIcon::Information, told, Answer::Ok});
    return true;
}

} // namespace vantor
