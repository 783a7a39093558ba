#pragma once
// What the Choose screen, the file commands and the View screen need of the main window. The
// main window (or a test) implements it; the screens hold a reference.

#include <QMessageBox>

#include <string>

namespace vantor {

class Page;

class ScreenHost {
public:
    virtual ~ScreenHost() = default;

    virtual Page& ThePage() = 0;
    virtual int WorkState() const = 0;
    virtual std::string DocumentPath() const = 0;
    virtual void SetDocumentPath(const std::string& path) = 0;
    // The application title, " - " and the document's file name, or "Untitled" for "".
    virtual void SetCaption(const std::string& documentPath) = 0;
    // "Insert Vantor Express Logo".
    virtual void SetLogoChecked(bool checked) = 0;
    // Message 103 when the page has changes (Yes, No, Cancel); No without asking otherwise.
    virtual QMessageBox::StandardButton AskForSave() = 0;
    virtual void ShowRedPill(int target) = 0;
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
    // Opens the help file at a topic.
    virtual void ShowHelpTopic(int topic) = 0;
};

} // namespace vantor
