#include "publish/PublishRecord.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Kept bytes that no publish needs any more are removed, every one of them, even where one of
// them cannot be (here folders with something in them).
TEST(PublishRecord, PruneRemovesEveryObjectNoPublishNeedsEvenPastOneThatStays)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string objects = folder + "/objects";
    for (int i = 0; i < 5; ++i) {
        fs::create_directories(objects + "/stuck" + std::to_string(i));
        std::ofstream(objects + "/stuck" + std::to_string(i) + "/inside") << "x";
    }
    for (int i = 0; i < 40; ++i) std::ofstream(objects + "/unneeded" + std::to_string(i)) << i;

    PublishRecord record(folder);
    record.Prune();

    int left = 0;
    for (const auto& entry : fs::directory_iterator(objects))
        left += !entry.path().filename().string().starts_with("stuck");
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(fs::exists(objects + "/stuck0/inside"));
}

} // namespace
} // namespace vantor
