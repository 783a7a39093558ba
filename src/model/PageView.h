#pragma once
// What the page asks of the screen: the page column and the detail panels. The main window
// implements it; a page without a view works on its data alone.

namespace vantor {

class PageView {
public:
    virtual ~PageView() = default;

    // Removes every slot image from the page column.
    virtual void EmptyPageColumn() = 0;
    // Sets the page column's scroll bar to maximum 0 and position 0 and hides it.
    virtual void HidePageScrollBar() = 0;
    // Brings the empty detail panel pnlBlank to the front.
    virtual void ShowBlankPanel() = 0;
    // Shows the kind panel of the block at `index`, filled from its record.
    virtual void ShowBlockPanel(int index) = 0;
};

} // namespace vantor
