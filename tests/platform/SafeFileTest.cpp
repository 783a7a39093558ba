/*
 * Tests for the SafeFile helpers: reading only ordinary files up to a size limit, replacing a file
 * atomically while keeping its mode, group and symbolic links, and removing leftover unfinished
 * writes. Each test gets a fresh QTemporaryDir from the fixture, so its files are gone before the
 * next test starts. The fixture helpers build paths inside that directory, write and read raw
 * bytes, and stat the results that the tests check.
 */
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace vantor;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class SafeFileTest : public testing::Test {
protected:
    // Path("") gives the directory followed by a slash, and later tests use it to mean the folder
    // itself.
    std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
    void Put(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the next line reads it. Truncation lets Put overwrite an existing file.
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Content(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Reads every byte, NULs included. A file that cannot be opened yields an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static struct stat Stat(const std::string& path)
    {
        struct stat st {};
        // A failed stat is only a non-fatal failure naming the path. The zeroed struct that comes
        // back then makes the caller's expectation fail as well.
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st;
    }
    QTemporaryDir dir_;
};

} // namespace

// The limit is 1000 bytes, so "large" (2000 bytes) is refused. Links are followed and their target
// is judged: "link" reaches the small file, while "zero" reaches a character device and is
// refused. Any refusal must give no bytes and an error text that names the file.
TEST_F(SafeFileTest, OnlyOrdinaryFilesOfBoundedSizeAreRead)
{
    Put("small", "hello");
    Put("large", std::string(2000, 'x'));
    // A FIFO is a filesystem entry that is not an ordinary file, so it must be refused without
    // being read.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", Path("zero"));
    fs::create_symlink("small", Path("link"));
    fs::create_directory(Path("folder"));
    const struct {
        const char* name;
        FileReadError error;
    } cases[] = {
        {"small", FileReadError::None},       {"link", FileReadError::None},
        {"large", FileReadError::TooLarge},   {"fifo", FileReadError::NotOrdinary},
        {"zero", FileReadError::NotOrdinary}, {"folder", FileReadError::NotOrdinary},
        {"missing", FileReadError::Missing},
    };
    for (const auto& c : cases) {
        const OrdinaryFileRead read = ReadOrdinaryFile(Path(c.name), 1000);
        EXPECT_EQ(read.error, c.error) << c.name;
        EXPECT_EQ(read.bytes.has_value(), c.error == FileReadError::None) << c.name;
        EXPECT_EQ(read.errorText.empty(), c.error == FileReadError::None) << c.name;
        if (read.bytes) {
            EXPECT_EQ(*read.bytes, "hello");
        } else {
            EXPECT_NE(read.errorText.find(c.name), std::string::npos) << read.errorText;
        }
    }
}

// Checks that an existing file keeps its permissions and group, and that a new file gets its mode
// from the process umask.
TEST_F(SafeFileTest, ReplacingKeepsModeAndGroupAndNewFilesFollowTheUmask)
{
    Put("private.wpx", "old");
    ASSERT_EQ(::chmod(Path("private.wpx").c_str(), 0600), 0);
    // Passing uid -1 leaves the owner unchanged. The test user may not belong to group 100, so the
    // group is checked only when this change succeeded.
    const bool canSetGroup = ::chown(Path("private.wpx").c_str(), uid_t(-1), 100) == 0;
    ASSERT_TRUE(ReplaceFileAtomically(Path("private.wpx"), "new"));
    EXPECT_EQ(Content(Path("private.wpx")), "new");
    EXPECT_EQ(Stat(Path("private.wpx")).st_mode & 07777, 0600u);
    if (canSetGroup) {
        EXPECT_EQ(Stat(Path("private.wpx")).st_gid, 100u);
    }

    Put("shared.wpx", "old");
    ASSERT_EQ(::chmod(Path("shared.wpx").c_str(), 0664), 0);
    // The third argument does not override an existing file: the 0664 mode is kept, not the 0600
    // passed here.
    ASSERT_TRUE(ReplaceFileAtomically(Path("shared.wpx"), "new", 0600));
    EXPECT_EQ(Stat(Path("shared.wpx")).st_mode & 07777, 0664u);

    // The umask is restored before the assertion, so a failing ASSERT cannot leave the process
    // with umask 027. The resulting 0640 shows that the umask removed group write and every
    // permission for others.
    const mode_t old = ::umask(027);
    const bool made = ReplaceFileAtomically(Path("fresh.wpx"), "new");
    ::umask(old);
    ASSERT_TRUE(made);
    EXPECT_EQ(Stat(Path("fresh.wpx")).st_mode & 07777, 0640u);
}

// The cases run in order. "chain.wpx" points at "rel.wpx", which the case before it creates. Each
// case writes its own description, so the content check shows that this case's write reached the
// target. The dangling link shows that a missing target gets created, and the link text must come
// back byte for byte unchanged.
TEST_F(SafeFileTest, WritingThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    fs::create_directory(Path("real"));
    Put("real/page.wpx", "old");
    const struct {
        const char* what;
        std::string link, target, linkText;
    } cases[] = {
        {"absolute link", "abs.wpx", Path("real/page.wpx"), Path("real/page.wpx")},
        {"relative link", "rel.wpx", Path("real/page.wpx"), "real/page.wpx"},
        {"link to a link", "chain.wpx", Path("real/page.wpx"), "rel.wpx"},
        {"dangling link", "later.wpx", Path("real/later.wpx"), "real/later.wpx"},
    };
    for (const auto& c : cases) {
        fs::create_symlink(c.linkText, Path(c.link));
        ASSERT_TRUE(ReplaceFileAtomically(Path(c.link), c.what)) << c.what;
        EXPECT_TRUE(fs::is_symlink(Path(c.link))) << c.what;
        EXPECT_EQ(fs::read_symlink(Path(c.link)).string(), c.linkText) << c.what;
        EXPECT_EQ(Content(c.target), c.what);
    }
    // Nothing unfinished is left, neither beside the links nor beside the targets.
    for (const auto& folder : {Path(""), Path("real")})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(kUnfinishedWriteMarker), std::string::npos);

    // Two links that point at each other can never resolve to a file, so the write must fail.
    fs::create_symlink(Path("loop2"), Path("loop1"));
    fs::create_symlink(Path("loop1"), Path("loop2"));
    EXPECT_FALSE(ReplaceFileAtomically(Path("loop1"), "x"));
    fs::create_directory(Path("folder"));
    EXPECT_FALSE(ReplaceFileAtomically(Path("folder"), "x")); // never a file in place of a folder
    EXPECT_TRUE(fs::is_directory(Path("folder")));
}

// Only the stale name has the leading dot, the marker and a six-character suffix while also being
// older than ten minutes. Each other name misses one part: no marker, an eight-character suffix,
// or no leading dot. The last one is the plain page.
TEST_F(SafeFileTest, StaleUnfinishedWritesAreRemovedAndNothingElse)
{
    const std::string stale = ".page.wpx.unfinished-write.Ab12Cd";
    const std::string fresh = ".other.wpx.unfinished-write.Xy34Zw";
    const std::string others[] = {"page.wpx", ".page.wpx.Ab12Cd", ".page.wpx.unfinished-write.toolong1",
                                  "x.unfinished-write.Ab12Cd"};
    for (const auto& name : {stale, fresh}) Put(name, "partial");
    for (const auto& name : others) Put(name, "keep");
    const time_t hourAgo = time(nullptr) - 3600;
    const utimbuf times{hourAgo, hourAgo};
    // All names except "fresh" are dated an hour back. The others therefore survive because of
    // their names, not their age, and "fresh" survives only because it is younger than the
    // 10-minute limit.
    for (const auto& name : {stale, others[0], others[1], others[2], others[3]}) ::utime(Path(name).c_str(), &times);

    EXPECT_EQ(RemoveStaleUnfinishedWrites(Path(""), 10min), 1);
    EXPECT_FALSE(fs::exists(Path(stale)));
    EXPECT_TRUE(fs::exists(Path(fresh)));
    for (const auto& name : others) EXPECT_TRUE(fs::exists(Path(name))) << name;
    // A folder that does not exist counts zero removals rather than failing.
    EXPECT_EQ(RemoveStaleUnfinishedWrites(Path("no such folder"), 10min), 0);
}
