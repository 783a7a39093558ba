// The canvas rules driven by calls, on a real page: toolbox drops, moves, shredding, scrolling.
#include "model/BuildCanvasRules.h"

#include "model/Page.h"
#include "model/PageView.h"
#include "model/WebBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vantor {
namespace {

using R = BuildCanvasRules;

// Hears the canvas's sounds and, as the page's view, counts the times the empty panel shows.
struct FakeHost : CanvasHost, PageView {
    std::vector<std::string> sounds;
    int blankShown = 0;
    void PlayWave(std::string_view name) override { sounds.emplace_back(name); }
    void PageCleared() override {}
    void BlockSelected(int index) override { blankShown += index < 0 ? 1 : 0; }
};

class CanvasRulesTest : public ::testing::Test {
protected:
    FakeHost host;
    Page page{&host};
    R rules{page, host};

    // A page of Para blocks named "0", "1", ... loaded as the document reader does.
    void Load(int count)
    {
        for (int i = 0; i < count; ++i) {
            TWebChunk chunk(TBlockPara{std::to_string(i)});
            page.AppendBlock(std::move(chunk));
            rules.LoadChunk(i);
        }
    }
    std::string Order() const
    {
        std::string order;
        for (const TWebChunk& chunk : page.PageBlocks())
            order += chunk.If<TBlockPara>() ? chunk.As<TBlockPara>().Text : "*";
        return order;
    }
    std::vector<int> Shown() const
    {
        std::vector<int> shown;
        for (const auto& slot : rules.BlockSlots())
            shown.push_back(slot.pageIndex);
        return shown;
    }
    // Presses on a toolbox picture 10, 5 inside it, starts the drag and moves the picture's
    // top-left corner through `path`.
    void DragTool(int tool, std::vector<CanvasPoint> path)
    {
        const auto& picture = rules.Tools()[tool];
        const CanvasPoint grab{picture.left + 10, picture.top + 5};
        rules.Press(grab, CanvasButton::Left);
        rules.Move(grab, true);
        for (CanvasPoint to : path)
            rules.Move({to.x + 10, to.y + 5}, true);
    }
    void DropTool(int tool, std::vector<CanvasPoint> path)
    {
        DragTool(tool, path);
        const auto& picture = rules.Tools()[tool];
        rules.Release({picture.left + 10, picture.top + 5}, CanvasButton::Left);
    }
    void FinishSlide()
    {
        for (int tick = 0; tick < 20 && rules.timAnim.enabled; ++tick)
            rules.TickAnim();
    }
    // Drags the block of `row` so that its picture's top-left goes to `to`, and releases.
    void DragRow(int row, CanvasPoint to, bool release = true)
    {
        const CanvasPoint grab{R::kPageLeft + 10, R::RowTop(row) + 5};
        rules.Press(grab, CanvasButton::Left);
        rules.Move(grab, true);
        rules.Move({to.x + 10, to.y + 5}, true);
        if (release)
            rules.Release({to.x + 10, to.y + 5}, CanvasButton::Left);
    }
};

TEST_F(CanvasRulesTest, ToolboxReleaseThresholds)
{
    struct Case {
        std::vector<CanvasPoint> path;
        bool blockMade;
        bool slides;
    };
    const Case cases[] = {
        {{{96, 1}}, false, false},              // never passed 97: back at once
        {{{98, 1}, {60, 1}}, false, true},      // entered, then held at 97: slides back
        {{{120, 40}}, false, true},
        {{{151, 40}}, false, true},
        {{{152, 40}}, true, true},
        {{{400, 40}}, true, true},              // clamped to 199
    };
    for (const Case& c : cases) {
        Page casePage;
        FakeHost caseHost;
        R caseRules{casePage, caseHost};
        const CanvasPoint grab{11, 6};
        caseRules.Press(grab, CanvasButton::Left);
        caseRules.Move(grab, true);
        EXPECT_TRUE(caseRules.ToolDragging());
        for (CanvasPoint to : c.path)
            caseRules.Move({to.x + 10, to.y + 5}, true);
        const int left = caseRules.Tools()[0].left;
        caseRules.Release({left + 10, caseRules.Tools()[0].top + 5}, CanvasButton::Left);
        SCOPED_TRACE(left);
        EXPECT_EQ(casePage.Count(), c.blockMade ? 1 : 0);
        EXPECT_EQ(caseRules.timAnim.enabled, c.slides);
        EXPECT_EQ(caseRules.Tools()[0].left, c.slides ? -99 : 1);
        EXPECT_EQ(caseRules.ToolDragging(), c.slides);
        EXPECT_FALSE(caseRules.ToolEntered());
        EXPECT_FALSE(caseRules.HandClosed());
        EXPECT_EQ(caseHost.sounds.front(), "wavClick1");
        EXPECT_EQ(caseHost.sounds.back(), c.blockMade ? "wavClick2" : "wavClick1");
        int ticks = 0;
        while (caseRules.timAnim.enabled && ticks < 20) {
            caseRules.TickAnim();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.slides ? 10 : 0);
        EXPECT_EQ(caseRules.Tools()[0].left, 1);
        EXPECT_EQ(caseRules.Tools()[0].top, 1);
        EXPECT_FALSE(caseRules.ToolDragging());
        EXPECT_FALSE(caseRules.SlideRunning());
    }
}

TEST_F(CanvasRulesTest, ToolboxPictureMovesSidewaysUntilEnteredThenFollowsThePointer)
{
    DragTool(2, {{60, 130}});
    EXPECT_EQ(rules.Tools()[2].left, 60);
    EXPECT_EQ(rules.Tools()[2].top, 45); // the top waits for the page area
    DragTool(2, {{150, 130}});
    EXPECT_EQ(rules.Tools()[2].top, 130); // under the pointer, not snapped to a row
    rules.Move({150 + 10, 250 + 5}, true);
    EXPECT_EQ(rules.Tools()[2].top, 250);
    rules.Move({20 + 10, 250 + 5}, true);
    EXPECT_EQ(rules.Tools()[2].left, 97);
    rules.Move({150 + 10, 400}, true); // clamped to 265: the shredder row
    EXPECT_EQ(rules.Tools()[2].top, 265);
    EXPECT_FALSE(rules.timDown.enabled); // the picture's left was 97 when it reached row 8
    rules.Move({199 + 10, 400}, true);
    EXPECT_FALSE(rules.timDown.enabled); // still the left before this move
    rules.Move({199 + 10, 400}, true);
    EXPECT_TRUE(rules.timDown.enabled);
    rules.Move({199 + 10, 255 + 5}, true); // 255 div 32 is row 7
    EXPECT_FALSE(rules.timDown.enabled);
    rules.Move({199 + 10, 0}, true);
    EXPECT_TRUE(rules.timUp.enabled);
    rules.Move({199 + 10, 100}, true);
    EXPECT_FALSE(rules.timUp.enabled);
    EXPECT_FALSE(rules.timDown.enabled);
}

// The gap under the pointer is marked while the picture is dragged, and the block goes there:
// the upper half of a row puts it above that row, the lower half and the space between two rows
// below it. The pointer is 5 below the picture's top (DragTool's grab).
TEST_F(CanvasRulesTest, ToolboxDropGoesIntoTheMarkedGap)
{
    struct Case {
        int blocks;
        int pictureTop;
        int gap;       // marked, and the row the new block shows in
        int index;     // of the new block in the page
        std::vector<int> shown;
    };
    const Case cases[] = {
        {3, 0, 0, 0, {0, 1, 2, 3}},                      // above the first block
        {3, R::RowTop(1), 1, 1, {0, 1, 2, 3}},           // upper half of row 1
        {3, R::RowTop(1) + 8, 2, 2, {0, 1, 2, 3}},       // lower half of row 1
        {3, R::RowTop(1) + 22, 2, 2, {0, 1, 2, 3}},      // between rows 1 and 2
        {3, 200, 3, 3, {0, 1, 2, 3}},                    // far below the last block: appended
        {0, 120, 0, 0, {0}},                             // the first block
        // A full column with blocks below the window: the new block goes between the last one
        // shown and the next, and the window moves down to show it.
        {10, R::RowTop(7) + 17, 8, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {10, R::RowTop(7) - 5, 7, 7, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        Page casePage;
        FakeHost caseHost;
        R caseRules{casePage, caseHost};
        for (int i = 0; i < c.blocks; ++i) {
            casePage.AppendBlock(TWebChunk(TBlockPara{std::to_string(i)}));
            caseRules.LoadChunk(i);
        }
        const CanvasPoint grab{11, R::kToolHomeTops[5] + 5};
        caseRules.Press(grab, CanvasButton::Left);
        caseRules.Move(grab, true);
        caseRules.Move({120 + 10, c.pictureTop + 5}, true);
        EXPECT_EQ(caseRules.InsertionGap(), -1) << "short of the drop threshold";
        caseRules.Move({180 + 10, c.pictureTop + 5}, true);
        SCOPED_TRACE(c.blocks * 1000 + c.pictureTop);
        EXPECT_EQ(caseRules.Tools()[5].top, std::clamp(c.pictureTop, 0, R::kLargestTop));
        EXPECT_EQ(caseRules.InsertionGap(), c.gap);
        caseRules.Release({180 + 10, c.pictureTop + 5}, CanvasButton::Left);
        EXPECT_EQ(caseRules.InsertionGap(), -1);
        ASSERT_EQ(casePage.Count(), c.blocks + 1);
        EXPECT_EQ(casePage.Block(c.index).BlockType(), kBlockLine);
        EXPECT_EQ(casePage.SelectedIndex(), c.index);
        std::vector<int> shown;
        for (const auto& slot : caseRules.BlockSlots())
            shown.push_back(slot.pageIndex);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(caseRules.HighlightedRow(), c.index - shown.front());
        EXPECT_EQ(caseRules.ScrollBar().position, shown.front());
        EXPECT_EQ(caseRules.ScrollBar().visible, c.blocks + 1 > 8);
        EXPECT_TRUE(casePage.PageChanged);
        EXPECT_FALSE(caseRules.timInit.enabled);
    }
}

TEST_F(CanvasRulesTest, GapMarksLieBetweenTheRows)
{
    EXPECT_EQ(R::GapMarkTop(0), 0);
    for (int gap = 1; gap <= R::kVisibleRows; ++gap) {
        EXPECT_GE(R::GapMarkTop(gap), R::RowTop(gap - 1) + R::kBlockHeight) << gap;
        EXPECT_LE(R::GapMarkTop(gap) + R::kGapMarkHeight, R::RowTop(gap)) << gap;
    }
}

TEST_F(CanvasRulesTest, ModifiersAndSlideBlockToolDrags)
{
    rules.Press({11, 6}, CanvasButton::Left);
    rules.Move({11, 6}, false);
    EXPECT_FALSE(rules.ToolDragging());
    rules.Release({11, 6}, CanvasButton::Left);

    DropTool(0, {{120, 1}}); // slides back
    DragTool(1, {{200, 40}}); // another picture cannot start while the slide runs
    rules.TickAnim();
    rules.Move({200, 40}, true);
    EXPECT_EQ(rules.Tools()[1].left, 1);
}

TEST_F(CanvasRulesTest, FirstBlockGoesToRowZeroWhereverItIsDropped)
{
    DropTool(3, {{180, 200}});
    ASSERT_EQ(page.Count(), 1);
    EXPECT_EQ(page.Block(0).BlockType(), kBlockHeading);
    EXPECT_EQ(Shown(), std::vector<int>{0});
    EXPECT_EQ(rules.HighlightedRow(), 0);
    EXPECT_TRUE(rules.BlockSlots()[0].highlighted);
    EXPECT_EQ(page.SelectedIndex(), 0);
    EXPECT_TRUE(page.PageChanged);
    EXPECT_FALSE(rules.timInit.enabled);
    EXPECT_TRUE(rules.HintShown());
    EXPECT_FALSE(rules.ScrollBar().visible);
}

TEST_F(CanvasRulesTest, DropOnRowSixOfThreeBlocksAppendsInRowThree)
{
    Load(3);
    DropTool(5, {{160, 200}});
    EXPECT_EQ(Order(), "012*");
    EXPECT_EQ(page.Block(3).BlockType(), kBlockLine);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(rules.HighlightedRow(), 3);
    EXPECT_EQ(page.SelectedIndex(), 3);
}

TEST_F(CanvasRulesTest, DropBelowAFullColumnScrolledToTheEndAppends)
{
    Load(12);
    DragTool(1, {{199, 265}});
    rules.Move({199 + 10, 265 + 5}, true); // the left is now past 194: the window scrolls down
    ASSERT_TRUE(rules.timDown.enabled);
    for (int tick = 0; tick < 6; ++tick)
        rules.TickDown();
    EXPECT_EQ(Shown().front(), 4);
    EXPECT_EQ(rules.InsertionGap(), 8);
    rules.Release({199 + 10, 265 + 5}, CanvasButton::Left);
    ASSERT_EQ(page.Count(), 13);
    EXPECT_EQ(page.Block(12).BlockType(), kBlockLink);
    EXPECT_EQ(Shown(), (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(rules.ScrollBar().maximum, 5);
    EXPECT_EQ(rules.ScrollBar().position, 5);
    EXPECT_TRUE(rules.ScrollBar().visible);
    EXPECT_EQ(page.SelectedIndex(), 12);
    EXPECT_EQ(rules.HighlightedRow(), 7);
    EXPECT_FALSE(rules.timDown.enabled);
}

TEST_F(CanvasRulesTest, NineBlocksScroll)
{
    Load(9);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(rules.ScrollBar().visible);
    EXPECT_EQ(rules.ScrollBar().maximum, 1);
    rules.HighLightBlock(3);
    rules.ScrollBarMoved(1);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(rules.HighlightedRow(), 2);
    EXPECT_EQ(page.SelectedIndex(), 3);
    rules.TickDown(); // at the end: nothing
    EXPECT_EQ(Shown().front(), 1);
    rules.TickUp();
    EXPECT_EQ(Shown().front(), 0);
    EXPECT_EQ(rules.HighlightedRow(), 3);
    EXPECT_EQ(page.SelectedIndex(), 3);
}

TEST_F(CanvasRulesTest, ScrollingOutAtTheTopSelectsRowZero)
{
    Load(10);
    rules.HighLightBlock(0);
    rules.ScrollBarMoved(2); // one block per change, whatever its size
    EXPECT_EQ(Shown().front(), 1);
    EXPECT_EQ(page.SelectedIndex(), 1);
}

TEST_F(CanvasRulesTest, MovingABlockReordersThePage)
{
    Load(4);
    DragRow(0, {199, R::RowTop(2) + 8}); // the lower half of row 2: below block 2
    EXPECT_EQ(Order(), "1203");
    EXPECT_EQ(rules.HighlightedRow(), 2);
    EXPECT_EQ(page.SelectedIndex(), 2);
    EXPECT_TRUE(page.PageChanged);
    EXPECT_EQ(host.sounds, (std::vector<std::string>{"wavClick1", "wavClick2"}));
    EXPECT_FALSE(rules.BlockMoving());

    DragRow(3, {150, R::RowTop(1)}); // the upper half of row 1: above block 2
    EXPECT_EQ(Order(), "1320");
}

// A moved block goes into the marked gap; the gaps right above and below it leave it in place.
TEST_F(CanvasRulesTest, MovedBlockGoesIntoTheMarkedGap)
{
    struct Case {
        int row;        // dragged from
        int pictureTop; // released at; the pointer is 5 below
        int gap;
        const char* order;
    };
    const Case cases[] = {
        {0, R::RowTop(1) + 22, 2, "10234"}, // between rows 1 and 2
        {3, R::RowTop(1) + 22, 2, "01324"},
        {3, 0, 0, "30124"},
        {1, 200, 5, "02341"},               // below the last block
        {2, R::RowTop(1) + 8, 2, "01234"},  // the gap above itself
        {2, R::RowTop(2) + 8, 3, "01234"},  // the gap below itself
    };
    for (const Case& c : cases) {
        Page casePage;
        FakeHost caseHost;
        R caseRules{casePage, caseHost};
        for (int i = 0; i < 5; ++i) {
            casePage.AppendBlock(TWebChunk(TBlockPara{std::to_string(i)}));
            caseRules.LoadChunk(i);
        }
        casePage.PageChanged = false;
        const CanvasPoint grab{R::kPageLeft + 10, R::RowTop(c.row) + 5};
        caseRules.Press(grab, CanvasButton::Left);
        caseRules.Move(grab, true);
        caseRules.Move({150 + 10, c.pictureTop + 5}, true);
        SCOPED_TRACE(c.row * 1000 + c.pictureTop);
        ASSERT_NE(caseRules.Moving(), nullptr);
        EXPECT_EQ(caseRules.Moving()->top, c.pictureTop); // under the pointer
        EXPECT_EQ(caseRules.InsertionGap(), c.gap);
        caseRules.Release({150 + 10, c.pictureTop + 5}, CanvasButton::Left);
        std::string order;
        for (const TWebChunk& chunk : casePage.PageBlocks())
            order += chunk.As<TBlockPara>().Text;
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(casePage.PageChanged, std::string(c.order) != "01234");
        ASSERT_NE(casePage.CurrentBlock(), nullptr);
        EXPECT_EQ(casePage.CurrentBlock()->As<TBlockPara>().Text, std::to_string(c.row));
    }
}

TEST_F(CanvasRulesTest, BlockDroppedOnItsOwnRowChangesNothingButTheSound)
{
    Load(3);
    page.PageChanged = false;
    DragRow(1, {120, R::RowTop(1) + 3});
    EXPECT_EQ(Order(), "012");
    EXPECT_FALSE(page.PageChanged);
    EXPECT_EQ(host.sounds.back(), "wavClick2");
    EXPECT_FALSE(rules.HandClosed());
}

TEST_F(CanvasRulesTest, MovedBlockKeepsOutOfTheToolboxExceptOverTheShredder)
{
    Load(3);
    DragRow(0, {10, 250}, false);
    ASSERT_NE(rules.Moving(), nullptr);
    EXPECT_EQ(rules.Moving()->top, 250); // (250 - 1) div 31 is the shredder row
    EXPECT_EQ(rules.Moving()->left, 10);
    EXPECT_EQ(rules.InsertionGap(), -1); // over the shredder: no mark
    rules.Move({10 + 10, 100 + 5}, true);
    EXPECT_EQ(rules.Moving()->left, 97);
    EXPECT_EQ(rules.Moving()->top, 100);
    EXPECT_EQ(rules.InsertionGap(), 3);
}

TEST_F(CanvasRulesTest, ShreddingAtTheLeftEdgeLimit)
{
    struct Case {
        int left;
        const char* order;
        bool shredded;
    };
    for (const Case c : {Case{96, "02", true}, Case{97, "021", false}, Case{1, "02", true}}) {
        Page casePage;
        FakeHost caseHost;
        R caseRules{casePage, caseHost};
        for (int i = 0; i < 3; ++i) {
            casePage.AppendBlock(TWebChunk(TBlockPara{std::to_string(i)}));
            caseRules.LoadChunk(i);
        }
        const CanvasPoint grab{R::kPageLeft + 10, R::RowTop(1) + 5};
        caseRules.Press(grab, CanvasButton::Left);
        caseRules.Move(grab, true);
        caseRules.Move({c.left + 10, R::RowTop(8) + 5}, true);
        caseRules.Release({c.left + 10, R::RowTop(8) + 5}, CanvasButton::Left);
        std::string order;
        for (const TWebChunk& chunk : casePage.PageBlocks())
            order += chunk.As<TBlockPara>().Text;
        SCOPED_TRACE(c.left);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(caseHost.sounds.back(), c.shredded ? "wavShred" : "wavClick2");
        EXPECT_EQ(caseRules.timShredder.enabled, c.shredded);
        // Shredded: row 1 now shows the block that followed. Dropped: the last filled row.
        EXPECT_EQ(caseRules.HighlightedRow(), c.shredded ? 1 : 2);
        EXPECT_EQ(casePage.SelectedIndex(), c.shredded ? 1 : 2);
    }
}

TEST_F(CanvasRulesTest, ShreddingTheOnlyBlockEmptiesThePage)
{
    Load(1);
    DragRow(0, {20, 260});
    EXPECT_EQ(page.Count(), 0);
    EXPECT_TRUE(rules.BlockSlots().empty());
    EXPECT_EQ(host.blankShown, 1);
    EXPECT_EQ(page.SelectedIndex(), -1);
    EXPECT_FALSE(rules.ScrollBar().visible);
}

TEST_F(CanvasRulesTest, ShreddingTheLastRowSelectsTheRowAbove)
{
    Load(3);
    DragRow(2, {20, 260});
    EXPECT_EQ(Order(), "01");
    EXPECT_EQ(rules.HighlightedRow(), 1);
    EXPECT_EQ(page.SelectedIndex(), 1);
}

TEST_F(CanvasRulesTest, ShreddingInAFullColumn)
{
    struct Case {
        int blocks;
        int scrollTo;
        int row;
        std::vector<int> shown;
        int highlighted;
        const char* selectedText;
    };
    const Case cases[] = {
        // Enough blocks below: they move up one row.
        {10, 0, 3, {0, 1, 2, 3, 4, 5, 6, 7}, 3, "4"},
        // Eight blocks from the top: the column shows the seven left.
        {8, 0, 7, {0, 1, 2, 3, 4, 5, 6}, 6, "6"},
        // Scrolled to the end: the window moves up; the block before the shredded one is selected.
        {10, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8}, 3, "4"},
    };
    for (const Case& c : cases) {
        Page casePage;
        FakeHost caseHost;
        R caseRules{casePage, caseHost};
        for (int i = 0; i < c.blocks; ++i) {
            casePage.AppendBlock(TWebChunk(TBlockPara{std::to_string(i)}));
            caseRules.LoadChunk(i);
        }
        for (int p = 1; p <= c.scrollTo; ++p)
            caseRules.ScrollBarMoved(p);
        const CanvasPoint grab{R::kPageLeft + 10, R::RowTop(c.row) + 5};
        caseRules.Press(grab, CanvasButton::Left);
        caseRules.Move(grab, true);
        caseRules.Move({30, 262}, true);
        caseRules.Release({30, 262}, CanvasButton::Left);
        std::vector<int> shown;
        for (const auto& slot : caseRules.BlockSlots())
            shown.push_back(slot.pageIndex);
        SCOPED_TRACE(c.blocks * 100 + c.scrollTo * 10 + c.row);
        EXPECT_EQ(casePage.Count(), c.blocks - 1);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(caseRules.HighlightedRow(), c.highlighted);
        ASSERT_NE(casePage.CurrentBlock(), nullptr);
        EXPECT_EQ(casePage.CurrentBlock()->As<TBlockPara>().Text, c.selectedText);
        EXPECT_EQ(caseRules.ScrollBar().position, shown.front());
        EXPECT_EQ(caseRules.ScrollBar().visible, c.blocks - 1 > 8);
    }
}

TEST_F(CanvasRulesTest, ShredderShowsEightFramesThenDisappears)
{
    Load(2);
    DragRow(0, {20, 260});
    EXPECT_EQ(rules.timShredder.interval, 125);
    for (int frame = 0; frame < 8; ++frame) {
        rules.TickShredder();
        EXPECT_EQ(rules.ShredderFrame(), frame);
    }
    EXPECT_TRUE(rules.timShredder.enabled);
    rules.TickShredder();
    EXPECT_EQ(rules.ShredderFrame(), -1);
    EXPECT_FALSE(rules.timShredder.enabled);
}

TEST_F(CanvasRulesTest, AutoScrollWhileDraggingABlock)
{
    Load(10);
    rules.ScrollBarMoved(1);
    rules.ScrollBarMoved(2);
    DragRow(4, {199, 0}, false);
    EXPECT_TRUE(rules.timUp.enabled);
    rules.TickUp();
    rules.TickUp();
    rules.TickUp();
    EXPECT_EQ(Shown().front(), 0);
    rules.Release({209, 5}, CanvasButton::Left);
    EXPECT_FALSE(rules.timUp.enabled);
    EXPECT_EQ(Order(), "6012345789"); // block 6 moved to the top
}

TEST_F(CanvasRulesTest, ClickSelectsAndRightButtonOffersHelp)
{
    Load(3);
    const CanvasPoint row2{R::kPageLeft + 5, R::RowTop(2) + 5};
    rules.Press(row2, CanvasButton::Left);
    EXPECT_TRUE(rules.HandClosed());
    rules.Release(row2, CanvasButton::Left);
    EXPECT_FALSE(rules.HandClosed());
    EXPECT_EQ(page.SelectedIndex(), 2);
    EXPECT_EQ(rules.HighlightedRow(), 2);
    EXPECT_TRUE(host.sounds.empty());

    struct Case {
        CanvasPoint at;
        int context;
    };
    for (const Case c : {Case{{5, 5}, 12}, Case{{5, 115}, 17}, Case{row2, 11}, Case{{150, 200}, 11},
                         Case{{20, 255}, 30}, Case{{310, 5}, 0}}) {
        rules.Press(c.at, CanvasButton::Right);
        EXPECT_EQ(rules.Release(c.at, CanvasButton::Right), c.context) << c.at.x << "," << c.at.y;
    }
}

TEST_F(CanvasRulesTest, HintBlinksUntilTheFirstBlock)
{
    EXPECT_TRUE(rules.timInit.enabled);
    rules.TickInit();
    EXPECT_FALSE(rules.HintShown());
    EXPECT_EQ(rules.timInit.interval, 500);
    rules.TickInit();
    EXPECT_TRUE(rules.HintShown());
    EXPECT_EQ(rules.timInit.interval, 1000);
    rules.TickInit();
    Load(1);
    EXPECT_FALSE(rules.timInit.enabled);
    EXPECT_TRUE(rules.HintShown());
}

TEST_F(CanvasRulesTest, ClearingThePageEmptiesTheColumn)
{
    Load(9);
    rules.ScrollBarMoved(1);
    rules.EmptyPageColumn();
    rules.HidePageScrollBar();
    EXPECT_TRUE(rules.BlockSlots().empty());
    EXPECT_EQ(rules.ScrollBar().position, 0);
    EXPECT_EQ(rules.ScrollBar().maximum, 0);
    EXPECT_FALSE(rules.ScrollBar().visible);
}

} // namespace
} // namespace vantor

namespace vantor {
namespace {

// Many random drags, drops, shreds, clicks and scrolls: the column always shows consecutive
// blocks of the page, and the rules never index outside it.
TEST(CanvasRulesRandom, ColumnStaysConsistent)
{
    Page page;
    FakeHost host;
    R rules{page, host};
    unsigned seed = 12345;
    int largest = 0;
    int shredded = 0;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    for (int step = 0; step < 4000; ++step) {
        const CanvasPoint from{next(300), next(273)};
        const CanvasPoint to{next(320) - 10, next(300) - 10};
        switch (next(6)) {
        case 0:
        case 1: { // a drag from wherever the press lands
            rules.Press(from, CanvasButton::Left);
            rules.Move(from, true);
            rules.Move(to, true);
            if (next(4) == 0)
                rules.TickUp();
            if (next(4) == 0)
                rules.TickDown();
            rules.Move({to.x + next(40) - 20, to.y + next(40) - 20}, true);
            rules.Release(to, CanvasButton::Left);
            break;
        }
        case 2: // a drag from the toolbox onto the page
            rules.Press({10, R::kToolHomeTops[next(6)] + 5}, CanvasButton::Left);
            rules.Move({10, 5}, true);
            rules.Move({next(200) + 100, next(280)}, true);
            rules.Release({0, 0}, CanvasButton::Left);
            break;
        case 3:
            rules.ScrollBarMoved(next(rules.ScrollBar().maximum + 2));
            break;
        case 4:
            rules.Press(from, CanvasButton::Left);
            rules.Release(from, CanvasButton::Left);
            break;
        default:
            for (int tick = 0; tick < 12; ++tick) {
                rules.TickAnim();
                rules.TickShredder();
            }
            break;
        }
        const auto& slots = rules.BlockSlots();
        ASSERT_LE(slots.size(), 8u);
        ASSERT_LE(static_cast<int>(slots.size()), page.Count());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            ASSERT_TRUE(page.IsValidIndex(slots[i].pageIndex)) << step;
            if (i > 0) {
                ASSERT_EQ(slots[i].pageIndex, slots[i - 1].pageIndex + 1) << step;
            }
        }
        if (page.Count() <= 8 && !rules.BlockMoving()) {
            ASSERT_EQ(static_cast<int>(slots.size()), page.Count()) << step;
        }
        ASSERT_TRUE(page.SelectedIndex() == -1 || page.IsValidIndex(page.SelectedIndex()));
        largest = std::max(largest, page.Count());
        shredded += host.sounds.size() > 0 && host.sounds.back() == "wavShred" ? 1 : 0;
        host.sounds.clear();
    }
    EXPECT_GT(largest, 8); // the scrolled column was exercised
    EXPECT_GT(shredded, 0);
}

} // namespace
} // namespace vantor
