#pragma once
// The View screen: the preview of the HTML text, the hand edits of that text with their alert
// and one-step undo, the Styles list that puts a style's BODY tag into the text, and External
// Preview in the user's browser. The widgets are the main window's; this class drives them. The
// Styles list shows the document's style: a choice in the list is the document's, and a style
// the document takes (read from a file, undone) is chosen in the list.

#include "document/ScreenHost.h"
#include "styles/StyleList.h"
#include "viewer/HtmlImageCache.h"

#include <QObject>

#include <string>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace vantor {

class Document;
class HelpService;
class TExecFile;
class THTMLViewer;

struct ViewWidgets {
    QPlainTextEdit* memHTML = nullptr;
    QListWidget* lstStyles = nullptr;
    QPushButton* btnEditStyle = nullptr;
    QTabWidget* pagePreview = nullptr;
    QWidget* tabWebView = nullptr;
    THTMLViewer* ctlHTML = nullptr;
    QCheckBox* chkPhoneFriendly = nullptr; // the setting "PhoneFriendly"
    QLineEdit* txtPageLanguage = nullptr;  // the setting "PageLanguage"
};

// The preview control `ctlHTML` on the "Web" tab: 609 x 181 at the tab's corner, white, single
// border, both scroll bars, no history, pictures shown.
THTMLViewer* CreatePreviewViewer(QWidget* tabWebView, const ImageDecoder& decoder = DecodeWithQt);

// The first "<TITLE>" ... "</TITLE>" element of `html` with `title` inside; unchanged when the
// text has no "<TITLE>".
std::string ReplaceTitle(const std::string& html, const std::string& title);

class ViewScreen : public QObject {
    Q_OBJECT
public:
    // `styles` is the main window's style list; `htmlFolder` the site folder; `stylesFile` the
    // path of "Styles.data". The style wizard's Help button opens `help`, when given.
    ViewScreen(Document& document, ScreenHost& host, UserDialogs& dialogs, ViewWidgets widgets, StyleList& styles,
               std::string htmlFolder, std::string stylesFile, HelpService* help = nullptr,
               QObject* parent = nullptr);

    // ---- The HTML text
    std::string HTMLText() const; // lines ended by CR LF
    // Puts a text into the memo as the program's own change (never a hand edit).
    void SetHTMLText(const std::string& html);

    // ---- Preview
    // Style's BODY tag into the text, the text to "~tmpprvw.html" and into the viewer (DIVs shown
    // as paragraphs); clears HtmlEdited.
    void ShowRover();
    // The page made anew from its blocks into the text, then shown as ShowRover shows it: hand
    // edits of the text are gone.
    void ShowPageAnew();
    // Hands the text as it is (DIVs shown as paragraphs) to the viewer.
    void ShowLines();
    std::string SitePreviewFile() const;

    // ---- Styles
    void ShowStyles();
    void AddBodyDef();
    void SelectStyleByName(const std::string& name);
    void SelectFirstStyle();
    // Text of the selected Styles entry, selecting "[None]" first when nothing is selected.
    std::string SelectedStyleText();
    // `html` with the BODY tag of the selected entry ("[None]" when nothing is selected).
    std::string WithSelectedStyle(const std::string& html) const;
    void lstStylesClick();
    void btnEditStyleClick();
    // The selected entry's style; null for "[None]" or no selection.
    const TStyleChunk* SelectedStyle() const;
    // Puts `style` in the place of the selected entry's style: "Styles.data" is written (a
    // failure is told and nothing changes) and the HTML text, when there is one, gets its BODY
    // tag; hand edits stay hand edits.
    bool ChangeSelectedStyle(const TStyleChunk& style);

    // ---- The page's output: the switch and the language show the settings; a change is
    // remembered and, unless the text was edited by hand, the page is made anew.
    void ShowPageSettings();
    void chkPhoneFriendlyClick(bool checked);
    void txtPageLanguageChange();

    // ---- The title field's rewrite of the text (sets PageTitle and PageChanged).
    void TitleChanged(const std::string& title);

    // ---- File, External Preview: writes the page to its HTML file (or "~tmpprvw.html") and
    // starts it in the browser through `exec`. Returns whether the browser was started.
    bool ExternalPreview(TExecFile& exec);

    // Runs the style wizard modally over the style list; it writes "Styles.data" when the user
    // finishes.
    void RunStyleWizard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string ListedStyleText() const; // the current entry's text; empty when none
    void lstStylesRowChanged();
    void FollowDocumentStyle(const std::string& name);
    void memHTMLChange();
    void pagePreviewChange(int index);
    bool ChangeFromProgram() const;
    void RemakePage();

    Document& document_;
    ScreenHost& host_;
    UserDialogs& dialogs_;
    HelpService* help_;
    ViewWidgets w_;
    StyleList& styles_;
    std::string htmlFolder_;
    std::string stylesFile_;
    bool htmlFromProgram_ = false;
    bool undoingEdit_ = false;
    bool inShowRover_ = false;
    bool refillingStyles_ = false;
};

} // namespace vantor
