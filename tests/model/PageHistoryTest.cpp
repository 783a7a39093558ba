/*
 * Checks PageHistory, the undo stack a Document hands out through History(). Every editing
 * operation, whether done through the history or recorded after the page was changed by hand, must
 * undo and redo to exactly the same snapshot and changed flag. Fixture builds a four-paragraph
 * document and clears the history, so each test starts with no steps and an unchanged page. State
 * pairs the history's snapshot with PageChanged, so one comparison covers both. Further tests pin
 * down typing merges, the saved state, the step limit and a long random run.
 */
#include "model/PageHistory.h"

#include "model/Document.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace vantor {
namespace {

// "n" and 5 give "n5" (built without operator+, which GCC 12 warns about falsely here).
std::string Tagged(const char* prefix, int number)
{
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// Alignment and return keep their defaults, which the four fixture paragraphs share, so an edit
// with Para changes only the text.
TBlockPara Para(const std::string& text)
{
    TBlockPara para;
    para.Text = text;
    return para;
}

// A document of four paragraphs with the style "Plain" and its history.
struct Fixture {
    explicit Fixture(int stepLimit = PageHistory::kStepLimit)
    {
        // Set before any step. The random run passes 0 here so that all of its thousands of steps
        // can be undone back to the start.
        history.Stack().setUndoLimit(stepLimit);
        document.SetStyleName("Plain");
        for (const char* text : {"A", "B", "C", "D"})
            page.AppendBlock(TWebChunk(Para(text)));
        // Clearing after setup makes the four paragraphs and the style the starting state, with no
        // steps and PageChanged false; every test relies on this.
        history.Clear();
    }
    Document document;
    // These bind after document is built, since members are initialized in declaration order.
    Page& page = document.ThePage();
    PageHistory& history = document.History();

    struct State {
        PageSnapshot snapshot;
        bool changed;
        bool operator==(const State&) const = default;
    };
    // Reads the snapshot through the history, so tests compare what undo would restore, together
    // with the flag that says whether the page differs from the saved one.
    State Now() const { return {history.Snapshot(), page.PageChanged}; }
};

std::ostream& operator<<(std::ostream& out, const Fixture::State& state)
{
    out << "title '" << state.snapshot.title << "' style '" << state.snapshot.style << "' path '"
        << state.snapshot.documentPath << "' changed " << state.changed << " blocks";
    // Only paragraphs print their text, alignment and return; other kinds show just their variant
    // index, which is still enough to spot a block of the wrong kind.
    for (const BlockRecord& record : state.snapshot.blocks) {
        out << " [" << record.index();
        if (const auto* para = std::get_if<TBlockPara>(&record))
            out << " '" << para->Text << "' " << int(para->Align) << " " << para->Return;
        out << "]";
    }
    return out;
}

struct Operation {
    const char* name;
    std::function<void(Fixture&)> run;
    const char* undoText;
    // Undoing a load returns to the page before it, which then differs from the loaded file.
    bool changedWhenUndone = false;
};

// Each operation done, undone and redone: the page is as before, then as after, and the step is
// named in the Edit menu.
TEST(PageHistory, EveryOperationUndoesAndRedoes)
{
    // Direct calls let the history change the page itself. The recorded ones change the page first
    // and then report the earlier record, so the history only stores the step.
    const Operation operations[] = {
        {"add", [](Fixture& f) { f.history.AddBlock(1, TBlockLine{}); }, "Add Line"},
        {"add at end", [](Fixture& f) { f.history.AddBlock(4, TBlockHeading{}); }, "Add Heading"},
        {"move down", [](Fixture& f) { f.history.MoveBlock(0, 3); }, "Move Paragraph"},
        {"move up", [](Fixture& f) { f.history.MoveBlock(3, 1); }, "Move Paragraph"},
        {"shred", [](Fixture& f) { f.history.ShredBlock(2); }, "Shred Paragraph"},
        {"edit", [](Fixture& f) { f.history.EditBlock(1, Para("changed"), 0); }, "Typing in Paragraph"},
        {"align",
         [](Fixture& f) {
             TBlockPara p = Para("B");
             p.Align = kAlignCenter;
             // The field number tells the history which property changed, and that picks the menu
             // text: Align here instead of Typing.
             f.history.EditBlock(1, p, static_cast<int>(BlockField::Align));
         },
         "Align Paragraph"},
        {"title", [](Fixture& f) { f.history.SetTitle("My page"); }, "Change Page Title"},
        {"style", [](Fixture& f) { f.history.SetStyle("Ocean"); }, "Change Style"},
        {"new page", [](Fixture& f) { f.history.ReplacePage({{}, "Untitled", "Plain", ""}, "New Page"); }, "New Page"},
        {"recorded add",
         [](Fixture& f) {
             f.page.InsertBlock(TWebChunk(TBlockEmail{}), 0);
             // BlockAdded records the block inserted by hand at that same index.
             f.history.BlockAdded(0);
         },
         "Add E-mail"},
        {"recorded shred",
         [](Fixture& f) {
             // The record is copied before deletion because the history needs it to put the block
             // back.
             BlockRecord before = f.page.Block(3).Record;
             f.page.DeleteBlock(3);
             f.history.BlockShredded(3, before);
         },
         "Shred Paragraph"},
        {"recorded edit",
         [](Fixture& f) {
             // The earlier record is taken before the field changes, for the same reason.
             BlockRecord before = f.page.Block(0).Record;
             f.page.Block(0).As<TBlockPara>().Return = true;
             f.history.BlockEdited(0, before, static_cast<int>(BlockField::Return));
         },
         "Line Break after Paragraph"},
        {"recorded load",
         [](Fixture& f) {
             // Everything between BeginReplace and EndReplace becomes one step, named after the
             // file in the path.
             f.document.BeginReplace();
             f.page.ClearPage();
             f.page.AppendBlock(TWebChunk(Para("loaded")));
             f.document.SetPath("/home/u/save/Mine.vpg");
             f.document.SetStyleName("Other");
             // The loaded page counts as unchanged, so undoing back to the page before it leaves
             // PageChanged true.
             f.page.PageChanged = false;
             f.document.EndReplace();
         },
         "Open Mine.vpg", true},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        Fixture f;
        const Fixture::State before = f.Now();
        ASSERT_FALSE(before.changed);
        op.run(f);
        const Fixture::State after = f.Now();
        // Every operation must change the snapshot, or the undo check below would prove nothing.
        EXPECT_NE(before.snapshot, after.snapshot);
        EXPECT_EQ(f.history.Stack().undoText().toStdString(), op.undoText);
        f.history.Stack().undo();
        EXPECT_EQ(f.Now(), (Fixture::State{before.snapshot, op.changedWhenUndone}));
        f.history.Stack().redo();
        // Redo must restore the whole state, the flag included.
        EXPECT_EQ(f.Now(), after);
    }
}

TEST(PageHistory, TypingInOneFieldIsOneStepUntilItEnds)
{
    Fixture f;
    // Three edits of field 0 in block 1 merge into one step.
    for (const char* text : {"B1", "B12", "B123"})
        f.history.EditBlock(1, Para(text), 0);
    EXPECT_EQ(f.history.Stack().count(), 1);
    f.history.EditBlock(1, Para("x"), 1); // another field
    EXPECT_EQ(f.history.Stack().count(), 2);
    // EndTyping closes the merge, so the next edit of the same field starts a new step.
    f.history.EndTyping();
    f.history.EditBlock(1, Para("xy"), 1);
    EXPECT_EQ(f.history.Stack().count(), 3);
    f.history.EditBlock(2, Para("C!"), 1); // another block
    EXPECT_EQ(f.history.Stack().count(), 4);
    // Index 1 is just after the first step, which holds the last merged text.
    f.history.Stack().setIndex(1);
    EXPECT_EQ(f.page.Block(1).As<TBlockPara>().Text, "B123");
    // Index 0 is before every step, where the fixture's "B" is.
    f.history.Stack().setIndex(0);
    EXPECT_EQ(f.page.Block(1).As<TBlockPara>().Text, "B");
}

TEST(PageHistory, ChangedFlagFollowsTheSavedState)
{
    Fixture f;
    f.history.AddBlock(0, TBlockLine{});
    EXPECT_TRUE(f.page.PageChanged);
    f.document.MarkSaved();
    f.history.ShredBlock(0);
    EXPECT_TRUE(f.page.PageChanged);
    f.history.Stack().undo();
    EXPECT_FALSE(f.page.PageChanged) << "back at the saved page";
    f.history.Stack().undo();
    EXPECT_TRUE(f.page.PageChanged) << "before the saved page";
    // A new step after undoing past the save can never reach the saved page again.
    f.history.MoveBlock(0, 1);
    f.history.Stack().undo();
    EXPECT_TRUE(f.page.PageChanged);
}

TEST(PageHistory, ClearingKeepsAChangedPageChanged)
{
    Fixture f;
    f.history.AddBlock(0, TBlockLine{});
    f.history.Clear();
    EXPECT_TRUE(f.page.PageChanged);
    f.history.ShredBlock(0);
    f.history.Stack().undo();
    EXPECT_TRUE(f.page.PageChanged) << "no state of this history was ever saved";
}

TEST(PageHistory, HoldsAThousandStepsAndNoMore)
{
    Fixture f;
    for (int i = 0; i < PageHistory::kStepLimit + 50; ++i)
        f.history.EditBlock(0, Para(std::to_string(i)), static_cast<int>(BlockField::Align));
    EXPECT_EQ(f.history.Stack().count(), PageHistory::kStepLimit);
    while (f.history.Stack().canUndo())
        f.history.Stack().undo();
    // The kept steps are edits 50 to 1049, so undoing them all stops after edit 49, whose text is
    // "49".
    EXPECT_EQ(f.page.Block(0).As<TBlockPara>().Text, "49");
}

// Thousands of random operations, undone to the start and redone to the end.
TEST(PageHistory, RandomRunUndoesToTheStartAndRedoesToTheEnd)
{
    Fixture f(0);
    // A fixed seed makes the run repeatable.
    std::mt19937 random(15);
    const PageSnapshot start = f.history.Snapshot();
    const int steps = 3000;
    for (int i = 0; i < steps; ++i) {
        const int count = f.page.Count();
        // std::max keeps the modulus at least 1, so an empty page still yields index 0.
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(std::max(n, 1))); };
        // Below three blocks only adds are drawn, so the page regrows before any shred, move or
        // load can touch a missing block.
        switch (pick(count < 3 ? 2 : 8)) {
        case 0:
        case 1:
            // An index equal to count appends at the end.
            f.history.AddBlock(pick(count + 1), BlockRecord(std::in_place_index<0>, Para(Tagged("n", i))));
            break;
        case 2:
            f.history.ShredBlock(pick(count));
            break;
        case 3:
            // Source and target may be the same.
            f.history.MoveBlock(pick(count), pick(count));
            break;
        case 4:
            // The field runs from 0 to 2, and half the time typing ends, so both merged and
            // separate steps occur.
            f.history.EditBlock(pick(count), Para(Tagged("e", i)), pick(3));
            if (pick(2))
                f.history.EndTyping();
            break;
        case 5:
            // Only five titles and five styles are used, so setting a value that is already there
            // is exercised too.
            f.history.SetTitle(Tagged("t", pick(5)));
            break;
        case 6:
            f.history.SetStyle(Tagged("s", pick(5)));
            break;
        case 7: {
            // Another page loaded: this one without a block somewhere.
            PageSnapshot other = f.history.Snapshot();
            // count is at least 3 here and pick(count) stays below it, so the erase hits an
            // existing block.
            other.blocks.erase(other.blocks.begin() + pick(count));
            other.title = Tagged("loaded ", i);
            f.history.ReplacePage(other, "Open");
            break;
        }
        }
    }
    // More than a thousand steps shows that the default limit really was lifted.
    ASSERT_GT(f.history.Stack().count(), 1000);
    const PageSnapshot end = f.history.Snapshot();
    while (f.history.Stack().canUndo())
        f.history.Stack().undo();
    // Undoing everything must give back the exact starting snapshot, and redoing everything the
    // final one.
    EXPECT_EQ(f.history.Snapshot(), start);
    while (f.history.Stack().canRedo())
        f.history.Stack().redo();
    EXPECT_EQ(f.history.Snapshot(), end);
}

} // namespace
} // namespace vantor
