// The detail panels as real widgets: fields and buttons reach the selected block, selection
// refills the panel, and loading never counts as an edit.
#include "model/BlockPanels.h"

#include "model/Document.h"
#include "model/Page.h"
#include "model/WebBlocks.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextOption>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace vantor {
namespace {

// Fixture that builds BlockPanels as children of pnlBuild, so every control can be found by object
// name with findChild. Members initialise in declaration order, so pnlBuild and document exist
// before panels is constructed with them, and page is a reference into document's own page.
class PanelsTest : public ::testing::Test {
protected:
    QWidget pnlBuild;
    Document document;
    Page& page = document.ThePage();
    BlockPanels panels{document, &pnlBuild};

    PanelsTest()
    {
        // The geometry checks in PanelsStandInTheirPlace are made inside a host of this size.
        pnlBuild.resize(629, 295);
    }
    // Appends a fresh block of the given kind made by CreateBlock and returns its index, always
    // the last one; it does not select the block. On an empty page the first call returns 0 and
    // the second returns 1.
    int Add(std::int32_t kind)
    {
        page.AppendBlock(*CreateBlock(kind));
        return page.Count() - 1;
    }
    // Searches every descendant of pnlBuild for the name. A missing control records a non-fatal
    // failure carrying the name and returns nullptr.
    template <class T> T* Find(const char* name)
    {
        T* widget = pnlBuild.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Returns the first panel in the listed order that is not hidden, or nullptr if all seven are
    // hidden. isHidden reads each widget's own hidden flag, so this works even though pnlBuild is
    // never shown.
    QFrame* Shown()
    {
        for (const char* name : {"pnlPara", "pnlLink", "pnlImage", "pnlHeading", "pnlEmail", "pnlLine", "pnlBlank"}) {
            QFrame* panel = Find<QFrame>(name);
            if (!panel->isHidden())
                return panel;
        }
        return nullptr;
    }
};

TEST_F(PanelsTest, PanelsStandInTheirPlace)
{
    // With no block selected, the blank panel is the one shown.
    EXPECT_EQ(Shown()->objectName(), "pnlBlank");
    // All seven panels share one rectangle and lie on top of each other, so only their visibility
    // decides which one is seen.
    for (const char* name : {"pnlPara", "pnlLink", "pnlImage", "pnlHeading", "pnlEmail", "pnlLine", "pnlBlank"})
        EXPECT_EQ(Find<QFrame>(name)->geometry(), QRect(338, 20, 281, 273)) << name;
    EXPECT_EQ(Find<QToolButton>("spdHeadLeft")->geometry(), QRect(39, 240, 25, 25));
    EXPECT_EQ(Find<QToolButton>("spdParaReturn")->geometry(), QRect(214, 242, 24, 24));
    EXPECT_EQ(Find<QToolButton>("spdEmailRight")->toolTip(), "Align Right");
    EXPECT_EQ(Find<QFrame>("pnlLine")->property("tag").toInt(), 17);
    auto* sizes = Find<QComboBox>("cmbHeadSize");
    // An ASSERT rather than an EXPECT, so that itemText(5) below is never read from a shorter
    // list.
    ASSERT_EQ(sizes->count(), 6);
    EXPECT_EQ(sizes->itemText(0), "1 (Largest)");
    EXPECT_EQ(sizes->itemText(5), "6 (Smallest)");
    EXPECT_EQ(Find<QComboBox>("cmbLineThick")->itemText(0), "6 (Thickest)");
    // Tab order follows the fields' order.
    auto nextTabStop = [](QWidget* widget) {
        // The do-while steps at least once, so the starting widget is never returned. It then
        // skips widgets without Tab focus, such as labels and frames, to find where Tab would
        // land.
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
        return widget;
    };
    EXPECT_EQ(nextTabStop(Find<QLineEdit>("txtLinkURL")), Find<QLineEdit>("txtLinkPre"));
    EXPECT_EQ(nextTabStop(Find<QLineEdit>("txtLinkLink")), Find<QLineEdit>("txtLinkPost"));
    EXPECT_EQ(nextTabStop(Find<QLineEdit>("txtHeading")), Find<QComboBox>("cmbHeadSize"));
}

TEST_F(PanelsTest, TheNoteUnderThePictureFollowsItsFileAndFitsItsLine)
{
    // Two picture blocks, so switching between them shows that the note belongs to the first
    // block's file name.
    const int first = Add(kBlockImage);
    const int second = Add(kBlockImage);
    page.SelectBlock(first);
    auto* box = Find<QLineEdit>("txtImgFileName");
    auto* note = Find<QLabel>("lblImgNote");
    const QFontMetrics metrics = note->fontMetrics();

    const std::string line = "holiday.jpg: 3.7 MB -> 310 KB, turned upright";
    // ShowPictureNote pairs a file name with a note. The label shows the note only while
    // txtImgFileName holds exactly that name.
    panels.ShowPictureNote("graphics/holiday.jpg", line);
    EXPECT_EQ(note->text(), "");  // the box names another picture yet
    // Putting the matching name into the box makes the stored note appear.
    box->setText("graphics/holiday.jpg");
    EXPECT_EQ(note->text().toStdString(), line);
    // Selecting the other block refills the box with that block's file name, so the note goes
    // away. Coming back brings it back, so the note is kept for the file and not thrown away.
    page.SelectBlock(second);
    EXPECT_EQ(note->text(), "");
    page.SelectBlock(first);
    EXPECT_EQ(note->text().toStdString(), line);

    // A long line keeps what was done and gives up the name first; the tooltip has it whole.
    const std::string longLine = "IMG_20240612_101112_HDR_portrait.jpg: 3.7 MB -> 310 KB, turned upright, location removed";
    panels.ShowPictureNote("graphics/holiday.jpg", longLine);
    // The shortened text must fit the label's width when measured in the label's own font.
    EXPECT_LE(metrics.horizontalAdvance(note->text()), note->width());
    EXPECT_TRUE(note->text().endsWith("3.7 MB -> 310 KB, turned upright, location removed")) << note->text().toStdString();
    EXPECT_EQ(note->toolTip().toStdString(), longLine);
}

TEST_F(PanelsTest, EveryFieldReachesTheSelectedBlock)
{
    // Each case holds a block kind, the name of the line edit, and a getter that reads the
    // matching field from the block's record.
    struct Case {
        std::int32_t kind;
        const char* control;
        std::function<std::string(const TWebChunk&)> field;
    };
    const Case cases[] = {
        {kBlockLink, "txtLinkURL", [](const TWebChunk& c) { return c.As<TBlockLink>().URL; }},
        {kBlockLink, "txtLinkPre", [](const TWebChunk& c) { return c.As<TBlockLink>().PreText; }},
        {kBlockLink, "txtLinkLink", [](const TWebChunk& c) { return c.As<TBlockLink>().LinkText; }},
        {kBlockLink, "txtLinkPost", [](const TWebChunk& c) { return c.As<TBlockLink>().PostText; }},
        {kBlockImage, "txtImgFileName", [](const TWebChunk& c) { return c.As<TBlockImage>().FileName; }},
        {kBlockImage, "txtImgHeight", [](const TWebChunk& c) { return c.As<TBlockImage>().Height; }},
        {kBlockImage, "txtImgWidth", [](const TWebChunk& c) { return c.As<TBlockImage>().Width; }},
        {kBlockImage, "txtImgDesc", [](const TWebChunk& c) { return c.As<TBlockImage>().AltText; }},
        {kBlockImage, "txtImgLink", [](const TWebChunk& c) { return c.As<TBlockImage>().LinkURL; }},
        {kBlockHeading, "txtHeading", [](const TWebChunk& c) { return c.As<TBlockHeading>().Text; }},
        {kBlockEmail, "txtEmail", [](const TWebChunk& c) { return c.As<TBlockEmail>().Address; }},
        {kBlockEmail, "txtEmailPre", [](const TWebChunk& c) { return c.As<TBlockEmail>().PreText; }},
        {kBlockEmail, "txtEmailLink", [](const TWebChunk& c) { return c.As<TBlockEmail>().LinkText; }},
        {kBlockEmail, "txtEmailPost", [](const TWebChunk& c) { return c.As<TBlockEmail>().PostText; }},
        {kBlockLine, "txtLineWidth", [](const TWebChunk& c) { return c.As<TBlockLine>().Width; }},
    };
    // Each case adds two blocks of the same kind and edits only the later one. A write that lands
    // on the wrong block then shows up in `other`.
    for (const Case& c : cases) {
        const int other = Add(c.kind);
        const int index = Add(c.kind);
        page.SelectBlock(index);
        // Reset here, so the final check proves that the edits themselves set PageChanged.
        page.PageChanged = false;
        auto* edit = Find<QLineEdit>(c.control);
        edit->clear();
        QTest::keyClicks(edit, "typed");
        EXPECT_EQ(c.field(page.Block(index)), "typed") << c.control;
        EXPECT_NE(c.field(page.Block(other)), "typed") << c.control;
        // Non-ASCII text from the control must reach the record as the same UTF-8 bytes.
        edit->setText(QString::fromUtf8("caf\xc3\xa9"));
        EXPECT_EQ(c.field(page.Block(index)), "caf\xc3\xa9") << c.control;
        EXPECT_TRUE(page.PageChanged) << c.control;
    }

    const int para = Add(kBlockPara);
    page.SelectBlock(para);
    auto* memo = Find<QPlainTextEdit>("txtParagraph");
    // Return in the memo is stored as "\r\n", so the record keeps CR LF breaks although the editor
    // itself works with LF.
    QTest::keyClicks(memo, "one");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "two");
    EXPECT_EQ(page.Block(para).As<TBlockPara>().Text, "one\r\ntwo");

    const int heading = Add(kBlockHeading);
    page.SelectBlock(heading);
    // The combo stores the item's text, not its index: index 3, counting from 0, is "4 (Small)".
    Find<QComboBox>("cmbHeadSize")->setCurrentIndex(3);
    EXPECT_EQ(page.Block(heading).As<TBlockHeading>().Size, "4 (Small)");
    const int line = Add(kBlockLine);
    page.SelectBlock(line);
    // The thickness list counts down from "6 (Thickest)" at index 0, so index 4 is "2 (Thinner)".
    Find<QComboBox>("cmbLineThick")->setCurrentIndex(4);
    EXPECT_EQ(page.Block(line).As<TBlockLine>().Thickness, "2 (Thinner)");
    // Setting and then clearing checks that an emptied field writes "" instead of keeping "50".
    Find<QLineEdit>("txtLineWidth")->setText("50");
    Find<QLineEdit>("txtLineWidth")->clear();
    EXPECT_EQ(page.Block(line).As<TBlockLine>().Width, "");
}

TEST_F(PanelsTest, SelectionRefillsThePanelWithoutCountingAsAnEdit)
{
    const int first = Add(kBlockLink);
    const int second = Add(kBlockLink);
    // The fields are set straight on the records, bypassing the panels, so only selection can put
    // them on screen.
    page.Block(first).As<TBlockLink>().PostText = "after";
    page.Block(second).As<TBlockLink>().URL = "http://example.org/";
    page.Block(second).As<TBlockLink>().Align = kAlignRight;
    page.Block(second).As<TBlockLink>().Return = true;
    page.Block(second).As<TBlockLink>().LinkText = "caf\xe9"; // Windows-1252 bytes from an old file

    page.SelectBlock(first);
    EXPECT_EQ(Shown()->objectName(), "pnlLink");
    EXPECT_EQ(Find<QLineEdit>("txtLinkURL")->text(), "http://"); // a new Link's default
    EXPECT_EQ(Find<QLineEdit>("txtLinkPost")->text(), "after");
    page.SelectBlock(second);
    EXPECT_EQ(Find<QLineEdit>("txtLinkURL")->text(), "http://example.org/");
    // The second block's empty PostText must replace the "after" left from the first block, so a
    // refill overwrites each field, empty ones included.
    EXPECT_EQ(Find<QLineEdit>("txtLinkPost")->text(), "");
    // The stored Windows-1252 byte is shown as é; only the display text is converted.
    EXPECT_EQ(Find<QLineEdit>("txtLinkLink")->text(), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_TRUE(Find<QToolButton>("spdLinkRight")->isChecked());
    EXPECT_FALSE(Find<QToolButton>("spdLinkLeft")->isChecked());
    EXPECT_TRUE(Find<QToolButton>("spdLinkReturn")->isChecked());
    // Filling the controls on selection writes nothing back, so the page still counts as
    // unchanged.
    EXPECT_FALSE(page.PageChanged);
    EXPECT_EQ(page.Block(second).As<TBlockLink>().LinkText, "caf\xe9"); // bytes kept
    EXPECT_EQ(page.Block(first).As<TBlockLink>().PostText, "after");

    const int image = Add(kBlockImage);
    page.SelectBlock(image);
    EXPECT_EQ(Shown()->objectName(), "pnlImage");
    EXPECT_EQ(Find<QLineEdit>("txtImgLink")->text(), "http://");
    // Focus can only be checked in an active window, so an inactive test window also passes.
    EXPECT_TRUE(Find<QLineEdit>("txtImgFileName")->hasFocus() || !pnlBuild.isActiveWindow());
}

// A word far wider than the text box is broken anywhere: looking for word boundaries in it
// would take the text box minutes. Ordinary text keeps breaking between words.
TEST_F(PanelsTest, AParagraphOfOneHugeWordIsBrokenAnywhere)
{
    // Each case pairs a paragraph text with the wrap mode the memo must choose for it.
    const struct {
        const char* what;
        std::string text;
        QTextOption::WrapMode mode;
    } cases[] = {
        {"ordinary words", "Some words of a paragraph\r\nand a second line", QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"long text of short words", [] { std::string t; for (int i = 0; i < 10000; ++i) t += "word "; return t; }(),
         QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"one word of 200,000 letters", std::string(200000, 'x'), QTextOption::WrapAnywhere},
        {"a huge word after short ones", "short words then " + std::string(5000, 'y'), QTextOption::WrapAnywhere},
    };
    // The text is put on the record before selection, the way a loaded page would have it.
    for (const auto& c : cases) {
        const int para = Add(kBlockPara);
        page.Block(para).As<TBlockPara>().Text = c.text;
        page.SelectBlock(para);
        auto* memo = Find<QPlainTextEdit>("txtParagraph");
        EXPECT_EQ(memo->wordWrapMode(), c.mode) << c.what;
        // Compared after dropping '\r', because the editor holds LF breaks only. This shows the
        // whole text was loaded without being cut short.
        EXPECT_EQ(memo->toPlainText().size(), QString::fromStdString(c.text).remove('\r').size()) << c.what;
        // Loading even a huge text into the memo must not count as an edit.
        EXPECT_FALSE(page.PageChanged) << c.what;
    }
}

TEST_F(PanelsTest, AlignmentGroupAndReturnToggle)
{
    const int centred = Add(kBlockPara);
    const int plain = Add(kBlockPara);
    page.Block(centred).As<TBlockPara>().Align = kAlignCenter;
    page.SelectBlock(centred);
    EXPECT_TRUE(Find<QToolButton>("spdParaCenter")->isChecked());
    page.SelectBlock(plain);
    // A paragraph with no alignment shows all three alignment buttons and the Return button
    // unchecked.
    for (const char* name : {"spdParaLeft", "spdParaCenter", "spdParaRight", "spdParaReturn"})
        EXPECT_FALSE(Find<QToolButton>(name)->isChecked()) << name;

    auto& para = page.Block(plain).As<TBlockPara>();
    // The alignment buttons act as a group: checking one unchecks the others.
    QTest::mouseClick(Find<QToolButton>("spdParaLeft"), Qt::LeftButton);
    EXPECT_EQ(para.Align, kAlignLeft);
    QTest::mouseClick(Find<QToolButton>("spdParaCenter"), Qt::LeftButton);
    EXPECT_EQ(para.Align, kAlignCenter);
    EXPECT_FALSE(Find<QToolButton>("spdParaLeft")->isChecked());
    // Clicking the checked button again clears alignment to kAlignNone, so the group may have no
    // button checked at all.
    QTest::mouseClick(Find<QToolButton>("spdParaCenter"), Qt::LeftButton);
    EXPECT_EQ(para.Align, kAlignNone);
    EXPECT_FALSE(Find<QToolButton>("spdParaCenter")->isChecked());
    QTest::mouseClick(Find<QToolButton>("spdParaReturn"), Qt::LeftButton);
    EXPECT_TRUE(para.Return);
    QTest::mouseClick(Find<QToolButton>("spdParaReturn"), Qt::LeftButton);
    EXPECT_FALSE(para.Return);

    struct Case {
        std::int32_t kind;
        const char* button;
    };
    for (const Case c : {Case{kBlockLink, "spdLinkRight"}, Case{kBlockImage, "spdImageRight"},
                         Case{kBlockHeading, "spdHeadRight"}, Case{kBlockEmail, "spdEmailRight"}}) {
        const int index = Add(c.kind);
        page.SelectBlock(index);
        page.PageChanged = false;
        QTest::mouseClick(Find<QToolButton>(c.button), Qt::LeftButton);
        // Visits whatever record type the block holds. The requires-expression inside if constexpr
        // lets the lambda compile for record types that have no Align member, and checks Align
        // only where it exists.
        std::visit(
            [&](auto& record) {
                if constexpr (requires { record.Align; }) {
                    EXPECT_EQ(record.Align, kAlignRight) << c.button;
                }
            },
            page.Block(index).Record);
        EXPECT_TRUE(page.PageChanged);
    }
    const int heading = Add(kBlockHeading);
    page.SelectBlock(heading);
    // Headings have a Return toggle too, stored in the heading's record.
    QTest::mouseClick(Find<QToolButton>("spdHeadReturn"), Qt::LeftButton);
    EXPECT_TRUE(page.Block(heading).As<TBlockHeading>().Return);
}

TEST_F(PanelsTest, TheDecorationBoxMarksThePictureAndFollowsTheSelection)
{
    const int marked = Add(kBlockImage);
    const int plain = Add(kBlockImage);
    // Set on the record before selection, so the box must pick it up when the panel is refilled.
    page.Block(marked).As<TBlockImage>().Decorative = true;
    page.SelectBlock(marked);
    page.PageChanged = false;
    QCheckBox* box = Find<QCheckBox>("chkImgDecoration");
    EXPECT_EQ(box->text(), "This picture is only decoration");
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(page.PageChanged); // showing is no edit
    page.SelectBlock(plain);
    EXPECT_FALSE(box->isChecked());
    // click() toggles the box and emits its signals, just as a user click would.
    box->click();
    EXPECT_TRUE(page.Block(plain).As<TBlockImage>().Decorative);
    EXPECT_TRUE(page.PageChanged);
    box->click();
    EXPECT_FALSE(page.Block(plain).As<TBlockImage>().Decorative);
    // The box lies inside the panel, above the link's label, clear of the buttons.
    EXPECT_LE(box->geometry().bottom(), Find<QLabel>("lblImgLink")->geometry().top());
    // The link field ends above the alignment buttons, so the two do not overlap.
    EXPECT_LE(Find<QLineEdit>("txtImgLink")->geometry().bottom(), Find<QToolButton>("spdImageLeft")->geometry().top());
}

TEST_F(PanelsTest, UnknownChoiceTextsShowAndStoreTheFirstEntry)
{
    const int heading = Add(kBlockHeading);
    const int line = Add(kBlockLine);
    // The size text is not among the combo's items, and an empty thickness matches no item either.
    page.Block(heading).As<TBlockHeading>().Size = "9 (Huge)";
    page.Block(line).As<TBlockLine>().Thickness = "";

    // While LoadingPage is set, the combo falls back to its first entry on screen, but the record
    // keeps its own text.
    page.LoadingPage = true;
    page.SelectBlock(heading);
    EXPECT_EQ(Find<QComboBox>("cmbHeadSize")->currentText(), "1 (Largest)");
    EXPECT_EQ(page.Block(heading).As<TBlockHeading>().Size, "9 (Huge)"); // loading stores nothing
    page.LoadingPage = false;

    // Once loading is over, the same selection writes the shown first entry back into the record,
    // replacing the unknown text.
    page.SelectBlock(heading);
    EXPECT_EQ(page.Block(heading).As<TBlockHeading>().Size, "1 (Largest)");
    page.SelectBlock(line);
    EXPECT_EQ(Find<QComboBox>("cmbLineThick")->currentText(), "6 (Thickest)");
    EXPECT_EQ(page.Block(line).As<TBlockLine>().Thickness, "6 (Thickest)");
}

TEST_F(PanelsTest, LoadingPageStoresNothing)
{
    const int index = Add(kBlockEmail);
    page.SelectBlock(index);
    // LoadingPage is set after selection, so the field and button events below happen while
    // loading and must all be ignored.
    page.LoadingPage = true;
    page.PageChanged = false;
    Find<QLineEdit>("txtEmail")->setText("me@example.org");
    // Without the loading flag, these clicks would set Align to left and Return to true.
    QTest::mouseClick(Find<QToolButton>("spdEmailLeft"), Qt::LeftButton);
    QTest::mouseClick(Find<QToolButton>("spdEmailReturn"), Qt::LeftButton);
    EXPECT_EQ(page.Block(index).As<TBlockEmail>().Address, "");
    EXPECT_EQ(page.Block(index).As<TBlockEmail>().Align, kAlignNone);
    EXPECT_FALSE(page.Block(index).As<TBlockEmail>().Return);
    EXPECT_FALSE(page.PageChanged);
}

TEST_F(PanelsTest, TabLeavesTheParagraphTextForTheNextField)
{
    page.SelectBlock(Add(kBlockPara));
    auto* text = Find<QPlainTextEdit>("txtParagraph");
    // With tabChangesFocus set, Tab moves focus to the next control instead of typing a tab
    // character.
    EXPECT_TRUE(text->tabChangesFocus());
}

TEST_F(PanelsTest, BlankPanelAfterClearAndRightClickOffersHelp)
{
    page.SelectBlock(Add(kBlockLine));
    EXPECT_EQ(Shown()->objectName(), "pnlLine");
    // ClearPage empties the page, and the panels go back to the blank one.
    page.ClearPage();
    EXPECT_EQ(Shown()->objectName(), "pnlBlank");

    int context = 0;
    // whatsThisRequested carries a help context number, which is captured here; the point is not
    // used.
    QObject::connect(&panels, &BlockPanels::whatsThisRequested, [&](int c, QPoint) { context = c; });
    page.SelectBlock(Add(kBlockPara));
    auto* label = Find<QWidget>("lblParaDesc");
    // Emitting customContextMenuRequested directly stands in for a right click. Each control
    // reports its own context: the description label 12, the panel label 50, and the centre button
    // 94.
    emit label->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(context, 12);
    emit Find<QWidget>("lblPara")->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(context, 50);
    emit Find<QWidget>("spdParaCenter")->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(context, 94);
}

} // namespace
} // namespace vantor
