#pragma once
// The one open page: its ordered blocks, its title, the selection and the changed and loading
// flags, with the operations that create, select, move, delete and clear blocks.

#include "model/PageView.h"
#include "model/WebBlocks.h"

#include <string>
#include <vector>

namespace vantor {

class Page {
public:
    // `view` may be null: the page then works without a screen.
    explicit Page(PageView* view = nullptr);
    void SetView(PageView* view) { view_ = view; }
    // A page moved into a new one takes its view along; one moved in place of another takes the
    // blocks, title, selection and flags but keeps the view of the place (the document's page
    // stays shown whatever is put there).
    Page(Page&& other) noexcept;
    Page& operator=(Page&& other) noexcept;

    // Title of the page; after ClearPage string table entry 104.
    std::string PageTitle;
    // True when the page differs from its file.
    bool PageChanged = false;
    // True while the program itself fills controls or loads a page: edits are then not stored.
    bool LoadingPage = false;

    // The blocks in page order; index 0 is the top of the page.
    const std::vector<TWebChunk>& PageBlocks() const { return blocks_; }
    int Count() const { return static_cast<int>(blocks_.size()); }
    bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }
    TWebChunk& Block(int index) { return blocks_.at(static_cast<std::size_t>(index)); }
    const TWebChunk& Block(int index) const { return blocks_.at(static_cast<std::size_t>(index)); }

    // The selected block and its index; -1 and null when nothing is selected. The selection
    // follows its block when other blocks are inserted or moved around it.
    int SelectedIndex() const { return selected_; }
    TWebChunk* CurrentBlock() { return IsValidIndex(selected_) ? &Block(selected_) : nullptr; }
    const TWebChunk* CurrentBlock() const { return IsValidIndex(selected_) ? &Block(selected_) : nullptr; }

    // Unselects, removes every block (the view hears of it) and resets the title. PageChanged
    // is left as it is.
    void ClearPage();
    // Selects the block at `index` and tells the view. An index outside the page is ignored.
    void SelectBlock(int index);
    // Selects nothing and tells the view, which shows the empty panel.
    void Unselect();
    // Puts a new block before the block at `index` (at the end when `index` is Count() or more,
    // at the top when it is negative). Neither sets PageChanged: a drop on the page does that
    // itself, and loading a document must not.
    void InsertBlock(TWebChunk chunk, int index);
    void AppendBlock(TWebChunk chunk);
    // Takes the block at `from` out and puts it back at `to` (both indices taken before the
    // removal): [A,B,C,D] moving 0 to 2 gives [B,C,A,D]. Sets PageChanged. Invalid indices are
    // ignored.
    void MoveBlock(int from, int to);
    // Removes and destroys the block at `index` and unselects. Sets PageChanged: a shredded block
    // is an unsaved change like any other edit.
    void DeleteBlock(int index);

private:
    PageView* view_ = nullptr;
    std::vector<TWebChunk> blocks_;
    int selected_ = -1;
};

} // namespace vantor
