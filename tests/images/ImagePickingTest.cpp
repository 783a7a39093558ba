/*
 * Tests for placing a picture the user chooses into the site's graphics folder with
 * PlaceChosenImage, for preparing the style wizard's background with PlaceBackgroundImage, and for
 * the naming rules ImageCopyTarget, NameForFormat and SiteRelativeName. Each fixture test starts
 * from a fresh temporary program folder, writes pictures with the TestPictures helpers and places
 * them through Pick. It then checks the returned PickedImage, which files are in the graphics
 * folder, and the questions and errors that ScriptedDialogs recorded. Inode numbers show whether a
 * file that already existed was left in place.
 */
#include "images/ImagePicking.h"
#include "images/ImageLibrary.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "ScriptedDialogs.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>
#include <set>
#include <sys/stat.h>

using namespace vantor;
using namespace vantor::test;

namespace {

namespace fs = std::filesystem;

// Gives 0 when stat fails, so a missing file reads as 0. If the number is the same before and
// after a pick, the file was not replaced by a new one, even when its bytes would compare equal
// either way.
ino_t InodeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A program folder with its site folder and graphics folder, and a folder of the user's own
// pictures elsewhere. The temporary folder's name holds a "." on purpose.
class ImagePickingTest : public testing::Test {
protected:
    // QTemporaryDir fills in the XXXXXX and deletes the folder with the fixture, so every test
    // starts empty. Only graphics and My Pictures are made here; backgrnd is left for
    // PlaceBackgroundImage to create.
    ImagePickingTest() : dir_(QDir::tempPath() + "/vantor.pick-XXXXXX")
    {
        root_ = dir_.path().toStdString();
        html_ = JoinPath(root_, "HTMLFiles");
        fs::create_directories(JoinPath(html_, "graphics"));
        fs::create_directories(JoinPath(root_, "My Pictures"));
    }
    std::string Html(const std::string& name) const { return JoinPath(html_, name); }
    std::string Mine(const std::string& name) const { return JoinPath(JoinPath(root_, "My Pictures"), name); }

    // Every pick in a test shares dialogs_ and settings_. Answers queued and settings changed
    // before a pick apply to it, and recorded messages pile up until a test clears them.
    std::optional<PickedImage> Pick(const std::string& file) { return PlaceChosenImage(file, html_, dialogs_, settings_); }

    // Lists only the names directly inside graphics. directory_iterator throws when the folder is
    // absent, so this is called only while graphics exists.
    std::set<std::string> GraphicsFolder() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Html("graphics"))) names.insert(entry.path().filename().string());
        return names;
    }

    QTemporaryDir dir_;
    std::string root_, html_;
    ScriptedDialogs dialogs_;
    PictureSettings settings_;
};

} // namespace

// WriteAsCamera's 6 and true are passed as they stand. The expected 1600 x 1067 keeps the 3:2
// shape of 3000 x 2000: 2000 × 1600 / 3000 = 1066.7, which rounds to 1067.
TEST_F(ImagePickingTest, APhonePhotoIsPlacedUprightSmallAndWithoutItsLocation)
{
    ASSERT_TRUE(WriteAsCamera(CornerPicture(3000, 2000), Mine("Holiday Photo.JPG"), 6, true));
    const auto original = ReadWholeFile(Mine("Holiday Photo.JPG"));
    auto picked = Pick(Mine("Holiday Photo.JPG"));
    // On failure the first dialog text is printed, so the test output says why the pick was
    // refused.
    ASSERT_TRUE(picked) << (dialogs_.Texts().empty() ? "" : dialogs_.Texts()[0]);
    EXPECT_EQ(picked->fileName, "graphics/holidayphoto.jpg");
    EXPECT_EQ(picked->width, 1600);
    EXPECT_EQ(picked->height, 1067);
    EXPECT_EQ(picked->bytesBefore, original->size());
    EXPECT_EQ(picked->bytesAfter, fs::file_size(Html("graphics/holidayphoto.jpg")));
    // rfind with position 0 returns 0 only when the note begins with the chosen name, which keeps
    // its spaces and capitals while fileName is lower-cased and loses its spaces.
    EXPECT_EQ(picked->note.rfind("Holiday Photo.JPG: ", 0), 0u) << picked->note;
    EXPECT_NE(picked->note.find(", turned upright, location removed"), std::string::npos) << picked->note;
    EXPECT_EQ(picked->whatWasDone, "made smaller, turned upright, location removed");

    EXPECT_EQ(GraphicsFolder(), std::set<std::string>{"holidayphoto.jpg"});
    EXPECT_EQ(TagsOf(Html("graphics/holidayphoto.jpg")).find("GPS"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(Mine("Holiday Photo.JPG")), original); // the user's own file stays
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(ImagePickingTest, OnlyThePreparedFileGoesIntoTheGraphicsFolder)
{
    // Each case gives the chosen name, the format MakePicture writes, whether the picture has
    // alpha, the expected site-relative name and the expected size.
    struct Case {
        const char* chosen;
        const char* format;
        bool alpha;
        const char* stored;
        int w, h;
    } cases[] = {
        {"Sea View.BMP", "BMP3", false, "graphics/seaview.jpg", 40, 30},
        {"flat.png", "PNG", false, "graphics/flat.png", 40, 30}, // already lighter than a JPEG
        {"Logo.png", "PNG", true, "graphics/logo.png", 40, 30},
        {"Scan.pcx", "PCX", false, "graphics/scan.jpg", 40, 30},
        {"fax.tif", "TIFF", false, "graphics/fax.jpg", 40, 30},
        {"art.tga", "TGA", false, "graphics/art.jpg", 40, 30},
        {"camera.jpeg", "JPEG", false, "graphics/camera.jpg", 40, 30},
        {"holiday.pcd", "PCD", false, "graphics/holiday.jpg", 768, 512},
        {"No Extension", "BMP3", false, "graphics/noextension.jpg", 40, 30},
        {"My Photo.GIF", "GIF", false, "graphics/myphoto.gif", 40, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Removing graphics before every case makes GraphicsFolder show only this case's output,
        // and it makes the pick create the folder again.
        fs::remove_all(Html("graphics"));
        MakePicture(Mine(c.chosen), c.format, 40, 30, c.alpha);
        auto picked = Pick(Mine(c.chosen));
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->fileName, c.stored);
        EXPECT_EQ(picked->width, c.w);
        EXPECT_EQ(picked->height, c.h);
        EXPECT_EQ(GraphicsFolder(), std::set<std::string>{ExtractFileName(c.stored)});
        // Quality 82 is checked only for pictures converted into JPEG from another format; the
        // camera.jpeg case is left out.
        if (std::string(c.stored).ends_with(".jpg") && std::string(c.format) != "JPEG") {
            EXPECT_EQ(JpegQualityOf(Html(c.stored)), "82");
        }
    }
    // A photo in PNG becomes a JPEG.
    MakePhoto(Mine("shot.png"), "PNG", 120, 80);
    // flat.png keeps .png but this 120 x 80 photo in PNG ends as .jpg, so the stored format
    // depends on the picture and not only on its extension.
    auto picked = Pick(Mine("shot.png"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/shot.jpg");
    EXPECT_EQ(JpegQualityOf(Html("graphics/shot.jpg")), "82");
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(ImagePickingTest, AnEpsDrawingIsConvertedToo)
{
    // Skips instead of failing when no gs executable is found on PATH.
    if (QStandardPaths::findExecutable("gs").isEmpty()) GTEST_SKIP() << "gs is not on PATH";
    // The bounding box 0 0 30 12 makes a 30 x 12 drawing filled with green (0 1 0 setrgbcolor).
    // That is why the stored picture is expected to be 30 wide and 12 high.
    ASSERT_TRUE(WriteFileAtomically(Mine("Logo.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 30 12\n"
                                                      "0 1 0 setrgbcolor 0 0 30 12 rectfill\nshowpage\n"));
    auto picked = Pick(Mine("Logo.eps"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/logo.jpg");
    EXPECT_EQ(picked->width, 30);
    EXPECT_EQ(picked->height, 12);
    EXPECT_EQ(GraphicsFolder(), std::set<std::string>{"logo.jpg"});
}

TEST_F(ImagePickingTest, KeepingPicturesExactlyCopiesWhatBrowsersShow)
{
    // keepExactly stays set on the shared settings_, so it also governs the BMP pick further down.
    settings_.keepExactly = true;
    ASSERT_TRUE(WriteAsCamera(CornerPicture(300, 200), Mine("Phone.jpeg"), 6, true));
    auto picked = Pick(Mine("Phone.jpeg"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/phone.jpg");
    EXPECT_EQ(picked->width, 300); // as browsers show it
    EXPECT_EQ(picked->height, 200);
    // The bytes match the source, so the file is copied unchanged even though .jpeg becomes .jpg.
    EXPECT_EQ(ReadWholeFile(Html("graphics/phone.jpg")), ReadWholeFile(Mine("Phone.jpeg")));
    EXPECT_NE(picked->note.find("Phone.jpeg: visitors download "), std::string::npos) << picked->note;
    EXPECT_NE(picked->note.find(", location included"), std::string::npos) << picked->note;

    // What browsers do not show becomes PNG, pixel for pixel.
    MakePicture(Mine("scan.bmp"), "BMP3");
    picked = Pick(Mine("scan.bmp"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/scan.png");
    ImageLibrary library;
    // Both images are converted to Format_RGB32 so that QImage equality compares pixels, not the
    // different formats read from BMP and PNG.
    EXPECT_EQ(library.Read(Html("graphics/scan.png"))->picture.convertToFormat(QImage::Format_RGB32),
              library.Read(Mine("scan.bmp"))->picture.convertToFormat(QImage::Format_RGB32));
}

TEST_F(ImagePickingTest, AFileAlreadyInTheGraphicsFolder)
{
    // Already good: nothing is written.
    MakePicture(Html("graphics/cat.gif"), "GIF");
    const ino_t before = InodeOf(Html("graphics/cat.gif"));
    auto picked = Pick(Html("graphics/cat.gif"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/cat.gif");
    EXPECT_EQ(InodeOf(Html("graphics/cat.gif")), before);
    // The "." and ".." parts lead back to the same file, so the path has to be resolved before the
    // pick can tell the file is already in place; the inode check shows nothing was written.
    ASSERT_TRUE(Pick(root_ + "/HTMLFiles/./graphics/../graphics/cat.gif"));
    EXPECT_EQ(InodeOf(Html("graphics/cat.gif")), before);

    // A photo placed before pictures were prepared is made ready in its place, without asking.
    ASSERT_TRUE(WriteAsCamera(CornerPicture(300, 200), Html("graphics/old.jpg"), 6, true));
    // The photo is rewritten where it lies without any dialog (messages are checked empty at the
    // end), and its location tags are gone afterwards.
    picked = Pick(Html("graphics/old.jpg"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->width, 300);
    EXPECT_EQ(TagsOf(Html("graphics/old.jpg")).find("GPS"), std::string::npos);

    // Picking the same picture again leaves the prepared file alone.
    MakePicture(Mine("dog.png"), "PNG");
    ASSERT_TRUE(Pick(Mine("dog.png")));
    const ino_t jpeg = InodeOf(Html("graphics/dog.jpg"));
    // The second pick of dog.png finds graphics/dog.jpg already made from it, and the unchanged
    // inode shows the file was kept.
    ASSERT_TRUE(Pick(Mine("dog.png")));
    EXPECT_EQ(InodeOf(Html("graphics/dog.jpg")), jpeg);
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(ImagePickingTest, ADifferentPictureOfTheSameNameIsReplacedOnlyWhenTheUserAgrees)
{
    MakePicture(Html("graphics/cat.gif"), "GIF", 10, 10);
    MakePicture(Mine("Cat.gif"), "GIF", 40, 30);
    const auto old = ReadWholeFile(Html("graphics/cat.gif"));

    // The answer has to be queued before the pick that asks. No means the pick returns nothing and
    // the old file stays byte for byte.
    dialogs_.answers = {Answer::No};
    EXPECT_FALSE(Pick(Mine("Cat.gif")));
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, ReplacePictureQuestion(Html("graphics/cat.gif")));
    // The buttons are a bitwise OR of Answer values, so the question offers exactly Yes and No.
    EXPECT_EQ(dialogs_.messages[0].buttons, Answer::Yes | Answer::No);
    EXPECT_EQ(ReadWholeFile(Html("graphics/cat.gif")), old);

    dialogs_.answers = {Answer::Yes};
    auto picked = Pick(Mine("Cat.gif"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->width, 40);
    EXPECT_EQ(ReadWholeFile(Html("graphics/cat.gif")), ReadWholeFile(Mine("Cat.gif")));

    // The same bytes once more: nothing to ask.
    dialogs_.messages.clear();
    // The stored file now holds the same bytes as the chosen one, so no question is asked.
    ASSERT_TRUE(Pick(Mine("Cat.gif")));
    EXPECT_TRUE(dialogs_.messages.empty());

    // The name the prepared picture takes is the one asked about.
    MakePicture(Html("graphics/dog.jpg"), "JPEG", 10, 10);
    MakePicture(Mine("dog.bmp"), "BMP3");
    dialogs_.answers = {Answer::No};
    // dog.bmp would be stored as dog.jpg, so the question is about the existing dog.jpg and not
    // about a dog.bmp.
    EXPECT_FALSE(Pick(Mine("dog.bmp")));
    EXPECT_EQ(dialogs_.Texts(), std::vector<std::string>{ReplacePictureQuestion(Html("graphics/dog.jpg"))});
}

TEST_F(ImagePickingTest, TheGraphicsFolderIsFoundInAnyCaseOrMade)
{
    fs::remove_all(Html("graphics"));
    MakePicture(Mine("a.gif"), "GIF");
    auto picked = Pick(Mine("a.gif"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/a.gif");
    EXPECT_TRUE(FileExists(Html("graphics/a.gif")));

    fs::rename(Html("graphics"), Html("Graphics"));
    MakePicture(Mine("b.gif"), "GIF");
    // Once the folder is renamed to Graphics, the pick writes into it instead of making a second,
    // lower-case folder. fileName still reads "graphics/b.gif".
    picked = Pick(Mine("b.gif"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/b.gif");
    EXPECT_TRUE(FileExists(Html("Graphics/b.gif")));
    EXPECT_FALSE(fs::exists(Html("graphics")));
}

TEST_F(ImagePickingTest, APictureThatCannotBePlacedIsReportedAndNothingIsLeft)
{
    struct Case {
        const char* what;
        std::function<std::string()> make;
        const char* said;
    } cases[] = {
        {"a damaged PNG", [&] { return WriteFileAtomically(Mine("Broken.png"), "\x89PNG\r\n\x1a\nno").ok() ? Mine("Broken.png") : ""; },
         "Broken.png"},
        {"a damaged GIF", [&] { return WriteFileAtomically(Mine("bad.gif"), "GIF89a\x01").ok() ? Mine("bad.gif") : ""; }, "bad.gif"},
        {"a vanished file", [&] { return Mine("vanished.gif"); }, "could not be copied"},
        {"a pipe, which would be waited on for ever",
         [&] { return ::mkfifo(Mine("pipe.gif").c_str(), 0600) == 0 ? Mine("pipe.gif") : ""; }, "could not be copied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages are cleared for each case, so each case expects exactly one Error message,
        // naming either the file or the copy failure.
        dialogs_.messages.clear();
        const std::string file = c.make();
        ASSERT_FALSE(file.empty());
        EXPECT_FALSE(Pick(file));
        ASSERT_EQ(dialogs_.messages.size(), 1u);
        EXPECT_EQ(dialogs_.messages[0].icon, MessageIcon::Error);
        EXPECT_NE(dialogs_.messages[0].text.find(c.said), std::string::npos) << dialogs_.messages[0].text;
        // An empty graphics folder after each failure shows that no partial file is left behind.
        EXPECT_TRUE(GraphicsFolder().empty());
    }

    // The graphics folder's place is taken by a file: the prepared picture cannot be written.
    fs::remove_all(Html("graphics"));
    // A plain file named graphics takes the folder's place. The reported text is CopyFailedText
    // for the target path inside it.
    ASSERT_TRUE(WriteFileAtomically(Html("graphics"), "not a folder"));
    MakePicture(Mine("a.gif"), "GIF");
    dialogs_.messages.clear();
    EXPECT_FALSE(Pick(Mine("a.gif")));
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, CopyFailedText(Html("graphics/a.gif")));
}

TEST_F(ImagePickingTest, TheStyleWizardsBackgroundIsPreparedUnderItsOwnName)
{
    // The 2400 x 300 picture is expected at width 1600 with its location removed. The name keeps
    // its spaces and capitals, unlike names placed in graphics.
    ASSERT_TRUE(WriteAsCamera(CornerPicture(2400, 300), Mine("Sky Line.JPG"), 1, true));
    EXPECT_EQ(PlaceBackgroundImage(Mine("Sky Line.JPG"), html_, settings_), "backgrnd/Sky Line.JPG");
    ImageLibrary library;
    auto facts = library.Inspect(Html("backgrnd/Sky Line.JPG"));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->width, 1600);
    EXPECT_FALSE(facts->hasLocation);

    // Already there and good: the same path, nothing written. Not a picture: copied as it is.
    MakePicture(Html("backgrnd/in.gif"), "GIF");
    const ino_t before = InodeOf(Html("backgrnd/in.gif"));
    EXPECT_EQ(PlaceBackgroundImage(Html("backgrnd/in.gif"), html_, settings_), "backgrnd/in.gif");
    EXPECT_EQ(InodeOf(Html("backgrnd/in.gif")), before);
    // These bytes are not a picture, yet the .jpg name is kept and the content is copied
    // unchanged.
    ASSERT_TRUE(WriteFileAtomically(Mine("odd.jpg"), "picture"));
    EXPECT_EQ(PlaceBackgroundImage(Mine("odd.jpg"), html_, settings_), "backgrnd/odd.jpg");
    EXPECT_EQ(ReadWholeFile(Html("backgrnd/odd.jpg")), "picture");
}

TEST(ImagePickingRules, NamesAndPaths)
{
    // The name is taken after the last slash or backslash; its spaces are dropped and its letters
    // lowered, so "Sea View.BMP" becomes "seaview.bmp".
    EXPECT_EQ(ImageCopyTarget("/p/HTMLFiles/graphics", "/x/Y Z/Sea View.BMP"), "/p/HTMLFiles/graphics/seaview.bmp");
    EXPECT_EQ(ImageCopyTarget("/p/HTMLFiles/graphics", "C:\\Pics\\My Photo.GIF"), "/p/HTMLFiles/graphics/myphoto.gif");
    // A name made only of spaces gives an empty target.
    EXPECT_EQ(ImageCopyTarget("/p/g", "/x/   "), "");

    const struct {
        const char* target;
        WebFormat format;
        bool jpegAlias;
        const char* named;
    } names[] = {
        {"/p/graphics/seaview.bmp", WebFormat::Jpeg, false, "/p/graphics/seaview.jpg"},
        {"/p/graphics/a.b.png", WebFormat::Jpeg, false, "/p/graphics/a.b.jpg"},
        {"/home/u/.local/graphics/photo", WebFormat::Jpeg, false, "/home/u/.local/graphics/photo.jpg"},
        {"/p/graphics/photo.jpg", WebFormat::Jpeg, false, "/p/graphics/photo.jpg"},
        {"/p/graphics/camera.jpeg", WebFormat::Jpeg, false, "/p/graphics/camera.jpg"},
        {"/p/backgrnd/Sky.JPEG", WebFormat::Jpeg, true, "/p/backgrnd/Sky.JPEG"},
        {"/p/backgrnd/Sky.JPG", WebFormat::Jpeg, true, "/p/backgrnd/Sky.JPG"},
        {"/p/graphics/logo.jpg", WebFormat::Png, false, "/p/graphics/logo.png"},
        {"/p/graphics/wave.gif", WebFormat::Gif, false, "/p/graphics/wave.gif"},
    };
    // With jpegAlias set, .JPEG and .JPG stay as they are. Without it, .jpeg becomes .jpg, and a
    // missing extension gets one even when a folder name contains a dot.
    for (const auto& n : names) EXPECT_EQ(NameForFormat(n.target, n.format, n.jpegAlias), n.named) << n.target;

    EXPECT_EQ(SiteRelativeName("/p/HTMLFiles", "/p/HTMLFiles/graphics/seaview.jpg"), "graphics/seaview.jpg");
    // A trailing slash on the site folder makes no difference, and the relative result is
    // lower-cased.
    EXPECT_EQ(SiteRelativeName("/p/HTMLFiles/", "/p/HTMLFiles/Graphics/A.jpg"), "graphics/a.jpg");
}
