/*
 * Turns mouse events, key presses and timer ticks on the Build canvas into changes of the page and
 * of the state the widget draws. Press records what lies under the pointer in leftPressed_ or
 * rightPressed_, and the later moves and the release go to that same target: a toolbox picture
 * drag that drops a new block, or a row drag that moves or shreds a block. The page column slots_
 * maps each shown row to a page index; LayoutSlots, ShowPageAt and the scroll calls rebuild it,
 * and the scroll bar position names its first block. Timers are only flags here; the widget calls
 * the Tick functions that advance the slide-back, auto-scroll, shredder frames and hint blink.
 * Every page change is told to history_ when one is set.
 */
#include "model/BuildCanvasRules.h"

#include "model/PageHistory.h"

#include "model/Page.h"
#include "model/WebBlocks.h"

#include <algorithm>

namespace vantor {

namespace {

// The rectangle is half-open: with left 199 and width 95, x 199 to 293 is inside and 294 is not.
bool Inside(CanvasPoint at, int left, int top, int width, int height)
{
    return at.x >= left && at.x < left + width && at.y >= top && at.y < top + height;
}

// The row whose band (1 + 31 r up to the next row) holds a picture's top.
int PageRowOfTop(int top)
{
    // Integer division truncates toward zero, so tops 1 to 31 give row 0, 32 to 62 give row 1, and
    // a top of 0 also gives 0; a top of 249 gives 248 / 31 = 8, the shredder row.
    return (top - BuildCanvasRules::kRowZeroTop) / BuildCanvasRules::kRowPitch;
}

// Pictures of the shredder and the page background, in the toolbox panel.
constexpr int kShredderBackLeft = -10, kShredderBackTop = 248, kShredderBackWidth = 96, kShredderBackHeight = 24;
// The animated shredder picture, which hit-tests only while a frame is showing.
constexpr int kShredderLeft = 7, kShredderTop = 238, kShredderWidth = 78, kShredderHeight = 34;
constexpr int kBackgroundLeft = 0, kBackgroundTop = 1, kBackgroundWidth = 300, kBackgroundHeight = 272;

} // namespace

// Each picture's tag equals its home top, so ReturnToolImage can restore the top from it and
// ToolHelpContext can map it to a help context; left starts at the home column.
BuildCanvasRules::BuildCanvasRules(Page& page, CanvasHost& host) : page_(page), host_(host)
{
    for (int i = 0; i < kToolCount; ++i) {
        tools_[i].top = kToolHomeTops[i];
        tools_[i].tag = kToolHomeTops[i];
    }
}

int BuildCanvasRules::ToolHelpContext(int tag)
{
    // Help contexts follow the toolbox order: tag 45 is at position 2, giving 14; an unknown tag
    // gives 0.
    for (int i = 0; i < kToolCount; ++i)
        if (kToolHomeTops[i] == tag)
            return 12 + i;
    return 0;
}

BuildCanvasRules::Hit BuildCanvasRules::HitTest(CanvasPoint at) const
{
    // The order of the tests is the priority: shredder, the floating moved block, the dragged
    // picture (so it wins over a picture it covers), the other pictures, the filled rows, the
    // background.
    if (shredderFrame_ >= 0 && Inside(at, kShredderLeft, kShredderTop, kShredderWidth, kShredderHeight))
        return {HitKind::Shredder, -1};
    if (Inside(at, kShredderBackLeft, kShredderBackTop, kShredderBackWidth, kShredderBackHeight))
        return {HitKind::Shredder, -1};
    if (blockMoving_ && Inside(at, moving_.left, moving_.top, kBlockWidth, kBlockHeight))
        return {HitKind::Row, moving_.slotIndex};
    if (toolDragging_ && Inside(at, tools_[draggedTool_].left, tools_[draggedTool_].top, kBlockWidth, kBlockHeight))
        return {HitKind::Tool, draggedTool_};
    for (int i = 0; i < kToolCount; ++i)
        if (Inside(at, tools_[i].left, tools_[i].top, kBlockWidth, kBlockHeight))
            return {HitKind::Tool, i};
    // Only filled rows can be hit; points over the empty rows below fall through to the
    // background.
    for (int r = 0; r < static_cast<int>(slots_.size()); ++r)
        if (Inside(at, kPageLeft, RowTop(r), kBlockWidth, kBlockHeight))
            return {HitKind::Row, r};
    if (Inside(at, kBackgroundLeft, kBackgroundTop, kBackgroundWidth, kBackgroundHeight))
        return {HitKind::Background, -1};
    return {};
}

// ---- Mouse input ---------------------------------------------------------------------------

void BuildCanvasRules::Press(CanvasPoint at, CanvasButton button)
{
    // The hit is fixed at press time, so a drag keeps going to the same picture or row even after
    // the pointer leaves it.
    const Hit hit = HitTest(at);
    if (button == CanvasButton::Right) {
        rightPressed_ = hit;
        return;
    }
    if (button != CanvasButton::Left)
        return;
    leftPressed_ = hit;
    // A row press only closes the hand; the block comes loose on the first move.
    if (hit.kind == HitKind::Tool)
        ToolMouseDown(hit.index);
    else if (hit.kind == HitKind::Row)
        handClosed_ = true;
}

void BuildCanvasRules::Move(CanvasPoint at, bool leftOnly)
{
    // Moves with another button or a modifier held are ignored, as are moves after a press on the
    // background or shredder.
    if (!leftOnly)
        return;
    if (leftPressed_.kind == HitKind::Tool)
        ToolMove(leftPressed_.index, at);
    else if (leftPressed_.kind == HitKind::Row)
        BlockMove(at);
}

int BuildCanvasRules::Release(CanvasPoint at, CanvasButton button)
{
    if (button == CanvasButton::Right) {
        const Hit hit = rightPressed_;
        // Cleared before use, so each right press yields at most one help context.
        rightPressed_ = {};
        switch (hit.kind) {
        case HitKind::Tool:
            // No help is offered while any toolbox picture is being dragged.
            return toolDragging_ ? 0 : ToolHelpContext(tools_[hit.index].tag);
        case HitKind::Row:
            return blockMoving_ ? 0 : kPageHelpContext;
        case HitKind::Background:
            return kPageHelpContext;
        case HitKind::Shredder:
            return kShredderHelpContext;
        case HitKind::None:
            return 0;
        }
        return 0;
    }
    if (button != CanvasButton::Left)
        return 0;
    const Hit hit = leftPressed_;
    leftPressed_ = {};
    if (hit.kind == HitKind::Tool) {
        ToolRelease(hit.index);
    } else if (hit.kind == HitKind::Row) {
        // Without a drag the release counts as a click only if the pointer is still over the row
        // it pressed.
        if (blockMoving_)
            ArrayDrop();
        else if (Inside(at, kPageLeft, RowTop(hit.index), kBlockWidth, kBlockHeight))
            RowClick(hit.index);
    }
    // Every left release opens the hand again, whatever was pressed.
    handClosed_ = false;
    return 0;
}

// ---- Toolbox drags -------------------------------------------------------------------------

void BuildCanvasRules::ToolMouseDown(int tool)
{
    // The pressed kind is the one the keys go on with.
    keyTool_ = tool;
    handClosed_ = true;
    host_.PlayWave("wavClick1");
}

void BuildCanvasRules::ToolMove(int tool, CanvasPoint at)
{
    // No new drag starts while a picture is sliding home.
    if (slideRunning_)
        return;
    ToolPicture& picture = tools_[tool];
    if (!toolDragging_) {
        // A picture that is not at its home column is mid-slide, so the first move after a press
        // only starts the drag when it is at home.
        if (picture.left != kToolHomeLeft)
            return;
        toolDragging_ = true;
        draggedTool_ = tool;
        // The pointer stays where it is; its offset inside the picture is the grab point.
        grab_ = {at.x - picture.left, at.y - picture.top};
        return;
    }
    if (tool != draggedTool_)
        return;
    int x = at.x - grab_.x;
    // toolEntered_ latches once the picture passes the page area's left edge and stays set until
    // ToolRelease clears it; before that only x changes, so the picture slides along its home row.
    if (x > kPageAreaLeft)
        toolEntered_ = true;
    if (toolEntered_) {
        // The picture stays under the pointer; the insertion mark shows where it will go.
        x = std::max(x, kPageAreaLeft);
        const int t = std::clamp(at.y - grab_.y, 0, kLargestTop);
        // The row here is t / 32: a top of 265 gives row 8 and can start timDown, a top of 20
        // gives row 0 and starts timUp. The left passed is the one from the previous move.
        RunAutoScrollTimers(std::max(t / (kRowPitch + 1), 0), picture.left);
        picture.top = t;
    }
    // The final left is held between the home column and the page column: an x of 250 becomes 199.
    picture.left = std::clamp(x, kToolHomeLeft, kPageLeft);
}

void BuildCanvasRules::RunAutoScrollTimers(int row, int currentLeft)
{
    // Row 0 starts scrolling up; the shredder row scrolls down only once the picture is almost in
    // the page column (left above 194); any other row stops both timers.
    if (row == 0) {
        timUp.enabled = true;
    } else if (row == kShredderRow) {
        timDown.enabled = currentLeft > kAutoScrollLeft;
    } else {
        timUp.enabled = false;
        timDown.enabled = false;
    }
}

void BuildCanvasRules::ToolRelease(int tool)
{
    if (toolDragging_ && tool == draggedTool_) {
        ToolPicture& picture = tools_[tool];
        // Three outcomes by left edge: 152 or more drops a block, below 97 snaps home at once, and
        // 97 to 151 slides home with the animation (a left of 120 slides back).
        if (picture.left >= kDropThreshold) {
            host_.PlayWave("wavClick2");
            DropNewBlock(tool);
        } else if (picture.left < kPageAreaLeft) {
            picture.left = kToolHomeLeft;
            toolDragging_ = false;
            slideRunning_ = false;
        } else {
            ReturnToolImage(tool);
        }
    }
    toolEntered_ = false;
}

void BuildCanvasRules::ReturnToolImage(int tool)
{
    tools_[tool].top = tools_[tool].tag;
    // The picture restarts 100 pixels left of home, at -99; TickAnim adds 10 per tick and reaches
    // 1 after ten ticks.
    tools_[tool].left = kToolHomeLeft - kSlideStart;
    slidingTool_ = tool;
    timAnim.enabled = true;
    timUp.enabled = false;
    timDown.enabled = false;
}

void BuildCanvasRules::TickAnim()
{
    if (slidingTool_ < 0) {
        timAnim.enabled = false;
        return;
    }
    // slideRunning_ blocks new drags and hides the insertion mark until the slide ends.
    slideRunning_ = true;
    tools_[slidingTool_].left += kSlideStep;
    if (tools_[slidingTool_].left >= kToolHomeLeft) {
        // Every picture is put back at the home column, not only the sliding one, and the drag
        // ends only here.
        for (ToolPicture& picture : tools_)
            picture.left = kToolHomeLeft;
        timAnim.enabled = false;
        slideRunning_ = false;
        toolDragging_ = false;
        slidingTool_ = -1;
    }
}

void BuildCanvasRules::DropNewBlock(int tool)
{
    timUp.enabled = false;
    timDown.enabled = false;
    auto chunk = CreateBlock(BlockKindOfToolImage(kToolNames[tool]));
    // The new block goes into the gap under the pointer, the one the insertion mark showed.
    const int n = PageIndexOfGap(GapUnder(tools_[tool].top));
    // The page index comes from the gap, so it is correct whether or not the column is scrolled.
    page_.InsertBlock(std::move(*chunk), n);
    if (history_)
        history_->BlockAdded(n);
    page_.PageChanged = true;
    ShowPageAt(n);
    StopHintBlinking();
    ReturnToolImage(tool);
}

int BuildCanvasRules::GapUnder(int pictureTop) const
{
    // y is the pointer's height, not the picture's top. With y 40, row 0's middle 12 is above it
    // and row 1's middle 43 is not, so the gap is 1.
    const int y = pictureTop + grab_.y;
    int gap = 0;
    while (gap < static_cast<int>(slots_.size()) && RowTop(gap) + kBlockHeight / 2 <= y)
        ++gap;
    return gap;
}

int BuildCanvasRules::PageIndexOfGap(int gap) const
{
    if (gap < static_cast<int>(slots_.size()))
        return slots_[gap].pageIndex;
    // Past the last filled row a block goes after the last shown block: rows showing pages 5 to 12
    // make gap 8 page index 13; an empty column appends at the end of the page.
    return slots_.empty() ? page_.Count() : slots_.back().pageIndex + 1;
}

int BuildCanvasRules::InsertionGap() const
{
    // A picture shows a mark only after it entered the page area, while no slide runs and once it
    // passes the drop threshold, matching what ToolRelease would drop.
    if (toolDragging_ && toolEntered_ && !slideRunning_ && tools_[draggedTool_].left >= kDropThreshold)
        return GapUnder(tools_[draggedTool_].top);
    if (blockMoving_ && !OverShredder())
        return GapUnder(moving_.top);
    return -1;
}

bool BuildCanvasRules::OverShredder() const
{
    // Over the shredder means left of the page area with a top in the row-8 band, 249 to 265.
    return moving_.left < kPageAreaLeft && PageRowOfTop(moving_.top) == kShredderRow;
}

// ---- Page blocks ---------------------------------------------------------------------------

void BuildCanvasRules::RowClick(int row)
{
    if (toolDragging_ || row < 0 || row > LastFilledRow())
        return;
    const int pageIndex = slots_[row].pageIndex;
    // Clicking the already selected block does nothing.
    if (pageIndex != page_.SelectedIndex()) {
        page_.SelectBlock(pageIndex);
        HighLightBlock(row);
    }
}

void BuildCanvasRules::BlockMove(CanvasPoint at)
{
    if (toolDragging_)
        return;
    if (!blockMoving_) {
        const int row = leftPressed_.index;
        if (row < 0 || row > LastFilledRow())
            return;
        // The row keeps a picture of its own; the pressed one floats free from now on.
        moving_ = {slots_[row].pageIndex, row, kPageLeft, RowTop(row)};
        grab_ = {at.x - moving_.left, at.y - moving_.top};
        HighLightBlock(row);
        handClosed_ = true;
        blockMoving_ = true;
        host_.PlayWave("wavClick1");
        return;
    }
    const int t = std::clamp(at.y - grab_.y, 0, kLargestTop);
    const int row = std::max(PageRowOfTop(t), 0);
    RunAutoScrollTimers(row, moving_.left);
    moving_.top = t;
    // Only in the shredder row may the block go left of the page area, down to the home column;
    // elsewhere it stops at 97.
    const int x = std::max(at.x - grab_.x, row == kShredderRow ? kToolHomeLeft : kPageAreaLeft);
    moving_.left = std::min(x, kPageLeft);
}

void BuildCanvasRules::ArrayDrop()
{
    timUp.enabled = false;
    timDown.enabled = false;
    if (OverShredder()) {
        ShredWebBlock();
    } else {
        host_.PlayWave("wavClick2");
        // The block goes into the gap under the pointer; the gaps just above and below it
        // leave it where it is.
        const int from = moving_.pageIndex;
        const int gapIndex = PageIndexOfGap(GapUnder(moving_.top));
        // Removing the block first shifts later indices down by one: from 3 with gap index 6 goes
        // to 5, and gap index 3 or 4 gives 3, which leaves it unmoved.
        const int to = gapIndex > from ? gapIndex - 1 : gapIndex;
        if (to != from && page_.IsValidIndex(from) && page_.IsValidIndex(to)) {
            page_.MoveBlock(from, to);
            if (history_)
                history_->BlockMoved(from, to);
            page_.PageChanged = true;
            ShowPageAt(to);
        }
    }
    // The drag ends on every drop, even when the move was refused.
    blockMoving_ = false;
    handClosed_ = false;
}

void BuildCanvasRules::ShredWebBlock()
{
    int row = moving_.slotIndex;
    const int pageIndex = moving_.pageIndex;
    const int filledRows = static_cast<int>(slots_.size());
    // windowStart is the page index shown in row 0.
    const int windowStart = pageIndex - row;

    if (row >= 0 && row < filledRows)
        slots_.erase(slots_.begin() + row);
    if (page_.IsValidIndex(pageIndex)) {
        // The record is copied before deletion so the history can restore the block.
        BlockRecord before = page_.Block(pageIndex).Record;
        page_.DeleteBlock(pageIndex);
        if (history_)
            history_->BlockShredded(pageIndex, std::move(before));
    }
    const int remaining = page_.Count();

    // A full column with enough blocks below refills from the same window with a row added back; a
    // full column at the page's start shows the page to its end, one row shorter; otherwise the
    // window shrinks and then scrolls up one block to fill it again.
    if (filledRows == kVisibleRows) {
        if (remaining >= kVisibleRows + windowStart) {
            LayoutSlots(row, pageIndex, true);
        } else if (windowStart == 0) {
            LayoutSlots(filledRows - 2, remaining - 1, false);
            if (row == kVisibleRows - 1)
                row = kVisibleRows - 2;
        } else {
            LayoutSlots(row, pageIndex, false);
            SetScrollPosition(scrollBar_.position - 1);
        }
    } else {
        // With a column that was not full: five rows and four remaining blocks lay out rows
        // showing pages 0 to 3.
        LayoutSlots(filledRows - 2, remaining - 1, false);
        if (row == filledRows - 1)
            --row;
    }

    AnimateShredder();
    host_.PlayWave("wavShred");

    if (remaining > kVisibleRows) {
        scrollBar_.visible = true;
        scrollBar_.maximum = remaining - kVisibleRows;
    } else {
        scrollBar_.visible = false;
    }
    // The scroll bar keeps naming the first shown block, also when the window was scrolled
    // during the drag.
    const int first = slots_.empty() ? 0 : slots_[0].pageIndex;
    // The maximum is raised to the first shown index so the position stays within range.
    scrollBar_.maximum = std::max(scrollBar_.maximum, first);
    scrollBar_.position = first;
    lastScrollPosition_ = first;

    // The highlight stays on the same row, moved up when that row is gone; an empty column selects
    // nothing.
    if (row < 0 || slots_.empty()) {
        page_.Unselect();
    } else {
        HighLightBlock(std::min(row, LastFilledRow()));
    }
}

void BuildCanvasRules::AnimateShredder()
{
    // TickShredder shows frames 0 to 7 on the first eight ticks and hides the shredder on the
    // ninth.
    timShredder.interval = 125;
    shredderCounter_ = 0;
    timShredder.enabled = true;
}

void BuildCanvasRules::TickShredder()
{
    if (shredderCounter_ == kShredderFrames) {
        shredderFrame_ = -1;
        shredderCounter_ = 0;
        timShredder.enabled = false;
        return;
    }
    shredderFrame_ = shredderCounter_;
    ++shredderCounter_;
}

// ---- The page column -----------------------------------------------------------------------

void BuildCanvasRules::LayoutSlots(int startRow, int blockIndex, bool addRow)
{
    // Every row is rewritten with consecutive indices so that row startRow shows blockIndex:
    // startRow 2 and blockIndex 10 give rows 8, 9, 10 and on. Highlights are cleared as a side
    // effect.
    if (addRow && static_cast<int>(slots_.size()) < kVisibleRows)
        slots_.push_back({});
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i)
        slots_[i] = {blockIndex - startRow + i, false};
    // Every row must show a block of the page; a row without one is dropped.
    std::erase_if(slots_, [this](const Slot& slot) { return !page_.IsValidIndex(slot.pageIndex); });
}

void BuildCanvasRules::HighLightBlock(int row)
{
    for (Slot& slot : slots_)
        slot.highlighted = false;
    // The row is recorded even when out of range; the page selection changes only for a filled
    // row.
    highlightedRow_ = row;
    if (row < 0 || row > LastFilledRow())
        return;
    slots_[row].highlighted = true;
    page_.SelectBlock(slots_[row].pageIndex);
}

void BuildCanvasRules::ScrollPageDown()
{
    // Nothing happens once the page's last block is shown.
    if (slots_.empty() || slots_.back().pageIndex >= page_.Count() - 1)
        return;
    LayoutSlots(0, slots_[0].pageIndex + 1, slots_.size() < kVisibleRows);
    // The highlight moves up one row so it stays on the same block, unless it was in row 0, whose
    // block scrolls off.
    HighLightBlock(highlightedRow_ == 0 ? 0 : highlightedRow_ - 1);
}

void BuildCanvasRules::ScrollPageUp()
{
    if (slots_.empty() || slots_[0].pageIndex == 0)
        return;
    // A highlight in the last row stays there, since that row's block scrolls off below.
    const bool highlightInLastRow = highlightedRow_ >= LastFilledRow();
    LayoutSlots(0, slots_[0].pageIndex - 1, slots_.size() < kVisibleRows);
    HighLightBlock(highlightInLastRow ? highlightedRow_ : highlightedRow_ + 1);
}

void BuildCanvasRules::SetScrollPosition(int position)
{
    // The position is clamped to the bar's range; an unchanged position does not scroll.
    position = std::clamp(position, 0, scrollBar_.maximum);
    if (position == scrollBar_.position)
        return;
    scrollBar_.position = position;
    ScrollBarChange();
}

void BuildCanvasRules::ScrollBarChange()
{
    // One block per change, whatever its size.
    if (scrollBar_.position > lastScrollPosition_)
        ScrollPageDown();
    else if (scrollBar_.position < lastScrollPosition_)
        ScrollPageUp();
    lastScrollPosition_ = scrollBar_.position;
}

void BuildCanvasRules::ScrollBarMoved(int position)
{
    SetScrollPosition(position);
}

void BuildCanvasRules::TickUp()
{
    // Auto-scroll ticks move one block each and stop at either end through the clamp.
    SetScrollPosition(scrollBar_.position - 1);
}

void BuildCanvasRules::TickDown()
{
    SetScrollPosition(scrollBar_.position + 1);
}

void BuildCanvasRules::EmptyPageColumn()
{
    slots_.clear();
}

void BuildCanvasRules::HidePageScrollBar()
{
    scrollBar_.maximum = 0;
    scrollBar_.position = 0;
    scrollBar_.visible = false;
    lastScrollPosition_ = 0;
}

void BuildCanvasRules::LoadChunk(int index)
{
    // A row is added only for the next free row and at most eight; later blocks only widen the
    // scroll bar: ten blocks give a maximum of 2.
    if (index < kVisibleRows && index == static_cast<int>(slots_.size())) {
        slots_.push_back({index, false});
        StopHintBlinking();
    }
    const int count = page_.Count();
    if (count <= kVisibleRows) {
        scrollBar_.visible = false;
    } else {
        scrollBar_.visible = true;
        scrollBar_.enabled = true;
        scrollBar_.maximum = count - kVisibleRows;
    }
}

// ---- The page shown anew and the keyboard --------------------------------------------------

void BuildCanvasRules::ShowPageAt(int select)
{
    const int count = page_.Count();
    int first = slots_.empty() ? 0 : slots_[0].pageIndex;
    // The window moves only when the selected block lies outside it: first 0 and select 10 make
    // first 3.
    if (select >= 0 && select < first)
        first = select;
    else if (select >= first + kVisibleRows)
        first = select - kVisibleRows + 1;
    first = std::clamp(first, 0, std::max(0, count - kVisibleRows));
    slots_.clear();
    for (int i = first; i < count && i < first + kVisibleRows; ++i)
        slots_.push_back({i, false});
    scrollBar_.visible = count > kVisibleRows;
    scrollBar_.enabled = true;
    scrollBar_.maximum = std::max(0, count - kVisibleRows);
    scrollBar_.position = first;
    lastScrollPosition_ = first;
    if (!slots_.empty())
        StopHintBlinking();
    if (page_.IsValidIndex(select)) {
        // The selected block's row is its index minus the first shown index.
        HighLightBlock(select - first);
    } else {
        highlightedRow_ = -1;
        page_.Unselect();
    }
}

void BuildCanvasRules::SelectByKey(int delta)
{
    if (page_.Count() == 0 || toolDragging_ || blockMoving_)
        return;
    const int selected = page_.SelectedIndex();
    // With nothing selected, a forward key picks the first block and a backward key picks the
    // last.
    const int target = selected < 0 ? (delta > 0 ? 0 : page_.Count() - 1)
                                    : std::clamp(selected + delta, 0, page_.Count() - 1);
    ShowPageAt(target);
}

void BuildCanvasRules::MoveByKey(int delta)
{
    const int from = page_.SelectedIndex();
    const int to = from + delta;
    // The target must be a valid index, so moving the first block up or the last block down does
    // nothing.
    if (toolDragging_ || blockMoving_ || !page_.IsValidIndex(from) || !page_.IsValidIndex(to))
        return;
    page_.MoveBlock(from, to);
    if (history_)
        history_->BlockMoved(from, to);
    host_.PlayWave("wavClick2");
    ShowPageAt(to);
}

void BuildCanvasRules::ShredByKey()
{
    const int index = page_.SelectedIndex();
    if (toolDragging_ || blockMoving_ || !page_.IsValidIndex(index))
        return;
    BlockRecord before = page_.Block(index).Record;
    page_.DeleteBlock(index);
    if (history_)
        history_->BlockShredded(index, std::move(before));
    AnimateShredder();
    host_.PlayWave("wavShred");
    // On an emptied page the index is -1, which ShowPageAt treats as selecting nothing.
    ShowPageAt(std::min(index, page_.Count() - 1));
}

void BuildCanvasRules::ChooseToolByKey(int delta)
{
    // The chosen kind stops at the first and last toolbox entries.
    keyTool_ = std::clamp(keyTool_ + delta, 0, kToolCount - 1);
}

void BuildCanvasRules::InsertByKey()
{
    if (toolDragging_ || blockMoving_)
        return;
    auto chunk = CreateBlock(BlockKindOfToolImage(kToolNames[keyTool_]));
    if (!chunk)
        return;
    const int selected = page_.SelectedIndex();
    // The new block goes right after the selection, or at the end when nothing is selected.
    const int index = page_.IsValidIndex(selected) ? selected + 1 : page_.Count();
    page_.InsertBlock(std::move(*chunk), index);
    page_.PageChanged = true;
    if (history_)
        history_->BlockAdded(index);
    host_.PlayWave("wavClick2");
    ShowPageAt(index);
}

// ---- The blinking hint ---------------------------------------------------------------------

void BuildCanvasRules::TickInit()
{
    hintShown_ = !hintShown_;
    // The hint is visible for 1000 ms and hidden for 500 ms in each cycle.
    timInit.interval = hintShown_ ? 1000 : 500;
}

void BuildCanvasRules::StopHintBlinking()
{
    timInit.enabled = false;
    // Stopping always leaves the hint visible.
    hintShown_ = true;
}

} // namespace vantor
