/*
 * Exercises TVantorReg, a registry-style tree of keys and typed values kept in a settings file
 * below XDG_CONFIG_HOME, together with the setting helpers built on it. Before each test the
 * fixture points XDG_CONFIG_HOME at a fresh temporary folder, and afterwards it restores or unsets
 * the variable. Every instance made inside a test body therefore starts from an empty store. The
 * tests cover when keys are created, value kinds and case-insensitive names, instances sharing one
 * file, batched updates, the General settings and their normalisation, and recovery from a damaged
 * file.
 */
#include "core/uRegistry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

using namespace vantor;
namespace fs = std::filesystem;

namespace {

// Binary mode makes comparisons of the settings file byte for byte.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test gets its own settings folder through XDG_CONFIG_HOME.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Whether the variable was set is kept apart from its value, so TearDown can unset it
        // rather than leave an empty value.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadXdg = old != nullptr;
        if (old) oldXdg = old;
        setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1);
    }
    void TearDown() override
    {
        if (hadXdg) setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    }

    // The store's expected location below the configuration folder, checked against SettingsFile
    // and read directly by the tests.
    std::string settingsFile() const { return dir.path().toStdString() + "/Marlow/Vantor Express.reg"; }

    // Opening the product key with an empty sub-key creates the program key, which the setting
    // helpers need before they store anything.
    void createProgramKey()
    {
        TVantorReg reg;
        ASSERT_TRUE(reg.OpenProductSubKey({}, false));
    }

    QTemporaryDir dir;
    bool hadXdg = false;
    std::string oldXdg;
};

} // namespace

TEST_F(SettingsTest, OpenProductSubKeyCreatesTheProgramKeyButTheSubKeyOnlyWhenAsked)
{
    TVantorReg reg;
    EXPECT_EQ(reg.SettingsFile(), settingsFile());
    EXPECT_FALSE(reg.KeyExists("\\Software\\Marlow\\Vantor Express"));

    // This fails because the sub-key is missing and may not be created, yet the program key above
    // it is still made and opened.
    EXPECT_FALSE(reg.OpenProductSubKey("WWWServers", false));
    EXPECT_TRUE(reg.KeyExists("\\Software\\Marlow\\Vantor Express")); // step 2 created it
    EXPECT_FALSE(reg.KeyExists("\\Software\\Marlow\\Vantor Express\\WWWServers"));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Marlow\\Vantor Express"); // and it stays open

    EXPECT_TRUE(reg.OpenProductSubKey("WWWServers", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Marlow\\Vantor Express\\WWWServers");
    EXPECT_TRUE(reg.OpenProductSubKey({}, false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Marlow\\Vantor Express");
    EXPECT_TRUE(reg.KeyExists("wwwservers")); // relative to the open key, any letter case
    // A leading backslash makes the path absolute from the root, and letter case is ignored here
    // too.
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\marlow"));
}

TEST_F(SettingsTest, KeysAndValuesLikeTheRegistry)
{
    TVantorReg reg;
    // With create set, every missing key along the path is made.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Marlow\\Vantor Express\\WWWServers\\Home", true));
    EXPECT_TRUE(reg.WriteString("Address", "ftp.home.example"));
    EXPECT_TRUE(reg.WriteInteger("FlatDir", -7));
    EXPECT_EQ(reg.ReadString("ADDRESS"), "ftp.home.example");
    EXPECT_EQ(reg.ReadInteger("FlatDir"), -7);
    EXPECT_EQ(reg.ReadString("FlatDir"), "");     // the other kind
    // Reading a value as the other kind gives the empty default, which is 0 for integers.
    EXPECT_EQ(reg.ReadInteger("Address"), 0);
    EXPECT_EQ(reg.GetDataType("FlatDir"), RegistryValueKind::Integer);
    EXPECT_EQ(reg.GetDataType("Missing"), RegistryValueKind::None);
    // Names come back in the order they were written, in their stored letter case.
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"Address", "FlatDir"}));
    // Deletion matches in any letter case; the second call fails because the value is gone.
    EXPECT_TRUE(reg.DeleteValue("flatdir"));
    EXPECT_FALSE(reg.ValueExists("FlatDir"));
    EXPECT_FALSE(reg.DeleteValue("FlatDir"));

    // Relative paths go below the open key; keys outside the program's key are not there.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Marlow\\Vantor Express\\WWWServers", false));
    for (const char* name : {"B", "A", "C"}) ASSERT_TRUE(reg.OpenProductSubKey(std::string("WWWServers\\") + name, true));
    ASSERT_TRUE(reg.OpenProductSubKey("WWWServers", false));
    // Sub-keys are listed in creation order, not sorted: Home came first, then B, A and C.
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Home", "B", "A", "C"}));
    EXPECT_TRUE(reg.DeleteKey("home"));
    EXPECT_FALSE(reg.DeleteKey("Home"));
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"B", "A", "C"}));
    // Keys outside the program's key cannot be opened, even with create set.
    EXPECT_FALSE(reg.OpenKey("\\Software\\Other", true));
    EXPECT_FALSE(reg.OpenKey("\\Software", false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Marlow\\Vantor Express\\WWWServers"); // kept after a failure

    // With no key open, writes fail and reads give empty.
    reg.CloseKey();
    EXPECT_FALSE(reg.WriteString("x", "y"));
    EXPECT_EQ(reg.ReadString("LastServer"), "");
}

TEST_F(SettingsTest, TwoInstancesSeeEachOthersWrites)
{
    // Each instance sees the other's writes at once, in both directions, without reopening its
    // key.
    TVantorReg first, second;
    ASSERT_TRUE(first.OpenProductSubKey("WWWServers", true));
    ASSERT_TRUE(second.OpenProductSubKey("WWWServers", false));
    ASSERT_TRUE(first.WriteString("LastServer", "One"));
    EXPECT_EQ(second.ReadString("LastServer"), "One");
    ASSERT_TRUE(second.WriteString("LastServer", "Two"));
    EXPECT_EQ(first.ReadString("LastServer"), "Two");

    // A key deleted by the other instance is gone for writes too; it is not made again.
    ASSERT_TRUE(second.OpenProductSubKey({}, false));
    ASSERT_TRUE(second.DeleteKey("WWWServers"));
    EXPECT_FALSE(first.WriteString("LastServer", "Three"));
    EXPECT_FALSE(second.KeyExists("WWWServers"));
}

TEST_F(SettingsTest, UpdateWritesTheFileOnceAtTheEnd)
{
    TVantorReg reg, other;
    // The program key is made first, so the file exists and its bytes can be checked as unchanged.
    createProgramKey();
    const std::string before = readBytes(settingsFile());
    // Between BeginUpdate and EndUpdate, changes stay inside this instance. The file and other
    // instances see them only once EndUpdate has written and returned true.
    reg.BeginUpdate();
    ASSERT_TRUE(reg.OpenProductSubKey("WWWServers", true));
    ASSERT_TRUE(reg.WriteString("LastServer", "B"));
    EXPECT_EQ(reg.ReadString("LastServer"), "B");     // the instance sees its own changes
    EXPECT_EQ(readBytes(settingsFile()), before);    // the file is untouched until the end
    EXPECT_FALSE(other.KeyExists("\\Software\\Marlow\\Vantor Express\\WWWServers"));
    EXPECT_TRUE(reg.EndUpdate());
    EXPECT_TRUE(other.OpenProductSubKey("WWWServers", false));
    EXPECT_EQ(other.ReadString("LastServer"), "B");
}

TEST_F(SettingsTest, SettingsWithoutTheProgramKeyReadEmptyAndWriteNothing)
{
    // Without the program key, reads give empty and writes are dropped without creating the file.
    EXPECT_EQ(ReadSetting("General", "PlaySounds"), "");
    WriteSetting("General", "PlaySounds", "Yes");
    EXPECT_EQ(ReadSetting("General", "PlaySounds"), "");
    EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(SettingsTest, SettingsLiveInTheGeneralKey)
{
    createProgramKey();
    // Once the program key exists, a missing value reads as "ERROR", which is distinct from a
    // stored empty value.
    EXPECT_EQ(ReadSetting("General", "SaveInfo"), "ERROR");
    WriteSetting("General", "SaveInfo", "No");
    WriteSetting("General", "Path", "");
    EXPECT_EQ(ReadSetting("General", "SaveInfo"), "No");
    EXPECT_EQ(ReadSetting("General", "Path"), ""); // an empty value, not a missing one
    EXPECT_EQ(ReadSetting("General", "ShowJoy"), "ERROR");

    TVantorReg reg;
    ASSERT_TRUE(reg.OpenProductSubKey("General", false));
    EXPECT_EQ(reg.ReadString("SaveInfo"), "No");
    EXPECT_EQ(reg.CurrentPath(), "Software\\Marlow\\Vantor Express\\General"); // left alone

    // The settings file is readable and writable by its owner only.
    struct stat st {};
    ASSERT_EQ(::stat(settingsFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsTest, PlaySoundsIsNormalisedAtStart)
{
    TVantorReg reg;
    EXPECT_TRUE(NormalisePlaySounds()); // no program key: sounds on, nothing written
    EXPECT_EQ(ReadSetting("General", "PlaySounds"), "");
    createProgramKey();

    // Only the exact text "No" keeps sounds off. Any other value, including a missing one or a
    // lowercase "no", is rewritten as "Yes" and turns sounds on.
    struct Case { const char* stored; bool on; const char* after; } cases[] = {
        {nullptr, true, "Yes"}, {"yes", true, "Yes"}, {"", true, "Yes"}, {"Yes", true, "Yes"},
        {"No", false, "No"}, {"no", true, "Yes"}, {"maybe", true, "Yes"},
    };
    for (const Case& c : cases) {
        // The key is reopened with create each round so the value can be cleared in General; the
        // delete's result is ignored because the value may be absent.
        ASSERT_TRUE(reg.OpenProductSubKey("General", true));
        reg.DeleteValue("PlaySounds");
        if (c.stored) WriteSetting("General", "PlaySounds", c.stored);
        EXPECT_EQ(NormalisePlaySounds(), c.on) << (c.stored ? c.stored : "(missing)");
        EXPECT_EQ(ReadSetting("General", "PlaySounds"), c.after) << (c.stored ? c.stored : "(missing)");
        EXPECT_EQ(SoundsEnabled(), c.on);
    }
}

TEST_F(SettingsTest, ProPromptCountsSuccessfulUploadsUpToTwo)
{
    TVantorReg reg;
    createProgramKey();
    // AdvanceProPrompt reads a non-number as 0. A stored count of 2 or more is left alone and
    // gives true. A smaller count is raised by one and gives true only if it reaches 2, so from a
    // missing value it gives 1 and false, then 2 and true. ProPromptReached holds only for the
    // exact text "2".
    EXPECT_FALSE(ProPromptReached());
    EXPECT_FALSE(AdvanceProPrompt());
    EXPECT_EQ(ReadSetting("General", "ProPrompt"), "1");
    EXPECT_FALSE(ProPromptReached());
    EXPECT_TRUE(AdvanceProPrompt());
    EXPECT_EQ(ReadSetting("General", "ProPrompt"), "2");
    EXPECT_TRUE(ProPromptReached());
    EXPECT_TRUE(AdvanceProPrompt());
    EXPECT_EQ(ReadSetting("General", "ProPrompt"), "2");

    // " 1 " is read as 1 and written as "2". "-3" becomes "-2", which is still below 2. "02" is
    // already 2, so it is shown and kept, but it is not reached because its text is not "2".
    struct Case { const char* stored; bool shown; const char* after; bool reached; } cases[] = {
        {"7", true, "7", false},       // already past: shown, not written, not "2" at start
        {" 1 ", true, "2", true},
        {"02", true, "02", false},     // 2 or more, though not the text "2"
        {"-3", false, "-2", false},
        {"many", false, "1", false},   // not a number: the count starts again
        {"99999999999999", true, "99999999999999", false},
    };
    for (const Case& c : cases) {
        WriteSetting("General", "ProPrompt", c.stored);
        EXPECT_EQ(AdvanceProPrompt(), c.shown) << c.stored;
        EXPECT_EQ(ReadSetting("General", "ProPrompt"), c.after) << c.stored;
        EXPECT_EQ(ProPromptReached(), c.reached) << c.stored;
    }
}

TEST_F(SettingsTest, DamagedSettingsFileIsReadAsFarAsSoundAndKept)
{
    createProgramKey();
    WriteSetting("General", "PlaySounds", "No");
    {
        TVantorReg reg;
        // Forty sub-keys make the file long enough that halving it loses some of them, while the
        // General value written earlier survives.
        for (int i = 0; i < 40; ++i) ASSERT_TRUE(reg.OpenProductSubKey("WWWServers\\S" + std::to_string(i), true));
    }
    const std::string whole = readBytes(settingsFile());
    const std::string half = whole.substr(0, whole.size() / 2);
    std::ofstream(settingsFile(), std::ios::binary | std::ios::trunc) << half;

    // The damaged file is read up to the cut: the General value and some, but not all, of the
    // sub-keys.
    EXPECT_EQ(ReadSetting("General", "PlaySounds"), "No");
    TVantorReg reg;
    ASSERT_TRUE(reg.OpenProductSubKey("WWWServers", false));
    std::vector<std::string> names = reg.GetKeyNames();
    EXPECT_FALSE(names.empty());
    EXPECT_LT(names.size(), 40u);
    // The first write keeps the damaged bytes beside the file under a ".damaged" suffix and
    // rewrites the store from what was recovered, so the key list and the setting stay as read.
    ASSERT_TRUE(reg.WriteString("LastServer", "S0"));
    EXPECT_EQ(readBytes(settingsFile() + ".damaged"), half);
    EXPECT_EQ(reg.GetKeyNames(), names);
    EXPECT_EQ(ReadSetting("General", "PlaySounds"), "No");
}
