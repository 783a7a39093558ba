/*
 * Tests the store that keeps one crash-recovery copy per process in a folder, named from the
 * process id and the encoded path of the document. Names must round-trip through Parse, and each
 * write must replace the copy before it with owner-only permissions. LeftBehind must report only
 * copies whose process has ended, and SetAside must keep both copies when two share a name. A
 * forked child killed mid-write must never leave a broken copy. RecoveryWriter must carry out
 * requests in the order asked by the time Flush returns, and a copy must load back as a page
 * document.
 */
#include "document/Recovery.h"

#include "document/PageDocument.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace vantor {
namespace {

std::string Read(const std::string& path)
{
    // Opened in binary mode so the bytes come back unchanged; a missing file yields an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    // The error_code overload keeps a missing folder from throwing, so a folder that is gone lists
    // as empty.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // Sorted so that comparisons do not depend on the order the file system lists entries in.
    std::sort(names.begin(), names.end());
    return names;
}

// A process id that runs no process: a child that has ended and been reaped.
long DeadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(Recovery, NamesTellTheOriginalDocument)
{
    const RecoveryStore store("/r", 42);
    // The cases cover no path, a space, a literal percent sign with non-ASCII letters, and "%41",
    // which must come back as written rather than decoded, so the encoding has to escape the
    // percent sign itself.
    const std::string paths[] = {"", "/home/ann/save/My page.wpx", "/tmp/50% off/ä-b_c.wpx", "/a/%41-x.wpx"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::string file = store.FileFor(path);
        // Drops the three characters of the "/r/" folder prefix, leaving the bare file name.
        const std::string name = file.substr(3);
        EXPECT_EQ(name.find('/'), std::string::npos);
        const auto parsed = RecoveryStore::Parse("/r", name);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->originalPath, path);
        EXPECT_EQ(parsed->pid, 42);
        EXPECT_EQ(parsed->file, file);
    }
    EXPECT_EQ(store.FileFor(""), "/r/42-Untitled.wpx");
    // A very long path still gives a name a file system takes.
    const std::string longPath = "/" + std::string(600, 'x') + "/page.wpx";
    // 255 bytes is the usual limit on one name in a file system, so a path of more than 600
    // characters must be shortened by the encoder.
    EXPECT_LT(std::filesystem::path(store.FileFor(longPath)).filename().string().size(), 255u);
    // Each must be refused: a dot-prefixed temporary file, a prefix that is not a number, another
    // extension, no process id, an escape cut short, and an escape that is not hex.
    for (const char* other : {".42-Untitled.wpx.a1B2c3", "x42-Untitled.wpx", "42-Untitled.txt", "-Untitled.wpx",
                              "42-bad%4.wpx", "42-bad%zz.wpx"})
        EXPECT_FALSE(RecoveryStore::Parse("/r", other)) << other;
}

TEST(Recovery, WritesOneCopyPerProcessAndRemovesIt)
{
    QTemporaryDir temp;
    // The folder lies two levels below one that exists, so Write must make the missing folders.
    const std::string folder = temp.path().toStdString() + "/state/recovery";
    RecoveryStore store(folder, 7);
    ASSERT_TRUE(store.Write("", "first"));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"7-Untitled.wpx"});
    // Only the owner may read and write the copy, as with mode 0600.
    EXPECT_EQ(std::filesystem::status(folder + "/7-Untitled.wpx").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Saved under a name: the copy follows, the old one goes.
    ASSERT_TRUE(store.Write("/s/a.wpx", "second"));
    // The slashes of "/s/a.wpx" are escaped as %2F and ".wpx" is added after the whole encoded
    // path, giving "7-%2Fs%2Fa.wpx.wpx".
    EXPECT_EQ(Names(folder), std::vector<std::string>{"7-%2Fs%2Fa.wpx.wpx"});
    EXPECT_EQ(Read(folder + "/7-%2Fs%2Fa.wpx.wpx"), "second");
    store.Remove();
    EXPECT_TRUE(Names(folder).empty());
}

TEST(Recovery, FindsCopiesOfEndedProcessesAndSetsThemAside)
{
    QTemporaryDir temp;
    const std::string folder = temp.path().toStdString();
    const long dead = DeadPid();
    RecoveryStore mine(folder, RecoveryStore::CurrentPid());
    ASSERT_TRUE(mine.Write("", "mine"));
    // Process 1 runs for as long as the system does, so its copy must be skipped as belonging to a
    // live process.
    ASSERT_TRUE(RecoveryStore(folder, 1).Write("", "a running process's")); // init runs
    ASSERT_TRUE(RecoveryStore(folder, dead).Write("/s/lost.wpx", "lost"));
    // A half-written temporary file of the dead process, named like the one Parse refuses above,
    // must not be reported.
    std::ofstream(folder + "/." + std::to_string(dead) + "-Untitled.wpx.Ab12Cd") << "half";
    std::ofstream(folder + "/notes.txt") << "other";

    // Of the five entries only the dead process's copy counts: this process's own, the running
    // one, the temporary file and the text file are all left out.
    const std::vector<RecoveredPage> left = mine.LeftBehind();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].originalPath, "/s/lost.wpx");
    EXPECT_EQ(left[0].pid, dead);

    // Set aside twice under the same name: both kept.
    ASSERT_TRUE(mine.SetAside(left[0]));
    // The dead process leaves a copy under the same name again, so the second SetAside meets a
    // name already taken.
    ASSERT_TRUE(RecoveryStore(folder, dead).Write("/s/lost.wpx", "lost again"));
    ASSERT_TRUE(mine.SetAside(mine.LeftBehind().at(0)));
    // Copies that were set aside no longer count as left behind.
    EXPECT_TRUE(mine.LeftBehind().empty());
    const std::string name = std::to_string(dead) + "-%2Fs%2Flost.wpx.wpx";
    EXPECT_EQ(Read(mine.SetAsideFolder() + "/" + name), "lost");
    // The second copy gets " (2)" put before the extension instead of replacing the first.
    EXPECT_EQ(Read(mine.SetAsideFolder() + "/" + std::to_string(dead) + "-%2Fs%2Flost.wpx (2).wpx"), "lost again");
}

// A process killed at any moment while it writes its copy leaves either the copy before or the
// new one, whole.
TEST(Recovery, AKillDuringAWriteNeverLeavesABrokenCopy)
{
    QTemporaryDir temp;
    const std::string folder = temp.path().toStdString();
    // 4 MiB each, large enough that a kill often lands in the middle of a write.
    const std::string a(4 << 20, 'a');
    const std::string b(4 << 20, 'b');
    int copies = 0;
    // Each round waits longer before the kill, 20 ms in the first round and 69 ms in the eighth,
    // so the kills fall at different points of a write.
    for (int round = 0; round < 8; ++round) {
        // The child writes a and b in turn without end and stops only when killed.
        const pid_t child = ::fork();
        if (child == 0) {
            RecoveryStore store(folder, ::getpid());
            for (int i = 0;; ++i)
                static_cast<void>(store.Write("", i % 2 ? b : a));
        }
        ::usleep(static_cast<useconds_t>(20000 + 7000 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Killed before its first write ended, the child leaves no copy at all.
        const std::vector<RecoveredPage> left = RecoveryStore(folder, 0).LeftBehind();
        // Read through a store whose own id is 0, which no child has, so the killed child's copy
        // counts; one child writes under one name, so there is at most one copy.
        ASSERT_LE(left.size(), 1u);
        if (left.empty())
            continue;
        ++copies;
        const std::string bytes = Read(left[0].file);
        EXPECT_TRUE(bytes == a || bytes == b) << "round " << round << ": " << bytes.size() << " bytes";
        // Removed so that the next round's child starts with no copy to find.
        std::filesystem::remove(left[0].file);
    }
    // At least one round must have got far enough to leave a copy, or the test would prove
    // nothing.
    EXPECT_GT(copies, 0);
}

TEST(Recovery, TheWriterKeepsTheOrderAsked)
{
    QTemporaryDir temp;
    const std::string folder = temp.path().toStdString();
    RecoveryWriter writer(RecoveryStore(folder, 9));
    for (int i = 0; i < 50; ++i)
        writer.Write("", "page " + std::to_string(i));
    writer.Flush();
    // After Flush only the last of the 50 writes remains in the file.
    EXPECT_EQ(Read(folder + "/9-Untitled.wpx"), "page 49");
    writer.Write("", "again");
    // Remove is asked right after a write; an empty folder once Flush returns shows that the write
    // ran first and the removal after it.
    writer.Remove();
    writer.Flush();
    EXPECT_TRUE(Names(folder).empty());
}

// The copy is a page document like any other.
TEST(Recovery, ACopyReadsAsAPageDocument)
{
    QTemporaryDir temp;
    Page page;
    page.PageTitle = "Saved from a crash";
    page.AppendBlock(TWebChunk(TBlockPara{"text", kAlignCenter, true}));
    RecoveryStore store(temp.path().toStdString(), 5);
    // Written with the ordinary document serializer, so LoadPageDocument must read the copy with
    // nothing special.
    ASSERT_TRUE(store.Write("", SerializePageDocument(page, "[None]")));
    const LoadedDocument loaded = LoadPageDocument(store.FileFor(""));
    EXPECT_EQ(loaded.page.PageTitle, "Saved from a crash");
    ASSERT_EQ(loaded.page.Count(), 1);
    EXPECT_EQ(loaded.page.Block(0).As<TBlockPara>().Text, "text");
}

} // namespace
} // namespace vantor
