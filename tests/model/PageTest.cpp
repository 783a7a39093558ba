/*
 * Tests the block factory and the Page model. CreateBlock builds each block kind with its default
 * fields, and tool image names map to kind codes. Alignment words and heading or rule levels come
 * from a block's choice strings. Page keeps an ordered list of blocks, a selection index that
 * stays with its block through moves and inserts, a PageChanged flag, and calls to an optional
 * PageView. The helpers build pages of one-letter paragraphs so that the block order can be read
 * back as a plain string.
 */
#include "model/Page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantor {
namespace {

// A view that records what the page asked of the screen.
class RecordingView : public PageView {
public:
    // Each override appends a readable line, so a test can compare the whole sequence of calls
    // with one vector.
    void PageCleared() override { calls.push_back("cleared"); }
    // Unselect is seen here as index -1, so "selected -1" is what the view gets when the selection
    // is dropped.
    void BlockSelected(int index) override { calls.push_back("selected " + std::to_string(index)); }
    std::vector<std::string> calls;
};

TWebChunk paraWithText(const std::string& text)
{
    // The pointer-like result is dereferenced without a check; that is only done for kBlockPara,
    // which the first test shows CreateBlock always builds.
    TWebChunk chunk = *CreateBlock(kBlockPara);
    chunk.As<TBlockPara>().Text = text;
    return chunk;
}

// A page of paragraphs named by single letters, e.g. "ABCD".
Page pageOf(const std::string& names, PageView* view = nullptr)
{
    // A null view is allowed, and WorksWithoutAView exercises every path with it.
    Page page(view);
    // Each character becomes one paragraph in order, so "ABCD" gives four blocks whose texts read
    // back as "ABCD".
    for (char c : names) page.AppendBlock(paraWithText(std::string(1, c)));
    return page;
}

std::string namesOf(const Page& page)
{
    std::string out;
    // Reads every block as a paragraph, so this is only used on pages built by pageOf and
    // paraWithText.
    for (const TWebChunk& chunk : page.PageBlocks()) out += chunk.As<TBlockPara>().Text;
    return out;
}

TEST(WebBlocks, NewBlocksCarryTheirKindsDefaults)
{
    // Every kind code from 0 up to kBlockKindCount must give a chunk of that kind with empty HTML.
    for (std::int32_t kind = 0; kind < kBlockKindCount; ++kind) {
        auto chunk = CreateBlock(kind);
        ASSERT_TRUE(chunk) << kind;
        EXPECT_EQ(chunk->BlockType(), kind);
        EXPECT_TRUE(chunk->HTML.empty());
    }
    EXPECT_EQ(CreateBlock(kBlockPara)->As<TBlockPara>(), (TBlockPara{"", 0, false}));
    EXPECT_EQ(CreateBlock(kBlockLink)->As<TBlockLink>(), (TBlockLink{"", "http://", "", "", 0, false}));
    EXPECT_EQ(CreateBlock(kBlockImage)->As<TBlockImage>(), (TBlockImage{"", "", "", "", "http://", 0, false}));
    EXPECT_EQ(CreateBlock(kBlockHeading)->As<TBlockHeading>(), (TBlockHeading{"1 (Largest)", "", 0, false}));
    EXPECT_EQ(CreateBlock(kBlockEmail)->As<TBlockEmail>(), (TBlockEmail{"", "", "", "", 0, false}));
    EXPECT_EQ(CreateBlock(kBlockLine)->As<TBlockLine>(), (TBlockLine{"", "6 (Thickest)"}));
    // Codes just outside the six kinds shown give an empty result rather than a chunk.
    EXPECT_FALSE(CreateBlock(-1));
    EXPECT_FALSE(CreateBlock(6));
}

TEST(WebBlocks, ToolImageNamesGiveKindCodes)
{
    // The match is exact and case-sensitive: "imgbrpara" and unknown or empty names give -1.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"imgBrPara", 0}, {"imgBrLink", 1}, {"imgBrImage", 2}, {"imgBrHeading", 3},
        {"imgBrEmail", 4}, {"imgBrLine", 5}, {"imgbrpara", -1}, {"", -1}, {"imgFrontMascot", -1},
    };
    for (auto [name, kind] : cases) {
        EXPECT_EQ(BlockKindOfToolImage(name), kind) << name;
        // The string_view overload of CreateBlock must agree with BlockKindOfToolImage, with -1
        // standing for no chunk.
        auto chunk = CreateBlock(std::string_view(name));
        EXPECT_EQ(chunk ? chunk->BlockType() : -1, kind) << name;
    }
}

TEST(WebBlocks, AlignWordsComeFromTheStringTable)
{
    // Only indices 1 to 3 have words; 0 and anything beyond 3 give an empty string.
    EXPECT_EQ(AlignWord(0), "");
    EXPECT_EQ(AlignWord(1), "Left");
    EXPECT_EQ(AlignWord(2), "Center");
    EXPECT_EQ(AlignWord(3), "Right");
    EXPECT_EQ(AlignWord(4), "");
    EXPECT_EQ(AlignWord(255), "");
}

TEST(WebBlocks, LevelAndSizeAreTheFirstWholeCharacterWithASafeValueWhenEmpty)
{
    struct Case {
        std::string choice;
        std::string level; // as HeadingLevel and RuleSize give it
        int rank;
    };
    // HeadingRank is the number only for the digits 1 to 6 and 0 otherwise, so "7 (Tiny)" still
    // gives level "7" but rank 0.
    const Case cases[] = {
        {"4 (Small)", "4", 4},
        {"", "1", 1},                          // the heading list's first entry
        {"\xC3\xA9tage", "\xC3\xA9", 0},       // UTF-8: the whole two-byte character
        {"\xE2\x82\xAC" "1", "\xE2\x82\xAC", 0}, // three bytes
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 0}, // four bytes
        {"\xE9tage", "\xC3\xA9", 0},            // Windows-1252, written as UTF-8
        {"\x80", "\xE2\x82\xAC", 0},
        {"7 (Tiny)", "7", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeadingLevel(TBlockHeading{c.choice, "", 0, false}), c.level) << c.choice;
        EXPECT_EQ(HeadingRank(TBlockHeading{c.choice, "", 0, false}), c.rank) << c.choice;
        // The empty choice is skipped here because RuleSize falls back to "6", not "1", which is
        // checked on its own below.
        if (!c.choice.empty()) {
            EXPECT_EQ(RuleSize(TBlockLine{"", c.choice}), c.level) << c.choice;
        }
    }
    EXPECT_EQ(RuleSize(TBlockLine{"", ""}), "6");
}

TEST(Page, StartsEmptyWithNothingSelected)
{
    Page page;
    EXPECT_EQ(page.Count(), 0);
    EXPECT_EQ(page.SelectedIndex(), -1);
    EXPECT_EQ(page.CurrentBlock(), nullptr);
    EXPECT_FALSE(page.PageChanged);
    EXPECT_FALSE(page.LoadingPage);
}

TEST(Page, MoveBlockTakesOutThenInsertsAtTheTargetRow)
{
    // The block is removed first and then inserted at the target index of the shortened list. For
    // example, ABCD with 0->2 drops A to give BCD, then inserts A at 2 to give BCAD. 3->1 gives
    // ABC, then ADBC.
    const struct { int from, to; const char* result; } cases[] = {
        {0, 2, "BCAD"}, {3, 1, "ADBC"}, {0, 3, "BCDA"}, {3, 0, "DABC"}, {1, 1, "ABCD"},
    };
    for (const auto& c : cases) {
        Page page = pageOf("ABCD");
        page.MoveBlock(c.from, c.to);
        EXPECT_EQ(namesOf(page), c.result) << c.from << "->" << c.to;
        // Checked for every case, including 1->1, so PageChanged is set even when the order ends
        // up the same.
        EXPECT_TRUE(page.PageChanged);
    }
}

TEST(Page, MoveBlockIgnoresIndicesOutsideThePage)
{
    Page page = pageOf("ABC");
    page.MoveBlock(-1, 0);
    // A target equal to Count counts as outside here, unlike InsertBlock, which appends for an
    // index past the end.
    page.MoveBlock(0, 3);
    EXPECT_EQ(namesOf(page), "ABC");
    EXPECT_FALSE(page.PageChanged);
}

TEST(Page, SelectionFollowsItsBlockWhenOthersMoveOrAreInserted)
{
    Page page = pageOf("ABCD");
    // Traced: C sits at 2. The move 0->3 gives BCDA with C at 1. Moving 1->0 puts C at 0.
    // Inserting X at 0 pushes C to 1, and appending Y leaves it there.
    page.SelectBlock(2); // C
    page.MoveBlock(0, 3);
    EXPECT_EQ(namesOf(page), "BCDA");
    EXPECT_EQ(page.CurrentBlock()->As<TBlockPara>().Text, "C");
    page.MoveBlock(1, 0); // C itself to the top
    EXPECT_EQ(page.SelectedIndex(), 0);
    page.InsertBlock(paraWithText("X"), 0);
    EXPECT_EQ(page.SelectedIndex(), 1);
    EXPECT_EQ(page.CurrentBlock()->As<TBlockPara>().Text, "C");
    page.AppendBlock(paraWithText("Y"));
    EXPECT_EQ(page.CurrentBlock()->As<TBlockPara>().Text, "C");
    EXPECT_EQ(namesOf(page), "XCBDAY");
}

TEST(Page, InsertBlockPutsTheBlockBeforeTheIndexOrAtTheEnd)
{
    Page page = pageOf("AC");
    page.InsertBlock(paraWithText("B"), 1);
    // Index 99 lies past the end, so D is appended.
    page.InsertBlock(paraWithText("D"), 99);
    EXPECT_EQ(namesOf(page), "ABCD");
}

TEST(Page, SelectBlockShowsTheBlocksPanel)
{
    RecordingView view;
    Page page = pageOf("AB", &view);
    page.SelectBlock(1);
    // An out-of-range index changes nothing and makes no view call.
    page.SelectBlock(5); // ignored
    EXPECT_EQ(page.SelectedIndex(), 1);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"selected 1"}));
    page.Unselect();
    EXPECT_EQ(page.SelectedIndex(), -1);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"selected 1", "selected -1"}));
}

TEST(Page, DeletingTheOnlyBlockLeavesAnEmptyPageWithNothingSelected)
{
    Page page = pageOf("A");
    page.SelectBlock(0);
    page.DeleteBlock(0);
    EXPECT_EQ(page.Count(), 0);
    EXPECT_EQ(page.SelectedIndex(), -1);
    EXPECT_EQ(page.CurrentBlock(), nullptr);
    EXPECT_TRUE(page.PageChanged);
}

TEST(Page, DeleteBlockUnselectsAndIgnoresIndicesOutsideThePage)
{
    Page page = pageOf("ABC");
    page.DeleteBlock(3);
    EXPECT_EQ(namesOf(page), "ABC");
    EXPECT_FALSE(page.PageChanged);
    page.SelectBlock(2);
    // Deleting any block, even one before the selected block, clears the selection rather than
    // shifting it.
    page.DeleteBlock(0);
    EXPECT_EQ(namesOf(page), "BC");
    EXPECT_EQ(page.SelectedIndex(), -1);
}

TEST(Page, ClearPageEmptiesTheScreenAndResetsTheTitleButNotTheChangedFlag)
{
    RecordingView view;
    Page page = pageOf("AB", &view);
    page.SelectBlock(1);
    page.PageTitle = "Mine";
    page.PageChanged = true;
    // Earlier calls are dropped so that only what ClearPage sends is compared.
    view.calls.clear();

    // Although block 1 was selected, the view gets only "cleared" and no "selected -1".
    page.ClearPage();
    EXPECT_EQ(page.Count(), 0);
    EXPECT_EQ(page.SelectedIndex(), -1);
    // The title is reset to a fixed default text.
    EXPECT_EQ(page.PageTitle, "Vantor Express Version 1.0 Document");
    EXPECT_TRUE(page.PageChanged);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"cleared"}));

    // With the flag set to false, ClearPage leaves it false, so clearing is not counted as a
    // change.
    page.PageChanged = false;
    page.ClearPage();
    EXPECT_FALSE(page.PageChanged);
}

TEST(Page, WorksWithoutAView)
{
    Page page = pageOf("AB");
    page.SelectBlock(0);
    page.ClearPage();
    EXPECT_EQ(page.Count(), 0);
}

} // namespace
} // namespace vantor
