/*
 * Tests RegistryStore, which keeps a RegistryTree in one text file guarded by a sibling ".lock"
 * file. The default path comes from XDG_CONFIG_HOME or HOME. Update runs a callback on the tree
 * and writes only when the callback reports Changed, leaving a 0600 file in a 0700 folder. A
 * linked settings file has its target rewritten, and a damaged file is kept as a numbered backup
 * before the next write. Paths that are no ordinary file are neither read without bound nor
 * replaced. RegistryTransaction holds the lock across several edits until it is destroyed.
 */
#include "platform/RegistryStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantor::platform;
namespace fs = std::filesystem;

namespace {

// A missing file yields an empty stream, so the result is an empty string.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Masks to the permission bits, including the setuid, setgid and sticky bits. If stat fails, the
// zeroed struct gives 0.
unsigned modeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Returns Failed when Create refuses the path, so Update sees the same result a real edit would
// report.
RegistryChange setText(RegistryTree& tree, const RegistryPath& path, const char* name, const char* text)
{
    RegistryKey* key = tree.Create(path);
    if (!key) return RegistryChange::Failed;
    key->SetText(name, text);
    return RegistryChange::Changed;
}

class RegistryStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The members are initialised in declaration order, so dir exists before folder, file and
    // store are built from its path.
    std::string folder = dir.path().toStdString() + "/config/Marlow";
    std::string file = folder + "/Vantor Express.reg";
    RegistryStore store{file};
};

} // namespace

TEST_F(RegistryStoreTest, DefaultFileFollowsXdgConfigHome)
{
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // The environment is saved and restored so that later tests in the same process see the
    // original values.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg/", 1);
    // The trailing slash of the XDG value is not doubled in the result.
    EXPECT_EQ(RegistryStore::DefaultFilePath(), "/tmp/cfg/Marlow/Vantor Express.reg");
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1); // not absolute: ignored
    setenv("HOME", "/home/someone", 1);
    // A relative XDG value is skipped, and the path falls back to HOME followed by .config.
    EXPECT_EQ(RegistryStore::DefaultFilePath(), "/home/someone/.config/Marlow/Vantor Express.reg");
    if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

TEST_F(RegistryStoreTest, WritesAPrivateFileAtomicallyAndReadsItBack)
{
    // Reading a file that does not exist gives a tree without a root, not a failure.
    EXPECT_FALSE(store.Read().RootExists()); // no file yet
    ASSERT_TRUE(store.Update([](RegistryTree& t) { return setText(t, {"General"}, "PlaySounds", "Yes"); }));
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(store.Read().Find({"General"})->FindValue("PlaySounds")->text, "Yes");

    // A change that needs no write leaves the file as it is; a failed one too.
    std::string before = readBytes(file);
    // Unchanged counts as success without a write, Failed as a failure; the byte comparison below
    // proves that neither touched the file.
    EXPECT_TRUE(store.Update([](RegistryTree&) { return RegistryChange::Unchanged; }));
    EXPECT_FALSE(store.Update([](RegistryTree&) { return RegistryChange::Failed; }));
    EXPECT_EQ(readBytes(file), before);

    // Only the file, its lock file and no temporary files remain in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The lock file stays after Update, and no temporary name is left behind.
    EXPECT_EQ(names, (std::vector<std::string>{"Vantor Express.reg", "Vantor Express.reg.lock"}));
}

// A settings file kept elsewhere and linked into place stays linked, and its target is the
// file that changes, keeping its mode.
TEST_F(RegistryStoreTest, ASettingsFileThatIsALinkHasItsTargetUpdated)
{
    const std::string elsewhere = dir.path().toStdString() + "/dotfiles/vantor.reg";
    RegistryStore real{elsewhere};
    ASSERT_TRUE(real.Update([](RegistryTree& t) { return setText(t, {"General"}, "PlaySounds", "Yes"); }));
    // A mode other than 0600 shows that the target's own mode is kept and not reset.
    ASSERT_EQ(::chmod(elsewhere.c_str(), 0640), 0);
    fs::create_directories(folder);
    fs::create_symlink(elsewhere, file);

    ASSERT_TRUE(store.Update([](RegistryTree& t) { return setText(t, {"General"}, "PlaySounds", "No"); }));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(real.Read().Find({"General"})->FindValue("PlaySounds")->text, "No");
    EXPECT_EQ(modeOf(elsewhere), 0640u);
}

TEST_F(RegistryStoreTest, DamagedFileIsKeptAsABackupBeforeTheNextWrite)
{
    RegistryTree tree;
    setText(tree, {"General"}, "PlaySounds", "No");
    // Twenty server keys make the text long enough that half of it loses the later keys, such as
    // Server 19, while General survives.
    for (int i = 0; i < 20; ++i) setText(tree, {"WWWServers", "Server " + std::to_string(i)}, "Address", "ftp.example");
    const std::string whole = SerialiseRegistryTree(tree);
    const std::string half = whole.substr(0, whole.size() / 2);
    writeBytes(file, half);

    RegistryTree read = store.Read(); // as far as it is sound
    EXPECT_EQ(read.Find({"General"})->FindValue("PlaySounds")->text, "No");
    EXPECT_EQ(read.Find({"WWWServers", "Server 19"}), nullptr);
    // Read only parses, so the damaged bytes stay in place until a write.
    EXPECT_EQ(readBytes(file), half); // reading changes nothing

    ASSERT_TRUE(store.Update([](RegistryTree& t) { return setText(t, {"General"}, "ShowJoy", "No"); }));
    // The damaged bytes are copied aside with the private mode before the file is rewritten from
    // the sound part plus the new value.
    EXPECT_EQ(readBytes(file + ".damaged"), half);
    EXPECT_EQ(modeOf(file + ".damaged"), 0600u);
    RegistryParseResult now = ParseRegistryText(readBytes(file));
    EXPECT_FALSE(now.damaged);
    EXPECT_EQ(now.tree.Find({"General"})->FindValue("PlaySounds")->text, "No");
    EXPECT_EQ(now.tree.Find({"General"})->FindValue("ShowJoy")->text, "No");

    // The next damage does not replace the first backup.
    writeBytes(file, "garbage");
    ASSERT_TRUE(store.Update([](RegistryTree& t) { return setText(t, {}, "Path", "/x"); }));
    EXPECT_EQ(readBytes(file + ".damaged"), half);
    // An existing backup is never overwritten; the next one takes the suffix ".2".
    EXPECT_EQ(readBytes(file + ".damaged.2"), "garbage");
}

TEST_F(RegistryStoreTest, AFileThatCannotBeReadIsNeverReplaced)
{
    // A directory stands at the file's path. Read gives no root, and Update must fail without
    // removing it.
    fs::create_directories(file); // a folder where the file should be
    EXPECT_FALSE(store.Read().RootExists());
    EXPECT_FALSE(store.Update([](RegistryTree& t) { return setText(t, {}, "Path", "/x"); }));
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(RegistryStoreTest, TransactionHoldsTheLockUntilItEnds)
{
    // Opens the lock file separately and tries a non-blocking exclusive flock. Because flock locks
    // belong to each open file, this conflicts even with a lock held in this process. Closing the
    // descriptor releases the probe's own lock.
    auto lockIsFree = [&] {
        int fd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    };
    {
        RegistryTransaction transaction(store);
        EXPECT_FALSE(lockIsFree());
        setText(transaction.Tree(), {"A"}, "x", "1");
        // Edits made after MarkChanged are still written: both A and B are found after the commit.
        transaction.MarkChanged();
        setText(transaction.Tree(), {"B"}, "y", "2");
        EXPECT_FALSE(fs::exists(file)); // nothing written before the commit
        EXPECT_TRUE(transaction.Commit());
        // The lock is still held after Commit and is released only when the transaction leaves
        // scope.
        EXPECT_FALSE(lockIsFree());
    }
    EXPECT_TRUE(lockIsFree());
    RegistryTree tree = store.Read();
    EXPECT_NE(tree.Find({"A"}), nullptr);
    EXPECT_NE(tree.Find({"B"}), nullptr);
}

TEST_F(RegistryStoreTest, SettingsPathThatIsNoOrdinaryFileIsNeitherReadWithoutEndNorReplaced)
{
    // A device that never ends, a pipe that nobody writes, and a file far larger than any
    // settings: reading must neither hang nor claim memory without bound, and a write must
    // leave the thing in place.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        std::function<bool(const std::string&)> stillThere;
    } cases[] = {
        {"link to an endless device",
         [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
         [](const std::string& path) { return fs::is_symlink(path); }},
        {"named pipe",
         [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         [](const std::string& path) { return fs::is_fifo(path); }},
        {"huge file",
         [](const std::string& path) {
             // A valid header line makes sure the size, not the format, is what refuses this file.
             std::ofstream(path, std::ios::binary) << "VantorExpressSettings 1\nkey\n";
             // A sparse 1 GiB file, the same size that stillThere checks.
             fs::resize_file(path, std::uintmax_t(1) << 30); // sparse: costs no disk
         },
         [](const std::string& path) { return fs::file_size(path) == std::uintmax_t(1) << 30; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh folder so that an earlier case's link, pipe or file cannot
        // interfere.
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.make(file);
        EXPECT_FALSE(store.Read().RootExists());
        EXPECT_FALSE(store.Update([](RegistryTree& t) { return setText(t, {}, "Path", "/x"); }));
        EXPECT_TRUE(c.stillThere(file));
    }
}
