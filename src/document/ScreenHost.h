#pragma once
// What the Choose screen, the file commands and the View screen ask of the main window: its work
// state and a move to another, the Save As flow, and the page's HTML as the window makes it. The
// page itself is the document object (model/Document), which the screens change and follow
// directly. The main window (or a test) implements it; the screens hold a reference.

#include "core/UserDialogs.h"

#include <string>

namespace vantor {

class Document;

// The main window's work states, in the order of the toolbar's buttons.
enum class WorkState { Choose = 0, Build = 1, View = 2, Send = 3, Published = 4 };

class ScreenHost {
public:
    virtual ~ScreenHost() = default;

    virtual WorkState State() const = 0;
    // Moves the window to a work state, as the toolbar does.
    virtual void ShowRedPill(WorkState target) = 0;
    // The Save As flow; true when the page was written.
    virtual bool SaveAs() = 0;
    // The page's HTML in the ordinary mode, with the logo when the document has it.
    virtual std::string GeneratePageHTML() = 0;
    // The View screen's HTML text, and `html` with the BODY tag of the selected Styles entry.
    virtual std::string HTMLText() const = 0;
    virtual std::string WithSelectedStyle(const std::string& html) = 0;
    // Work state Send: collect the upload list anew and refresh the Send screen's file list.
    virtual void RefreshUploadList() = 0;
};

// Message 103 when the page has changes (Yes, No, Cancel); No without asking otherwise.
Answer AskForSave(const Document& document, UserDialogs& dialogs);

// Before anything replaces a page whose HTML text was edited by hand: message 102 (Yes, No).
// Yes drops the hand edits (HtmlEdited is cleared) and returns true; No returns false, and the
// caller leaves everything as it was. Without hand edits nothing is asked.
bool ConfirmDropHtmlEdits(Document& document, UserDialogs& dialogs);

} // namespace vantor
