// TExecFile with stand-in programs on PATH: a program starts with its parameters, a document
// goes to the desktop's opener when Associate is set, and failures raise OnFail with an error
// code.

#include "ExecFileFixture.h"
#include "platform/ExecFile.h"

#include <cerrno>
#include <cstdlib>

using namespace vantor;

TEST_F(ExecFileTest, StartsAProgramWithItsParameters)
{
    WriteStandIn("viewer");
    TExecFile exec;
    exec.CommandLine = "viewer";
    // The quoted part becomes one argument. The script echoes $*, so the log shows "one two words"
    // joined by single spaces.
    exec.Parameters = "one \"two words\"";
    int failures = 0;
    QObject::connect(&exec, &TExecFile::OnFail, [&] { ++failures; });
    EXPECT_TRUE(exec.Execute());
    EXPECT_EQ(WaitForLog(), "viewer one two words");
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(exec.ErrorCode(), 0);
}

TEST_F(ExecFileTest, ADocumentGoesToTheAssociatedProgram)
{
    // The script is named after AssociationOpener, so the opener found on the temporary PATH is
    // this script.
    WriteStandIn(TExecFile::AssociationOpener());
    const QString page = bin.filePath("my page.html");
    // Creates an empty file whose name holds a space, to check that the path reaches the opener as
    // one argument.
    QFile(page).open(QIODevice::WriteOnly);
    TExecFile exec;
    exec.Associate = true;
    exec.CommandLine = page.toStdString();
    EXPECT_TRUE(exec.Execute());
    EXPECT_EQ(WaitForLog(), "xdg-open " + page);
    EXPECT_TRUE(exec.StartedProgram().endsWith("/xdg-open"));
}

TEST_F(ExecFileTest, FailuresRaiseOnFailWithTheErrorCode)
{
    const QString page = bin.filePath("page.html");
    QFile(page).open(QIODevice::WriteOnly);
    // An existing document run directly fails with EACCES because it is not executable. With
    // Associate set but no opener on PATH, the result is ENOENT.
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
        // ErrorCode is read inside the handler, so the code must already be set when OnFail is
        // emitted.
        QObject::connect(&exec, &TExecFile::OnFail, [&] { ++failures; seenCode = exec.ErrorCode(); });
        EXPECT_FALSE(exec.Execute());
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(seenCode, c.code);
    }
}

TEST_F(ExecFileTest, WaitReturnsWhenTheProgramHasEnded)
{
    WriteStandIn("slow", 0, 1);
    for (auto style : {TExecFile::wSuspend, TExecFile::wRegular}) {
        // The log is removed so that each wait style is checked against its own line only.
        QFile::remove(log);
        TExecFile exec;
        exec.CommandLine = "slow";
        exec.Wait = true;
        exec.WaitStyle = style;
        EXPECT_TRUE(exec.Execute());
        // The program has finished: its line is already there, without waiting for it.
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // With no parameters $* is empty, so the echoed line keeps a trailing space before the
        // newline.
        EXPECT_EQ(f.readAll(), "slow \n");
    }
}
