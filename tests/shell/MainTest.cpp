// The main window as real widgets on the offscreen platform, over a program folder and a settings
// file in a temporary folder: toolbar, work states and their guards, the title field, closing,
// the command-line document, and the build canvas driven by mouse events.
#include "shell/Main.h"
#include "shell/FullScreenPreview.h"
#include "shell/ProgramHelp.h"

#include "document/PageDocument.h"
#include "images/ImagePicking.h"
#include "model/BuildCanvas.h"
#include "document/ChooseScreen.h"
#include "document/FileCommands.h"
#include "core/Folders.h"
#include "model/BlockPanels.h"
#include "core/Pictures.h"
#include "core/Files.h"
#include "core/uRegistry.h"
#include "platform/WavePlayer.h"
#include "ScriptedDialogs.h"
#include "TempSettings.h"

#include "styles/StyleList.h"

#include "ui_frmMain.h"

#include <QLabel>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QWheelEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QListWidget>
#include <QLabel>
#include <QAction>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <set>

#include <deque>
#include <filesystem>
#include <memory>

#include <sys/stat.h>

namespace vantor {
namespace {

using enum WorkState;

// The sounds the window asked for, by name.
class SoundLog : public platform::WavePlayer {
public:
    // Only the sound's name is logged and the second argument is dropped, so tests compare
    // sequences of names such as {"wavGlide"}.
    void Play(const QString& name, const QString&) override { played.push_back(name.toStdString()); }
    void Stop() override {}
    std::vector<std::string> played;
};

// Each test gets a temporary program folder with the subfolders the window uses, a temporary
// settings file, and scripted dialogs shared by every window the test opens. A SoundLog is
// installed in place of the real player for the length of the test.
class MainTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    std::string folder;
    TempSettings settings;
    std::unique_ptr<TfrmMain> window;
    // Shared, so the same dialogs and their record of questions, answers and save requests outlast
    // each new window that Open makes.
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<SoundLog> soundLog = std::make_shared<SoundLog>();
    // Kept so that TearDown can put the earlier player back and later tests do not log into this
    // fixture's SoundLog.
    std::shared_ptr<platform::WavePlayer> previousPlayer;
    // An alias into soundLog's list, good for the fixture's lifetime; tests may clear it between
    // steps.
    std::vector<std::string>& sounds = soundLog->played;

    void SetUp() override
    {
        // The trailing slash lets tests join names by plain concatenation, as in folder + "save/"
        // + name.
        folder = temp.path().toStdString() + "/";
        for (const char* sub : {"template", "save", "HTMLFiles/graphics", "HTMLFiles/backgrnd", "servers", "Help"})
            QDir().mkpath(temp.filePath(sub));
        SetProgramFolder(folder);
        // Installed before any window is opened, so every sound a window asks for reaches the log.
        previousPlayer = platform::InstallWavePlayer(soundLog);
    }
    void TearDown() override
    {
        // The window goes first, while the sound player and the program folder it may still use
        // are the test's own.
        window.reset();
        platform::InstallWavePlayer(previousPlayer);
        SetProgramFolder("");
    }
    void Open(MainWindowOptions options = {})
    {
        // Any options a test passes keep their other fields; only the dialogs are replaced with
        // the fixture's.
        options.Dialogs = dialogs;
        // The old window is destroyed before the new one is built, so only one window exists at a
        // time.
        window.reset();
        window = std::make_unique<TfrmMain>(options);
        // The mascot walks without waiting 25 ms a step.
        window->findChild<QTimer*>("timTopMascot")->setInterval(0);
        window->show();
    }
    Ui::frmMain& ui() { return window->Form(); }
    // The caption as the desktop shows it.
    QString Caption() const { return window->windowHandle()->title(); }
    // The numbers of the string table's texts shown, in order.
    std::vector<int> Messages() const
    {
        // For each text shown, every listed id is added whose string is the whole text, or starts
        // the text and is followed by a newline. rfind(..., 0) == 0 is a prefix test: a text made
        // of LoadStr(100), "\n" and a detail counts as 100. Texts from other ids are not counted.
        std::vector<int> ids;
        for (const std::string& text : dialogs->Texts())
            for (int id : {100, 101, 102, 103, 5079, 6201})
                if (text == LoadStr(id) || text.rfind(LoadStr(id) + "\n", 0) == 0)
                    ids.push_back(id);
        return ids;
    }
    void ClickToolbar(int x)
    {
        // The toolbar is a single picture whose columns are told apart by x, with y fixed at 40.
        // The ToolbarClicks cases fix the limits: 0 to 139 goes to Choose, 140 to 279 to Build,
        // 280 to 419 to View, and from 420 on to Send.
        QTest::mouseClick(ui().picToolbar, Qt::LeftButton, Qt::NoModifier, QPoint(x, 40));
    }
    std::string SavedDocument(const char* name, int blocks, const char* subFolder = "save/")
    {
        // Builds a page titled "My page" with `blocks` paragraphs, "paragraph 0" onwards, and
        // writes it with the style "[None]" under the program folder. EXPECT rather than ASSERT,
        // because the helper returns the path: a failed write is reported and the test goes on.
        Page page;
        page.PageTitle = "My page";
        for (int i = 0; i < blocks; ++i) {
            TWebChunk chunk(TBlockPara{"paragraph " + std::to_string(i)});
            page.AppendBlock(std::move(chunk));
        }
        const std::string path = folder + subFolder + name;
        EXPECT_TRUE(WritePageDocument(path, page, "[None]"));
        return path;
    }
    // Mouse events straight to the toolbox panel, in its coordinates.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The global position is worked out from the panel, so handlers that read either
        // coordinate see the same point.
        QMouseEvent event(type, at, ui().pnlToolBox->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(ui().pnlToolBox, &event);
    }
    // Lets the timers run until `done` holds, for at most ten seconds.
    static bool WaitFor(const std::function<bool()>& done)
    {
        // A thousand rounds of 10 ms bound the wait at about ten seconds, and qWait runs the event
        // loop so the window's timers fire. done() is asked once more at the end, so the result
        // reflects the last state.
        for (int i = 0; i < 1000 && !done(); ++i)
            QTest::qWait(10);
        return done();
    }
    void Drag(QPoint from, QPoint to)
    {
        // A move at the press point comes before the move to the target, so the panel sees the
        // drag begin where the button went down, with the left button held throughout.
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
};

TEST_F(MainTest, StartsOnChooseWithTheLayout)
{
    Open();
    // A fresh window starts on Choose, untitled, with its main panel 631 by 432, and the highlight
    // 146 wide at x 0 over the Choose button.
    EXPECT_EQ(window->State(), WorkState::Choose);
    EXPECT_EQ(Caption(), "Vantor Express - Untitled");
    EXPECT_EQ(ui().pnlMain->size(), QSize(631, 432));
    EXPECT_FALSE(ui().pnlChoose->isHidden());
    EXPECT_TRUE(ui().pnlBuild->isHidden());
    EXPECT_EQ(ui().picRedPill->geometry(), QRect(0, 0, 146, ui().picRedPill->height()));
    EXPECT_FALSE(ui().mnuExternalPreview->isEnabled());
    EXPECT_TRUE(ui().mnuSounds->isChecked());
    EXPECT_EQ(ReadSetting("General", "PlaySounds"), "Yes");
    // With no style file, only the "[None]" entry is listed.
    EXPECT_EQ(ui().lstStyles->count(), 1);
    EXPECT_EQ(ui().lstStyles->item(0)->text(), "[None]");
    EXPECT_TRUE(ui().sbGetPro->isHidden());
}

// A FIFO in the style list's place once kept the window from ever appearing: it is not read,
// the window opens without styles and says why.
TEST_F(MainTest, AStyleListThatIsNoOrdinaryFileIsReportedAndTheWindowOpens)
{
    // mkfifo makes a named pipe in the style file's place; an open for reading on it would wait
    // until some writer appears.
    ASSERT_EQ(::mkfifo((folder + "Styles.data").c_str(), 0600), 0);
    Open();
    EXPECT_EQ(window->State(), WorkState::Choose);
    EXPECT_EQ(ui().lstStyles->count(), 1); // "[None]" only
    // Exactly one message is shown, and it names the file and says what is wrong with it.
    ASSERT_EQ(dialogs->Texts().size(), 1u);
    EXPECT_NE(dialogs->Texts()[0].find("Styles.data"), std::string::npos) << dialogs->Texts()[0];
    EXPECT_NE(dialogs->Texts()[0].find("not an ordinary file"), std::string::npos) << dialogs->Texts()[0];
}

TEST_F(MainTest, ToolbarClicks)
{
    struct Case {
        int x;
        WorkState state;
    };
    Open();
    window->TheDocument().SetPath(SavedDocument("saved.wpx", 1)); // a saved page without changes may go to Send
    // The pairs sit on each side of every column edge: 139 and 140, 279 and 280, 419 and 420. The
    // 481 clicks stay on Send, because a mouse click never reaches Published.
    for (const Case c : {Case{140, Build}, Case{0, Choose}, Case{279, Build}, Case{139, Choose}, Case{280, View},
                         Case{419, View}, Case{420, Send}, Case{481, Send}, Case{140, Build}, Case{480, Send},
                         Case{481, Send}}) {
        ClickToolbar(c.x);
        EXPECT_EQ(window->State(), c.state) << c.x;
    }
    // After the last click, on Send, the highlight stands at x 354 and is 170 wide.
    EXPECT_EQ(ui().picRedPill->geometry().topLeft(), QPoint(354, 0));
    EXPECT_EQ(ui().picRedPill->width(), 170);
    EXPECT_TRUE(dialogs->messages.empty());
    // Going to Send wrote the page's HTML into HTMLFiles under the document's name: saved.wpx
    // gives saved.html.
    EXPECT_TRUE(FileExists(folder + "HTMLFiles/saved.html"));

    // A click while a state change runs (here during the mascot's walk) is ignored.
    ClickToolbar(140);
    // The single-shot can only fire while the walk started by the next click lets the event loop
    // run; the test expects exactly that. The inner click at x 10 therefore arrives while the
    // toolbar is busy.
    QTimer::singleShot(0, window.get(), [this] {
        EXPECT_TRUE(window->ToolbarBusy());
        ClickToolbar(10);
    });
    ClickToolbar(450);
    // The state ends on Send, not Choose, which shows that the inner click was dropped.
    EXPECT_EQ(window->State(), WorkState::Send);
    EXPECT_FALSE(window->ToolbarBusy());
    // A right click on the toolbar changes no state.
    QTest::mouseClick(ui().picToolbar, Qt::RightButton, Qt::NoModifier, QPoint(10, 40));
    EXPECT_EQ(window->State(), WorkState::Send);
}

TEST_F(MainTest, SoundsMenuAndProfessionalButtonFollowTheSettings)
{
    // The lower-case "yes" is read as on and written back as "Yes", as the first check shows. With
    // ProPrompt "2" the professional button is shown; the first test shows it hidden by default.
    WriteSetting("General", "PlaySounds", "yes");
    WriteSetting("General", "ProPrompt", "2");
    Open();
    EXPECT_EQ(ReadSetting("General", "PlaySounds"), "Yes");
    EXPECT_FALSE(ui().sbGetPro->isHidden());
    ui().mnuSounds->trigger();
    EXPECT_FALSE(ui().mnuSounds->isChecked());
    EXPECT_EQ(ReadSetting("General", "PlaySounds"), "No");
    ui().mnuSounds->trigger();
    EXPECT_EQ(ReadSetting("General", "PlaySounds"), "Yes");
    // Opening the window also records a Path setting.
    EXPECT_FALSE(ReadSetting("General", "Path").empty());
}

TEST_F(MainTest, BuildFromChooseWithATemplateSelectedLoadsItAsANewPage)
{
    SavedDocument("Cards.wpt", 2, "template/");
    SavedDocument("mine.wpx", 3);
    Open();
    // The list holds both kinds of entry: the template, shown as "Cards" without its extension, in
    // row 0, and the saved page in row 1.
    ASSERT_EQ(ui().lvTemplates->count(), 2);
    EXPECT_EQ(ui().lvTemplates->item(0)->text(), "Cards");
    ui().lvTemplates->setCurrentRow(0);
    ClickToolbar(200);
    EXPECT_EQ(window->State(), WorkState::Build);
    // A template opens as a new page: its two blocks, no path, and the caption still Untitled.
    EXPECT_EQ(window->TheDocument().ThePage().Count(), 2);
    EXPECT_TRUE(window->TheDocument().Path().empty());
    EXPECT_EQ(Caption(), "Vantor Express - Untitled");
    // The canvas has one slot for each block of the page.
    EXPECT_EQ(window->Canvas().Rules().BlockSlots().size(), 2u);

    ClickToolbar(10); // the list is rebuilt, nothing selected: Build shows the current page
    EXPECT_TRUE(ui().lvTemplates->selectedItems().isEmpty());
    ClickToolbar(200);
    EXPECT_EQ(window->TheDocument().ThePage().Count(), 2);
    ClickToolbar(10);
    ui().lvTemplates->setCurrentRow(1);
    ClickToolbar(200);
    // Row 1 is the saved page, which opens with its three blocks and its own name in the caption.
    EXPECT_EQ(window->TheDocument().ThePage().Count(), 3);
    EXPECT_EQ(Caption(), "Vantor Express - mine.wpx");
}

TEST_F(MainTest, ImageButtonPutsThePictureIntoTheBlock)
{
    Open();
    ClickToolbar(200);
    window->TheDocument().ThePage().AppendBlock(*CreateBlock(kBlockImage));
    window->TheDocument().ThePage().AppendBlock(*CreateBlock(kBlockImage));
    window->TheDocument().ThePage().SelectBlock(0);
    // A red 40 by 30 BMP whose name has a space and capitals. The block ends up with
    // "graphics/seaview.jpg", so the placed file's name is lower-cased without the space, the
    // picture is stored as JPEG, and the width and height come from the picture.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::string chosen = temp.filePath("Sea View.bmp").toStdString();
    ASSERT_TRUE(picture.save(QString::fromStdString(chosen)));
    // The first pick returns the file; the nullopt makes the second pick a cancelled dialog, which
    // is used below.
    dialogs->pictures = {chosen, std::nullopt};
    QTest::mouseClick(window->findChild<QToolButton*>("spdImgFile"), Qt::LeftButton);
    const TBlockImage& block = window->TheDocument().ThePage().Block(0).As<TBlockImage>();
    EXPECT_EQ(block.FileName, "graphics/seaview.jpg");
    EXPECT_EQ(block.Width, "40");
    EXPECT_EQ(block.Height, "30");
    EXPECT_TRUE(FileExists(folder + "HTMLFiles/graphics/seaview.jpg"));
    // Only the converted file is placed in the graphics folder; the BMP itself is not copied
    // there.
    EXPECT_FALSE(FileExists(folder + "HTMLFiles/graphics/seaview.bmp"));
    EXPECT_TRUE(window->TheDocument().ThePage().PageChanged);

    // The line under the picture says what was done, while the block shows that picture.
    auto* note = window->findChild<QLabel*>("lblImgNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith("Sea View.bmp: ")) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains(" -> ")) << note->text().toStdString();
    // The note belongs to its block: selecting the other image block blanks it, and selecting the
    // first again brings it back.
    window->TheDocument().ThePage().SelectBlock(1);
    EXPECT_EQ(note->text(), "");
    window->TheDocument().ThePage().SelectBlock(0);
    EXPECT_TRUE(note->text().startsWith("Sea View.bmp: "));

    // The second time the dialog is cancelled.
    QTest::mouseClick(window->findChild<QToolButton*>("spdImgFile"), Qt::LeftButton);
    // A cancelled pick leaves the block's picture as it was.
    EXPECT_EQ(window->TheDocument().ThePage().Block(0).As<TBlockImage>().FileName, "graphics/seaview.jpg");
}

TEST_F(MainTest, KeepMyPicturesExactlyIsASettingOfTheFileMenu)
{
    WriteSetting("General", "KeepPictures", "Yes");
    Open();
    // "Yes" in the settings checks the item at start, and triggering the item writes "No".
    EXPECT_TRUE(ui().mnuKeepPictures->isChecked());
    EXPECT_TRUE(ui().mnuFile->actions().contains(ui().mnuKeepPictures));
    EXPECT_EQ(ui().mnuKeepPictures->text(), "Keep my pictures exactly as they are");
    ui().mnuKeepPictures->trigger();
    EXPECT_EQ(ReadSetting("General", "KeepPictures"), "No");

    // Placed with the setting on, a picture stays byte for byte and the line says what visitors
    // download.
    ui().mnuKeepPictures->trigger();
    ClickToolbar(200);
    window->TheDocument().ThePage().AppendBlock(*CreateBlock(kBlockImage));
    window->TheDocument().ThePage().SelectBlock(0);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::string chosen = temp.filePath("shot.jpg").toStdString();
    // Saved as JPEG at quality 100, so any recompression of the placed copy would show as a byte
    // difference.
    ASSERT_TRUE(picture.save(QString::fromStdString(chosen), "JPEG", 100));
    dialogs->pictures = {chosen};
    QTest::mouseClick(window->findChild<QToolButton*>("spdImgFile"), Qt::LeftButton);
    // The copy keeps the chosen name, shot.jpg, and matches the chosen file byte for byte.
    EXPECT_EQ(ReadWholeFile(folder + "HTMLFiles/graphics/shot.jpg"), ReadWholeFile(chosen));
    EXPECT_TRUE(window->findChild<QLabel*>("lblImgNote")->text().startsWith("shot.jpg: visitors download "));
}

TEST_F(MainTest, LeavingChooseLoadsTheSelectedEntryOnce)
{
    SavedDocument("Cards.wpt", 2, "template/");
    Open();
    // A load shows as the template's blocks on the page; a block added after it shows that no
    // second load replaced the page.
    ASSERT_EQ(ui().lvTemplates->count(), 1);
    ui().lvTemplates->setCurrentRow(0);
    ClickToolbar(200);
    EXPECT_EQ(window->TheDocument().ThePage().Count(), 2);
    window->TheDocument().ThePage().AppendBlock(*CreateBlock(kBlockLine));
    // Moving from Build to View loads nothing: the added line block is still there, three blocks
    // in all.
    ClickToolbar(300); // not from Choose
    EXPECT_EQ(window->TheDocument().ThePage().Count(), 3);
    window->TheDocument().ThePage().PageChanged = false;
    ClickToolbar(10);
    ui().lvTemplates->setCurrentRow(0);
    window->TheDocument().ThePage().LoadingPage = true; // a load in progress does not load again
    ClickToolbar(200);
    // The page still has three blocks, yet the state is Build: the move happens and only the load
    // is skipped.
    EXPECT_EQ(window->TheDocument().ThePage().Count(), 3);
    EXPECT_EQ(window->State(), WorkState::Build);
}

TEST_F(MainTest, QuitOverTheSessionBusEndsWithoutAQuestion)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Runs without a session bus skip this test rather than fail it.
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus";
    // The window of the case before may still be leaving the bus: wait until the name is free.
    ASSERT_TRUE(WaitFor([&] { return !bus.interface()->isServiceRegistered("Vantor.Express").value(); }));
    Open();
    // The program's bus name is owned by this very connection, so the Quit call below reaches this
    // window.
    ASSERT_EQ(bus.interface()->serviceOwner("Vantor.Express").value(), bus.baseService());
    int quits = 0;
    QObject::connect(window.get(), &TfrmMain::quitRequested, [&] { ++quits; });
    // A changed page would make a quit ask about saving; over the bus no question may be asked.
    window->TheDocument().ThePage().PageChanged = true;
    // asyncCall does not wait for the reply; the window handles the call only while WaitFor runs
    // the event loop.
    bus.asyncCall(QDBusMessage::createMethodCall("Vantor.Express", "/", "Vantor.Express", "Quit"));
    // Exactly one quit request is emitted, and the messages stay empty.
    EXPECT_TRUE(WaitFor([&] { return quits == 1; }));
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(MainTest, LogoWithoutABrowserTellsTheUser)
{
    Open();
    const QByteArray path = qgetenv("PATH");
    // PATH names a folder that does not exist, so no program can be found; the old value is put
    // back right after the click.
    qputenv("PATH", temp.filePath("no-programs-here").toLocal8Bit());
    QTest::mouseClick(ui().imgLogo, Qt::LeftButton);
    qputenv("PATH", path);
    // The failure shows message 5079, once, and nothing else.
    EXPECT_EQ(Messages(), std::vector<int>{5079});
}

TEST_F(MainTest, AnOpenerThatFindsNoBrowserTellsTheUser)
{
    // The desktop's opener is there but finds no browser: it ends with an error at once.
    QTemporaryDir bin;
    QFile opener(bin.filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // A shell script named xdg-open that writes to stderr and exits with status 3. PATH lists its
    // folder before the system ones, so it is found first.
    opener.write("#!/bin/sh\necho 'no browser' >&2\nexit 3\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":/usr/bin:/bin");
    Open();
    QTest::mouseClick(ui().imgLogo, Qt::LeftButton);
    // The message comes only after the script has ended, so the test waits for it instead of
    // checking at once.
    EXPECT_TRUE(WaitFor([&] { return !Messages().empty(); }));
    window->ShowRedPill(WorkState::View);
    // The external preview on the View screen goes through the same opener and gives the same
    // message a second time.
    ui().mnuExternalPreview->trigger();
    EXPECT_TRUE(WaitFor([&] { return Messages().size() == 2; }));
    qputenv("PATH", path);
    EXPECT_EQ(Messages(), (std::vector<int>{5079, 5079}));
}

TEST_F(MainTest, HelpAboutOpensTheAboutBox)
{
    Open();
    int shown = 0;
    // The About box is modal, so trigger() returns only once it has closed. The 10 ms timer fires
    // inside the box's own event loop, finds it as the active modal widget by its name, counts it
    // and closes it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* about = QApplication::activeModalWidget(); about && about->objectName() == "frmAbout") {
            ++shown;
            about->close();
        }
    });
    closer.start(10);
    ui().mnuAbout->trigger();
    // One count means the box was shown once and closed once.
    EXPECT_EQ(shown, 1);
}

TEST_F(MainTest, TheToolbarAnswersTheKeyboard)
{
    Open();
    window->TheDocument().SetPath(SavedDocument("saved.wpx", 1));
    // The toolbar buttons "spbToolbar1" to "spbToolbar5" lie over the picture, so the keyboard can
    // reach it.
    auto* choose = window->findChild<QPushButton*>("spbToolbar1");
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(choose->accessibleName(), "Choose");
    choose->setFocus();
    // Each Right arrow moves the focus to the next button: two presses from Choose reach View,
    // "spbToolbar3".
    QTest::keyClick(choose, Qt::Key_Right); // Build
    QTest::keyClick(window->focusWidget(), Qt::Key_Right); // View
    EXPECT_EQ(window->focusWidget()->objectName(), "spbToolbar3");
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(window->State(), WorkState::View);
    // Space presses a button just as Return does.
    QTest::keyClick(window->findChild<QPushButton*>("spbToolbar2"), Qt::Key_Space);
    EXPECT_EQ(window->State(), WorkState::Build);
    // Left from the first button wraps round to the fifth.
    QTest::keyClick(window->findChild<QPushButton*>("spbToolbar1"), Qt::Key_Left); // round to Published
    EXPECT_EQ(window->focusWidget()->objectName(), "spbToolbar5");
    QTest::keyClick(window->focusWidget(), Qt::Key_Return); // only an upload gets there
    EXPECT_EQ(window->State(), WorkState::Build);
    // Alt+4 is found among the window's shortcuts and its signal emitted directly; it goes to
    // Send.
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence(Qt::ALT | Qt::Key_4))
            emit shortcut->activated();
    EXPECT_EQ(window->State(), WorkState::Send);
    // The mouse still goes to the picture and its rule.
    ClickToolbar(10);
    EXPECT_EQ(window->State(), WorkState::Choose);
}

TEST_F(MainTest, MascotWalksOnceToTheChosenButton)
{
    Open();
    window->TheDocument().SetPath(SavedDocument("saved.wpx", 1));
    // Moving from Choose to Send plays one "wavGlide" as the mascot walks.
    ClickToolbar(450);
    EXPECT_EQ(sounds, std::vector<std::string>{"wavGlide"});
    ClickToolbar(450); // already there: no walk, no sound
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_FALSE(ui().picToolbar->pixmap().isNull());
    // The way back to Choose is another walk, with another sound.
    ClickToolbar(10);
    EXPECT_EQ(sounds.size(), 2u);
    // After the walk the toolbar is free again and the window paints again.
    EXPECT_FALSE(window->ToolbarBusy());
    EXPECT_TRUE(window->updatesEnabled());
}

TEST_F(MainTest, SendNeedsASavedPage)
{
    Open();
    ClickToolbar(140);
    ClickToolbar(480); // never saved: message 100, then the save dialog, which is cancelled
    EXPECT_EQ(Messages(), std::vector<int>{100});
    ASSERT_EQ(dialogs->saveRequests.size(), 1u);
    EXPECT_EQ(window->State(), WorkState::Build);
    // The highlight is back at the Build place, x 103.
    EXPECT_EQ(ui().picRedPill->x(), 103);

    window->TheDocument().SetPath(SavedDocument("saved.wpx", 1));
    // Saved but marked changed, so message 101 comes instead of 100.
    window->TheDocument().ThePage().PageChanged = true;
    dialogs->messages.clear();
    // Answers are used in order, one for each question asked.
    dialogs->answers = {Answer::Cancel};
    ClickToolbar(480); // changed: message 101, Cancel stays
    EXPECT_EQ(Messages(), std::vector<int>{101});
    // Cancel opens no save dialog; the one request is from the never-saved case.
    EXPECT_EQ(dialogs->saveRequests.size(), 1u);
    EXPECT_EQ(window->State(), WorkState::Build);
    dialogs->answers = {Answer::Ok};
    // The save dialog will return the document's own path.
    dialogs->saveNames = {window->TheDocument().Path()};
    ClickToolbar(480); // OK: the save dialog with the document's path, which saves
    ASSERT_EQ(dialogs->saveRequests.size(), 2u);
    EXPECT_EQ(dialogs->saveRequests.back().FileName, window->TheDocument().Path());
    EXPECT_EQ(window->State(), WorkState::Send);
    // The save cleared the change flag and wrote saved.html, which holds the default title.
    EXPECT_FALSE(window->TheDocument().ThePage().PageChanged);
    const auto html = ReadWholeFile(folder + "HTMLFiles/saved.html");
    ASSERT_TRUE(html.has_value());
    EXPECT_NE(html->find("<TITLE>Vantor Express Version 1.0 Document</TITLE>"), std::string::npos);
}

TEST_F(MainTest, BuildAfterHandEditedHtmlAsks)
{
    Open();
    ClickToolbar(300);
    // Marks the HTML of the View screen as edited by hand.
    window->TheDocument().SetHtmlEdited(true);
    dialogs->answers = {Answer::No};
    ClickToolbar(200);
    // Message 102 asks before Build gives up the edits; No keeps View.
    EXPECT_EQ(Messages(), std::vector<int>{102});
    EXPECT_EQ(window->State(), WorkState::View);
    dialogs->answers = {Answer::Yes};
    ClickToolbar(200);
    EXPECT_EQ(window->State(), WorkState::Build);
    // Yes goes to Build and empties the HTML text.
    EXPECT_TRUE(ui().memHTML->toPlainText().isEmpty());
}

TEST_F(MainTest, ViewGeneratesTheHtmlAnewUnlessComingFromSend)
{
    Open();
    ClickToolbar(300);
    const QString generated = ui().memHTML->toPlainText();
    EXPECT_TRUE(generated.contains("<TITLE>Vantor Express Version 1.0 Document</TITLE>"));
    // A new page's default title is also filled into the title field.
    EXPECT_EQ(ui().txtTitle->text(), "Vantor Express Version 1.0 Document");
    ui().memHTML->setPlainText("hand edited");
    ClickToolbar(300); // the same state again: generated anew, without a question
    EXPECT_EQ(ui().memHTML->toPlainText(), generated);

    window->TheDocument().SetPath(SavedDocument("saved.wpx", 0));
    // The page reaches Send first; Published is then set directly, since only an upload reaches it
    // otherwise.
    ClickToolbar(450);
    ui().memHTML->setPlainText("<HTML>hand edited</HTML>");
    window->ShowRedPill(WorkState::Published);
    EXPECT_EQ(window->State(), WorkState::Published);
    // In Published the highlight stands at x 481.
    EXPECT_EQ(ui().picRedPill->x(), 481);
    // Back from Published the text is shown as it is: no page made, no preview file written.
    static_cast<void>(RemoveFile(folder + "HTMLFiles/~tmpprvw.html"));
    ClickToolbar(300);
    EXPECT_FALSE(FileExists(folder + "HTMLFiles/~tmpprvw.html"));
    EXPECT_EQ(ui().memHTML->toPlainText(), "<HTML>hand edited</HTML>");
}

TEST_F(MainTest, TitleFieldEditsTheTitle)
{
    Open();
    ClickToolbar(300);
    ui().txtTitle->clear();
    // Every key typed changes the page's title, marks the page changed, and makes the HTML anew
    // with the new <TITLE>.
    QTest::keyClicks(ui().txtTitle, "Cats");
    EXPECT_EQ(window->TheDocument().ThePage().PageTitle, "Cats");
    EXPECT_TRUE(window->TheDocument().ThePage().PageChanged);
    EXPECT_TRUE(ui().memHTML->toPlainText().contains("<TITLE>Cats</TITLE>"));

    // While LoadingPage is set, edits in the field do not reach the page, so the title stays
    // "Cats".
    window->TheDocument().ThePage().LoadingPage = true;
    QTest::keyClicks(ui().txtTitle, "!");
    EXPECT_EQ(window->TheDocument().ThePage().PageTitle, "Cats");
}

TEST_F(MainTest, ClosingAsksToSaveChanges)
{
    Open();
    // close() returns whether the window accepted being closed.
    EXPECT_TRUE(window->close()); // nothing changed: no question
    EXPECT_TRUE(dialogs->messages.empty());

    Open();
    window->TheDocument().ThePage().PageChanged = true;
    // Cancel refuses the close and keeps the window on show.
    dialogs->answers = {Answer::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    dialogs->answers = {Answer::Yes}; // Save As cancelled: the changes stay, and so does the window
    EXPECT_FALSE(window->close());
    // The Yes answer led to the one save request.
    EXPECT_EQ(dialogs->saveRequests.size(), 1u);
    dialogs->answers = {Answer::No};
    EXPECT_TRUE(window->close());
    // All three refused or accepted closes asked message 103; the first window, unchanged, asked
    // nothing.
    EXPECT_EQ(Messages(), (std::vector<int>{103, 103, 103}));
}

TEST_F(MainTest, CommandLineDocumentOpensOnBuild)
{
    const std::string path = SavedDocument("mypage.wpx", 3);
    MainWindowOptions options;
    options.DocumentArgument = path;
    Open(options);
    // A document named on the command line opens straight on Build. It keeps its path, title and
    // three blocks, has the first block selected and highlighted, and nothing marked changed or
    // still loading.
    EXPECT_EQ(window->State(), WorkState::Build);
    EXPECT_EQ(Caption(), "Vantor Express - mypage.wpx");
    EXPECT_EQ(window->TheDocument().Path(), path);
    EXPECT_EQ(window->TheDocument().ThePage().Count(), 3);
    EXPECT_EQ(window->TheDocument().ThePage().PageTitle, "My page");
    EXPECT_EQ(window->TheDocument().ThePage().SelectedIndex(), 0);
    EXPECT_FALSE(window->TheDocument().ThePage().PageChanged);
    EXPECT_FALSE(window->TheDocument().ThePage().LoadingPage);
    EXPECT_EQ(window->Canvas().Rules().BlockSlots().size(), 3u);
    EXPECT_TRUE(window->Canvas().Rules().BlockSlots()[0].highlighted);
    // Rows 0 to 2 show pictures for the three blocks, and row 3 is hidden.
    EXPECT_FALSE(window->Canvas().RowPicture(2)->isHidden());
    EXPECT_TRUE(window->Canvas().RowPicture(3)->isHidden());
    EXPECT_FALSE(ui().lblBuildRight->isHidden());
    // The start-up animation timer has already stopped.
    EXPECT_FALSE(window->Canvas().Timer("timInit")->isActive());
    // The first block's panel shows that block's text.
    EXPECT_EQ(window->findChild<QPlainTextEdit*>("txtParagraph")->toPlainText(), "paragraph 0");
}

// Unsaved changes show in the caption with the desktop's mark; a save takes it away and is
// confirmed in the window for a moment.
TEST_F(MainTest, CaptionMarksUnsavedChangesAndASaveIsConfirmed)
{
    MainWindowOptions options;
    options.DocumentArgument = SavedDocument("mypage.wpx", 2);
    Open(options);
    EXPECT_EQ(Caption(), "Vantor Express - mypage.wpx");
    // A single character typed marks the caption with "*".
    QTest::keyClicks(window->findChild<QPlainTextEdit*>("txtParagraph"), "!");
    EXPECT_EQ(Caption(), "Vantor Express - mypage.wpx*");
    window->findChild<QAction*>("mnuUndo")->trigger();
    EXPECT_EQ(Caption(), "Vantor Express - mypage.wpx") << "back at the saved page";
    QTest::keyClicks(window->findChild<QPlainTextEdit*>("txtParagraph"), "?");
    ASSERT_EQ(Caption(), "Vantor Express - mypage.wpx*");

    auto* note = ui().lblSaved;
    // The note is shown after a save and hidden again by timSaved, which runs for at least two
    // seconds.
    auto* timSaved = window->findChild<QTimer*>("timSaved");
    ASSERT_NE(timSaved, nullptr);
    EXPECT_FALSE(note->isVisible());
    ui().mnuSave->trigger();
    EXPECT_EQ(Caption(), "Vantor Express - mypage.wpx");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "Saved as mypage.wpx");
    // The note lies inside the lower panel and clear of the logo.
    EXPECT_TRUE(ui().pnlLower->rect().contains(note->geometry()));
    EXPECT_FALSE(note->geometry().intersects(ui().imgLogo->geometry()));
    EXPECT_TRUE(timSaved->isActive());
    EXPECT_GE(timSaved->interval(), 2000);
    // Invoking "timeout" runs the timer's signal at once instead of waiting out the interval.
    QMetaObject::invokeMethod(timSaved, "timeout");
    EXPECT_FALSE(note->isVisible());

    // A click on the style already chosen counts as a change without a step of the history:
    // quitting would ask to save, so the caption says so too.
    window->ChangeState(WorkState::View);
    QListWidget* styles = ui().lstStyles;
    ASSERT_GT(styles->count(), 0);
    // currentRow() may be -1, so max with 0 clicks the first entry in that case.
    emit styles->itemClicked(styles->item(std::max(0, styles->currentRow())));
    EXPECT_EQ(Caption(), "Vantor Express - mypage.wpx*");

    // Save As under a new name, and a new page.
    dialogs->saveNames = {folder + "save/other.wpx"};
    ui().mnuSaveAs->trigger();
    // Save As updates both the note and the caption to the new name; New then brings back
    // Untitled.
    EXPECT_EQ(note->text(), "Saved as other.wpx");
    EXPECT_EQ(Caption(), "Vantor Express - other.wpx");
    ui().mnuNew->trigger();
    EXPECT_EQ(Caption(), "Vantor Express - Untitled");
}

// The Styles list shows the names in rows, each name whole; more names than fit are reached
// by scrolling down, never by cutting one.
TEST_F(MainTest, StylesListShowsEveryNameWhole)
{
    // Ten styles with short and long names; with "[None]" the list holds eleven.
    StyleList styles;
    for (const char* name : {"Blue Sky", "Old Parchment", "Night Sky", "Blue Border", "Spring Garden", "Blue Jeans",
                             "Classic White", "Sunny Day", "My Groovy Style", "Grandmother's Garden Party"})
        styles.push_back(TStyleChunk{name, "", 0x00C0C0C0, 0, 0x00FF0000, 0x000000FF, 0x00FF00FF});
    ASSERT_TRUE(WriteStylesToFile(folder + "Styles.data", styles));
    Open();
    ClickToolbar(300);
    ASSERT_EQ(window->State(), WorkState::View);
    QListWidget* list = ui().lstStyles;
    ASSERT_EQ(list->count(), 11);
    // There is no sideways scroll bar: names are never reached by scrolling left and right.
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const QRect viewport = list->viewport()->rect();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // Each item is scrolled into view first; its rectangle must then lie wholly inside the
        // viewport and be at least as wide as its text.
        list->scrollToItem(item);
        const QRect place = list->visualItemRect(item);
        SCOPED_TRACE(item->text().toStdString());
        EXPECT_TRUE(viewport.contains(place)) << place.x() << "," << place.y() << " " << place.width();
        EXPECT_GE(place.width(), list->fontMetrics().horizontalAdvance(item->text()));
    }
    list->scrollToItem(list->item(0));
    // From the top, the distinct y values of fully shown items count the rows on show at once.
    std::set<int> rowsShown;
    for (int i = 0; i < list->count(); ++i)
        if (const QRect place = list->visualItemRect(list->item(i)); viewport.contains(place))
            rowsShown.insert(place.y());
    EXPECT_GE(rowsShown.size(), 2u) << "more than one row of names at a time";
}

TEST_F(MainTest, MissingCommandLineDocumentGivesAnEmptyUntitledPage)
{
    MainWindowOptions options;
    // A path under the save folder at which no file exists.
    options.DocumentArgument = folder + "save/none.wpx";
    Open(options);
    EXPECT_EQ(window->State(), WorkState::Build);
    EXPECT_EQ(Caption(), "Vantor Express - Untitled");
    // A missing file still opens on Build, but with an empty page and no path.
    EXPECT_EQ(window->TheDocument().ThePage().Count(), 0);
    EXPECT_TRUE(window->TheDocument().Path().empty());
}

TEST_F(MainTest, CanvasDrivenByMouseEvents)
{
    Open();
    ClickToolbar(200);
    // Going to Build plays the glide; the log is cleared so the checks below see only the drag's
    // sounds.
    EXPECT_EQ(sounds, std::vector<std::string>{"wavGlide"});
    sounds.clear();
    EXPECT_TRUE(window->Canvas().Timer("timInit")->isActive());
    // Drag the Image picture (home top 45) into the page column.
    Drag({20, 50}, {20 + 160, 50 + 100});
    ASSERT_EQ(window->TheDocument().ThePage().Count(), 1);
    EXPECT_EQ(window->TheDocument().ThePage().Block(0).BlockType(), kBlockImage);
    // Picking up and dropping each play a click.
    EXPECT_EQ(sounds, (std::vector<std::string>{"wavClick1", "wavClick2"}));
    EXPECT_FALSE(window->Canvas().RowPicture(0)->isHidden());
    // The new block's row picture sits at (199, 1), 95 by 22.
    EXPECT_EQ(window->Canvas().RowPicture(0)->geometry(), QRect(199, 1, 95, 22));
    EXPECT_FALSE(window->Canvas().Timer("timInit")->isActive());
    EXPECT_TRUE(window->Canvas().Timer("timAnim")->isActive());
    // The tool picture starts off the panel at x -99 and then slides back to its home at (1, 45)
    // on timAnim; the wait lets it arrive.
    EXPECT_EQ(window->Canvas().ToolPicture(kBlockImage)->x(), -99);
    EXPECT_FALSE(window->Panels().PanelOfKind(kBlockImage)->isHidden());
    EXPECT_TRUE(window->TheDocument().ThePage().PageChanged);
    EXPECT_TRUE(WaitFor([&] { return window->Canvas().ToolPicture(kBlockImage)->x() == 1; }));
    EXPECT_EQ(window->Canvas().ToolPicture(kBlockImage)->pos(), QPoint(1, 45));
    EXPECT_FALSE(window->Canvas().Timer("timAnim")->isActive());

    // Shred it: down to the shredder row and left onto the shredder.
    Drag({210, 5}, {30, 260});
    EXPECT_EQ(window->TheDocument().ThePage().Count(), 0);
    EXPECT_TRUE(window->Canvas().RowPicture(0)->isHidden());
    // With no blocks left, the blank panel is shown.
    EXPECT_FALSE(window->Panels().pnlBlank()->isHidden());
    EXPECT_EQ(sounds.back(), "wavShred");
    EXPECT_TRUE(window->Canvas().Timer("timShredder")->isActive());
    // The shredder picture appears and then hides again while timShredder runs, and that timer
    // then stops.
    EXPECT_TRUE(WaitFor([&] { return !ui().imgShredder->isHidden(); }));
    EXPECT_TRUE(WaitFor([&] { return ui().imgShredder->isHidden(); }));
    EXPECT_FALSE(window->Canvas().Timer("timShredder")->isActive());

    // The right button offers "What's This?" with the Line picture's context.
    Mouse(QEvent::MouseButtonPress, {20, 115}, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, {20, 115}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(window->Help().WhatsThisContext(), 17);
    // Escape closes the menu that the right click opened.
    QTest::keyClick(window->findChild<QMenu*>("popWhatsThis"), Qt::Key_Escape);
}

TEST_F(MainTest, WithTheProfessionalEditorSendExportsAndReturnsToChoose)
{
    MainWindowOptions options;
    // With a professional editor present, Send hands the page over instead of staying on the Send
    // screen.
    options.ProEditorPresent = true;
    Open(options);
    window->TheDocument().SetPath(SavedDocument("saved.wpx", 1));
    // No editor answers here: the hand-off says so (message 5084) and closes the window.
    ClickToolbar(450);
    const std::vector<std::string> told = dialogs->Texts();
    // The hand-off message is shown exactly once.
    EXPECT_EQ(std::count(told.begin(), told.end(), LoadStr(5084)), 1);
    EXPECT_EQ(window->State(), WorkState::Choose);
    // The window ends back on Choose with its highlight at x 0, the toolbar free and painting on.
    EXPECT_EQ(ui().picRedPill->x(), 0);
    EXPECT_FALSE(window->ToolbarBusy());
    EXPECT_TRUE(window->updatesEnabled());
    ClickToolbar(300);
    EXPECT_EQ(ui().picRedPill->x(), 230); // "PX4Toolbutt3" in the View place
}

TEST_F(MainTest, RealMouseRoutingThroughTheWindow)
{
    Open();
    ClickToolbar(200);
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    // Converts toolbox coordinates into the window's, so the events enter at the top-level window
    // and are routed by Qt itself.
    auto at = [&](QPoint inToolBox) { return ui().pnlToolBox->mapTo(window.get(), inToolBox); };
    // The Link picture (home top 23) dragged over; the pictures let the panel take the events.
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at({30, 30}));
    QTest::mouseMove(handle, at({32, 31}));
    QTest::mouseMove(handle, at({200, 60}));
    QTest::mouseMove(handle, at({230, 62}));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at({230, 62}));
    ASSERT_EQ(window->TheDocument().ThePage().Count(), 1);
    EXPECT_EQ(window->TheDocument().ThePage().Block(0).BlockType(), kBlockLink);
    EXPECT_FALSE(window->Panels().PanelOfKind(kBlockLink)->isHidden());
}

TEST_F(MainTest, NineBlocksScrollByTheScrollBar)
{
    MainWindowOptions options;
    options.DocumentArgument = SavedDocument("nine.wpx", 9);
    Open(options);
    QScrollBar* bar = ui().ScrollBar1;
    EXPECT_FALSE(bar->isHidden());
    // Nine blocks with eight rows on show: the maximum is 9 - 8 = 1, and at value 1 row 0 shows
    // block 1 and row 7 shows block 8.
    EXPECT_EQ(bar->maximum(), 1);
    // Run hands the canvas's rules to the lambda; block 3 is highlighted before the scroll.
    window->Canvas().Run([](BuildCanvasRules& rules) { rules.HighLightBlock(3); });
    bar->setValue(1);
    EXPECT_EQ(window->Canvas().RowPicture(0)->property("pageIndex").toInt(), 1);
    EXPECT_EQ(window->Canvas().RowPicture(7)->property("pageIndex").toInt(), 8);
    // After a scroll of one, block 3 sits in row 2 (3 - 1), while the page's selection stays on
    // block 3.
    EXPECT_EQ(window->Canvas().Rules().HighlightedRow(), 2);
    EXPECT_EQ(window->TheDocument().ThePage().SelectedIndex(), 3);

    // The wheel over the column scrolls it as the bar does.
    auto wheel = [&](int delta) {
        // A wheel event at (200, 100) over the column. A delta of +120 is one notch up and brings
        // the bar back to 0; -120 takes it down to 1 again.
        const QPoint at(200, 100);
        QWheelEvent event(at, ui().pnlToolBox->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ui().pnlToolBox, &event);
    };
    wheel(120);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(window->Canvas().RowPicture(0)->property("pageIndex").toInt(), 0);
    wheel(-120);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(window->Canvas().RowPicture(0)->property("pageIndex").toInt(), 1);
}

// ---- The preview's full-screen toggle --------------------------------------------------------

bool Shows(QLabel* label, const char* picture)
{
    // Compares the pixels rather than the pixmap objects, so a picture made again from the same
    // resource still counts as the same.
    return label->pixmap().toImage() == ResourceBitmap(picture).toImage();
}

TEST_F(MainTest, PreviewToggleReactsOnlyOnTheWebTabOfTheViewScreen)
{
    Open();
    QLabel* toggle = ui().imgView;
    // The context before any click; where the toggle is off, a right click must leave it
    // unchanged.
    const int context = window->Help().WhatsThisContext();
    struct Case {
        WorkState state;
        bool htmlTab;
        const char* picture;
    };
    // Choose and Build show "Max_Dis", and View on the HTML tab shows "Max_Up". In all three a
    // left click does not toggle and a right click does not change the help context.
    for (const Case c : {Case{Choose, false, "Max_Dis"}, Case{Build, false, "Max_Dis"}, Case{View, true, "Max_Up"}}) {
        window->ShowRedPill(c.state);
        if (c.htmlTab)
            ui().pagePreview->setCurrentWidget(ui().tabHTML);
        QTest::mousePress(toggle, Qt::LeftButton);
        EXPECT_TRUE(Shows(toggle, c.picture)) << static_cast<int>(c.state);
        QTest::mouseRelease(toggle, Qt::LeftButton);
        QTest::mouseClick(toggle, Qt::RightButton);
        EXPECT_FALSE(window->Preview().FullScreen()) << static_cast<int>(c.state);
        EXPECT_EQ(window->Help().WhatsThisContext(), context) << static_cast<int>(c.state);
    }

    ui().pagePreview->setCurrentWidget(ui().tabWebView);
    // On the web tab a press shows "Max_Dn", and the release switches to full screen with
    // "Min_Up".
    QTest::mousePress(toggle, Qt::LeftButton);
    EXPECT_TRUE(Shows(toggle, "Max_Dn"));
    QTest::mouseRelease(toggle, Qt::LeftButton);
    EXPECT_TRUE(window->Preview().FullScreen());
    EXPECT_TRUE(Shows(toggle, "Min_Up"));

    // A press that leaves the toggle before the release is no click.
    QTest::mousePress(toggle, Qt::LeftButton);
    EXPECT_TRUE(Shows(toggle, "Min_Dn"));
    // The release at (-5, -5) falls outside the label.
    QTest::mouseRelease(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
    EXPECT_TRUE(Shows(toggle, "Min_Up"));
    EXPECT_TRUE(window->Preview().FullScreen());

    // A double click toggles once.
    const QPoint inside(5, 5);
    // Press, release, double click, release: the double-click event does not count as a second
    // click, so the four events toggle back to small just once.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, inside, toggle->mapToGlobal(inside), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(toggle, &event);
    }
    EXPECT_FALSE(window->Preview().FullScreen());
    EXPECT_TRUE(Shows(toggle, "Max_Up"));

    QTest::mousePress(toggle, Qt::RightButton);
    // A right press on the live toggle sets context 76 and opens the menu, which is hidden again
    // so it does not stay open.
    EXPECT_EQ(window->Help().WhatsThisContext(), 76);
    EXPECT_TRUE(window->findChild<QMenu*>("popWhatsThis")->isVisible());
    window->findChild<QMenu*>("popWhatsThis")->hide();
}

TEST_F(MainTest, PreviewToggleSpreadsThePreviewOverTheWindowAndBack)
{
    Open();
    window->ShowRedPill(WorkState::View);
    // Each click of the toggle shows the page anew, through the preview file.
    const std::string previewFile = folder + "HTMLFiles/~tmpprvw.html";
    static_cast<void>(RemoveFile(previewFile));
    // Returns 1 if the preview file was written since the last call, and removes it, so each
    // toggle can be checked for exactly one write.
    auto rovers = [&] {
        const bool written = FileExists(previewFile);
        static_cast<void>(RemoveFile(previewFile));
        return written ? 1 : 0;
    };
    QWidget* preview = ui().ctlHTML;
    QAction* fileMenu = ui().mnuFile->menuAction();

    QTest::mouseClick(ui().imgView, Qt::LeftButton);
    ASSERT_TRUE(window->Preview().FullScreen());
    EXPECT_EQ(rovers(), 1);
    // Full screen maximises the window and disables the File menu.
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(fileMenu->isEnabled());
    // The window manager maximises later; the layout follows the main panel's size.
    WaitFor([&] { return ui().pnlMain->width() > 631; });
    const QSize main = ui().pnlMain->size();
    // The lower bar stays 631 wide and is centred: with a main panel 1031 wide, lowerLeft = (1031
    // - 631) / 2 = 200.
    const int lowerLeft = (main.width() - 631) / 2;
    // The preview spans the width less 2 px at each side, from y 2 down to 2 px above the styles
    // panel, which sits above the 45 px lower band. For a height of 800 and styles 120 high, this
    // gives 800 - 45 - 120 - 2 = 633, with the styles panel at y 637.
    const int previewHeight = main.height() - 45 - ui().panStyles->height() - 2;
    EXPECT_EQ(preview->parentWidget(), ui().pnlMain);
    EXPECT_EQ(preview->geometry(), QRect(2, 2, main.width() - 4, previewHeight));
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(ui().panStyles->parentWidget(), ui().pnlMain);
    EXPECT_EQ(ui().panStyles->pos(), QPoint(lowerLeft, 2 + previewHeight + 2));
    EXPECT_EQ(ui().panBackLower->geometry(), QRect(0, main.height() - 45, main.width(), 45));
    EXPECT_EQ(ui().pnlLower->x(), lowerLeft);
    EXPECT_EQ(ui().bevLine->x(), lowerLeft);
    // In front of the View screen.
    QWidget* const onTop = ui().pnlMain->childAt(10, 10);
    EXPECT_TRUE(onTop == preview || preview->isAncestorOf(onTop));

    QTest::mouseClick(ui().imgView, Qt::LeftButton);
    EXPECT_FALSE(window->Preview().FullScreen());
    // Going back to small also shows the page anew, with one more write of the preview file.
    EXPECT_EQ(rovers(), 1);
    EXPECT_TRUE(Shows(ui().imgView, "Max_Up"));
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(fileMenu->isEnabled());
    EXPECT_EQ(ui().pnlMain->size(), QSize(631, 432));
    EXPECT_EQ(preview->parentWidget(), ui().tabWebView);
    // Back to small, everything returns to its first parent and place: the preview fills the web
    // tab at 609 by 181, and the styles panel sits at (6, 251) in pnlView.
    EXPECT_EQ(preview->geometry(), QRect(0, 0, 609, 181));
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(ui().panStyles->parentWidget(), ui().pnlView);
    EXPECT_EQ(ui().panStyles->pos(), QPoint(6, 251));
    EXPECT_EQ(ui().panBackLower->geometry(), QRect(0, 387, 631, 45));
    EXPECT_EQ(ui().bevLine->x(), ui().pnlLower->x() + 2);

    // Full and Small again: the window comes back where it stood.
    window->move(120, 90);
    const QPoint stood = window->pos();
    QTest::mouseClick(ui().imgView, Qt::LeftButton);
    QTest::mouseClick(ui().imgView, Qt::LeftButton);
    // A short wait lets the restore settle before the position is read.
    QTest::qWait(20);
    EXPECT_EQ(window->pos(), stood);

    // Leaving the View screen puts the preview back, whatever the size.
    QTest::mouseClick(ui().imgView, Qt::LeftButton);
    ASSERT_TRUE(window->Preview().FullScreen());
    // Leaving View while in full screen.
    window->ShowRedPill(WorkState::Build);
    EXPECT_FALSE(window->Preview().FullScreen());
    EXPECT_EQ(preview->parentWidget(), ui().tabWebView);
    EXPECT_TRUE(fileMenu->isEnabled());
    EXPECT_TRUE(Shows(ui().imgView, "Max_Dis"));
}

} // namespace
} // namespace vantor

namespace vantor {
namespace {

using enum WorkState;

// Pictures of the four screens at their sizes, written into the build folder for a look.
// The standard keys run the File menu's items, with the same questions and guards.
TEST_F(MainTest, StandardShortcutsRunTheMenuItems)
{
    const std::string saved = SavedDocument("keys.wpx", 2);
    Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Ctrl is the default modifier; the shortcuts that need Shift pass it as well.
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(window.get(), key, modifiers);
    };

    // Ctrl+O: the open dialog; the chosen page opens.
    dialogs->documents = {OpenChoice{saved, 1}};
    press(Qt::Key_O);
    EXPECT_EQ(window->TheDocument().Path(), saved);
    EXPECT_EQ(window->TheDocument().ThePage().Count(), 2);

    // Ctrl+S on an opened page saves it where it is, without a dialog.
    std::filesystem::resize_file(saved, 0);
    press(Qt::Key_S);
    EXPECT_TRUE(dialogs->saveRequests.empty());
    EXPECT_GT(std::filesystem::file_size(saved), 0u);

    // Ctrl+Shift+S: the save dialog, even for a page with a path.
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs->saveRequests.size(), 1u);

    // Ctrl+N on a changed page asks to save first; Cancel keeps the page.
    window->TheDocument().ThePage().PageChanged = true;
    press(Qt::Key_N);
    EXPECT_EQ(Messages(), std::vector<int>{103});
    EXPECT_EQ(window->TheDocument().ThePage().Count(), 2);

    // Ctrl+Q asks the same question; Cancel keeps the window open, No ends it.
    press(Qt::Key_Q);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Messages(), (std::vector<int>{103, 103}));
    dialogs->answers = {Answer::No};
    press(Qt::Key_Q);
    // Answered No, the window hides without saving.
    EXPECT_FALSE(window->isVisible());
}

// A disabled menu item is not run by its key either.
TEST_F(MainTest, ShortcutsFollowTheMenuItemsGuards)
{
    Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // With the item disabled its key does nothing; enabled again, the same key opens the save
    // dialog.
    ui().mnuSaveAs->setEnabled(false);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(dialogs->saveRequests.empty());
    ui().mnuSaveAs->setEnabled(true);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs->saveRequests.size(), 1u);
}

// As installed: the program folder is the per-user folder made from the shipped contents; a
// shipped template opens there and the page and its HTML are saved there.
TEST_F(MainTest, InstalledProgramWorksInItsPerUserFolder)
{
    namespace fs = std::filesystem;
    const fs::path prefix = temp.filePath("usr").toStdString();
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share");
    // An install tree: the program's folder under bin, and the shipped contents copied under
    // share.
    fs::copy(VANTOR_SOURCE_DIR "/resources/programfolder", prefix / "share/vantor-express", fs::copy_options::recursive);
    // Both the value and whether the variable was set are kept, so an unset XDG_DATA_HOME is unset
    // again afterwards.
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", temp.filePath("data").toLocal8Bit());
    // XDG_DATA_HOME points into the temporary folder only while the choice is made, so the
    // per-user folder is made there.
    const ProgramFolderChoice choice = ChooseProgramFolder((prefix / "bin").string());
    if (hadDataHome)
        qputenv("XDG_DATA_HOME", oldDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(choice.perUser);
    // The message after << is built only when the assertion fails, so front() is read only when
    // problems is not empty.
    ASSERT_TRUE(choice.problems.empty()) << choice.problems.front();
    const std::string user = choice.folder;
    EXPECT_EQ(user, temp.filePath("data/Vantor Express/").toStdString());
    SetProgramFolder(user);

    Open();
    EXPECT_EQ(window->HtmlFolder(), user + "HTMLFiles");
    EXPECT_GT(ui().lvTemplates->count(), 0) << "the shipped templates are listed";
    // Opens a shipped template straight from the per-user folder.
    window->ChooseScreenOf().DoTemplate(user + "template/Family Page.wpt", false);
    ASSERT_GT(window->TheDocument().ThePage().Count(), 0);
    window->ShowRedPill(WorkState::View);
    dialogs->saveNames = {user + "save/mine.wpx"};
    // Save As writes the page and, next to it in the per-user HTMLFiles, its HTML.
    ui().mnuSaveAs->trigger();
    EXPECT_TRUE(FileExists(user + "save/mine.wpx"));
    const std::optional<std::string> html = ReadWholeFile(user + "HTMLFiles/mine.html");
    ASSERT_TRUE(html);
    EXPECT_NE(html->find("<TITLE>"), std::string::npos);
}

TEST_F(MainTest, ScreenshotsOfEachScreen)
{
    SavedDocument("Family Page.wpt", 4, "template/");
    MainWindowOptions options;
    options.DocumentArgument = SavedDocument("shots.wpx", 2);
    Open(options);
    // Block 1 is highlighted so that the Build picture shows a highlight.
    window->Canvas().Run([](BuildCanvasRules& rules) { rules.HighLightBlock(1); });
    QDir().mkpath(VANTOR_SCREENSHOTS);
    // Run again at QT_SCALE_FACTOR=2 (a test of its own), the window keeps its layout in logical
    // pixels and shows the pictures' doubles: the shots are then named "NAME@2x.png".
    const qreal ratio = window->devicePixelRatioF();
    const QString suffix = ratio > 1 ? QStringLiteral("@2x") : QString();
    // A label's picture is sharp when its pixmap was made for the screen's pixel ratio.
    auto sharp = [&](const QLabel* label) { return label->pixmap().devicePixelRatio() == ratio; };
    struct Shot {
        WorkState state;
        const char* name;
    };
    for (const Shot shot : {Shot{Build, "build"}, Shot{View, "view"}, Shot{Send, "send"}, Shot{Choose, "choose"}}) {
        window->ShowRedPill(shot.state);
        ASSERT_EQ(window->State(), shot.state);
        const QPixmap picture = window->grab();
        // The grab is at least the main panel's 631 by 432 in logical pixels, and its pixel size
        // is the logical size times the ratio: at ratio 2 the panel alone is 1262 by 864.
        EXPECT_GE(picture.deviceIndependentSize().width(), 631);
        EXPECT_GE(picture.deviceIndependentSize().height(), 432);
        EXPECT_EQ(picture.size(), (picture.deviceIndependentSize() * ratio).toSize());
        const QPixmap client = ui().pnlMain->grab();
        // The main panel stays 631 by 432 logical pixels at any ratio.
        EXPECT_EQ(client.deviceIndependentSize(), QSizeF(631, 432));
        // The toolbar with the mascot standing on it, and the highlight, at the screen's density.
        EXPECT_TRUE(sharp(ui().picToolbar)) << shot.name;
        EXPECT_TRUE(sharp(ui().picRedPill)) << shot.name;
        if (shot.state == Build) {
            EXPECT_TRUE(sharp(window->Canvas().RowPicture(0)));
        }
        EXPECT_TRUE(picture.toImage().save(QStringLiteral(VANTOR_SCREENSHOTS "/%1%2.png").arg(shot.name, suffix)))
            << shot.name;
    }
    window->ShowRedPill(WorkState::View);
    QTest::mouseClick(ui().imgView, Qt::LeftButton);
    ASSERT_TRUE(window->Preview().FullScreen());
    // The full-screen picture waits until the maximised layout has reached the main panel.
    EXPECT_TRUE(WaitFor([&] { return ui().pnlMain->width() > 631; }));
    EXPECT_TRUE(window->grab().toImage().save(QStringLiteral(VANTOR_SCREENSHOTS "/view-full-screen%1.png").arg(suffix)));
}

} // namespace
} // namespace vantor
