#pragma once
// The Choose screen: the list of templates and saved pages, the preview picture of an entry,
// loading an entry as the current page, and renaming and deleting an entry's files. The list
// rules are plain functions; ChooseScreen drives the main window's widgets with them and puts the
// page read from an entry into the document.

#include "document/ScreenHost.h"
#include "core/Files.h"

#include <QObject>
#include <QPoint>

#include <string>
#include <string_view>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QWidget;

namespace vantor {

class Document;
class HelpService;

inline constexpr int kTemplateImage = 0;
inline constexpr int kSavedPageImage = 1;
inline constexpr int kChooseListHelpContext = 20;

struct TemplateEntry {
    std::string Caption;  // the file name without its extension
    std::string FullPath;
    int ImageIndex = kTemplateImage; // kSavedPageImage for a page of the save folder

    bool operator==(const TemplateEntry&) const = default;
};

// Every "*.wpt" file of the template folder, then every "*.wpx" file of the save folder, each
// group by name with letter case ignored. A missing folder adds nothing.
std::vector<TemplateEntry> GetTemplates(const std::string& templateFolder, const std::string& saveFolder);

// A Web Page name may hold none of \ / : * ? " < > |
bool IsValidPageName(std::string_view name);

// What a finished caption edit asks for.
enum class RenameDecision {
    KeepOldName, // cancelled or blank: the old caption comes back
    BadName,     // message 5082, then the old caption comes back
    Unchanged,
    Rename,
};
RenameDecision DecideRename(const std::string& oldCaption, const std::string& newCaption, bool cancelled);

// The document's path after a rename: its folder + `newCaption` + its old extension.
std::string RenamedDocumentPath(const std::string& path, const std::string& newCaption);
// Renames the document to its folder + `newCaption` + its old extension, and its thumbnail
// beside it. Refuses when a file of the new name exists, so that nothing is overwritten.
FileResult RenameDocumentFiles(const std::string& path, const std::string& newCaption);
// Deletes the document if it exists, then its thumbnail if it exists.
FileResult DeleteDocumentFiles(const std::string& path);
// "Are you sure you want to delete the Vantor Express file \"name\"?"
std::string DeleteQuestion(const std::string& path);

struct ChooseWidgets {
    QListWidget* lvTemplates = nullptr;
    QLabel* imgPreView = nullptr;
    QLabel* imgFrontMascot = nullptr;
    QLabel* lblChoosePreview = nullptr;
    QMenu* popFiles = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuRename = nullptr;
    QAction* mnuFilesWhatsThis = nullptr;
};

class ChooseScreen : public QObject {
    Q_OBJECT
public:
    ChooseScreen(Document& document, ScreenHost& host, UserDialogs& dialogs, HelpService& help, ChooseWidgets widgets,
                 std::string templateFolder, std::string saveFolder, QObject* parent = nullptr);

    void GetTemplates();
    void ShowPreview(const std::string& path);
    // Paints a thumbnail just made (the bytes of a BMP file) at the top left of the preview
    // picture; bytes that are no picture change nothing.
    void PaintThumbnail(const std::string& bitmap);
    // Loads a file as the current page: a saved page as the document, a template as a new
    // untitled page. `fromStateChange` is set when the main window loads the selected entry
    // while it leaves the Choose screen; the screen is then not changed from here.
    void DoTemplate(const std::string& path, bool isSavedPage, bool fromStateChange = false);
    // Leaving the Choose screen: loads the selected entry, if any, without changing the state.
    // False when the user chose to keep the hand edits of the page shown (message 102): then
    // nothing was loaded and the state change stops.
    bool LoadSelectedEntry();

    void Delete();
    void Rename(); // starts editing the selected caption; the rest runs when the edit ends
    bool Renaming() const { return renameRow_ >= 0; }

signals:
    // "What's This?" asked for a help context at a screen position (a right click beside the
    // entries).
    void whatsThisRequested(int context, QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lvTemplatesClick();
    void lvTemplatesDblClick();
    void CaptionEditEnded(bool cancelled);
    const TemplateEntry* SelectedEntry() const;

    Document& document_;
    ScreenHost& host_;
    UserDialogs& dialogs_;
    HelpService& help_;
    ChooseWidgets w_;
    std::string templateFolder_;
    std::string saveFolder_;
    std::vector<TemplateEntry> entries_;
    int renameRow_ = -1;
    TemplateEntry renameEntry_;
};

} // namespace vantor
