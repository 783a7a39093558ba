/*
 * Builds a program folder and an XDG config home inside a temporary directory. It plants hidden
 * ".unfinished-write" leftovers in the save, graphics, program and config folders, and checks that
 * the start-up sweep deletes them and returns their count. An old file with an ordinary name
 * stays, and so does a leftover with a current time.
 */
#include "shell/core/StaleFiles.h"

#include "shell/core/Folders.h"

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
    // The old value is saved so it can be restored at the end for later tests; the sweep looks
    // below this folder for the config leftover.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);

    const std::string stale[] = {"program/save/.page.wpx.unfinished-write.Ab12Cd",
                                 "program/HTMLFiles/graphics/.cat.jpg.unfinished-write.Zz99Yy",
                                 "program/.Styles.data.unfinished-write.Qq11Ww",
                                 "config/Marlow/.Vantor Express.reg.unfinished-write.Ee22Rr"};
    const std::string kept[] = {"program/save/page.wpx", "program/save/.page.wpx.unfinished-write.New123"};
    // Backdating by an hour makes these leftovers old enough to go; the leftover in kept keeps its
    // current time and must survive.
    const time_t hourAgo = time(nullptr) - 3600;
    const utimbuf old{hourAgo, hourAgo};
    for (const auto& name : stale) {
        std::ofstream(root + "/" + name) << "partial";
        ::utime((root + "/" + name).c_str(), &old);
    }
    for (const auto& name : kept) std::ofstream(root + "/" + name) << "keep";
    ::utime((root + "/" + kept[0]).c_str(), &old);

    // Four is exactly the number of entries in stale.
    EXPECT_EQ(RemoveStaleUnfinishedWritesAtStart(), 4);
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(root + "/" + name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(root + "/" + name)) << name;

    // Global state is put back; the checks above are EXPECTs, so these lines always run.
    SetProgramFolder({});
    if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}
