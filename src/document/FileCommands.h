#pragma once
// The File menu's commands that make, open and store page documents and templates: New, Open,
// Save, Save As, Make Template, and the save-before-continuing check of the Send screen. The
// save and open dialogs and the message boxes are replaceable, so tests drive them.

#include "document/ScreenHost.h"
#include "viewer/HtmlImageCache.h"

#include <QObject>

#include <optional>
#include <string>

namespace vantor {

class ChooseScreen;
class Document;

inline constexpr std::string_view kDocumentSaveFilter = "Vantor Express Files (*.wpx)|*.wpx";
inline constexpr std::string_view kTemplateSaveFilter = "Vantor Express Template (*.wpt)|*.wpt";

// Whether "File Save Information" is shown before a new page is first saved: unless the user has
// switched it off (the setting "SaveInfo" is "No").
bool SaveInfoWanted();

struct FileFolders {
    std::string HtmlFolder;
    std::string SaveFolder;
    std::string TemplateFolder;
};

class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(Document& document, ScreenHost& host, UserDialogs& dialogs, ChooseScreen& choose,
                 FileFolders folders, QObject* parent = nullptr);

    // ---- The menu's commands
    void New();
    void Open();
    void FileSave();
    void SaveAs();        // FileSaveAs, then the Choose list is rebuilt
    void MakeTemplate();  // then the Choose list is rebuilt

    // ---- The operations behind them
    void FileNew();
    bool FileSaveAs();
    bool SaveChanges();
    // Before the Send screen: messages 100 and 101 and the saves; true when the user may go on,
    // with the page's HTML file written.
    bool SaveDocument();
    // Writes the page document (and its thumbnail); on success the page counts as saved under
    // `path`. A failed write keeps the old file and is told to the user with the reason.
    bool SaveBuilder(const std::string& path);
    // Writes the page's current HTML (CurrentHTML) to `path`, replacing the file; a failure is
    // told to the user with the reason.
    bool SaveFromHTML(const std::string& path);
    // The page's HTML as it stands: the hand-edited text when the user accepted hand edits,
    // otherwise the page made from its blocks with the selected style and the logo.
    std::string CurrentHTML();
    // The HTML file of a document: the site folder + its base name + ".html".
    std::string HtmlFileOf(const std::string& documentPath) const;

    // How the thumbnail's renderer reads pictures.
    ImageDecoder imageDecoder = DecodeWithQt;

signals:
    // The page document (or template) was written to `path`.
    void saved(const std::string& path);

protected:
    // The thumbnail's BMP bytes for the page as it stands, as the preview shows it; nothing
    // when it cannot be made.
    virtual std::optional<std::string> PagePicture();

private:
    FileDialogRequest DocumentDialog(const std::string& fileName) const;

    Document& document_;
    ScreenHost& host_;
    UserDialogs& dialogs_;
    ChooseScreen& choose_;
    FileFolders folders_;
};

} // namespace vantor
