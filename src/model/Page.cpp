/*
 * Keeps the open page's blocks in a vector together with the index of the selected one, and keeps
 * that index on the same block through inserts and moves. Clearing, selecting and unselecting tell
 * the view when there is one.
 */
#include "model/Page.h"

#include "core/StringTable.h"

#include <algorithm>

namespace vantor {

namespace {
constexpr int kDefaultTitleEntry = 104; // "Vantor Express Version 1.0 Document"
}

Page::Page(PageView* view) : PageTitle(LoadStr(kDefaultTitleEntry)), view_(view) {}

Page::Page(Page&& other) noexcept
    : PageTitle(std::move(other.PageTitle)), PageChanged(other.PageChanged), LoadingPage(other.LoadingPage),
      view_(other.view_), blocks_(std::move(other.blocks_)), selected_(other.selected_)
{
}

Page& Page::operator=(Page&& other) noexcept
{
    PageTitle = std::move(other.PageTitle);
    PageChanged = other.PageChanged;
    LoadingPage = other.LoadingPage;
    blocks_ = std::move(other.blocks_);
    selected_ = other.selected_;
    return *this;
}

void Page::ClearPage()
{
    selected_ = -1;
    blocks_.clear();
    PageTitle = LoadStr(kDefaultTitleEntry);
    if (view_) view_->PageCleared();
}

void Page::SelectBlock(int index)
{
    if (!IsValidIndex(index)) return;
    selected_ = index;
    if (view_) view_->BlockSelected(index);
}

void Page::Unselect()
{
    selected_ = -1;
    if (view_) view_->BlockSelected(-1);
}

void Page::InsertBlock(TWebChunk chunk, int index)
{
    // Out-of-range indices are clamped: -3 inserts at the top, Count()+5 at the end.
    index = std::clamp(index, 0, Count());
    blocks_.insert(blocks_.begin() + index, std::move(chunk));
    // A block inserted at or above the selection pushes it down one: with block 2 selected, an
    // insert at 1 makes the selection 3.
    if (selected_ >= index) ++selected_;
}

void Page::AppendBlock(TWebChunk chunk)
{
    blocks_.push_back(std::move(chunk));
}

void Page::MoveBlock(int from, int to)
{
    if (!IsValidIndex(from) || !IsValidIndex(to)) return;
    TWebChunk moving = std::move(blocks_[static_cast<std::size_t>(from)]);
    blocks_.erase(blocks_.begin() + from);
    blocks_.insert(blocks_.begin() + to, std::move(moving));

    // In [A,B,C,D] with C (2) selected, moving 0 to 2 shifts the selection up to 1, and moving 3
    // to 1 shifts it down to 3.
    if (selected_ == from)
        selected_ = to;
    else if (from < selected_ && selected_ <= to)
        --selected_;
    else if (to <= selected_ && selected_ < from)
        ++selected_;
    PageChanged = true;
}

void Page::DeleteBlock(int index)
{
    if (!IsValidIndex(index)) return;
    blocks_.erase(blocks_.begin() + index);
    // The selection is dropped rather than shifted, even when another block was selected.
    selected_ = -1;
    PageChanged = true;
}

} // namespace vantor
