#pragma once
// What the page tells whoever shows it: that it lost every block, and which block is selected.
// The document object (Document) implements it and announces both as signals; a page without a
// view works on its data alone.

namespace vantor {

class PageView {
public:
    virtual ~PageView() = default;

    // ClearPage removed every block: the page column empties and hides its scroll bar, and the
    // empty detail panel pnlBlank comes to the front.
    virtual void PageCleared() = 0;
    // The block at `index` was selected and its panel shows, filled from its record; -1:
    // nothing is selected and the empty detail panel shows.
    virtual void BlockSelected(int index) = 0;
};

} // namespace vantor
