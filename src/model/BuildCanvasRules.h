#pragma once
// The rules of the Build screen's canvas: toolbox drags, the page column of eight rows, moving
// and shredding blocks, scrolling and the timers that drive the slide-back, the auto-scroll, the
// shredder animation and the blinking hint. Everything is in the toolbox panel's pixels. The
// widget feeds mouse events and timer ticks in, and shows what the state says; nothing here
// touches a widget, so the rules can be driven by calling them.

#include "model/WebBlocks.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace vantor {

class Page;
class PageHistory;

// What the canvas asks of the rest of the window.
class CanvasHost {
public:
    virtual ~CanvasHost() = default;
    virtual void PlayWave(std::string_view name) = 0;
};

struct CanvasPoint {
    int x = 0;
    int y = 0;
};

enum class CanvasButton { Left, Right, Other };

// A timer of the canvas: whether it runs and its interval in milliseconds. The widget mirrors
// each into a QTimer and calls the matching Tick function.
struct CanvasTimer {
    bool enabled = false;
    int interval = 0;
};

class BuildCanvasRules {
public:
    static constexpr int kBlockWidth = 95;
    static constexpr int kBlockHeight = 22;
    static constexpr int kToolHomeLeft = 1;
    static constexpr int kPageLeft = 199;
    static constexpr int kRowPitch = 31;
    static constexpr int kRowZeroTop = 1;
    static constexpr int kVisibleRows = 8;
    static constexpr int kShredderRow = 8;
    static constexpr int kLargestTop = 265;
    static constexpr int kPageAreaLeft = 97;
    static constexpr int kDropThreshold = 152;
    static constexpr int kAutoScrollLeft = kPageLeft - 5;
    static constexpr int kSlideStart = 100;
    static constexpr int kSlideStep = 10;
    static constexpr int kToolCount = kBlockKindCount;
    static constexpr int kShredderFrames = 8;
    static constexpr int kPageHelpContext = 11;
    static constexpr int kShredderHelpContext = 30;
    // Home tops of the toolbox pictures, Para to Line; each is also the picture's tag.
    static constexpr std::array<int, kToolCount> kToolHomeTops{1, 23, 45, 67, 89, 111};
    static constexpr const std::array<std::string_view, kToolCount>& kToolNames = kToolImageNames;

    struct ToolPicture {
        int left = kToolHomeLeft;
        int top = 1;
        int tag = 1; // the home top
    };
    // One row of the page column; its SlotIndex is its position in BlockSlots().
    struct Slot {
        int pageIndex = 0;
        bool highlighted = false;
    };
    // The page block being dragged, free of the column while it moves.
    struct MovingBlock {
        int pageIndex = 0;
        int slotIndex = 0;
        int left = kPageLeft;
        int top = 1;
    };
    struct ScrollBarState {
        bool visible = false;
        bool enabled = true;
        int maximum = 0;
        int position = 0;
    };
    // What lies under a point, topmost first.
    enum class HitKind { None, Background, Tool, Row, Shredder };
    struct Hit {
        HitKind kind = HitKind::None;
        int index = -1; // tool or row
    };

    BuildCanvasRules(Page& page, CanvasHost& host);
    // The page's history, told of every block added, moved or shredded here; may be null.
    void SetHistory(PageHistory* history) { history_ = history; }

    // Mouse input in the toolbox panel's coordinates. `leftOnly`: the left button is the only
    // one held and no Shift, Ctrl or Alt is down. Release returns the help context to offer with
    // "What's This?" (right button), else 0.
    void Press(CanvasPoint at, CanvasButton button);
    void Move(CanvasPoint at, bool leftOnly);
    int Release(CanvasPoint at, CanvasButton button);
    Hit HitTest(CanvasPoint at) const;

    // Timer ticks.
    void TickAnim();
    void TickUp();
    void TickDown();
    void TickShredder();
    void TickInit();

    // The user moved the scroll bar to `position`.
    void ScrollBarMoved(int position);

    // The page was cleared, or block `index` of a page read from a file is to take its row.
    void EmptyPageColumn();
    void HidePageScrollBar();
    void LoadChunk(int index);

    // Shows the page anew after it changed as a whole (an undo or redo): the column keeps its
    // window where it can, scrolls so that block `select` shows, and selects it; -1 selects
    // nothing and shows the blank panel.
    void ShowPageAt(int select);

    // The keyboard. In the page column: the arrow keys move the selection by `delta` blocks,
    // Ctrl with them moves the selected block, Delete shreds it (with the shredder's animation
    // and sound). In the toolbox: the arrow keys choose a kind (KeyTool), Enter inserts a block
    // of it below the selection, or at the end when nothing is selected.
    void SelectByKey(int delta);
    void MoveByKey(int delta);
    void ShredByKey();
    void ChooseToolByKey(int delta);
    void InsertByKey();
    int KeyTool() const { return keyTool_; }

    // Column operations.
    void LayoutSlots(int startRow, int blockIndex, bool addRow);
    void HighLightBlock(int row);
    void ScrollPageDown();
    void ScrollPageUp();
    void StopHintBlinking();

    // State the widget shows.
    const std::array<ToolPicture, kToolCount>& Tools() const { return tools_; }
    const std::vector<Slot>& BlockSlots() const { return slots_; }
    const MovingBlock* Moving() const { return blockMoving_ ? &moving_ : nullptr; }
    int DraggedTool() const { return toolDragging_ ? draggedTool_ : -1; }
    const ScrollBarState& ScrollBar() const { return scrollBar_; }
    int HighlightedRow() const { return highlightedRow_; }
    int ShredderFrame() const { return shredderFrame_; } // -1 hidden, else 0..7
    bool HintShown() const { return hintShown_; }
    bool HandClosed() const { return handClosed_; } // the whole screen shows "Hand_Closed"
    bool ToolDragging() const { return toolDragging_; }
    bool ToolEntered() const { return toolEntered_; }
    bool SlideRunning() const { return slideRunning_; }
    bool BlockMoving() const { return blockMoving_; }
    // Where a release would put the dragged block: the gap above row `gap` of the page column
    // (the number of filled rows for the gap below the last one); -1 when a release would put
    // nothing on the page (a toolbox picture short of the drop threshold, a block over the
    // shredder, no drag).
    int InsertionGap() const;
    // The top of the insertion mark of a gap, kGapMarkHeight high, between the two rows.
    static int GapMarkTop(int gap) { return std::max(0, RowTop(gap) - (kRowPitch - kBlockHeight) / 2 - 2); }
    static constexpr int kGapMarkHeight = 5;

    CanvasTimer timAnim{false, 10};
    CanvasTimer timUp{false, 250};
    CanvasTimer timDown{false, 250};
    CanvasTimer timShredder{false, 100};
    CanvasTimer timInit{true, 1000};

    static int RowTop(int row) { return kRowZeroTop + kRowPitch * row; }
    static int ToolHelpContext(int tag);

private:
    void ToolMouseDown(int tool);
    void ToolMove(int tool, CanvasPoint at);
    void ToolRelease(int tool);
    void ReturnToolImage(int tool);
    void DropNewBlock(int tool);
    void RowClick(int row);
    void BlockMove(CanvasPoint at);
    void ArrayDrop();
    void ShredWebBlock();
    void AnimateShredder();
    void RunAutoScrollTimers(int row, int currentLeft);
    void SetScrollPosition(int position);
    void ScrollBarChange();
    void SetScrollBarForCount(int count);
    int LastFilledRow() const { return static_cast<int>(slots_.size()) - 1; }
    // The gap of the page column under the pointer that holds a picture whose top is
    // `pictureTop`: the number of filled rows whose middle is at or above the pointer.
    int GapUnder(int pictureTop) const;
    // The page index a block put into `gap` takes.
    int PageIndexOfGap(int gap) const;
    bool OverShredder() const;

    Page& page_;
    CanvasHost& host_;
    PageHistory* history_ = nullptr;
    int keyTool_ = 0;
    std::array<ToolPicture, kToolCount> tools_{};
    std::vector<Slot> slots_;
    MovingBlock moving_;
    ScrollBarState scrollBar_;
    int lastScrollPosition_ = 0;
    int highlightedRow_ = 0;
    int shredderFrame_ = -1;
    int shredderCounter_ = 0;
    bool hintShown_ = true;
    bool handClosed_ = false;

    bool toolDragging_ = false;
    bool toolEntered_ = false;
    bool slideRunning_ = false;
    bool blockMoving_ = false;
    int draggedTool_ = -1;
    int slidingTool_ = -1;
    CanvasPoint grab_{};

    // The pictures that received the presses; they get the moves and the releases.
    Hit leftPressed_{};
    Hit rightPressed_{};
};

} // namespace vantor
