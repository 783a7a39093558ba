// The start-up and the hand-off to the professional editor, against a stand-in editor: a real
// X11 window under an Xvfb server of the test's own and a real automation service on a private
// session bus. Every process the tests start is stopped.
#include "shell/Startup.h"

#include "platform/ProEditorLink.h"
#include "platform/WindowList.h"
#include "shell/Main.h"
#include "shell/Splash.h"
#include "core/Folders.h"
#include "core/Pictures.h"
#include "ScriptedDialogs.h"
#include "TempSettings.h"

#include "ui_frmMain.h"

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vantor {
namespace {

// A process started by a test, stopped and waited for when it goes.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // Destroying a Child stops its process, so a test that ends early through a failed ASSERT
    // still leaves no process behind.
    ~Child() { Stop(); }

    // Each call makes a new QProcess with the given environment. Its output is kept for ReadLine,
    // or passed to the test's own output when forward_ is set. Returns whether the process started
    // within five seconds.
    bool Start(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        process_ = std::make_unique<QProcess>();
        process_->setProcessEnvironment(env);
        process_->setProcessChannelMode(forward_ ? QProcess::ForwardedChannels : QProcess::SeparateChannels);
        process_->start(program, args);
        return process_->waitForStarted(5000);
    }
    bool Running() const { return process_ && process_->state() != QProcess::NotRunning; }
    // The first line of its output, waiting at most `ms`.
    QString ReadLine(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        // The loop ends on a whole line, at the deadline, or once the process stops running. Each
        // wait lasts at most 100 ms, so the deadline is checked often.
        while (!process_->canReadLine() && clock.elapsed() < ms && process_->state() == QProcess::Running)
            process_->waitForReadyRead(100);
        // Returns an empty string when no whole line arrived; trimmed drops the line break.
        return process_->canReadLine() ? QString::fromUtf8(process_->readLine()).trimmed() : QString();
    }
    void Stop()
    {
        // A Child that never started or has already ended is left alone, so Stop can run from a
        // test and again from the destructor.
        if (!process_ || process_->state() == QProcess::NotRunning)
            return;
        // The process is first asked to end; only one still alive after three seconds is killed.
        process_->terminate();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }

    // Start reads this flag, so it must be set before Start. With forwarded channels ReadLine has
    // nothing to read.
    bool forward_ = false;

private:
    std::unique_ptr<QProcess> process_;
};

// An X server and a session bus of the tests' own, for the whole test program.
class Desktop {
public:
    bool Ready() const { return ready_; }
    // There is one instance per test program, built on first use. Its constructor starts both
    // servers, so the first SetUp waits for them and later tests reuse them.
    static Desktop& Get()
    {
        static Desktop desktop;
        return desktop;
    }
    // Called once from TearDownTestSuite, after every test of the suite has run.
    void Stop()
    {
        bus_.Stop();
        xvfb_.Stop();
    }

private:
    // Each early return leaves ready_ false, and SetUp then skips every test rather than failing
    // it.
    Desktop()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (xvfb.isEmpty() || daemon.isEmpty())
            return;
        // With -displayfd 1 the server writes its display number to standard output when it is
        // ready for clients. The next read therefore both waits for it and learns which display it
        // took.
        if (!xvfb_.Start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"}))
            return;
        const QString display = xvfb_.ReadLine(10000);
        if (display.isEmpty())
            return;
        // A read of "99" gives ":99". Windows this process opens later, and children started with
        // the system environment, then use the test's own server.
        qputenv("DISPLAY", (":" + display).toUtf8());
        // --nofork keeps the daemon in this child so Stop can end it, and --print-address=1 sends
        // its address to standard output for the read below.
        if (!bus_.Start(daemon, {"--session", "--nofork", "--print-address=1"}))
            return;
        const QString address = bus_.ReadLine(10000);
        if (address.isEmpty())
            return;
        // The sessionBus call below comes after this qputenv, so it connects to the new bus rather
        // than to any bus of the machine.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        ready_ = QDBusConnection::sessionBus().isConnected();
    }
    Child xvfb_;
    Child bus_;
    bool ready_ = false;
};

// Polls the condition every 50 ms until it holds, and returns false once more than ms have passed.
// QTest::qWait processes events while it waits, so windows and bus replies can arrive meanwhile.
bool WaitFor(const std::function<bool()>& condition, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// The toolbar shows the given picture.
bool ToolbarShows(TfrmMain& window, const char* name)
{
    // Both images are converted to RGB32 so that differing formats do not spoil the comparison. An
    // empty pixmap counts as not showing the picture.
    const QImage shown = window.Form().picToolbar->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    return !shown.isNull() && shown == ResourceImage(name).convertToFormat(QImage::Format_RGB32);
}

bool WindowTitled(const std::string& start)
{
    // Only the title is checked, by its start; the window's class plays no part here.
    for (const platform::TopLevelWindow& window : platform::TopLevelWindows())
        if (window.title.starts_with(start))
            return true;
    return false;
}

class ProEditorTest : public ::testing::Test {
protected:
    QTemporaryDir temp;        // the program folder
    // It is given to the editor as --app-path only when the editor offers its service. The tests
    // then look for the HTMLFiles subfolders and the exported page here.
    QTemporaryDir editorTemp;  // the editor's folder
    std::unique_ptr<TempSettings> settings;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    Child editor;

    static void TearDownTestSuite() { Desktop::Get().Stop(); }

    void SetUp() override
    {
        if (!Desktop::Get().Ready())
            GTEST_SKIP() << "no Xvfb or dbus-daemon here";
        settings = std::make_unique<TempSettings>();
        // The program folder gets the subfolders these tests rely on before SetProgramFolder
        // points the program at it, with a trailing slash.
        for (const char* sub : {"template", "save", "HTMLFiles/graphics", "HTMLFiles/backgrnd", "servers", "Help"})
            QDir().mkpath(temp.filePath(sub));
        SetProgramFolder(temp.path().toStdString() + "/");
    }
    void TearDown() override
    {
        // The editor is stopped here, so its window cannot be found by the next test's start-up.
        editor.Stop();
        SetProgramFolder("");
    }

    void StartEditor(const QString& className, const QString& title, bool withService)
    {
        QStringList args{"--class", className, "--title", title};
        if (withService)
            args << "--app-path" << editorTemp.path();
        // The call waits for the editor to print "ready" and for its window to appear in the
        // window list. Only then can the checks for an open editor see it.
        ASSERT_TRUE(editor.Start(QStringLiteral(VANTOR_STAND_IN_EDITOR), args));
        ASSERT_EQ(editor.ReadLine(10000), "ready");
        ASSERT_TRUE(WaitFor([&] { return WindowTitled(title.toStdString()); }));
    }

    std::unique_ptr<RunningProgram> Start()
    {
        StartupOptions options;
        // A short splash wait keeps the tests quick. The call timeout bounds how long a hand-off
        // to an editor that has gone may take.
        options.SplashWaitMs = 20;
        options.EditorCallTimeoutMs = 3000;
        options.Dialogs = dialogs;
        return StartProgram(options);
    }

    // A saved page document with a picture, opened in the window.
    std::string OpenSavedPage(TfrmMain& window)
    {
        // The shipped template is copied into the save folder as family.wpx. The tests below
        // expect the export to be named after it, family.html.
        const QString shipped = QStringLiteral(VANTOR_SOURCE_DIR "/resources/programfolder/template/Family Page.wpt");
        const QString page = temp.filePath("save/family.wpx");
        EXPECT_TRUE(QFile::copy(shipped, page));
        window.OpenDocument(page.toStdString());
        return page.toStdString();
    }
};

TEST_F(ProEditorTest, WithTheEditorRunningTheProgramStartsWithoutSplashAndHandsPagesOver)
{
    StartEditor("TfrmMain", "Vantor Professional 4 - page.html", true);
    ASSERT_TRUE(platform::ProEditorWindowOpen());
    const auto program = Start();
    ASSERT_TRUE(program->main);
    TfrmMain& window = *program->main;
    // With the editor found at start, the splash is never shown.
    EXPECT_FALSE(program->splash->WasShown());
    EXPECT_TRUE(window.ProEditorPresent());
    EXPECT_TRUE(window.isVisible());
    // The editor's site folders are made at start.
    EXPECT_TRUE(QDir(editorTemp.filePath("HTMLFiles/backgrnd")).exists());
    EXPECT_TRUE(QDir(editorTemp.filePath("HTMLFiles/graphics")).exists());
    EXPECT_TRUE(ToolbarShows(window, "PX4Toolbar"));

    OpenSavedPage(window);
    // Opening the page puts the window in the Build state, from which Send exports it.
    ASSERT_EQ(window.State(), WorkState::Build);
    // The messages are cleared so that only the export's own message is counted.
    dialogs->messages.clear();
    window.ShowRedPill(WorkState::Send);
    const QString exported = editorTemp.filePath("HTMLFiles/family.html");
    ASSERT_TRUE(QFile::exists(exported));
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<HTML")); // with its language when phone-friendly
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Information);
    EXPECT_NE(dialogs->messages[0].text.find("has been created and can now be opened within Vantor Professional"),
              std::string::npos);
    EXPECT_EQ(window.State(), WorkState::Choose);
    EXPECT_TRUE(window.isVisible());

    // A second export asks before it overwrites; No keeps the file.
    QFile::resize(exported, 0);
    window.ShowRedPill(WorkState::Build);
    dialogs->messages.clear();
    // The scripted reply to the overwrite question.
    dialogs->answers = {Answer::No};
    window.ShowRedPill(WorkState::Send);
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_NE(dialogs->messages[0].text.find("already exists. Do you wish to overwrite it?"), std::string::npos);
    EXPECT_EQ(QFileInfo(exported).size(), 0);
    EXPECT_EQ(window.State(), WorkState::Choose);
}

TEST_F(ProEditorTest, WindowsThatAreNotTheEditorAreNotCounted)
{
    // A dialog of the editor: the title matches, the class does not.
    StartEditor("TDialog", "Vantor4 - Find", false);
    // A title that matches is not enough: a window of class TDialog does not count as the editor.
    EXPECT_FALSE(platform::ProEditorWindowOpen());
    const auto program = Start();
    EXPECT_TRUE(program->splash->WasShown());
    // The splash was shown and is hidden again by the time Start returns.
    EXPECT_FALSE(program->splash->isVisible());
    EXPECT_FALSE(program->main->ProEditorPresent());
    EXPECT_TRUE(ToolbarShows(*program->main, "Toolbar"));
}

TEST_F(ProEditorTest, TwoCopiesOfThisProgramDoNotTakeEachOtherForTheEditor)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // On xcb the copies open real windows on the test's X server, where TopLevelWindows can list
    // them.
    env.insert("QT_QPA_PLATFORM", "xcb");
    Child first;
    Child second;
    first.forward_ = second.forward_ = true; // their messages belong in the test's log
    const QString program = QStringLiteral(VANTOR_PROGRAM);
    const auto copies = [] {
        int count = 0;
        for (const platform::TopLevelWindow& window : platform::TopLevelWindows())
            count += window.title.starts_with("Vantor Express - ") ? 1 : 0;
        return count;
    };
    // One copy after the other. On this shared machine a copy now and then fails to reach the
    // test's X server at its first try (it then ends at once); such a copy is started again.
    const auto startCopy = [&](Child& copy, int wanted) {
        // Up to three tries, giving up at once if a start fails. Each wait ends when the wanted
        // number of windows shows or the copy exits; only the number counts as success, otherwise
        // the copy is started again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!copy.Start(program, {}, env))
                return false;
            if (WaitFor([&] { return copies() == wanted || !copy.Running(); }, 30000) && copies() == wanted)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(startCopy(first, 1));
    ASSERT_TRUE(startCopy(second, 2));
    // The two copies' own windows are not taken for the editor.
    EXPECT_FALSE(platform::ProEditorWindowOpen());
    const auto third = Start();
    EXPECT_TRUE(third->splash->WasShown());
    EXPECT_FALSE(third->main->ProEditorPresent());
    first.Stop();
    second.Stop();
}

TEST_F(ProEditorTest, EditorGoneAfterStartReportsAndClosesTheWindow)
{
    StartEditor("TfrmMain", "Vantor4", true);
    const auto program = Start();
    TfrmMain& window = *program->main;
    ASSERT_TRUE(window.ProEditorPresent());
    // The editor is stopped after start-up, so the window still believes it is present.
    editor.Stop();
    // The test waits until the editor's window has left the list, so that Send meets an editor
    // that has gone.
    ASSERT_TRUE(WaitFor([] { return !platform::ProEditorWindowOpen(); }));

    OpenSavedPage(window);
    dialogs->messages.clear();
    window.ShowRedPill(WorkState::Send);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(dialogs->messages[0].text,
              "Vantor Express was unable to communicate with Vantor Professional 4. Please re-start both programs.");
    // After the error the main window is hidden, and no page is exported.
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(QFile::exists(editorTemp.filePath("HTMLFiles/family.html")));
}

} // namespace
} // namespace vantor
