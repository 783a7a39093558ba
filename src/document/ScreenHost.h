#pragma once
// What the Choose screen, the file commands and the View screen need of the main window: the
// page, the open document, the work states, the HTML text and the Styles list. The main window
// (or a test) implements it; the screens hold a reference.

#include "core/UserDialogs.h"

#include <string>

namespace vantor {

class Page;

// The main window's work states, in the order of the toolbar's buttons.
enum class WorkState { Choose = 0, Build = 1, View = 2, Send = 3, Published = 4 };

class ScreenHost {
public:
    virtual ~ScreenHost() = default;

    virtual Page& ThePage() = 0;
    virtual WorkState State() const = 0;
    virtual std::string DocumentPath() const = 0;
    virtual void SetDocumentPath(const std::string& path) = 0;
    // The application title, " - " and the document's file name, or "Untitled" for "".
    virtual void SetCaption(const std::string& documentPath) = 0;
    // "Insert Vantor Express Logo".
    virtual void SetLogoChecked(bool checked) = 0;
    // Message 103 when the page has changes (Yes, No, Cancel); No without asking otherwise.
    virtual Answer AskForSave() = 0;
    // The Save As flow; true when the page was written.
    virtual bool SaveAs() = 0;
    virtual void ShowRedPill(WorkState target) = 0;
    // Places a block read from a document on the page column.
    virtual void LoadChunk(int index) = 0;
    virtual void HighLightBlock(int index) = 0;
    // Keeps the detail panels from taking the keyboard focus while a page fills.
    virtual void SetPanelsNoFocus(bool noFocus) = 0;
    // Shows the empty detail panel in front.
    virtual void ShowBlankPanel() = 0;
    // The page's HTML in the ordinary mode (plain "<BODY>").
    virtual std::string GeneratePageHTML() = 0;
    // Work state Send: collect the upload list anew and refresh the Send screen's file list.
    virtual void RefreshUploadList() = 0;
    // The user has accepted editing the HTML text by hand.
    virtual bool HtmlEdited() const = 0;
    virtual void SetHtmlEdited(bool edited) = 0;
    // Opens the help at a topic.
    virtual void ShowHelpTopic(int topic) = 0;
    // Shows a topic in the small "What's This?" pop-up near the mouse.
    virtual void ShowHelpPopup(int topic) { ShowHelpTopic(topic); }

    // ---- The View screen's HTML text and Styles list
    virtual std::string HTMLText() const = 0;
    // `html` with the BODY tag of the selected Styles entry.
    virtual std::string WithSelectedStyle(const std::string& html) = 0;
    // Text of the selected Styles entry, selecting "[None]" first when nothing is selected.
    virtual std::string SelectedStyleText() = 0;
    virtual void SelectFirstStyle() = 0;
    virtual void SelectStyleByName(const std::string& name) = 0;
};

// Before anything replaces a page whose HTML text was edited by hand: message 102 (Yes, No).
// Yes drops the hand edits (HtmlEdited is cleared) and returns true; No returns false, and the
// caller leaves everything as it was. Without hand edits nothing is asked.
bool ConfirmDropHtmlEdits(ScreenHost& host, UserDialogs& dialogs);

} // namespace vantor
