/*
 * Exercises PrepareSitePicture, which prepares a picture inside a site's HTMLFiles folder in
 * place, under its existing name. Also tested are the helpers that decide whether a picture needs
 * preparing, how a page's size fields follow a new size, and whether two references name the same
 * picture. The fixture makes HTMLFiles/Graphics in a temporary folder, and names are passed
 * relative to HTMLFiles.
 */
#include "images/SitePictures.h"
#include "images/ImageLibrary.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>

using namespace vantor;
using namespace vantor::test;

namespace {

namespace fs = std::filesystem;

class SitePicturesTest : public testing::Test {
protected:
    SitePicturesTest()
    {
        // Graphics is created up front because the tests write pictures into it before calling
        // PrepareSitePicture.
        html_ = JoinPath(dir_.path().toStdString(), "HTMLFiles");
        fs::create_directories(JoinPath(html_, "Graphics"));
    }
    std::string Html(const std::string& name) const { return JoinPath(html_, name); }

    QTemporaryDir dir_;
    std::string html_;
    ImageLibrary library_;
};

} // namespace

TEST_F(SitePicturesTest, APictureIsPreparedInItsPlaceUnderItsOwnName)
{
    ASSERT_TRUE(WriteAsCamera(CornerPicture(400, 300), Html("Graphics/Photo.JPG"), 6, true));
    auto facts = library_.Inspect(Html("Graphics/Photo.JPG"));
    ASSERT_TRUE(facts);
    // 400 x 300 is under 1600, so the turn and the location are what make it need preparing.
    EXPECT_TRUE(NeedsPreparing(*facts, 1600));

    // The name differs in case and uses a backslash, yet it finds Graphics/Photo.JPG. 400 x 300
    // under a limit of 200 becomes 200 x 150.
    const SitePictureOutcome outcome = PrepareSitePicture(html_, "graphics\\photo.jpg", 200);
    ASSERT_TRUE(outcome.picture) << outcome.errorText;
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.picture->before.width, 400);
    EXPECT_EQ(outcome.picture->width, 200);
    EXPECT_EQ(outcome.picture->height, 150);
    // The file in Graphics keeps its spelling, Photo.JPG, after being rewritten.
    EXPECT_EQ(fs::directory_iterator(Html("Graphics"))->path().filename(), "Photo.JPG");
    facts = library_.Inspect(Html("Graphics/Photo.JPG"));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->kind, ImageKind::Jpeg);
    EXPECT_EQ(facts->width, 200);
    EXPECT_EQ(facts->orientation, 1);
    EXPECT_FALSE(facts->hasLocation);
    // Upright, without a location and already 200 wide, the result needs no preparing at that
    // limit. So the second call writes nothing.
    EXPECT_FALSE(NeedsPreparing(*facts, 200));

    // Once more: nothing left to do, nothing written.
    const SitePictureOutcome again = PrepareSitePicture(html_, "graphics/photo.jpg", 200);
    ASSERT_TRUE(again.picture);
    EXPECT_FALSE(again.written);
}

TEST_F(SitePicturesTest, AnOpaquePngStaysAPng)
{
    MakePicture(Html("Graphics/chart.png"), "PNG", 400, 300);
    // Both the outcome's format and the file on disk must stay PNG.
    const SitePictureOutcome outcome = PrepareSitePicture(html_, "graphics/chart.png", 200);
    ASSERT_TRUE(outcome.picture) << outcome.errorText;
    EXPECT_EQ(outcome.picture->format, WebFormat::Png);
    EXPECT_EQ(library_.Inspect(Html("Graphics/chart.png"))->kind, ImageKind::Png);
}

TEST_F(SitePicturesTest, NothingOutsideTheSiteFolderIsTouched)
{
    const std::string outside = JoinPath(dir_.path().toStdString(), "mine.jpg");
    ASSERT_TRUE(WriteAsCamera(CornerPicture(400, 300), outside, 1, true));
    const auto original = ReadWholeFile(outside);
    fs::create_symlink(outside, Html("Graphics/link.jpg"));
    // A path leaving the folder through .., an absolute path, a link inside Graphics that points
    // outside, and a path that goes in and back out. Each is refused with the same message,
    // quoting the name as it was given.
    for (const std::string& name : {std::string("../mine.jpg"), outside, std::string("graphics/link.jpg"),
                                    std::string("graphics/../../mine.jpg")}) {
        const SitePictureOutcome outcome = PrepareSitePicture(html_, name, 200);
        EXPECT_FALSE(outcome.picture) << name;
        EXPECT_EQ(outcome.errorText, "The picture is not in the site folder (" + name + ")");
    }
    // The file the link points to must be unchanged byte for byte.
    EXPECT_EQ(ReadWholeFile(outside), original);

    MakePicture(Html("Graphics/scan.bmp"), "BMP3", 400, 300);
    // A BMP inside the folder is refused with some error text, and a missing file gives no
    // picture.
    const SitePictureOutcome bmp = PrepareSitePicture(html_, "graphics/scan.bmp", 200);
    EXPECT_FALSE(bmp.picture);
    EXPECT_FALSE(bmp.errorText.empty());
    EXPECT_FALSE(PrepareSitePicture(html_, "graphics/none.jpg", 200).picture);
}

TEST(SitePictureRules, WidthAndHeightFollowThePicture)
{
    // The picture was 3000 x 2000 and is now 1600 x 1067. Fields that together match the old size,
    // in either order and with spaces trimmed, take the new size in its own order, and an empty
    // field stays empty. Any other pair is kept as the user's choice, such as 3000 x 200, where
    // only the width matches.
    const struct {
        ImageSizeFields before;
        ImageSizeFields after;
    } cases[] = {
        {{"3000", "2000"}, {"1600", "1067"}},  // the old size
        {{" 3000", "2000 "}, {"1600", "1067"}}, // with spaces
        {{"2000", "3000"}, {"1600", "1067"}},  // the old size as stored on its side
        {{"3000", ""}, {"1600", ""}},          // one side stated, the other left empty
        {{"", "2000"}, {"", "1067"}},
        {{"300", "200"}, {"300", "200"}},      // a size the user chose
        {{"3000", "200"}, {"3000", "200"}},
        {{"", ""}, {"", ""}},
    };
    for (const auto& c : cases) {
        const ImageSizeFields scaled = ScaledSizeFields(c.before, 3000, 2000, 1600, 1067);
        EXPECT_EQ(scaled.width, c.after.width) << c.before.width << " x " << c.before.height;
        EXPECT_EQ(scaled.height, c.after.height) << c.before.width << " x " << c.before.height;
    }

    // Backslashes, letter case and a leading ./ do not matter. A longer name or another folder
    // does.
    EXPECT_TRUE(NamesSitePicture("graphics\\Photo.JPG", "graphics/photo.jpg"));
    EXPECT_TRUE(NamesSitePicture("./graphics/photo.jpg", "graphics/photo.jpg"));
    EXPECT_FALSE(NamesSitePicture("graphics/photo.jpg.bak", "graphics/photo.jpg"));
    EXPECT_FALSE(NamesSitePicture("backgrnd/photo.jpg", "graphics/photo.jpg"));
}
