// The main window's Undo and Redo and the Build screen's keyboard, through the real window on
// the offscreen platform: a page built with keys only is the page built with the mouse.
#include "shell/Main.h"

#include "document/FileCommands.h"
#include "document/PageDocument.h"
#include "model/BlockPanels.h"
#include "model/BuildCanvas.h"
#include "model/PageHistory.h"
#include "platform/WavePlayer.h"
#include "core/Folders.h"
#include "ScriptedDialogs.h"
#include "TempSettings.h"

#include "ui_frmMain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vantor {
namespace {

class QuietPlayer : public platform::WavePlayer {
public:
    void Play(const QString& name, const QString&) override { played.push_back(name.toStdString()); }
    void Stop() override {}
    std::vector<std::string> played;
};

class HistoryKeysTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    std::string folder;
    TempSettings settings;
    std::unique_ptr<TfrmMain> window;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<QuietPlayer> player = std::make_shared<QuietPlayer>();
    std::shared_ptr<platform::WavePlayer> previousPlayer;

    void SetUp() override
    {
        folder = temp.path().toStdString() + "/";
        for (const char* sub : {"template", "save", "HTMLFiles/graphics", "HTMLFiles/backgrnd", "servers", "Help"})
            QDir().mkpath(temp.filePath(sub));
        SetProgramFolder(folder);
        previousPlayer = platform::InstallWavePlayer(player);
    }
    void TearDown() override
    {
        window.reset();
        platform::InstallWavePlayer(previousPlayer);
        SetProgramFolder("");
    }
    void Open()
    {
        MainWindowOptions options;
        options.Dialogs = dialogs;
        window.reset();
        window = std::make_unique<TfrmMain>(options);
        window->findChild<QTimer*>("timTopMascot")->setInterval(0);
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    Ui::frmMain& ui() { return window->Form(); }
    Page& page() { return window->TheDocument().ThePage(); }
    QWidget* Focused() { return QApplication::focusWidget(); }

    // A key to whatever has the focus, as the keyboard sends it (shortcuts first).
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = Focused() ? Focused() : window.get();
        QTest::keyClick(target, key, modifiers);
    }
    void Type(const char* text) { QTest::keyClicks(Focused(), QString::fromUtf8(text)); }
    // Presses Tab until `place` has the focus.
    void TabTo(QWidget* place)
    {
        for (int i = 0; i < 60 && Focused() != place; ++i)
            Key(Qt::Key_Tab);
        ASSERT_EQ(Focused(), place);
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, ui().pnlToolBox->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(ui().pnlToolBox, &event);
    }
    void Drag(QPoint from, QPoint to)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void ClickRow(int row)
    {
        const QPoint at(210, 5 + 31 * row);
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // Drags toolbox picture `kind` to the end of the page column.
    void DragKind(int kind)
    {
        const int top = BuildCanvasRules::kToolHomeTops[static_cast<std::size_t>(kind)];
        // Below the last filled row: the block goes to the end of the page.
        Drag({20, top + 5}, {210, top + 5 + 31 * 6});
        // The picture slides home before the next drag.
        for (int i = 0; i < 500 && window->Canvas().ToolPicture(kind)->pos() != QPoint(1, top); ++i)
            QTest::qWait(10);
    }
    std::string SaveAs(const char* name)
    {
        const std::string path = folder + "save/" + name;
        dialogs->saveNames = {path};
        ui().mnuSaveAs->trigger();
        return path;
    }
};

std::vector<BlockRecord> RecordsOf(const std::string& path, std::string* title = nullptr)
{
    const Page page = ReadPageDocument(path).page;
    std::vector<BlockRecord> records;
    for (const TWebChunk& chunk : page.PageBlocks())
        records.push_back(chunk.Record);
    if (title)
        *title = page.PageTitle;
    return records;
}

TEST_F(HistoryKeysTest, APageBuiltWithKeysOnlyEqualsThePageBuiltWithTheMouse)
{
    // With the mouse: Heading "Welcome", Paragraph "Hello", Line, Link; a Paragraph dropped and
    // shredded, an Image dropped and shredded.
    Open();
    QTest::mouseClick(ui().picToolbar, Qt::LeftButton, Qt::NoModifier, QPoint(200, 40));
    for (int kind : {kBlockHeading, kBlockPara, kBlockLine, kBlockLink})
        DragKind(kind);
    ClickRow(0);
    QTest::keyClicks(window->findChild<QLineEdit*>("txtHeading"), "Welcome");
    ClickRow(1);
    QTest::keyClicks(window->findChild<QPlainTextEdit*>("txtParagraph"), "Hello");
    ASSERT_EQ(page().Count(), 4);
    const std::string byMouse = SaveAs("mouse.vpg");

    // With keys only: six blocks put in, reordered and two shredded.
    Open();
    Key(Qt::Key_2, Qt::AltModifier); // the Build screen
    ASSERT_EQ(window->State(), WorkState::Build);
    TabTo(window->Canvas().ToolKeys());
    EXPECT_EQ(window->Canvas().ToolKeys()->accessibleName(), "Toolbox: Paragraph");
    // Link, Paragraph, Image, Line, Heading, Paragraph: each below the one before.
    const std::pair<int, int> steps[] = {{1, kBlockLink},  {-1, kBlockPara},   {2, kBlockImage},
                                         {3, kBlockLine},  {-2, kBlockHeading}, {-3, kBlockPara}};
    for (auto [moves, kind] : steps) {
        for (int i = 0; i < std::abs(moves); ++i)
            Key(moves > 0 ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(window->Canvas().Rules().KeyTool(), kind);
        Key(Qt::Key_Return);
    }
    ASSERT_EQ(page().Count(), 6);
    TabTo(window->Canvas().PageKeys());
    // The heading (5th) up to the top, then its text typed in its panel.
    EXPECT_EQ(window->Canvas().PageKeys()->accessibleName(), "Paragraph block 6 of 6, selected");
    Key(Qt::Key_Up);
    EXPECT_EQ(window->Canvas().PageKeys()->accessibleName(), "Heading block 5 of 6, selected");
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Up, Qt::ControlModifier);
    Key(Qt::Key_Return);
    EXPECT_EQ(Focused(), window->findChild<QLineEdit*>("txtHeading"));
    Type("Welcome");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Focused(), window->Canvas().PageKeys());
    // Now Heading, Link, Paragraph, Image, Line, Paragraph: the image goes, the first paragraph
    // gets its text and goes below the line, the last paragraph goes.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    Type("Hello");
    Key(Qt::Key_Escape);
    Key(Qt::Key_Down);
    Key(Qt::Key_Delete);
    EXPECT_EQ(player->played.back(), "wavShred");
    EXPECT_TRUE(window->Canvas().Timer("timShredder")->isActive());
    Key(Qt::Key_End);
    Key(Qt::Key_Delete);
    // Heading, Link, Paragraph, Line: the Link goes down twice.
    Key(Qt::Key_Home);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(page().Count(), 4);
    const std::string byKeys = SaveAs("keys.vpg");

    EXPECT_EQ(RecordsOf(byKeys), RecordsOf(byMouse));
    EXPECT_EQ(RecordsOf(byKeys).size(), 4u);
}

TEST_F(HistoryKeysTest, UndoAndRedoThroughTheEditMenuAndItsKeys)
{
    Open();
    Key(Qt::Key_2, Qt::AltModifier);
    auto* mnuUndo = window->findChild<QAction*>("mnuUndo");
    auto* mnuRedo = window->findChild<QAction*>("mnuRedo");
    ASSERT_NE(mnuUndo, nullptr);
    ASSERT_NE(mnuRedo, nullptr);
    // Edit comes after File.
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_GE(menus.size(), 2);
    EXPECT_EQ(menus[1]->menu()->objectName(), "mnuEdit");
    EXPECT_FALSE(mnuUndo->isEnabled());

    DragKind(kBlockPara);
    QTest::keyClicks(Focused(), "one");
    EXPECT_EQ(mnuUndo->text(), "&Undo Typing in Paragraph");
    const std::string saved = SaveAs("undo.vpg");
    EXPECT_FALSE(page().PageChanged);
    QTest::keyClicks(Focused(), " two");
    EXPECT_TRUE(page().PageChanged);

    // Ctrl+Z from inside the paragraph undoes the page's step, not the box's.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(page().Block(0).As<TBlockPara>().Text, "one");
    EXPECT_EQ(window->findChild<QPlainTextEdit*>("txtParagraph")->toPlainText(), "one");
    EXPECT_FALSE(page().PageChanged) << "back at the saved page";
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(page().Count(), 0);
    EXPECT_TRUE(page().PageChanged);
    EXPECT_FALSE(window->Panels().pnlBlank()->isHidden());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(page().Count(), 1);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page().Block(0).As<TBlockPara>().Text, "one");
    EXPECT_FALSE(page().PageChanged);
    EXPECT_EQ(mnuRedo->text(), "&Redo Typing in Paragraph");

    // A shred from the keyboard is undone with its block where it was.
    window->Canvas().FocusPageColumn();
    Key(Qt::Key_Delete);
    EXPECT_EQ(page().Count(), 0);
    EXPECT_EQ(mnuUndo->text(), "&Undo Shred Paragraph");
    mnuUndo->trigger();
    ASSERT_EQ(page().Count(), 1);
    EXPECT_EQ(page().SelectedIndex(), 0);
    EXPECT_FALSE(window->Canvas().RowPicture(0)->isHidden());

    // The title is a step; on the Choose screen nothing is undone.
    ui().txtTitle->setFocus();
    QTest::keyClicks(ui().txtTitle, "!");
    EXPECT_EQ(mnuUndo->text(), "&Undo Change Page Title");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ui().txtTitle->text().toStdString(), page().PageTitle);
    EXPECT_EQ(page().PageTitle.back(), 't');
    Key(Qt::Key_1, Qt::AltModifier);
    ASSERT_EQ(window->State(), WorkState::Choose);
    EXPECT_FALSE(mnuRedo->isEnabled());
    static_cast<void>(saved);
}

// The keys go on where the mouse was: a clicked block takes them into the page column, a
// click on a panel's background into its first field, a clicked toolbox picture into the toolbox
// with its kind chosen; a space typed there puts nothing on the page.
TEST_F(HistoryKeysTest, AClickTakesTheKeysAlong)
{
    Open();
    Key(Qt::Key_2, Qt::AltModifier);
    for (int kind : {kBlockPara, kBlockHeading, kBlockLine, kBlockLink})
        DragKind(kind);
    ASSERT_EQ(page().Count(), 4);
    BuildCanvas& canvas = window->Canvas();
    auto* pageFocus = ui().pnlToolBox->findChild<QFrame*>("fraPageFocus");
    auto* toolFocus = ui().pnlToolBox->findChild<QFrame*>("fraToolFocus");
    ASSERT_TRUE(pageFocus && toolFocus);

    ClickRow(1);
    EXPECT_EQ(Focused(), canvas.PageKeys());
    EXPECT_EQ(page().SelectedIndex(), 1);
    EXPECT_TRUE(pageFocus->isVisible());
    EXPECT_TRUE(pageFocus->geometry().contains(canvas.RowPicture(1)->geometry()));
    EXPECT_FALSE(pageFocus->geometry().intersects(canvas.RowPicture(0)->geometry()));
    EXPECT_FALSE(toolFocus->isVisible());
    Key(Qt::Key_Delete);
    ASSERT_EQ(page().Count(), 3);
    EXPECT_EQ(page().Block(1).BlockType(), kBlockLine);

    // A click on the block already selected, too.
    Key(Qt::Key_Tab);
    ASSERT_NE(Focused(), canvas.PageKeys());
    ClickRow(1);
    EXPECT_EQ(Focused(), canvas.PageKeys());
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(page().Block(0).BlockType(), kBlockLine);
    Key(Qt::Key_Return);
    EXPECT_EQ(Focused(), window->findChild<QLineEdit*>("txtLineWidth"));
    EXPECT_FALSE(pageFocus->isVisible());

    // A click on the panel's background or its texts; typing there adds no block.
    ClickRow(1);
    ASSERT_EQ(page().CurrentBlock()->BlockType(), kBlockPara);
    QTest::mouseClick(window->findChild<QLabel*>("lblParaDesc"), Qt::LeftButton);
    EXPECT_EQ(Focused(), window->findChild<QPlainTextEdit*>("txtParagraph"));
    ClickRow(1);
    QTest::mouseClick(window->Panels().PanelOfKind(kBlockPara), Qt::LeftButton, {}, QPoint(270, 200));
    EXPECT_EQ(Focused(), window->findChild<QPlainTextEdit*>("txtParagraph"));
    Type("a b c");
    EXPECT_EQ(page().Count(), 3);
    EXPECT_EQ(page().Block(1).As<TBlockPara>().Text, "a b c");

    // A toolbox picture clicked: its kind is chosen; Space puts nothing on the page, Enter does.
    const QPoint email(20, BuildCanvasRules::kToolHomeTops[kBlockEmail] + 5);
    Mouse(QEvent::MouseButtonPress, email, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, email, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Focused(), canvas.ToolKeys());
    EXPECT_EQ(canvas.Rules().KeyTool(), kBlockEmail);
    EXPECT_TRUE(toolFocus->isVisible());
    EXPECT_TRUE(toolFocus->geometry().contains(canvas.ToolPicture(kBlockEmail)->geometry()));
    EXPECT_FALSE(pageFocus->isVisible());
    Key(Qt::Key_Space);
    EXPECT_EQ(page().Count(), 3);
    Key(Qt::Key_Return);
    ASSERT_EQ(page().Count(), 4);
    EXPECT_EQ(page().Block(2).BlockType(), kBlockEmail);
}

// Each screen shown takes the keys: they neither stay behind on a hidden screen nor fall to the
// toolbar, where a frame round its first button would be all that shows them.
TEST_F(HistoryKeysTest, EachScreenShownTakesTheKeys)
{
    Open();
    struct Step {
        int altKey;
        QWidget* screen;
    };
    const Step steps[] = {{2, ui().pnlBuild}, {3, ui().pnlView}, {2, ui().pnlBuild}, {1, ui().pnlChoose},
                          {3, ui().pnlView}};
    DragKind(kBlockPara);
    for (const Step& step : steps) {
        if (step.screen == ui().pnlBuild)
            window->findChild<QPlainTextEdit*>("txtParagraph")->setFocus();
        Key(static_cast<Qt::Key>(Qt::Key_0 + step.altKey), Qt::AltModifier);
        SCOPED_TRACE(step.screen->objectName().toStdString());
        ASSERT_TRUE(step.screen->isVisible());
        // The Choose list takes the keys with nothing chosen in it.
        if (step.screen == ui().pnlChoose) {
            EXPECT_TRUE(ui().lvTemplates->selectedItems().isEmpty());
        }
        ASSERT_NE(Focused(), nullptr);
        EXPECT_TRUE(step.screen->isAncestorOf(Focused())) << Focused()->objectName().toStdString();
        EXPECT_TRUE(Focused()->isVisible());
    }
    // A place the keys reach on the Build screen wears no frame of its own.
    Key(Qt::Key_2, Qt::AltModifier);
    TabTo(window->Canvas().PageKeys());
    const QImage place = window->Canvas().PageKeys()->grab().toImage();
    const QImage bare = [&] {
        window->Canvas().PageKeys()->clearFocus();
        return window->Canvas().PageKeys()->grab().toImage();
    }();
    EXPECT_EQ(place, bare);
}

// A screen reader names every control the keyboard reaches.
TEST_F(HistoryKeysTest, EveryControlTheKeysReachHasAName)
{
    Open();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const auto* button = qobject_cast<QAbstractButton*>(w);
        if (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty() || w->objectName().startsWith("qt_") ||
            (button && !button->text().isEmpty()))
            continue;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
}

} // namespace
} // namespace vantor
