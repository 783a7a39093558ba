/*
 * Drives the style wizard dialog through its pages with real mouse and key clicks, and checks what
 * it shows and writes. The fixture writes a two-style file (Alpha, Beta) into a temporary folder
 * and keeps its bytes, so a test can prove nothing was saved by comparing against them. open()
 * builds the wizard over that file with scripted dialogs that give Yes as the usual answer and one
 * fixed colour from every pick. It also records the text of each sample page the wizard reports
 * writing. Widgets are found by object name, so renaming one in the wizard breaks these tests.
 */
#include "styles/BackWiz.h"
#include "core/HelpService.h"
#include "core/TextCodec.h"
#include "styles/ColourPanel.h"
#include "styles/Contrast.h"
#include "styles/ContrastMark.h"
#include "core/Colours.h"
#include "ScriptedDialogs.h"
#include "core/StringTable.h"
#include "core/Files.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>

using namespace vantor;

namespace {

class BackWizTest : public testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path().toStdString();
        // The wizard is handed root + /HTMLFiles, and its backgrnd folder is made before any test
        // runs.
        std::filesystem::create_directories(root + "/HTMLFiles/backgrnd");
        stylesFile = root + "/Styles.data";
        styles.resize(2);
        styles[0].Name = "Alpha";
        styles[1].Name = "Beta";
        // A fatal failure in SetUp skips the test body. On success, original holds the exact bytes
        // that later checks compare the file against.
        ASSERT_TRUE(WriteStylesToFile(stylesFile, styles));
        original = *ReadWholeFile(stylesFile);
    }

    std::unique_ptr<TfrmStyleWiz> open()
    {
        // Each open() resets the scripted answers. The colour 0x00336699 reaches a sample as
        // 996633, because the low byte is red and the hex text puts red first.
        dialogs.usualAnswer = Answer::Yes;
        dialogs.colour = 0x00336699;
        auto w = std::make_unique<TfrmStyleWiz>(styles, root + "/HTMLFiles", stylesFile, dialogs);
        // The signal carries a display path, which FromDisplayText turns back into a file path.
        // The file is read at once, so shownSample is the page as it stood when the signal was
        // sent.
        QObject::connect(w.get(), &TfrmStyleWiz::sampleWritten,
                         [this](const QString& f) { shownSample = *ReadWholeFile(FromDisplayText(f)); });
        w->show();
        return w;
    }

    // findChild searches the whole tree below the widget, not only its direct children.
    template <class T> T* child(QWidget* w, const char* name) { return w->findChild<T*>(name); }
    void click(QWidget* w, const char* name) { QTest::mouseClick(child<QWidget>(w, name), Qt::LeftButton); }

    QTemporaryDir dir;
    std::string root, stylesFile, original, shownSample;
    StyleList styles;
    ScriptedDialogs dialogs;
    std::vector<std::string> messages() const { return dialogs.Texts(); }
};

} // namespace

TEST_F(BackWizTest, FinishInAddModeWithoutNameShowsMessage522)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Vantor Express Style Wizard");
    click(w.get(), "NextButt");
    EXPECT_EQ(child<QStackedWidget>(w.get(), "PageControl1")->currentIndex(), 1);
    // The first Next goes to page 1 and writes a sample page. A new style starts on a silver
    // background, which appears there as C0C0C0.
    EXPECT_NE(shownSample.find("<BODY BGCOLOR=\"C0C0C0\""), std::string::npos);
    // Finish with an empty name shows string 522 once, keeps the wizard open and leaves the file's
    // bytes as they were.
    click(w.get(), "FinishButt");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], LoadStr(522));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(*ReadWholeFile(stylesFile), original);
}

TEST_F(BackWizTest, AddWithNameAndColourSavesOnYes)
{
    auto w = open();
    click(w.get(), "NextButt");
    child<QLineEdit>(w.get(), "txtStyleName")->setText("Mine");
    click(w.get(), "pnlBack");
    // The picked colour becomes the background at once and the sample is rewritten with it.
    EXPECT_NE(shownSample.find("BGCOLOR=\"996633\""), std::string::npos);
    click(w.get(), "FinishButt");
    ASSERT_EQ(messages().size(), 1u);
    // String 523 is the save question. The usual answer Yes accepts the dialog and appends Mine
    // after Alpha and Beta.
    EXPECT_EQ(messages()[0], LoadStr(523));
    EXPECT_EQ(w->result(), QDialog::Accepted);
    auto saved = LoadStyles(stylesFile).styles;
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].Name, "Mine");
    EXPECT_EQ(saved[2].BackColour, 0x00336699u);
}

TEST_F(BackWizTest, CancelDiscardsChanges)
{
    auto w = open();
    click(w.get(), "NextButt");
    child<QLineEdit>(w.get(), "txtStyleName")->setText("Mine");
    // Cancel asks nothing and writes nothing, even with a name already typed.
    click(w.get(), "CancelButt");
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(*ReadWholeFile(stylesFile), original);
}

// The Help button opens the wizard's topic in the program's help.
TEST_F(BackWizTest, HelpButtonOpensTheWizardsTopic)
{
    // Records the topics asked for and ignores every other help request. The wizard is built
    // directly here because open() passes no help service.
    struct RecordingHelp : HelpService {
        std::vector<int> topics;
        void ShowTopic(int topic) override { topics.push_back(topic); }
        void ShowContents() override {}
        void ShowPopup(int) override {}
        void OfferWhatsThis(int, QPoint) override {}
    } help;
    TfrmStyleWiz wizard(styles, root + "/HTMLFiles", stylesFile, dialogs, nullptr, &help);
    wizard.show();
    click(&wizard, "butHelp");
    // One request only, for topic 31.
    EXPECT_EQ(help.topics, std::vector<int>{31});
}

TEST_F(BackWizTest, ModifyNeedsSelectionThenEditsTheChosenStyle)
{
    auto w = open();
    auto* radio = child<QWidget>(w.get(), "radModify");
    // The click goes 6 pixels in from the left edge at mid-height, not at the widget's centre.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    click(w.get(), "NextButt");
    // A second Next with no row chosen is refused with string 521, and the list page stays.
    click(w.get(), "NextButt");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], LoadStr(521));
    auto* list = child<QListWidget>(w.get(), "lstStyles");
    ASSERT_EQ(list->count(), 2);
    QRect row = list->visualItemRect(list->item(1));
    // Clicking the centre of row 1 chooses Beta, and the next Next loads its name into the edit
    // page.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    click(w.get(), "NextButt");
    EXPECT_EQ(child<QLineEdit>(w.get(), "txtStyleName")->text(), "Beta");
    // Answering No to the save question still counts as a second message, yet the file keeps its
    // original bytes.
    dialogs.usualAnswer = Answer::No;
    child<QLineEdit>(w.get(), "txtStyleName")->setText("Beta 2");
    click(w.get(), "FinishButt");
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(*ReadWholeFile(stylesFile), original); // No: nothing written
}

TEST_F(BackWizTest, DeleteRemovesTheEntryChosenWithTheKeyboard)
{
    auto w = open();
    auto* radio = child<QWidget>(w.get(), "radDelete");
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    click(w.get(), "NextButt");
    auto* list = child<QListWidget>(w.get(), "lstStyles");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    // Down moves the current row from Alpha to Beta, so the delete acts on the row chosen with the
    // keys, not the row clicked.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentRow(), 1);
    click(w.get(), "butDelete");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Alpha");
    click(w.get(), "FinishButt");
    auto saved = LoadStyles(stylesFile).styles;
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Name, "Alpha");
}

TEST_F(BackWizTest, AFailedSaveIsReportedAndTheWizardStaysOpenWithTheChanges)
{
    // A message box shown past the hook would wait for a person: close it so the test ends.
    QTimer closer;
    // Every 50 ms any modal widget is closed, so a real message box cannot hold the test forever.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(50);

    // The path is set before open() because the wizard takes it when built. Its folder does not
    // exist, so the save fails.
    stylesFile = root + "/no-such-folder/Styles.data";
    auto w = open();
    click(w.get(), "NextButt");
    child<QLineEdit>(w.get(), "txtStyleName")->setText("Mine");
    click(w.get(), "FinishButt");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], LoadStr(523));
    // The failure message holds string 6201 and the path that could not be written.
    EXPECT_NE(messages()[1].find(LoadStr(6201)), std::string::npos);
    EXPECT_NE(messages()[1].find(stylesFile), std::string::npos);
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(w->result(), QDialog::Accepted);

    // Saving again once the folder is there keeps the style the user made.
    std::filesystem::create_directories(root + "/no-such-folder");
    // The same wizard still holds Mine, and it saves once the folder exists.
    click(w.get(), "FinishButt");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    auto saved = LoadStyles(stylesFile).styles;
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].Name, "Mine");
}

TEST_F(BackWizTest, EachTextColourShowsItsContrastAndFixesInOneClick)
{
    auto w = open();
    click(w.get(), "NextButt"); // a new style: black, blue, red and fuchsia on silver
    auto* doc = child<ContrastMark>(w.get(), "contrastDoc");
    auto* active = child<ContrastMark>(w.get(), "contrastActive");
    ASSERT_TRUE(doc && active && child<ContrastMark>(w.get(), "contrastStandard") &&
                child<ContrastMark>(w.get(), "contrastVisited"));
    // The label shows ContrastText of black on silver, computed by the same functions the contrast
    // tests cover.
    EXPECT_EQ(doc->Ratio()->text().toStdString(), ContrastText(ContrastRatio(0x000000, 0xC0C0C0)));
    EXPECT_FALSE(doc->Failing());
    EXPECT_FALSE(doc->FixButton()->isVisible());
    // Active-link text in a new style fails against silver, so its fix button is shown from the
    // start.
    EXPECT_TRUE(active->Failing());
    EXPECT_TRUE(active->FixButton()->isVisible());

    // Grey text chosen: its ratio changes at once and is marked.
    dialogs.colour = 0x808080;
    click(w.get(), "pnlDoc");
    // Grey 808080 on silver gives 2.17:1, under the 4.5:1 minimum, so the mark fails and shows its
    // fix.
    EXPECT_EQ(doc->Ratio()->text(), "2.17:1");
    EXPECT_TRUE(doc->Failing());
    EXPECT_TRUE(doc->FixButton()->isVisible());
    EXPECT_NE(doc->toolTip().indexOf("below the 4.5:1"), -1);

    // Fix with the mouse: the nearest grey that reads, in the panel and the sample.
    const TColor fix = NearestPassingColour(0x808080, 0xC0C0C0);
    // The fix sets the panel to NearestPassingColour of the grey and writes a sample with it as
    // TEXT.
    QTest::mouseClick(doc->FixButton(), Qt::LeftButton);
    EXPECT_EQ(child<ColourPanel>(w.get(), "pnlDoc")->colour(), fix);
    EXPECT_FALSE(doc->Failing());
    EXPECT_NE(shownSample.find("TEXT=\"" + ColourToHTML(fix) + "\""), std::string::npos);

    // Fix with the keyboard.
    active->FixButton()->setFocus();
    // Space on the focused fix button acts as a click.
    QTest::keyClick(active->FixButton(), Qt::Key_Space);
    EXPECT_GE(ContrastRatio(child<ColourPanel>(w.get(), "pnlActive")->colour(), 0xC0C0C0), kMinimumContrast);
    EXPECT_FALSE(active->Failing());

    // A background picture: the ratios are against its colour, so the eye has to check.
    auto* checkByEye = child<QLabel>(w.get(), "lblCheckByEye");
    ASSERT_NE(checkByEye, nullptr);
    // isVisibleTo asks whether the label would show when the wizard does, whichever page is
    // current.
    EXPECT_FALSE(checkByEye->isVisibleTo(w.get()));
    // Typing a picture name shows the label at once, and butClear hides it again.
    child<QLineEdit>(w.get(), "txtImgFilename")->setText("backgrnd/sky.jpg");
    EXPECT_TRUE(checkByEye->isVisibleTo(w.get()));
    click(w.get(), "butClear");
    EXPECT_FALSE(checkByEye->isVisibleTo(w.get()));
}
