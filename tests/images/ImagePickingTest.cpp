#include "images/ImagePicking.h"
#include "images/PMultiImage.h"
#include "core/Paths.h"
#include "core/Files.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>
#include <sys/stat.h>

using namespace vantor;
using vantor::test::JpegQualityOf;
using vantor::test::MakePicture;

namespace {

ino_t InodeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A program folder with its site folder and graphics folder, and a folder of the user's own
// pictures elsewhere. The temporary folder's name holds a "." on purpose.
class ImagePickingTest : public testing::Test {
protected:
    ImagePickingTest() : dir_(QDir::tempPath() + "/vantor.pick-XXXXXX")
    {
        root_ = dir_.path().toStdString();
        html_ = JoinPath(root_, "HTMLFiles");
        std::filesystem::create_directories(JoinPath(html_, "graphics"));
        std::filesystem::create_directories(JoinPath(root_, "My Pictures"));
    }
    std::string Html(const std::string& name) const { return JoinPath(html_, name); }
    std::string Mine(const std::string& name) const { return JoinPath(JoinPath(root_, "My Pictures"), name); }

    std::optional<PickedImage> Pick(const std::string& file)
    {
        ImagePickHooks hooks;
        hooks.confirmReplace = [this](const std::string& name) {
            questions_.push_back(name);
            return answer_;
        };
        hooks.showError = [this](const std::string& text) { errors_.push_back(text); };
        return PlaceChosenImage(file, html_, image_, hooks);
    }

    QTemporaryDir dir_;
    std::string root_, html_;
    std::vector<std::string> questions_, errors_, imageErrors_;
    bool answer_ = true;
    TPMultiImage image_{[this](const std::string& text) { imageErrors_.push_back(text); }};
};

} // namespace

TEST_F(ImagePickingTest, AGifIsCopiedUnderItsLowerCaseNameWithoutSpaces)
{
    MakePicture(Mine("My Photo.GIF"), "GIF");
    auto picked = Pick(Mine("My Photo.GIF"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/myphoto.gif");
    EXPECT_EQ(picked->width, 40);
    EXPECT_EQ(picked->height, 30);
    EXPECT_EQ(ReadWholeFile(Html("graphics/myphoto.gif")), ReadWholeFile(Mine("My Photo.GIF")));
    EXPECT_FALSE(FileExists(Html("graphics/myphoto.jpg")));
    EXPECT_EQ(image_.JPegSaveQuality(), 100);
    EXPECT_TRUE(questions_.empty());
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(imageErrors_.empty());
}

TEST_F(ImagePickingTest, FormatsThatBrowsersCannotShowGetAJpegOfQuality100BesideTheCopy)
{
    struct { const char* chosen; const char* format; const char* copy; const char* stored; int w, h; } cases[] = {
        {"Sea View.BMP", "BMP3", "seaview.bmp", "graphics/seaview.jpg", 40, 30},
        {"shot.png", "PNG", "shot.png", "graphics/shot.jpg", 40, 30},
        {"Scan.pcx", "PCX", "scan.pcx", "graphics/scan.jpg", 40, 30},
        {"fax.tif", "TIFF", "fax.tif", "graphics/fax.jpg", 40, 30},
        {"art.tga", "TGA", "art.tga", "graphics/art.jpg", 40, 30},
        {"camera.jpeg", "JPEG", "camera.jpeg", "graphics/camera.jpg", 40, 30},
        {"holiday.pcd", "PCD", "holiday.pcd", "graphics/holiday.jpg", 768, 512},
        {"No Extension", "PNG", "noextension", "graphics/noextension.jpg", 40, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        MakePicture(Mine(c.chosen), c.format);
        auto picked = Pick(Mine(c.chosen));
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->fileName, c.stored);
        EXPECT_EQ(picked->width, c.w);
        EXPECT_EQ(picked->height, c.h);
        EXPECT_EQ(ReadWholeFile(Html(std::string("graphics/") + c.copy)), ReadWholeFile(Mine(c.chosen)));
        ASSERT_TRUE(FileExists(Html(c.stored)));
        EXPECT_EQ(JpegQualityOf(Html(c.stored)), "100");
    }
    EXPECT_TRUE(questions_.empty());
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(imageErrors_.empty());
}

TEST_F(ImagePickingTest, AnEpsDrawingIsConvertedToo)
{
    if (QStandardPaths::findExecutable("gs").isEmpty()) GTEST_SKIP() << "gs is not on PATH";
    ASSERT_TRUE(WriteFileAtomically(Mine("Logo.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 30 12\n"
                                                      "0 1 0 setrgbcolor 0 0 30 12 rectfill\nshowpage\n"));
    auto picked = Pick(Mine("Logo.eps"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/logo.jpg");
    EXPECT_EQ(picked->width, 30);
    EXPECT_EQ(picked->height, 12);
    EXPECT_TRUE(FileExists(Html("graphics/logo.eps")));
}

TEST_F(ImagePickingTest, AFileAlreadyInTheGraphicsFolderIsNotCopied)
{
    MakePicture(Html("graphics/cat.gif"), "GIF");
    const ino_t before = InodeOf(Html("graphics/cat.gif"));
    auto picked = Pick(Html("graphics/cat.gif"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/cat.gif");
    EXPECT_EQ(InodeOf(Html("graphics/cat.gif")), before);

    // Reached through another spelling of the same folder.
    auto again = Pick(root_ + "/HTMLFiles/./graphics/../graphics/cat.gif");
    ASSERT_TRUE(again);
    EXPECT_EQ(InodeOf(Html("graphics/cat.gif")), before);

    // Picking a converted picture again leaves its JPEG alone as long as nothing changed.
    MakePicture(Html("graphics/dog.png"), "PNG");
    ASSERT_TRUE(Pick(Html("graphics/dog.png")));
    const ino_t jpeg = InodeOf(Html("graphics/dog.jpg"));
    ASSERT_TRUE(Pick(Html("graphics/dog.png")));
    EXPECT_EQ(InodeOf(Html("graphics/dog.jpg")), jpeg);
    EXPECT_TRUE(questions_.empty());
}

TEST_F(ImagePickingTest, ADifferentPictureOfTheSameNameIsReplacedOnlyWhenTheUserAgrees)
{
    MakePicture(Html("graphics/cat.gif"), "GIF", 10, 10);
    MakePicture(Mine("Cat.gif"), "GIF", 40, 30);
    const auto old = ReadWholeFile(Html("graphics/cat.gif"));

    answer_ = false;
    EXPECT_FALSE(Pick(Mine("Cat.gif")));
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0], Html("graphics/cat.gif"));
    EXPECT_EQ(ReadWholeFile(Html("graphics/cat.gif")), old);

    answer_ = true;
    auto picked = Pick(Mine("Cat.gif"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->width, 40);
    EXPECT_EQ(ReadWholeFile(Html("graphics/cat.gif")), ReadWholeFile(Mine("Cat.gif")));

    // The same bytes once more: nothing to ask.
    questions_.clear();
    ASSERT_TRUE(Pick(Mine("Cat.gif")));
    EXPECT_TRUE(questions_.empty());
}

TEST_F(ImagePickingTest, AnExistingJpegOfTheConvertedNameIsAskedAbout)
{
    MakePicture(Html("graphics/dog.jpg"), "JPEG", 10, 10);
    MakePicture(Mine("dog.bmp"), "BMP3");
    const auto old = ReadWholeFile(Html("graphics/dog.jpg"));
    answer_ = false;
    EXPECT_FALSE(Pick(Mine("dog.bmp")));
    EXPECT_EQ(questions_, std::vector<std::string>{Html("graphics/dog.jpg")});
    EXPECT_EQ(ReadWholeFile(Html("graphics/dog.jpg")), old);
}

TEST_F(ImagePickingTest, WithoutAQuestionHookFilesAreReplaced)
{
    MakePicture(Html("graphics/cat.gif"), "GIF", 10, 10);
    MakePicture(Mine("cat.gif"), "GIF", 40, 30);
    auto picked = PlaceChosenImage(Mine("cat.gif"), html_, image_);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->width, 40);
}

TEST_F(ImagePickingTest, TheGraphicsFolderIsFoundInAnyCaseOrMade)
{
    std::filesystem::remove_all(Html("graphics"));
    MakePicture(Mine("a.gif"), "GIF");
    auto picked = Pick(Mine("a.gif"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/a.gif");
    EXPECT_TRUE(FileExists(Html("graphics/a.gif")));

    std::filesystem::rename(Html("graphics"), Html("Graphics"));
    MakePicture(Mine("b.gif"), "GIF");
    picked = Pick(Mine("b.gif"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/b.gif");
    EXPECT_TRUE(FileExists(Html("Graphics/b.gif")));
    EXPECT_FALSE(std::filesystem::exists(Html("graphics")));
}

TEST_F(ImagePickingTest, ADamagedPictureIsReportedOnceAndStillNamed)
{
    ASSERT_TRUE(WriteFileAtomically(Mine("Broken.png"), "\x89PNG\r\n\x1a\nnot really"));
    auto picked = Pick(Mine("Broken.png"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/broken.jpg");
    EXPECT_EQ(picked->width, 0);
    EXPECT_EQ(picked->height, 0);
    EXPECT_TRUE(FileExists(Html("graphics/broken.png")));
    EXPECT_FALSE(FileExists(Html("graphics/broken.jpg")));
    ASSERT_EQ(imageErrors_.size(), 1u);
    EXPECT_NE(imageErrors_[0].find("broken.png"), std::string::npos);
}

TEST_F(ImagePickingTest, ADamagedGifIsReportedOnlyOnce)
{
    ASSERT_TRUE(WriteFileAtomically(Mine("bad.gif"), "GIF89a\x01"));
    auto picked = Pick(Mine("bad.gif"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/bad.gif");
    EXPECT_EQ(picked->width, 0);
    EXPECT_EQ(imageErrors_.size(), 1u);
}

TEST_F(ImagePickingTest, AFailedCopyStopsThePickWithAMessage)
{
    // The graphics folder's place is taken by a file.
    std::filesystem::remove_all(Html("graphics"));
    ASSERT_TRUE(WriteFileAtomically(Html("graphics"), "not a folder"));
    MakePicture(Mine("a.gif"), "GIF");
    EXPECT_FALSE(Pick(Mine("a.gif")));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("could not be copied"), std::string::npos);
    EXPECT_NE(errors_[0].find("a.gif"), std::string::npos);

    // A chosen file that cannot be read.
    errors_.clear();
    EXPECT_FALSE(Pick(Mine("vanished.gif")));
    EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(ImagePickingTest, AChosenPipeIsNotWaitedOn)
{
    // Reading a pipe that nobody writes would wait for ever: it is no picture to copy.
    ASSERT_EQ(::mkfifo(Mine("pipe.gif").c_str(), 0600), 0);
    EXPECT_FALSE(Pick(Mine("pipe.gif")));
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Html("graphics/pipe.gif")));
}

TEST(ImagePickingRules, NamesAndPaths)
{
    EXPECT_EQ(ImageCopyTarget("/p/HTMLFiles/graphics", "/x/Y Z/Sea View.BMP"), "/p/HTMLFiles/graphics/seaview.bmp");
    EXPECT_EQ(ImageCopyTarget("/p/HTMLFiles/graphics", "C:\\Pics\\My Photo.GIF"), "/p/HTMLFiles/graphics/myphoto.gif");
    EXPECT_EQ(ImageCopyTarget("/p/g", "/x/   "), "");

    for (const char* name : {"a.jpg", "a.JPG", "/x/a.Gif"}) EXPECT_TRUE(BrowsersShowFormat(name)) << name;
    for (const char* name : {"a.jpeg", "a.png", "a", "/x.jpg/a", "a.jpg.bmp"}) EXPECT_FALSE(BrowsersShowFormat(name)) << name;

    EXPECT_EQ(JpegNameFor("/p/graphics/seaview.bmp"), "/p/graphics/seaview.jpg");
    EXPECT_EQ(JpegNameFor("/p/graphics/a.b.png"), "/p/graphics/a.b.jpg");
    EXPECT_EQ(JpegNameFor("/home/u/.local/graphics/photo"), "/home/u/.local/graphics/photo.jpg");

    EXPECT_EQ(SiteRelativeName("/p/HTMLFiles", "/p/HTMLFiles/graphics/seaview.jpg"), "graphics/seaview.jpg");
    EXPECT_EQ(SiteRelativeName("/p/HTMLFiles/", "/p/HTMLFiles/Graphics/A.jpg"), "graphics/a.jpg");
}
