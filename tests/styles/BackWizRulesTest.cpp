/*
 * Drives the style wizard's rules with no widgets. next and back walk the Welcome, List and
 * Details pages, and setMode picks Add, Modify or Delete. finish reports whether a name is needed,
 * a save question is due, or the wizard can just close. Edits land in a working list copied from
 * the constructor's list, which the tests read back for appends, in-place edits, moves and
 * deletions. Contrast checks compare each text colour with the background, and sampleHTML renders
 * the preview page.
 */
#include "styles/BackWizRules.h"
#include "styles/Contrast.h"
#include "core/Files.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

using namespace vantor;
using Next = BackWizRules::NextResult;
using Finish = BackWizRules::FinishResult;

namespace {

// Default colours, with indexes 0 to 2 named Alpha, Beta and Gamma.
StyleList threeStyles()
{
    StyleList list(3);
    list[0].Name = "Alpha";
    list[1].Name = "Beta";
    list[2].Name = "Gamma";
    return list;
}

} // namespace

// The default mode is Add, so next goes straight from Welcome to Details, showing Finish in place
// of Next. The new style joins the working list only at a finish that has a name, and a second
// finish does not append it again.
TEST(StyleWizard, AddNeedsANameAndAppendsOnce)
{
    BackWizRules w(threeStyles());
    ASSERT_EQ(w.next(), Next::Moved);
    EXPECT_EQ(w.page(), WizardPage::Details);
    EXPECT_TRUE(w.buttons().finishVisible);
    EXPECT_FALSE(w.buttons().nextVisible);
    EXPECT_EQ(w.finish(), Finish::NeedName);
    EXPECT_EQ(w.workingList().size(), 3u);

    w.setName("Mine");
    w.setColour(ColourSlot::Back, 0x00336699);
    EXPECT_EQ(w.finish(), Finish::AskToSave);
    EXPECT_EQ(w.finish(), Finish::AskToSave); // after a cancelled save question
    ASSERT_EQ(w.workingList().size(), 4u);
    EXPECT_EQ(w.workingList()[3].Name, "Mine");
    EXPECT_EQ(w.workingList()[3].BackColour, 0x00336699u);
}

// The style kept after the cancelled question stays in the list. Back then next starts another
// blank style, appended after it: 3 + 2 = 5 entries.
TEST(StyleWizard, ANewStyleStartedAfterACancelledSaveIsAppendedToo)
{
    BackWizRules w(threeStyles());
    w.next();
    w.setName("First");
    EXPECT_EQ(w.finish(), Finish::AskToSave); // the user cancels the save question
    w.back();
    w.next(); // add again: a blank new style
    EXPECT_EQ(w.current(), TStyleChunk{});
    w.setName("Second");
    EXPECT_EQ(w.finish(), Finish::AskToSave);
    EXPECT_EQ(w.finish(), Finish::AskToSave);
    ASSERT_EQ(w.workingList().size(), 5u);
    EXPECT_EQ(w.workingList()[3].Name, "First");
    EXPECT_EQ(w.workingList()[4].Name, "Second");
}

// Choosing Add between two Modify passes makes a blank style current, yet Modify still edits the
// entry selected in the list (index 2, Gamma). setName writes straight into that working-list
// entry.
TEST(StyleWizard, ModifyAlwaysEditsTheSelectedEntry)
{
    BackWizRules w(threeStyles());
    w.setMode(WizardMode::Modify);
    w.next();
    w.selectEntry(2);
    w.back();
    w.setMode(WizardMode::Add);
    w.next(); // a blank new style becomes the current one
    w.back();
    w.setMode(WizardMode::Modify);
    w.next();
    ASSERT_EQ(w.selectedIndex(), 2); // the list still shows Gamma selected
    ASSERT_EQ(w.next(), Next::Moved);
    EXPECT_EQ(w.current().Name, "Gamma");
    w.setName("Gamma 2");
    EXPECT_EQ(w.workingList()[2].Name, "Gamma 2");
}

// Selecting an entry is not a change, so with nothing edited finish gives Close instead of a save
// question.
TEST(StyleWizard, ModifyAndDeleteWithoutChangesCloseWithoutQuestion)
{
    for (WizardMode mode : {WizardMode::Modify, WizardMode::Delete}) {
        BackWizRules w(threeStyles());
        w.setMode(mode);
        w.next();
        EXPECT_EQ(w.page(), WizardPage::List);
        w.selectEntry(1);
        EXPECT_EQ(w.finish(), Finish::Close);
    }
}

// Modify shows its label and hides delete. next stays on the list until an entry is selected, and
// back goes from Details to List, then to Welcome, where Back is disabled.
TEST(StyleWizard, ModifyNeedsASelectionBeforeDetails)
{
    BackWizRules w(threeStyles());
    w.setMode(WizardMode::Modify);
    w.next();
    EXPECT_TRUE(w.buttons().modifyLabelVisible);
    EXPECT_FALSE(w.buttons().deleteVisible);
    EXPECT_TRUE(w.buttons().nextVisible);
    EXPECT_EQ(w.next(), Next::NeedSelection);
    EXPECT_EQ(w.page(), WizardPage::List);
    w.selectEntry(2);
    EXPECT_EQ(w.next(), Next::Moved);
    EXPECT_EQ(w.page(), WizardPage::Details);
    w.setName("Gamma 2");
    EXPECT_EQ(w.workingList()[2].Name, "Gamma 2");
    EXPECT_EQ(w.listEntries()[2], "Gamma"); // the list shows new names only next time
    w.back();
    EXPECT_EQ(w.page(), WizardPage::List);
    w.back();
    EXPECT_EQ(w.page(), WizardPage::Welcome);
    EXPECT_FALSE(w.buttons().backEnabled);
}

// At the top, at the bottom and with nothing selected, the move calls return false and leave
// changed() false. A real move updates both the shown list and the working list, and the selection
// follows the moved entry from 2 to 1.
TEST(StyleWizard, ReorderingAtTheEndsDoesNothing)
{
    BackWizRules w(threeStyles());
    w.setMode(WizardMode::Delete);
    w.next();
    EXPECT_FALSE(w.moveUp()); // nothing selected
    w.selectEntry(0);
    EXPECT_FALSE(w.moveUp());
    w.selectEntry(2);
    EXPECT_FALSE(w.moveDown());
    EXPECT_FALSE(w.changed());
    EXPECT_TRUE(w.moveUp());
    EXPECT_EQ(w.selectedIndex(), 1);
    EXPECT_EQ(w.listEntries(), (std::vector<std::string>{"Alpha", "Gamma", "Beta"}));
    EXPECT_EQ(w.workingList()[1].Name, "Gamma");
    EXPECT_TRUE(w.changed());
}

// After "same" moves from 2 to 1, the selection lands on index 0, the first entry whose name
// matches without regard to case.
TEST(StyleWizard, MovedDuplicateNameSelectsTheFirstOfThem)
{
    StyleList list = threeStyles();
    list[0].Name = "Same";
    list[2].Name = "same";
    BackWizRules w(list);
    w.setMode(WizardMode::Delete);
    w.next();
    w.selectEntry(2);
    w.moveUp();
    EXPECT_EQ(w.selectedIndex(), 0);
}

// Deleting makes a default style current and clears the selection to -1, so a second delete
// returns false. The deletion counts as a change, so finish asks to save.
TEST(StyleWizard, DeleteLeavesADefaultStyle)
{
    StyleList list = threeStyles();
    list[1].BackColour = 0x00123456;
    BackWizRules w(list);
    w.setMode(WizardMode::Delete);
    w.next();
    w.selectEntry(1);
    EXPECT_EQ(w.current().Name, "Beta");
    ASSERT_TRUE(w.deleteSelected());
    EXPECT_EQ(w.current(), TStyleChunk{});
    EXPECT_EQ(w.workingList().size(), 2u);
    EXPECT_EQ(w.selectedIndex(), -1);
    EXPECT_FALSE(w.deleteSelected());
    EXPECT_EQ(w.finish(), Finish::AskToSave);
}

// A selection made in Modify does not carry into Add: the new style starts blank, and naming it
// leaves Alpha at index 0 as it was.
TEST(StyleWizard, AddAfterChoosingInModifyStartsBlank)
{
    BackWizRules w(threeStyles());
    w.next();
    w.back();
    w.setMode(WizardMode::Modify);
    w.next();
    w.selectEntry(0);
    w.back();
    w.setMode(WizardMode::Add);
    w.next();
    EXPECT_EQ(w.current(), TStyleChunk{});
    w.setName("New");
    EXPECT_EQ(w.workingList()[0].Name, "Alpha");
}

TEST(StyleWizard, ContrastOfTheTextColoursAndTheirOneClickFix)
{
    BackWizRules w(threeStyles());
    ASSERT_EQ(w.next(), Next::Moved); // a new style: black, blue, red and fuchsia on silver
    const struct {
        ColourSlot slot;
        bool fails;
    } cases[] = {{ColourSlot::DocText, false},
                 {ColourSlot::StandardLink, false},
                 {ColourSlot::VisitedLink, true},
                 {ColourSlot::ActiveLink, true}};
    // Each ratio must equal ContrastRatio of that slot's colour against the background, and fall
    // below kMinimumContrast exactly where the case says so.
    for (const auto& s : cases) {
        SCOPED_TRACE(static_cast<int>(s.slot));
        EXPECT_DOUBLE_EQ(w.contrast(s.slot), ContrastRatio(w.colour(s.slot), 0xC0C0C0));
        EXPECT_EQ(w.contrast(s.slot) < kMinimumContrast, s.fails);
    }
    // A colour that reads well has nothing to fix: nothing changes.
    EXPECT_FALSE(w.fixContrast(ColourSlot::DocText));
    EXPECT_FALSE(w.changed());
    // The fix is the nearest colour of the same hue that passes on this background.
    const TColor fix = w.contrastFix(ColourSlot::ActiveLink);
    EXPECT_EQ(fix, NearestPassingColour(0x0000FF, 0xC0C0C0));
    EXPECT_TRUE(w.fixContrast(ColourSlot::ActiveLink));
    EXPECT_EQ(w.colour(ColourSlot::ActiveLink), fix);
    EXPECT_GE(w.contrast(ColourSlot::ActiveLink), kMinimumContrast);
    EXPECT_TRUE(w.changed());
    // The ratios follow the background.
    w.setColour(ColourSlot::Back, 0x000000);
    // Text and background are now both black, which gives a ratio of 1.0, and the fix must lift it
    // past the minimum.
    EXPECT_DOUBLE_EQ(w.contrast(ColourSlot::DocText), 1.0);
    EXPECT_TRUE(w.fixContrast(ColourSlot::DocText));
    EXPECT_GE(w.contrast(ColourSlot::DocText), kMinimumContrast);
}

TEST(StyleWizard, SamplePage)
{
    // An empty list still gives a current style with the default colours. The background path is
    // written as given, backslash kept, and the attribute is left out when the path is empty.
    // Every line ends in CRLF except the last, after </HTML>.
    BackWizRules w({});
    std::string withImage = w.sampleHTML("backgrnd\\Clouds.JPG");
    EXPECT_EQ(withImage,
              "<HTML>\r\n"
              "<BODY BACKGROUND=\"backgrnd\\Clouds.JPG\" BGCOLOR=\"C0C0C0\" TEXT=\"000000\" LINK=\"0000FF\" "
              "ALINK=\"FF0000\" VLINK=\"FF00FF\">\r\n"
              "<CENTER><B>\r\n"
              "<P><BR><FONT COLOR=\"000000\"> Document Text </FONT>\r\n"
              "<P> <FONT COLOR=\"0000FF\"> Standard Link </FONT>\r\n"
              "<P> <FONT COLOR=\"FF0000\"> Active Link </FONT>\r\n"
              "<P> <FONT COLOR=\"FF00FF\"> Visited Link </FONT>\r\n"
              "</CENTER></B>\r\n</BODY>\r\n</HTML>");
    EXPECT_EQ(w.sampleHTML("").find("BACKGROUND"), std::string::npos);
}

