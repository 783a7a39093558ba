/*
 * Tests for TPMultiImage, which loads a picture by name, reports its width, height and bits per
 * pixel, and saves it as JPEG at a quality it clamps. The fixture gives it a callback that appends
 * each error text to errors_, so tests can count the reports. A missing file empties the picture
 * without a report, a damaged file is reported once, and saving with nothing loaded is reported.
 */
#include "images/PMultiImage.h"
#include "core/Paths.h"
#include "core/Files.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

using namespace vantor;
using vantor::test::JpegQualityOf;
using vantor::test::MakePicture;

namespace {

class PMultiImageTest : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return JoinPath(dir_.path().toStdString(), name); }
    QTemporaryDir dir_;
    std::vector<std::string> errors_;
    // Members are built in declaration order, so errors_ exists before image_ holds a lambda that
    // pushes into it.
    TPMultiImage image_{[this](const std::string& text) { errors_.push_back(text); }};
};

} // namespace

TEST_F(PMultiImageTest, LoadsAndMeasuresAPicture)
{
    MakePicture(Path("a.bmp"), "BMP3", 64, 48);
    EXPECT_TRUE(image_.SetImageName(Path("a.bmp")));
    EXPECT_EQ(image_.ImageName(), Path("a.bmp"));
    EXPECT_EQ(image_.Width(), 64);
    EXPECT_EQ(image_.Height(), 48);
    EXPECT_EQ(image_.BitsPerPixel(), 24);
    EXPECT_EQ(image_.Picture().size(), QSize(64, 48));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PMultiImageTest, AMissingFileEmptiesThePictureQuietly)
{
    MakePicture(Path("a.png"), "PNG");
    ASSERT_TRUE(image_.SetImageName(Path("a.png")));
    // A failed load of a missing file also clears the picture that was loaded before it.
    EXPECT_FALSE(image_.SetImageName(Path("gone.png")));
    EXPECT_TRUE(image_.Empty());
    EXPECT_EQ(image_.Width(), 0);
    EXPECT_EQ(image_.Height(), 0);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PMultiImageTest, ADamagedFileIsReportedOnceWithTheLibrarysText)
{
    MakePicture(Path("a.png"), "PNG");
    ASSERT_TRUE(image_.SetImageName(Path("a.png")));
    ASSERT_TRUE(WriteFileAtomically(Path("broken.gif"), "GIF89a\x05"));
    EXPECT_FALSE(image_.SetImageName(Path("broken.gif")));
    EXPECT_TRUE(image_.Empty());
    EXPECT_EQ(image_.Width(), 0);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], image_.LastErrorText());
    EXPECT_NE(errors_[0].find("broken.gif"), std::string::npos);
}

TEST_F(PMultiImageTest, SavesTheLoadedPictureAsJpegAtItsQuality)
{
    MakePicture(Path("a.tga"), "TGA");
    ASSERT_TRUE(image_.SetImageName(Path("a.tga")));
    // Before anything is set, the quality is 75 and the smoothing is 0.
    EXPECT_EQ(image_.JPegSaveQuality(), 75);
    EXPECT_EQ(image_.JPegSaveSmooth(), 0);
    ASSERT_TRUE(image_.SaveAsJpeg(Path("q75.jpg")));
    EXPECT_EQ(JpegQualityOf(Path("q75.jpg")), "75");

    image_.SetJPegSaveQuality(100);
    ASSERT_TRUE(image_.SaveAsJpeg(Path("q100.jpg")));
    EXPECT_EQ(JpegQualityOf(Path("q100.jpg")), "100");

    // Values out of range are clamped: 0 reads back as 1 and 250 as 100.
    image_.SetJPegSaveQuality(0);
    EXPECT_EQ(image_.JPegSaveQuality(), 1);
    image_.SetJPegSaveQuality(250);
    EXPECT_EQ(image_.JPegSaveQuality(), 100);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PMultiImageTest, SavingWithoutAPictureIsReported)
{
    // image_ is fresh here, so there is no picture to save and no file may appear.
    EXPECT_FALSE(image_.SaveAsJpeg(Path("none.jpg")));
    EXPECT_FALSE(FileExists(Path("none.jpg")));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("no picture"), std::string::npos);
}
