/*
 * Checks RemoveStaleUnfinishedWritesAtStart. It deletes old ".<name>.unfinished-write.<suffix>"
 * files below the program and config folders, and old vantor-eps-* folders in TMPDIR, and returns
 * how many entries it removed. The test points the program folder, XDG_CONFIG_HOME and TMPDIR into
 * a temporary root, and restores all three at the end.
 */
#include "core/StaleFiles.h"

#include "core/Folders.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <utime.h>

using namespace vantor;
namespace fs = std::filesystem;

TEST(StaleFiles, UnfinishedWritesOfAKilledSaveGoAtStart)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    for (const char* sub : {"program/save", "program/HTMLFiles/graphics", "config/Marlow"}) fs::create_directories(root + "/" + sub);
    SetProgramFolder(root + "/program");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string, because setenv may invalidate the pointer getenv returned.
    const std::string savedConfig = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    const char* oldTemp = std::getenv("TMPDIR");
    const std::string savedTemp = oldTemp ? oldTemp : "";
    setenv("TMPDIR", (root + "/systemtmp").c_str(), 1);
    // EPS work folders of a drawing that was killed, with what Ghostscript left in them.
    for (const char* sub : {"systemtmp/vantor-eps-Old123/tmp", "systemtmp/vantor-eps-New123/tmp", "systemtmp/vantor-eps-other/tmp"})
        fs::create_directories(root + "/" + sub);
    // The link inside the stale work folder leads back to the program folder, to prove removal
    // deletes the link rather than following it.
    fs::create_symlink(root + "/program", root + "/systemtmp/vantor-eps-Old123/tmp/link");

    const std::string stale[] = {"program/save/.page.wpx.unfinished-write.Ab12Cd",
                                 "program/HTMLFiles/graphics/.cat.jpg.unfinished-write.Zz99Yy",
                                 "program/.Styles.data.unfinished-write.Qq11Ww",
                                 "config/Marlow/.Vantor Express.reg.unfinished-write.Ee22Rr"};
    const std::string kept[] = {"program/save/page.wpx", "program/save/.page.wpx.unfinished-write.New123"};
    // Age decides: files and folders dated an hour back count as stale, and ones written now do
    // not.
    const time_t hourAgo = time(nullptr) - 3600;
    const utimbuf old{hourAgo, hourAgo};
    for (const auto& name : stale) {
        std::ofstream(root + "/" + name) << "partial";
        ::utime((root + "/" + name).c_str(), &old);
    }
    for (const auto& name : kept) std::ofstream(root + "/" + name) << "keep";
    ::utime((root + "/" + kept[0]).c_str(), &old);

    // Of the aged folders, Old123 has the expected name and goes; "other" does not match and
    // stays.
    for (const char* folder : {"systemtmp/vantor-eps-Old123", "systemtmp/vantor-eps-other"})
        ::utime((root + "/" + folder).c_str(), &old);

    // 5 = the four stale files plus one work folder; a folder counts once, not per entry inside
    // it.
    EXPECT_EQ(RemoveStaleUnfinishedWritesAtStart(), 5);
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(root + "/" + name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(root + "/" + name)) << name;
    EXPECT_FALSE(fs::exists(root + "/systemtmp/vantor-eps-Old123"));
    EXPECT_TRUE(fs::exists(root + "/systemtmp/vantor-eps-New123")); // a drawing may still use it
    EXPECT_TRUE(fs::exists(root + "/systemtmp/vantor-eps-other/tmp")); // not a name of ours
    EXPECT_TRUE(fs::exists(root + "/program/save/page.wpx")); // the link was removed, not followed

    SetProgramFolder({});
    if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    if (oldTemp) setenv("TMPDIR", savedTemp.c_str(), 1); else unsetenv("TMPDIR");
}
