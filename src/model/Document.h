#pragma once
// The open page document: the page (its blocks, title, selection and the changed and loading
// flags), the name of its style, the path of its file, whether its HTML text was edited by hand,
// whether the logo goes onto it, and the history of its changes. The screens change it through
// its calls and follow it through its signals; it knows no widget.

#include "model/Page.h"
#include "model/PageView.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>

namespace vantor {

class PageHistory;

class Document : public QObject, private PageView {
    Q_OBJECT
public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    Page& ThePage() { return page_; }
    const Page& ThePage() const { return page_; }
    PageHistory& History() { return *history_; }
    // True when the page differs from its file.
    bool Changed() const { return page_.PageChanged; }

    // The page document's path; empty for a page never saved (the caption says "Untitled").
    const std::string& Path() const { return path_; }
    void SetPath(const std::string& path);

    // The text of the chosen Styles entry ("[None]" for none), empty while nothing is chosen.
    const std::string& StyleName() const { return styleName_; }
    void SetStyleName(const std::string& name);
    // The chosen style's text, choosing "[None]" first when nothing is chosen.
    const std::string& ChosenStyleName();
    static std::string NoStyleName();

    // Sets PageTitle as the program's change (an undo, a document read), shown in the title box.
    void SetTitle(const std::string& title);

    // The user accepted editing the HTML text by hand.
    bool HtmlEdited() const { return htmlEdited_; }
    void SetHtmlEdited(bool edited) { htmlEdited_ = edited; }

    // "Insert Vantor Express Logo".
    bool Logo() const { return logo_; }
    void SetLogo(bool on);

    // A whole page is put in place of this one (New, Open, a template): the history records it
    // as one step between the two calls.
    void BeginReplace();
    void EndReplace();
    // Puts a page read from a file onto the page the caller has cleared: the style stored with
    // it (when it names an entry of the Styles list; the selection stays otherwise), its title
    // and its blocks, which the page column then shows.
    void TakeReadPage(const Page& read, const std::optional<std::string>& styleName);
    // The page was written to its document: it counts as unchanged from here.
    void MarkSaved();

    // Called by the history after an undo or redo changed the page: the screens show it anew,
    // with the block `select` selected (-1 none).
    void ShowStep(int select);
    // Called by the history whenever it has set the changed flag: announces it when it differs
    // from the flag last announced.
    void ShowChanged();

signals:
    void pathChanged(const std::string& path);
    void styleChanged(const std::string& name);
    void titleChanged(const std::string& title);
    void logoChanged(bool on);
    // The page lost every block (ClearPage).
    void pageCleared();
    // A block was selected; -1 when nothing is.
    void blockSelected(int index);
    // The blocks of a page read from a file were appended to the cleared page.
    void blocksRead();
    // An undo or redo changed the page.
    void stepShown(int select);
    // The page now differs from its file (true), or no longer does (false).
    void changedShown(bool changed);

private:
    void PageCleared() override { emit pageCleared(); }
    void BlockSelected(int index) override { emit blockSelected(index); }

    Page page_;
    std::unique_ptr<PageHistory> history_;
    std::string path_;
    std::string styleName_;
    bool htmlEdited_ = false;
    bool logo_ = true;
    bool changedShown_ = false;
};

} // namespace vantor
