// The document object: what it announces when it changes, a page read from a file put in place,
// and the history reaching the screens only through the document's signals.
#include "model/Document.h"

#include "model/PageHistory.h"
#include "model/WebBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace vantor {
namespace {

// Every signal of a document, in order, as text.
struct Heard {
    explicit Heard(Document& document)
    {
        QObject::connect(&document, &Document::pathChanged, [this](const std::string& p) { Add("path " + p); });
        QObject::connect(&document, &Document::styleChanged, [this](const std::string& s) { Add("style " + s); });
        QObject::connect(&document, &Document::titleChanged, [this](const std::string& t) { Add("title " + t); });
        QObject::connect(&document, &Document::logoChanged, [this](bool on) { Add(on ? "logo on" : "logo off"); });
        QObject::connect(&document, &Document::pageCleared, [this] { Add("cleared"); });
        QObject::connect(&document, &Document::blockSelected, [this](int i) { Add("selected " + std::to_string(i)); });
        QObject::connect(&document, &Document::blocksRead, [this] { Add("read"); });
        QObject::connect(&document, &Document::stepShown, [this](int i) { Add("step " + std::to_string(i)); });
    }
    void Add(const std::string& what) { all.push_back(what); }
    std::vector<std::string> Take() { return std::exchange(all, {}); }
    std::vector<std::string> all;
};

Page PageOf(const std::string& title, std::initializer_list<const char*> texts)
{
    Page page;
    page.PageTitle = title;
    for (const char* text : texts)
        page.AppendBlock(TWebChunk(TBlockPara{text}));
    return page;
}

using Said = std::vector<std::string>;

TEST(Document, AnnouncesItsChangesAndOnlyRealOnesOfStyleAndLogo)
{
    Document document;
    Heard heard(document);
    document.SetPath("/a/b.wpx");
    document.SetPath("/a/b.wpx"); // the caption is shown anew however the path was set
    document.SetStyleName("Sky");
    document.SetStyleName("Sky");
    document.SetLogo(true); // on from the start
    document.SetLogo(false);
    document.SetTitle("T");
    EXPECT_EQ(heard.Take(), (Said{"path /a/b.wpx", "path /a/b.wpx", "style Sky", "logo off", "title T"}));
    EXPECT_EQ(document.ThePage().PageTitle, "T");

    // The page's own calls reach the screens through the document, also after another page was
    // moved into its place.
    document.ThePage() = PageOf("Other", {"a", "b"});
    document.ThePage().SelectBlock(1);
    document.ThePage().Unselect();
    document.ThePage().ClearPage();
    EXPECT_EQ(heard.Take(), (Said{"selected 1", "selected -1", "cleared"}));
}

TEST(Document, ChosenStyleNameChoosesNoneWhenNothingIsChosen)
{
    Document document;
    Heard heard(document);
    EXPECT_EQ(document.StyleName(), "");
    EXPECT_EQ(document.ChosenStyleName(), "[None]");
    EXPECT_EQ(heard.Take(), Said{"style [None]"});
}

TEST(Document, APageReadFromAFileTakesThePlaceOfTheClearedPageAsOneStep)
{
    Document document;
    document.ThePage() = PageOf("Before", {"old"});
    document.History().Clear();
    Heard heard(document);

    document.BeginReplace();
    document.ThePage().ClearPage();
    document.TakeReadPage(PageOf("Read", {"one", "two"}), std::string("Sky"));
    document.EndReplace();
    EXPECT_EQ(heard.Take(), (Said{"cleared", "style Sky", "title Read", "read"}));
    ASSERT_EQ(document.ThePage().Count(), 2);
    EXPECT_EQ(document.ThePage().Block(1).As<TBlockPara>().Text, "two");
    EXPECT_FALSE(document.Changed());

    // Without a stored style the style stays.
    document.ThePage().ClearPage();
    document.TakeReadPage(PageOf("Old", {}), std::nullopt);
    EXPECT_EQ(document.StyleName(), "Sky");

    // Undoing the load puts the page before it back and says so to the screens.
    document.History().Stack().undo();
    EXPECT_EQ(document.ThePage().PageTitle, "Before");
    const Said said = heard.Take();
    EXPECT_NE(std::find(said.begin(), said.end(), "title Before"), said.end());
    EXPECT_EQ(said.back(), "step 0");
}

TEST(Document, UndoAndRedoReachTheScreensThroughTheDocument)
{
    Document document;
    document.SetStyleName("Plain");
    document.ThePage() = PageOf("Title", {"a"});
    document.History().Clear();
    document.History().SetTitle("New title");
    document.History().SetStyle("Ocean");
    Heard heard(document);

    document.History().Stack().undo();
    document.History().Stack().undo();
    EXPECT_EQ(heard.Take(), (Said{"style Plain", "step -1", "title Title", "step -1"}));
    document.History().Stack().redo();
    EXPECT_EQ(heard.Take(), (Said{"title New title", "step -1"}));

    // Saving makes the state the clean one.
    document.MarkSaved();
    EXPECT_FALSE(document.Changed());
    document.History().Stack().undo();
    EXPECT_TRUE(document.Changed());
}

} // namespace
} // namespace vantor
