#pragma once
// The page's history of changes for Undo and Redo: one QUndoCommand per operation on the page
// (a block added, moved, shredded or edited, the title, the style, a whole page loaded), kept on
// a QUndoStack. The page's changed flag follows the stack's clean state, so undoing back to the
// saved page clears it.
//
// The screens change the page themselves and then record what they did (the Block... and
// ...Edited calls: the command's first redo does nothing). The Add/Move/Shred/Edit/Set calls
// both do and record. Undo and redo change the document and then tell it (ShowStep), so that
// the screens show the page anew.

#include "model/Page.h"
#include "model/WebBlocks.h"

#include <QUndoStack>

#include <memory>
#include <string>
#include <vector>

namespace vantor {

// Everything a whole-page step puts back.
struct PageSnapshot {
    std::vector<BlockRecord> blocks;
    std::string title;
    std::string style;
    std::string documentPath;
    bool operator==(const PageSnapshot&) const = default;
};

// A whole page as a step keeps it: the records are shared with the page kept before wherever
// they are the same, so that loading pages costs memory only for what differs.
struct StoredPage {
    std::vector<std::shared_ptr<const BlockRecord>> blocks;
    std::string title;
    std::string style;
    std::string documentPath;
};

// Which field of a block an edit changed; consecutive edits of the same field of the same block
// are one step while the typing lasts.
enum class BlockField : int {
    Text = 0,   // the first text field of the panel; other fields count on from here
    Align = 100,
    Return = 101,
    Decoration = 102, // "This picture is only decoration"
    PictureSize = 103, // Width and Height following a picture prepared in its place
};

// "Paragraph", "Link", "Image", "Heading", "E-mail", "Line" for the kind codes; "Block" else.
std::string BlockKindName(int kind);

class Document;

class PageHistory {
public:
    // At least this many steps are kept; older ones are dropped.
    static constexpr int kStepLimit = 1000;

    // The history of `document`, which owns it. `stepLimit` 0 keeps every step.
    explicit PageHistory(Document& document, int stepLimit = kStepLimit);
    ~PageHistory();
    PageHistory(const PageHistory&) = delete;
    PageHistory& operator=(const PageHistory&) = delete;

    QUndoStack& Stack() { return stack_; }
    Page& ThePage() { return page_; }
    Document& TheDocument() { return document_; }

    // ---- Doing and recording
    void AddBlock(int index, BlockRecord record);
    void MoveBlock(int from, int to);
    void ShredBlock(int index);
    void EditBlock(int index, BlockRecord after, int field);
    void SetTitle(const std::string& title);
    void SetStyle(const std::string& style);
    void ReplacePage(const PageSnapshot& after, const std::string& text);

    // ---- Recording what was just done to the page
    void BlockAdded(int index);
    void BlockMoved(int from, int to);
    void BlockShredded(int index, BlockRecord before);
    void BlockEdited(int index, BlockRecord before, int field);
    // The page's title or the chosen style changed; the step goes back to the title or style
    // last recorded.
    void TitleEdited();
    void StyleChosen();
    // The typing of one field ends (the focus left it, another block was chosen): the next edit
    // is a new step.
    void EndTyping();

    // From the document: a whole page is loaded, or the page is saved.
    void PageReplacing();
    void PageReplaced();
    void PageSaved();

    // The page as it is now.
    PageSnapshot Snapshot() const;
    // The history forgets everything, and the page as it is counts as saved when it is unchanged.
    void Clear();
    // True while an undo or redo changes the page: the screens record nothing then.
    bool Replaying() const { return replaying_; }
    // The style last recorded; a load compares against it.
    const std::string& KnownStyle() const { return knownStyle_; }

    // Used by the commands.
    void Show(int select);
    void PutBack(const StoredPage& stored);
    StoredPage Keep(const PageSnapshot& snapshot);
    void SetKnownStyle(const std::string& style) { knownStyle_ = style; }
    void SetKnownTitle(const std::string& title) { knownTitle_ = title; }
    void SetReplaying(bool on) { replaying_ = on; }

private:
    void Push(QUndoCommand* command);
    void FollowCleanState();

    Document& document_;
    Page& page_;
    QUndoStack stack_;
    bool replaying_ = false;
    bool replacing_ = false;
    PageSnapshot beforeReplace_;
    std::string knownStyle_;
    std::string knownTitle_;
    StoredPage lastKept_; // the page kept last, whose records later pages share
};

} // namespace vantor
