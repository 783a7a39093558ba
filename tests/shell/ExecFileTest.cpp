// TExecFile with stand-in programs on PATH: a program starts with its parameters, a document
// goes to the desktop's opener when Associate is set, and failures raise OnFail with an error
// code. OpenWebAddress writes the refresh page and hands it to the launcher.

#include "shell/ExecFile.h"
#include "shell/Utils.h"
#include "shell/WebAddress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>

using namespace vantor;

namespace {

class ExecFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid());
        oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        log = bin.filePath("calls.log");
    }
    void TearDown() override { qputenv("PATH", oldPath); }

    // A stand-in program that appends its name and arguments to the log, one per line.
    void WriteStandIn(const QString& name, int exitCode = 0, int sleepSeconds = 0)
    {
        QFile script(bin.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // For WriteStandIn("slow", 0, 1) the script is "#!/bin/sh", "/bin/sleep 1", "echo "slow
        // $*" >> '<log>'", "exit 0". The sleep is given by full path because PATH holds only this
        // folder. $* joins the arguments with single spaces.
        script.write(QString("#!/bin/sh\n%1echo \"%2 $*\" >> '%3'\nexit %4\n")
                         .arg(sleepSeconds ? QString("/bin/sleep %1\n").arg(sleepSeconds) : QString(), name, log)
                         .arg(exitCode)
                         .toLocal8Bit());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Waits (up to a few seconds) for a detached stand-in to write its line.
    QString WaitForLog()
    {
        QElapsedTimer clock;
        clock.start();
        // The log is polled every 20 ms for up to 5 s. A line counts only once it ends in a
        // newline, so a half-written line is never taken. On timeout an empty string is returned,
        // which fails the comparison.
        while (clock.elapsed() < 5000) {
            QFile f(log);
            if (f.open(QIODevice::ReadOnly)) {
                QByteArray text = f.readAll();
                if (text.endsWith('\n')) return QString::fromLocal8Bit(text).trimmed();
            }
            QThread::msleep(20);
        }
        return {};
    }

    QTemporaryDir bin;
    QByteArray oldPath;
    QString log;
};

} // namespace

TEST_F(ExecFileTest, StartsAProgramWithItsParameters)
{
    WriteStandIn("viewer");
    TExecFile exec;
    exec.CommandLine = "viewer";
    // The quotes group "two words" into one argument; the log shows only the words, joined by
    // spaces.
    exec.Parameters = "one \"two words\"";
    int failures = 0;
    exec.OnFail = [&](TExecFile&) { ++failures; };
    EXPECT_TRUE(exec.Execute());
    EXPECT_EQ(WaitForLog(), "viewer one two words");
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(exec.ErrorCode(), 0);
}

TEST_F(ExecFileTest, ADocumentGoesToTheAssociatedProgram)
{
    WriteStandIn(TExecFile::AssociationOpener());
    const QString page = bin.filePath("my page.html");
    QFile(page).open(QIODevice::WriteOnly);
    TExecFile exec;
    exec.Associate = true;
    exec.CommandLine = page.toStdString();
    EXPECT_TRUE(exec.Execute());
    // The path, space included, arrives after the opener's name.
    EXPECT_EQ(WaitForLog(), "xdg-open " + page);
    EXPECT_TRUE(exec.StartedProgram().endsWith("/xdg-open"));
}

TEST_F(ExecFileTest, FailuresRaiseOnFailWithTheErrorCode)
{
    const QString page = bin.filePath("page.html");
    QFile(page).open(QIODevice::WriteOnly);
    // A document started without Associate gives EACCES, because the file was created without
    // execute permission. With Associate set but no opener on PATH, and for an empty command, the
    // code is ENOENT.
    const struct { const char* what; std::string command; bool associate; int code; } cases[] = {
        {"unknown program", "no-such-program", false, ENOENT},
        {"document, no association wanted", page.toStdString(), false, EACCES},
        {"document, no opener on PATH", page.toStdString(), true, ENOENT},
        {"empty command line", "", false, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TExecFile exec;
        exec.CommandLine = c.command;
        exec.Associate = c.associate;
        int failures = 0, seenCode = -1;
        // ErrorCode is read inside the callback, so each case checks the code that is set when
        // OnFail runs.
        exec.OnFail = [&](TExecFile& self) { ++failures; seenCode = self.ErrorCode(); };
        EXPECT_FALSE(exec.Execute());
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(seenCode, c.code);
    }
}

TEST_F(ExecFileTest, WaitReturnsWhenTheProgramHasEnded)
{
    WriteStandIn("slow", 0, 1);
    for (auto style : {TExecFile::wSuspend, TExecFile::wRegular}) {
        // Removing the log lets each pass read only its own line.
        QFile::remove(log);
        TExecFile exec;
        exec.CommandLine = "slow";
        exec.Wait = true;
        exec.WaitStyle = style;
        EXPECT_TRUE(exec.Execute());
        // The program has finished: its line is already there, without waiting for it.
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // No arguments leave $* empty, hence the trailing space before the newline.
        EXPECT_EQ(f.readAll(), "slow \n");
    }
}

TEST_F(ExecFileTest, OpenWebAddressWritesTheRefreshPageAndOpensIt)
{
    WriteStandIn(TExecFile::AssociationOpener());
    TExecFile exec;
    exec.Associate = true;
    // Spaces, quotes and an ampersand in the address.
    const std::string address = "http://example.test/a b?c=\"1\"&d";
    EXPECT_TRUE(OpenWebAddress(exec, address));
    // OpenWebAddress points the command line at the preview file it writes, and the opener is then
    // given that file.
    EXPECT_EQ(exec.CommandLine, TempPreviewFile());
    auto written = ReadWholeFile(TempPreviewFile());
    ASSERT_TRUE(written.has_value());
    // The address goes into the refresh line character for character. Every line ends in CR LF,
    // and one empty line ends the file.
    EXPECT_EQ(*written,
              "<html>\r\n"
              "<head><meta http-equiv=\"refresh\" content=\"0; URL=http://example.test/a b?c=\"1\"&d\">\r\n"
              "<title>Preview</title>\r\n"
              "</head>\r\n"
              "<BODY>\r\n"
              "</body>\r\n"
              "</html>\r\n"
              "\r\n");
    EXPECT_EQ(WaitForLog(), QString("xdg-open ") + QString::fromStdString(TempPreviewFile()));
}

TEST_F(ExecFileTest, BottomStripLinksOpenTheirPages)
{
    WriteStandIn(TExecFile::AssociationOpener());
    TExecFile exec;
    exec.Associate = true;
    EXPECT_TRUE(ImgLogoClick(exec));
    // The logo's link writes the preview page with the product page's address in it.
    EXPECT_NE(ReadWholeFile(TempPreviewFile())->find(std::string(kProductPageAddress)), std::string::npos);

    QPushButton sbGetPro("Mastered Vantor Express?  Check out Vantor Professional.");
    EXPECT_TRUE(SbGetProClick(&sbGetPro, exec));
    // After a click the push button is flat, and the tool button at 628 is raised only under the
    // mouse: SbGetProClick changes the look of either kind.
    EXPECT_TRUE(sbGetPro.isFlat());
    EXPECT_NE(ReadWholeFile(TempPreviewFile())->find(std::string(kProfessionalPageAddress)), std::string::npos);

    // Without a browser the user hears of it through OnFail.
    QFile::remove(bin.filePath(TExecFile::AssociationOpener()));
    int failures = 0;
    exec.OnFail = [&](TExecFile&) { ++failures; };
    QToolButton flatTool;
    // The click reports failure and OnFail runs exactly once.
    EXPECT_FALSE(SbGetProClick(&flatTool, exec));
    EXPECT_TRUE(flatTool.autoRaise());
    EXPECT_EQ(failures, 1);
}
