/*
 * Tests FolderExists, which is true only for an existing folder, and MakeFolderPath, which makes
 * each missing folder along a path and fails on an empty path or when a file is in the way.
 */
#include "images/FolderPath.h"
#include "core/Paths.h"
#include "core/Files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace vantor;

TEST(FolderPath, FolderExistsOnlyForFolders)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    ASSERT_TRUE(WriteFileAtomically(JoinPath(root, "file"), "x"));
    EXPECT_TRUE(FolderExists(root));
    // A trailing slash does not change the answer.
    EXPECT_TRUE(FolderExists(root + "/"));
    EXPECT_FALSE(FolderExists(JoinPath(root, "file")));
    EXPECT_FALSE(FolderExists(JoinPath(root, "absent")));
    // An empty path names no folder.
    EXPECT_FALSE(FolderExists(""));
}

TEST(FolderPath, MakesEveryMissingParent)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    // Backslashes count as separators, so "\Win\Style\Folders\" makes the same nested folders as
    // slashes would; a trailing separator adds no folder.
    struct { const char* below; const char* made; } cases[] = {
        {"/Editor/HTMLFiles/backgrnd", "/Editor/HTMLFiles/backgrnd"},
        {"/Editor/HTMLFiles/Graphics/", "/Editor/HTMLFiles/Graphics"},
        {"\\Win\\Style\\Folders\\", "/Win/Style/Folders"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        EXPECT_TRUE(MakeFolderPath(root + c.below));
        EXPECT_TRUE(FolderExists(root + c.made));
        // Making a folder that already exists succeeds.
        EXPECT_TRUE(MakeFolderPath(root + c.below)); // already there
    }
}

TEST(FolderPath, AnEmptyPathIsTheOneErrorAndABlockedPathIsNotMade)
{
    EXPECT_FALSE(MakeFolderPath(""));
    // The error text is pinned here word for word.
    EXPECT_EQ(kUnableToCreateDirectory, "Unable to create directory");

    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    ASSERT_TRUE(WriteFileAtomically(JoinPath(root, "plain"), "x"));
    // "plain" is a file, so no folder can be made below it and nothing is left behind.
    EXPECT_FALSE(MakeFolderPath(JoinPath(root, "plain/sub")));
    EXPECT_FALSE(FolderExists(JoinPath(root, "plain/sub")));
}
