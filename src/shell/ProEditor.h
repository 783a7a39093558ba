#pragma once
// The hand-off to the professional editor: finding it at start (VantorRunning) and exporting
// the page into its site folder instead of entering the Send screen (ProEditorHandOff, owned by
// the main window while the editor runs).

#include <string>

namespace vantor {

class TfrmMain;
namespace platform {
class ProEditorLink;
}

// Looks through the desktop's windows for the editor. When it is running, makes its site
// folders ("HTMLFiles/backgrnd" and "HTMLFiles/graphics" below its program folder); any failure
// there is ignored. Returns whether the editor was found.
bool VantorRunning(const platform::ProEditorLink& link);

// The HTML file of an export: the editor's "HTMLFiles" folder, the document's name, ".html".
std::string EditorHtmlFile(const std::string& editorFolder, const std::string& documentPath);

// The export of the Send button while the editor runs: writes the page's HTML (asking before
// it overwrites) and copies its pictures into the editor's site folder, then tells the user
// where they went. When the editor cannot be reached, shows message 5084 and closes the window.
// Returns false in that case.
bool ExportToProEditor(TfrmMain& window, const platform::ProEditorLink& link);

// The main window's hand-off while the editor runs. Without a link the editor cannot be
// reached: message 5084, and the window closes.
class ProEditorHandOff {
public:
    ProEditorHandOff(TfrmMain& window, const platform::ProEditorLink* link) : window_(window), link_(link) {}
    // The Send button's export; false when the editor could not be reached.
    bool Export();

private:
    TfrmMain& window_;
    const platform::ProEditorLink* link_;
};

} // namespace vantor
