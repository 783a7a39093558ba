/*
 * Tests ImageLibrary, which decodes pictures of the image dialog's formats into a QImage with the
 * file's width, height, bit depth and format name, and which writes JPEG files. Test pictures are
 * made with Magick++ and the shared helpers, and the checks expect red at x 5 and blue at x 35. A
 * failed call must return nothing and leave a text in LastErrorText naming the file, and a
 * successful call must clear that text. The decoder is chosen by extension and checked against the
 * content, and ImageKindOfFile and the viewer hook follow the extension.
 */
#include "images/ImageLibrary.h"
#include "core/Strings.h"
#include "core/Paths.h"
#include "core/Files.h"
#include "TestPictures.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <thread>

using namespace vantor;

namespace {

void MakePicture(const std::string& path, const std::string& format, bool alpha = false)
{
    // Every test picture is 40 by 30; only the format and the alpha vary.
    vantor::test::MakePicture(path, format, 40, 30, alpha);
}

// Compares each channel within a tolerance, 24 by default, because JPEG and other lossy paths do
// not keep colours exactly.
bool Near(QRgb a, QColor b, int tolerance = 24)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

using vantor::test::JpegQualityOf;

class ImageLibraryTest : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return JoinPath(dir_.path().toStdString(), name); }
    QTemporaryDir dir_;
    // One library serves the whole test, so LastErrorText after each call belongs to that call.
    ImageLibrary library_;
};

struct FormatCase {
    const char* file;
    const char* format;
    bool alpha;
    // The depth ImageLibrary must report for that file.
    int bitsPerPixel;
};

} // namespace

TEST_F(ImageLibraryTest, DecodesEachFormatOfTheImageDialog)
{
    const FormatCase cases[] = {
        {"a.png", "PNG", false, 24}, {"alpha.png", "PNG", true, 32}, {"a.gif", "GIF", false, 1},
        {"a.bmp", "BMP3", false, 24}, {"a.jpg", "JPEG", false, 24}, {"a.jpeg", "JPEG", false, 24},
        {"a.tga", "TGA", false, 24},  {"a.tif", "TIFF", false, 24},  {"a.pcx", "PCX", false, 24},
        {"UPPER.PNG", "PNG", false, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        MakePicture(Path(c.file), c.format, c.alpha);
        auto decoded = library_.Read(Path(c.file));
        ASSERT_TRUE(decoded) << library_.LastErrorText();
        EXPECT_TRUE(library_.LastErrorText().empty());
        EXPECT_EQ(decoded->info.width, 40);
        EXPECT_EQ(decoded->info.height, 30);
        EXPECT_EQ(decoded->info.bitsPerPixel, c.bitsPerPixel);
        ASSERT_EQ(decoded->picture.size(), QSize(40, 30));
        EXPECT_EQ(decoded->picture.hasAlphaChannel(), c.alpha);
        EXPECT_TRUE(Near(decoded->picture.pixel(5, 15), Qt::red)) << std::hex << decoded->picture.pixel(5, 15);
        EXPECT_TRUE(Near(decoded->picture.pixel(35, 15), Qt::blue)) << std::hex << decoded->picture.pixel(35, 15);
        if (c.alpha) {
            // Half-transparent red comes back with alpha near 128 of 255.
            EXPECT_NEAR(qAlpha(decoded->picture.pixel(5, 15)), 128, 2);
        }

        // FileInfo must give the same size as Read.
        auto info = library_.FileInfo(Path(c.file));
        ASSERT_TRUE(info) << library_.LastErrorText();
        EXPECT_EQ(info->width, 40);
        EXPECT_EQ(info->height, 30);
    }
}

TEST_F(ImageLibraryTest, ReportsPaletteAndGreyDepths)
{
    {
        Magick::Image image(Magick::Geometry(16, 16), Magick::Color("white"));
        // Sixteen shades of red along the top row, with white everywhere else.
        for (int i = 0; i < 16; ++i)
            image.pixelColor(i, 0, Magick::Color(static_cast<Magick::Quantum>(i * 4096), 0, 0));
        // Quantized to at most 16 colours, so the GIF palette needs 4 bits.
        image.quantizeColors(16);
        image.quantize();
        image.write(Path("sixteen.gif"));
    }
    {
        Magick::Image image(Magick::Geometry(16, 16), Magick::Color("gray50"));
        // A grayscale JPEG at depth 8 must be reported at 8 bits.
        image.type(Magick::GrayscaleType);
        image.depth(8);
        image.write(Path("grey.jpg"));
    }
    auto gif = library_.Read(Path("sixteen.gif"));
    ASSERT_TRUE(gif) << library_.LastErrorText();
    EXPECT_EQ(gif->info.bitsPerPixel, 4);
    auto grey = library_.Read(Path("grey.jpg"));
    ASSERT_TRUE(grey) << library_.LastErrorText();
    EXPECT_EQ(grey->info.bitsPerPixel, 8);
    // gray50 is about 128 in each channel; the tolerance is a tight 4.
    EXPECT_TRUE(Near(grey->picture.pixel(3, 3), QColor(128, 128, 128), 4));
}

TEST_F(ImageLibraryTest, ReadsPhotoCdAtItsBaseResolution)
{
    MakePicture(Path("photo.pcd"), "PCD");
    auto decoded = library_.Read(Path("photo.pcd"));
    ASSERT_TRUE(decoded) << library_.LastErrorText();
    // The file is read at Photo CD's base size of 768 by 512.
    EXPECT_EQ(decoded->info.width, 768);
    EXPECT_EQ(decoded->info.height, 512);
    // The writer centres the small picture on a white frame of the base size.
    EXPECT_TRUE(Near(decoded->picture.pixel(370, 256), Qt::red, 48));
    EXPECT_TRUE(Near(decoded->picture.pixel(398, 256), Qt::blue, 48));
    EXPECT_TRUE(Near(decoded->picture.pixel(5, 5), Qt::white, 48));
}

TEST_F(ImageLibraryTest, RendersEpsThroughGhostscript)
{
    if (QStandardPaths::findExecutable("gs").isEmpty()) GTEST_SKIP() << "gs is not on PATH";
    // A 50 by 20 box with a red left half and a blue right half.
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n"
                            "%%BoundingBox: 0 0 50 20\n"
                            "%%EndComments\n"
                            "1 0 0 setrgbcolor 0 0 25 20 rectfill\n"
                            "0 0 1 setrgbcolor 25 0 25 20 rectfill\n"
                            "showpage\n"
                            "%%EOF\n";
    ASSERT_TRUE(WriteFileAtomically(Path("drawing.eps"), eps));
    auto decoded = library_.Read(Path("drawing.eps"));
    ASSERT_TRUE(decoded) << library_.LastErrorText();
    EXPECT_EQ(decoded->info.width, 50);
    EXPECT_EQ(decoded->info.height, 20);
    EXPECT_TRUE(Near(decoded->picture.pixel(5, 10), Qt::red, 32));
    EXPECT_TRUE(Near(decoded->picture.pixel(45, 10), Qt::blue, 32));
}

TEST_F(ImageLibraryTest, WritesJpegAtTheGivenQuality)
{
    MakePicture(Path("source.png"), "PNG");
    auto decoded = library_.Read(Path("source.png"));
    ASSERT_TRUE(decoded);
    // A middle, the highest and a low quality.
    for (int quality : {75, 100, 10}) {
        SCOPED_TRACE(quality);
        const std::string out = Path("out" + std::to_string(quality) + ".jpg");
        ASSERT_TRUE(library_.WriteJpeg(out, decoded->picture, quality)) << library_.LastErrorText();
        // The quality found in the written file must equal the one asked for, compared as text.
        EXPECT_EQ(JpegQualityOf(out), std::to_string(quality));
        auto back = library_.Read(out);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->info.width, 40);
        EXPECT_EQ(back->info.height, 30);
        // A JPEG comes back at 24 bits whatever its quality.
        EXPECT_EQ(back->info.bitsPerPixel, 24);
    }
}

TEST_F(ImageLibraryTest, LaysTransparentPartsOnWhiteInAJpeg)
{
    QImage picture(10, 10, QImage::Format_ARGB32);
    // The left 5 columns are green and the rest fully transparent.
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(0, 0, 5, 10, Qt::green);
    ASSERT_TRUE(library_.WriteJpeg(Path("t.jpg"), picture, 100));
    auto back = library_.Read(Path("t.jpg"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(Near(back->picture.pixel(1, 5), Qt::green));
    // JPEG has no alpha, so the transparent pixels must come out white.
    EXPECT_TRUE(Near(back->picture.pixel(8, 5), Qt::white));
}

TEST_F(ImageLibraryTest, AFailedJpegWriteKeepsTheOldFileAndSaysWhy)
{
    ASSERT_TRUE(WriteFileAtomically(Path("keep.jpg"), "old"));
    // A null QImage is refused, and the old file keeps its bytes.
    EXPECT_FALSE(library_.WriteJpeg(Path("keep.jpg"), QImage(), 75));
    EXPECT_NE(library_.LastErrorText().find("no picture"), std::string::npos) << library_.LastErrorText();
    EXPECT_EQ(ReadWholeFile(Path("keep.jpg")).value_or(""), "old");

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The folder does not exist, so the write fails and leaves no file.
    EXPECT_FALSE(library_.WriteJpeg(Path("missing-folder/x.jpg"), picture, 75));
    EXPECT_FALSE(library_.LastErrorText().empty());
    EXPECT_FALSE(FileExists(Path("missing-folder/x.jpg")));

    EXPECT_TRUE(library_.WriteJpeg(Path("keep.jpg"), picture, 75));
    // A successful write clears the text left by the failures before it.
    EXPECT_TRUE(library_.LastErrorText().empty());
}

TEST_F(ImageLibraryTest, DamagedFilesFailWithTheLibrarysTextAndNeverCrash)
{
    for (const char* format : {"PNG", "JPEG", "GIF", "BMP", "TIFF", "PCX", "TGA"}) {
        SCOPED_TRACE(format);
        const std::string whole = Path(std::string("whole.") + format);
        MakePicture(whole, format);
        const std::string bytes = ReadWholeFile(whole).value();
        // The extension follows the format, with "jpg" for JPEG, so each cut file goes to the
        // decoder of its own type.
        const std::string ext = std::string(".") + LowerCase(format == std::string("JPEG") ? "jpg" : format);
        // Cut at several places: inside the header, in the middle, one byte short.
        for (std::size_t keep : {std::size_t(0), std::size_t(5), std::size_t(20), bytes.size() / 2, bytes.size() - 1}) {
            SCOPED_TRACE(keep);
            const std::string cut = Path("cut" + std::to_string(keep) + ext);
            ASSERT_TRUE(WriteFileAtomically(cut, bytes.substr(0, keep)));
            auto decoded = library_.Read(cut);
            // Either outcome is allowed, but a decoded picture must be full-size with no error
            // text, and a failure must leave a text.
            if (decoded) {
                // A decoder may keep the lines it could read; the picture is then whole in size.
                EXPECT_EQ(decoded->picture.size(), QSize(40, 30));
                EXPECT_TRUE(library_.LastErrorText().empty());
            } else {
                EXPECT_FALSE(library_.LastErrorText().empty());
            }
        }
    }
    // Garbage under every picture name fails with a text.
    std::string garbage;
    // 4096 bytes from a fixed formula, the same on every run.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 251);
    // pcd and eps are included, so the Photo CD and PostScript paths must also fail with a text on
    // these bytes.
    for (const char* ext : {"png", "jpg", "gif", "bmp", "tif", "pcx", "tga", "pcd", "eps"}) {
        SCOPED_TRACE(ext);
        const std::string path = Path(std::string("garbage.") + ext);
        ASSERT_TRUE(WriteFileAtomically(path, garbage));
        EXPECT_FALSE(library_.Read(path));
        EXPECT_FALSE(library_.LastErrorText().empty());
        // The text names the file.
        EXPECT_NE(library_.LastErrorText().find("garbage." + std::string(ext)), std::string::npos);
    }
}

TEST_F(ImageLibraryTest, TruncatedPngAndGifFailAndTheTextNamesTheFile)
{
    for (const char* format : {"PNG", "GIF"}) {
        SCOPED_TRACE(format);
        const std::string whole = Path(std::string("w.") + LowerCase(format));
        MakePicture(whole, format);
        const std::string bytes = ReadWholeFile(whole).value();
        const std::string cut = Path(std::string("short.") + LowerCase(format));
        // Half the file, so decoding meets the end of the data partway through the picture.
        ASSERT_TRUE(WriteFileAtomically(cut, bytes.substr(0, bytes.size() / 2)));
        EXPECT_FALSE(library_.Read(cut));
        const std::string& text = library_.LastErrorText();
        EXPECT_NE(text.find("short."), std::string::npos) << text;
        // For these two formats the text must not contain "reported by".
        EXPECT_EQ(text.find("reported by"), std::string::npos) << text;
    }
}

TEST_F(ImageLibraryTest, ChoosesTheDecoderByNameAndChecksTheContent)
{
    MakePicture(Path("real.png"), "PNG");
    const std::string png = ReadWholeFile(Path("real.png")).value();

    // A PNG under a JPEG name is still a picture.
    ASSERT_TRUE(WriteFileAtomically(Path("named.jpg"), png));
    // The name picks JPEG but the content is PNG, and the content wins: the format name says PNG.
    auto decoded = library_.Read(Path("named.jpg"));
    ASSERT_TRUE(decoded) << library_.LastErrorText();
    EXPECT_EQ(decoded->info.formatName, "PNG");

    // PostScript under a raster name is refused before Ghostscript sees it.
    ASSERT_TRUE(WriteFileAtomically(Path("script.png"), "%!PS\n0 0 moveto showpage\n"));
    // Refused with a text saying the file is not of the type its name claims.
    EXPECT_FALSE(library_.Read(Path("script.png")));
    EXPECT_NE(library_.LastErrorText().find("not a picture of the type"), std::string::npos);

    // Other formats that the decoder knows stay out: a drawing script under a TGA name.
    ASSERT_TRUE(WriteFileAtomically(Path("vector.tga"), "push graphic-context\nviewbox 0 0 10 10\npop graphic-context\n"));
    EXPECT_FALSE(library_.Read(Path("vector.tga")));

    // A name without an extension is read by its content, but never as PostScript.
    ASSERT_TRUE(WriteFileAtomically(Path("noextension"), png));
    // Read by its content, the PNG is accepted with no extension at all.
    ASSERT_TRUE(library_.Read(Path("noextension"))) << library_.LastErrorText();
    ASSERT_TRUE(WriteFileAtomically(Path("script"), "%!PS\n0 0 moveto showpage\n"));

    // Each name with the words its error text must hold.
    struct { const char* name; const char* text; } failures[] = {
        {"nothing-here.png", "could not be found"},
        {"notes.txt", "not supported"},
        {"script", "not a picture of the type"},
    };
    // PNG content under .txt is still refused, because the extension is not one the library takes.
    ASSERT_TRUE(WriteFileAtomically(Path("notes.txt"), png));
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        EXPECT_FALSE(library_.Read(Path(f.name)));
        EXPECT_NE(library_.LastErrorText().find(f.text), std::string::npos) << library_.LastErrorText();
    }
    // A path ending in a slash names a folder, and no picture is read from it.
    EXPECT_FALSE(library_.Read(dir_.path().toStdString() + "/folder.png/"));
}

TEST(ImageKind, FollowsTheExtensionInAnyCase)
{
    struct { const char* name; ImageKind kind; } cases[] = {
        {"a.JPG", ImageKind::Jpeg}, {"a.jpeg", ImageKind::Jpeg}, {"/x.y/a.Tif", ImageKind::Tiff},
        {"a.tiff", ImageKind::Tiff}, {"a.PCD", ImageKind::Pcd},  {"a.eps", ImageKind::Eps},
        {"a.tga", ImageKind::Tga},  {"a.pcx", ImageKind::Pcx},  {"a.bmp", ImageKind::Bmp},
        {"a.gif", ImageKind::Gif},  {"a.png", ImageKind::Png},  {"/x.png/a", ImageKind::Unknown},
        {"a.dxf", ImageKind::Unknown}, {"", ImageKind::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(ImageKindOfFile(c.name), c.kind) << c.name;
}

TEST_F(ImageLibraryTest, TheViewerHookDecodesOnlyWebFormats)
{
    MakePicture(Path("web.gif"), "GIF");
    MakePicture(Path("other.tga"), "TGA");
    auto hook = WebImageDecoder();
    // GIF, a web format, decodes to its 40 by 30 size.
    EXPECT_EQ(hook(QString::fromStdString(Path("web.gif"))).size(), QSize(40, 30));
    // TGA gets no picture even though the library reads it, and a missing file gives a null image
    // too.
    EXPECT_TRUE(hook(QString::fromStdString(Path("other.tga"))).isNull());
    EXPECT_TRUE(hook(QString::fromStdString(Path("absent.png"))).isNull());
}

TEST_F(ImageLibraryTest, DecodesOnSeveralThreadsAtOnce)
{
    MakePicture(Path("shared.png"), "PNG");
    MakePicture(Path("shared.jpg"), "JPEG");
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    // Four threads read ten times each, every read with its own ImageLibrary; even threads read
    // the JPEG and odd ones the PNG.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                ImageLibrary library;
                auto decoded = library.Read(Path(t % 2 ? "shared.png" : "shared.jpg"));
                if (decoded && decoded->info.width == 40) ++good;
            }
        });
    for (auto& thread : threads) thread.join();
    // All 40 reads must succeed.
    EXPECT_EQ(good, 40);
}

TEST_F(ImageLibraryTest, APictureTurnedByItsOrientationTagIsMeasuredUpright)
{
    {
        ImageLibrary init;
        Magick::Image image(Magick::Geometry(40, 30), Magick::Color("blue"));
        image.fillColor(Magick::Color("red"));
        // The left 20 columns are red and the right 20 blue.
        image.draw(Magick::DrawableRectangle(0, 0, 19, 29));
        image.depth(8);
        image.orientation(Magick::RightTopOrientation); // shown turned a quarter clockwise
        image.write(Path("camera.tif"));
    }
    auto decoded = library_.Read(Path("camera.tif"));
    ASSERT_TRUE(decoded) << library_.LastErrorText();
    // The tag turns 40 by 30 into an upright 30 by 40, and the red left half becomes the top half.
    EXPECT_EQ(decoded->info.width, 30);
    EXPECT_EQ(decoded->info.height, 40);
    EXPECT_TRUE(Near(decoded->picture.pixel(15, 5), Qt::red));
    EXPECT_TRUE(Near(decoded->picture.pixel(15, 35), Qt::blue));
    auto info = library_.FileInfo(Path("camera.tif"));
    ASSERT_TRUE(info);
    // FileInfo applies the same turn.
    EXPECT_EQ(info->width, 30);
    EXPECT_EQ(info->height, 40);
}
