/*
 * Keeps the page's undo history on a Qt undo stack. The doing methods push a step that makes its
 * change when the stack first runs it. The recording methods push a step for a change the screen
 * already made, and that step's first redo does nothing. While a step is undone or redone the
 * replaying flag is set, so the page's reports of that change back into the recording methods push
 * nothing. After each push and each move of the stack's index, the stack's clean state is copied
 * into the page's changed flag. Whole-page changes are stored as snapshots that share unchanged
 * block records.
 */
#include "model/PageHistory.h"

#include "model/Document.h"

#include <QString>

#include <algorithm>
#include <utility>

namespace vantor {

namespace {

enum CommandId { kEditId = 1, kTitleId = 2 };

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string KindOf(const Page& page, int index)
{
    return BlockKindName(page.IsValidIndex(index) ? page.Block(index).BlockType() : kNoBlockKind);
}

// A step of the page. The first redo of a step that records what the screen already did
// changes nothing.
class PageCommand : public QUndoCommand {
public:
    // QUndoStack::push calls redo at once. Without skipping that first redo, a recorded step would
    // apply its change a second time.
    PageCommand(PageHistory& history, bool alreadyDone, const std::string& text)
        : history_(history), skipRedo_(alreadyDone)
    {
        setText(Text(text));
    }

    void redo() final
    {
        if (skipRedo_) {
            skipRedo_ = false;
            return;
        }
        history_.SetReplaying(true);
        const int select = Redo(history_.ThePage());
        history_.SetReplaying(false);
        history_.Show(select);
    }

    void undo() final
    {
        history_.SetReplaying(true);
        const int select = Undo(history_.ThePage());
        history_.SetReplaying(false);
        history_.Show(select);
    }

protected:
    // Each returns the block to select afterwards, -1 for none.
    virtual int Redo(Page& page) = 0;
    virtual int Undo(Page& page) = 0;
    PageHistory& history_;

private:
    bool skipRedo_;
};

class AddCommand final : public PageCommand {
public:
    AddCommand(PageHistory& history, bool done, int index, BlockRecord record)
        : PageCommand(history, done, "Add " + BlockKindName(static_cast<int>(record.index()))), index_(index),
          record_(std::move(record))
    {
    }
    int Redo(Page& page) override
    {
        page.InsertBlock(TWebChunk(record_), index_);
        return index_;
    }
    int Undo(Page& page) override
    {
        page.DeleteBlock(index_);
        // After the delete, the same index points at the block that followed. When the added block
        // was last, the new last block is selected instead, or -1 on an empty page.
        return page.IsValidIndex(index_) ? index_ : page.Count() - 1;
    }

private:
    int index_;
    BlockRecord record_;
};

class ShredCommand final : public PageCommand {
public:
    ShredCommand(PageHistory& history, bool done, int index, BlockRecord record)
        : PageCommand(history, done, "Shred " + BlockKindName(static_cast<int>(record.index()))), index_(index),
          record_(std::move(record))
    {
    }
    int Redo(Page& page) override
    {
        page.DeleteBlock(index_);
        return page.IsValidIndex(index_) ? index_ : page.Count() - 1;
    }
    int Undo(Page& page) override
    {
        page.InsertBlock(TWebChunk(record_), index_);
        return index_;
    }

private:
    int index_;
    BlockRecord record_;
};

class MoveCommand final : public PageCommand {
public:
    MoveCommand(PageHistory& history, bool done, int from, int to, const std::string& kind)
        : PageCommand(history, done, "Move " + kind), from_(from), to_(to)
    {
    }
    int Redo(Page& page) override
    {
        page.MoveBlock(from_, to_);
        return to_;
    }
    int Undo(Page& page) override
    {
        page.MoveBlock(to_, from_);
        // Since MoveBlock takes both indices as they were before the removal, moving back restores
        // the order: 0 to 2 turns [A,B,C,D] into [B,C,A,D], and 2 to 0 restores it.
        return from_;
    }

private:
    int from_;
    int to_;
};

// Fields other than the four named ones are all labelled as typing.
std::string EditText(const BlockRecord& record, int field)
{
    const std::string kind = BlockKindName(static_cast<int>(record.index()));
    if (field == static_cast<int>(BlockField::Align))
        return "Align " + kind;
    if (field == static_cast<int>(BlockField::Return))
        return "Line Break after " + kind;
    if (field == static_cast<int>(BlockField::Decoration))
        return "Decoration " + kind;
    if (field == static_cast<int>(BlockField::PictureSize))
        return "Size of " + kind;
    return "Typing in " + kind;
}

class EditCommand final : public PageCommand {
public:
    EditCommand(PageHistory& history, bool done, int index, BlockRecord before, BlockRecord after, int field)
        : PageCommand(history, done, EditText(after, field)), index_(index), field_(field), before_(std::move(before)),
          after_(std::move(after))
    {
    }
    int id() const override { return kEditId; }
    // Typing "a" then "b" into a paragraph's text gives the steps ""→"a" and "a"→"ab". The merge
    // keeps the first step's before and the second's after, so one undo restores "". The cast
    // holds because Qt offers only a command with the same id for merging.
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const EditCommand*>(other);
        // Buttons are one step each; typing in one field is one step until it ends.
        if (!open_ || next->index_ != index_ || next->field_ != field_ || field_ >= static_cast<int>(BlockField::Align))
            return false;
        after_ = next->after_;
        return true;
    }
    int Redo(Page& page) override
    {
        // The first redo does the edit; a later one brings it back, and typing then starts anew.
        open_ = open_ && std::exchange(first_, false);
        if (page.IsValidIndex(index_))
            page.Block(index_).Record = after_;
        return index_;
    }
    int Undo(Page& page) override
    {
        open_ = false;
        // When no block is at the index, the step changes nothing but still reports the index for
        // selection.
        if (page.IsValidIndex(index_))
            page.Block(index_).Record = before_;
        return index_;
    }
    void Close() { open_ = false; }

private:
    int index_;
    int field_;
    BlockRecord before_;
    BlockRecord after_;
    bool open_ = true;
    bool first_ = true;
};

class TitleCommand final : public PageCommand {
public:
    TitleCommand(PageHistory& history, bool done, std::string before, std::string after)
        : PageCommand(history, done, "Change Page Title"), before_(std::move(before)), after_(std::move(after))
    {
    }
    int id() const override { return kTitleId; }
    // Any title step merges into an open one, and the merged step keeps the first step's before
    // title.
    bool mergeWith(const QUndoCommand* other) override
    {
        if (!open_)
            return false;
        after_ = static_cast<const TitleCommand*>(other)->after_;
        return true;
    }
    int Redo(Page& page) override
    {
        // Put closes the step, and only the first redo opens it again. So typing in the title
        // after an undo and a redo starts a new step.
        const bool keepOpen = open_ && std::exchange(first_, false);
        const int select = Put(page, after_);
        open_ = keepOpen;
        return select;
    }
    int Undo(Page& page) override { return Put(page, before_); }
    void Close() { open_ = false; }

private:
    int Put(Page& page, const std::string& title)
    {
        open_ = false;
        // The known title follows what this step put back, so TitleEdited measures later edits
        // against it.
        history_.SetKnownTitle(title);
        history_.TheDocument().SetTitle(title);
        return page.SelectedIndex();
    }
    std::string before_;
    std::string after_;
    bool open_ = true;
    bool first_ = true;
};

class StyleCommand final : public PageCommand {
public:
    StyleCommand(PageHistory& history, bool done, std::string before, std::string after)
        : PageCommand(history, done, "Change Style"), before_(std::move(before)), after_(std::move(after))
    {
    }
    int Redo(Page& page) override { return Put(page, after_); }
    int Undo(Page& page) override { return Put(page, before_); }

private:
    int Put(Page& page, const std::string& style)
    {
        history_.SetKnownStyle(style);
        history_.TheDocument().SetStyleName(style);
        return page.SelectedIndex();
    }
    std::string before_;
    std::string after_;
};

class ReplaceCommand final : public PageCommand {
public:
    // Both snapshots pass through Keep, so block records equal to those of the last kept snapshot
    // are shared rather than stored again.
    ReplaceCommand(PageHistory& history, bool done, const PageSnapshot& before, const PageSnapshot& after,
                   const std::string& text)
        : PageCommand(history, done, text), before_(history.Keep(before)), after_(history.Keep(after))
    {
    }
    int Redo(Page&) override
    {
        history_.PutBack(after_);
        // After a whole page is put back the top block is selected, or nothing on an empty page.
        return after_.blocks.empty() ? -1 : 0;
    }
    int Undo(Page&) override
    {
        history_.PutBack(before_);
        return before_.blocks.empty() ? -1 : 0;
    }

private:
    StoredPage before_;
    StoredPage after_;
};

} // namespace

std::string BlockKindName(int kind)
{
    static const char* const kNames[] = {"Paragraph", "Link", "Image", "Heading", "E-mail", "Line"};
    return kind >= 0 && kind < kBlockKindCount ? kNames[kind] : "Block";
}

PageHistory::PageHistory(Document& document, int stepLimit) : document_(document), page_(document.ThePage())
{
    stack_.setUndoLimit(stepLimit);
    // Undo and redo move the stack's index, and this keeps PageChanged following them.
    QObject::connect(&stack_, &QUndoStack::indexChanged, &stack_, [this] { FollowCleanState(); });
    knownTitle_ = page_.PageTitle;
}

PageHistory::~PageHistory() = default;

void PageHistory::FollowCleanState()
{
    page_.PageChanged = !stack_.isClean();
    document_.ShowChanged();
}

void PageHistory::Push(QUndoCommand* command)
{
    stack_.push(command);
    FollowCleanState();
}

void PageHistory::Show(int select)
{
    document_.ShowStep(select);
}

// ---- Doing ---------------------------------------------------------------------------------

void PageHistory::AddBlock(int index, BlockRecord record)
{
    // The index is clamped as Page::InsertBlock does, so the stored index is where the block ends
    // up and undo deletes that same block.
    index = std::clamp(index, 0, page_.Count());
    Push(new AddCommand(*this, false, index, std::move(record)));
}

void PageHistory::MoveBlock(int from, int to)
{
    if (!page_.IsValidIndex(from) || !page_.IsValidIndex(to) || from == to)
        return;
    Push(new MoveCommand(*this, false, from, to, KindOf(page_, from)));
}

void PageHistory::ShredBlock(int index)
{
    if (!page_.IsValidIndex(index))
        return;
    // The record is copied before the step runs, since the step's first redo deletes the block.
    Push(new ShredCommand(*this, false, index, page_.Block(index).Record));
}

void PageHistory::EditBlock(int index, BlockRecord after, int field)
{
    if (!page_.IsValidIndex(index) || page_.Block(index).Record == after)
        return;
    Push(new EditCommand(*this, false, index, page_.Block(index).Record, std::move(after), field));
}

void PageHistory::SetTitle(const std::string& title)
{
    if (title == page_.PageTitle)
        return;
    Push(new TitleCommand(*this, false, page_.PageTitle, title));
}

void PageHistory::SetStyle(const std::string& style)
{
    if (style == knownStyle_)
        return;
    Push(new StyleCommand(*this, false, knownStyle_, style));
}

void PageHistory::ReplacePage(const PageSnapshot& after, const std::string& text)
{
    // The current page is snapshotted before the step's first redo puts `after` in its place.
    Push(new ReplaceCommand(*this, false, Snapshot(), after, text));
}

// ---- Recording -----------------------------------------------------------------------------

void PageHistory::BlockAdded(int index)
{
    if (replaying_ || !page_.IsValidIndex(index))
        return;
    Push(new AddCommand(*this, true, index, page_.Block(index).Record));
}

void PageHistory::BlockMoved(int from, int to)
{
    if (replaying_ || !page_.IsValidIndex(to) || from == to)
        return;
    // The screen has already moved the block, so its kind is read at `to`. `from` is only stored
    // and is not checked.
    Push(new MoveCommand(*this, true, from, to, KindOf(page_, to)));
}

void PageHistory::BlockShredded(int index, BlockRecord before)
{
    if (replaying_)
        return;
    Push(new ShredCommand(*this, true, index, std::move(before)));
}

void PageHistory::BlockEdited(int index, BlockRecord before, int field)
{
    if (replaying_ || !page_.IsValidIndex(index) || page_.Block(index).Record == before)
        return;
    Push(new EditCommand(*this, true, index, std::move(before), page_.Block(index).Record, field));
}

void PageHistory::TitleEdited()
{
    if (replaying_ || page_.PageTitle == knownTitle_)
        return;
    // knownTitle_ takes the new title, and its old value becomes the step's before.
    std::string before = std::exchange(knownTitle_, page_.PageTitle);
    Push(new TitleCommand(*this, true, std::move(before), page_.PageTitle));
}

void PageHistory::StyleChosen()
{
    const std::string style = document_.StyleName();
    if (replaying_ || style == knownStyle_)
        return;
    // The list had no choice yet: the program chose the first style, not the user.
    if (knownStyle_.empty()) {
        knownStyle_ = style;
        return;
    }
    std::string before = std::exchange(knownStyle_, style);
    Push(new StyleCommand(*this, true, std::move(before), style));
}

void PageHistory::EndTyping()
{
    if (stack_.index() == 0)
        return;
    // The last done step is at index() - 1. QUndoStack::command gives a const pointer, hence the
    // cast. Steps with other ids are left as they are.
    auto* top = const_cast<QUndoCommand*>(stack_.command(stack_.index() - 1));
    if (top->id() == kEditId)
        static_cast<EditCommand*>(top)->Close();
    else if (top->id() == kTitleId)
        static_cast<TitleCommand*>(top)->Close();
}

// ---- Whole pages ---------------------------------------------------------------------------

PageSnapshot PageHistory::Snapshot() const
{
    PageSnapshot snapshot;
    snapshot.blocks.reserve(page_.PageBlocks().size());
    for (const TWebChunk& chunk : page_.PageBlocks())
        snapshot.blocks.push_back(chunk.Record);
    snapshot.title = page_.PageTitle;
    snapshot.style = document_.StyleName();
    snapshot.documentPath = document_.Path();
    return snapshot;
}

StoredPage PageHistory::Keep(const PageSnapshot& snapshot)
{
    StoredPage kept{{}, snapshot.title, snapshot.style, snapshot.documentPath};
    kept.blocks.reserve(snapshot.blocks.size());
    for (std::size_t i = 0; i < snapshot.blocks.size(); ++i) {
        // Records are compared position by position. After an edit of block 1 in a three-block
        // page, blocks 0 and 2 reuse the last kept records and only block 1 is stored anew. A
        // block inserted at the top makes later positions differ unless equal records happen to
        // line up.
        if (i < lastKept_.blocks.size() && *lastKept_.blocks[i] == snapshot.blocks[i])
            kept.blocks.push_back(lastKept_.blocks[i]);
        else
            kept.blocks.push_back(std::make_shared<const BlockRecord>(snapshot.blocks[i]));
    }
    lastKept_ = kept;
    return kept;
}

void PageHistory::PutBack(const StoredPage& snapshot)
{
    const bool loading = page_.LoadingPage;
    // LoadingPage is on while the blocks are rebuilt, so edits raised on the way are not stored.
    // Its earlier value is put back afterwards.
    page_.LoadingPage = true;
    page_.ClearPage();
    for (const auto& record : snapshot.blocks)
        page_.AppendBlock(TWebChunk(*record));
    knownTitle_ = snapshot.title;
    knownStyle_ = snapshot.style;
    document_.SetTitle(snapshot.title);
    document_.SetStyleName(snapshot.style);
    document_.SetPath(snapshot.documentPath);
    page_.LoadingPage = loading;
}

void PageHistory::PageReplacing()
{
    if (replaying_)
        return;
    // PageReplacing must come before the replacement and PageReplaced after it. PageReplaced does
    // nothing without a pending PageReplacing.
    replacing_ = true;
    beforeReplace_ = Snapshot();
    // The style may already have been put back to the first one; the step returns to the one
    // the user had.
    beforeReplace_.style = knownStyle_;
    beforeReplace_.title = knownTitle_;
}

void PageHistory::PageReplaced()
{
    if (replaying_ || !replacing_)
        return;
    replacing_ = false;
    PageSnapshot after = Snapshot();
    knownStyle_ = after.style;
    knownTitle_ = after.title;
    const bool changed = page_.PageChanged;
    // The path "sites/home.htm" gives "Open home.htm". A path without '/' makes find_last_of give
    // npos, and npos + 1 wraps to 0, so the whole path is used. With no path, an empty page is
    // labelled a new page and any other a template.
    std::string text = "Open " ;
    if (after.documentPath.empty())
        text = after.blocks.empty() ? "New Page" : "Load Template";
    else
        text += after.documentPath.substr(after.documentPath.find_last_of('/') + 1);
    // This is pushed straight onto the stack as an already-done step. A page that loads unchanged
    // is then marked clean, so the opened page counts as saved.
    stack_.push(new ReplaceCommand(*this, true, beforeReplace_, after, text));
    beforeReplace_ = {};
    if (!changed)
        stack_.setClean();
    FollowCleanState();
}

void PageHistory::PageSaved()
{
    // Typing after a save is a step of its own, so that undoing it comes back to the saved page.
    EndTyping();
    stack_.setClean();
    FollowCleanState();
}

void PageHistory::Clear()
{
    // Emptying the stack makes it clean, and the flag would follow.
    const bool changed = page_.PageChanged;
    stack_.clear();
    lastKept_ = {};
    // resetClean leaves the stack with no clean state, so a page that had unsaved changes stays
    // marked changed after the history is emptied.
    if (changed)
        stack_.resetClean();
    knownTitle_ = page_.PageTitle;
    knownStyle_ = document_.StyleName();
    FollowCleanState();
}

} // namespace vantor
