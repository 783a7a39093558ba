/*
 * Prepares pictures made on the spot through ImageLibrary and checks the results with exiftool,
 * the library's own decoder and byte comparisons. The inputs are camera JPEGs with orientation and
 * GPS tags, colour patches in other colour spaces, transparent PNGs, animated GIFs, and oversized
 * or broken files. Each goes through Prepare. The fixture's Written() puts the bytes in a file,
 * and Pixels() decodes them again. Inspect and FileInfo are checked for the upright size and the
 * location flag.
 */
#include "images/ImageLibrary.h"
#include "images/PictureHeaders.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "TestPictures.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>

using namespace vantor;
using namespace vantor::test;

namespace {

// Ghostscript's profiles, which the program converts with.
constexpr const char* kSrgb = "/usr/share/color/icc/ghostscript/srgb.icc";
constexpr const char* kCmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
constexpr const char* kAdobeRgb = "/usr/share/color/icc/ghostscript/a98.icc";

// Compares red, green and blue, each within the tolerance, and ignores alpha.
bool Near(QRgb pixel, QColor colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// An unreadable profile file gives an empty Blob here instead of stopping the test.
Magick::Blob ProfileBlob(const char* path)
{
    const auto bytes = ReadWholeFile(path);
    return bytes ? Magick::Blob(bytes->data(), bytes->size()) : Magick::Blob();
}

// Four sRGB colour patches side by side, 40 x 40 pixels each.
const QColor kPatches[] = {QColor(180, 100, 70), QColor(70, 130, 180), QColor(120, 120, 120), QColor(200, 190, 110)};

Magick::Image Patches()
{
    ImageLibrary init;
    // ImageLibrary is made first so that GraphicsMagick is initialised before any Magick::Image
    // exists.
    Magick::Image image(Magick::Geometry(160, 40), Magick::Color("white"));
    for (int i = 0; i < 4; ++i) {
        const QColor& c = kPatches[i];
        // ColorRGB takes fractions from 0 to 1, hence the F accessors. The rectangle corners are
        // inclusive, so each patch spans i*40 to i*40+39.
        image.fillColor(Magick::ColorRGB(c.redF(), c.greenF(), c.blueF()));
        image.draw(Magick::DrawableRectangle(i * 40, 0, i * 40 + 39, 39));
    }
    // An 8-bit true-colour image, so the flat patches are not stored as a palette or grey image.
    image.type(Magick::TrueColorType);
    image.depth(8);
    return image;
}

// The patches' pixels carried into another colour space by its profile, the profile kept in
// the file or not.
void WritePatchesIn(const std::string& path, const char* profile, bool embed)
{
    Magick::Image image = Patches();
    // The sRGB profile is set first, so the pixels have a source space when the second profile is
    // applied.
    image.profile("ICM", ProfileBlob(kSrgb));
    image.profile("ICM", ProfileBlob(profile));
    // An empty Blob drops the profile, leaving converted pixels with nothing to name their space.
    // The cmyk case depends on this.
    if (!embed) image.profile("ICM", Magick::Blob());
    image.magick("JPEG");
    // A high quality keeps compression error small next to the 10 per channel that the colour
    // checks allow.
    image.quality(98);
    image.write(path);
}

class PicturePreparingTest : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return JoinPath(dir_.path().toStdString(), name); }

    // The prepared picture written to a file of its own, for exiftool and the decoder.
    std::string Written(const PreparedPicture& prepared, const std::string& name)
    {
        // The extension follows the prepared format, not the source's. A PNG prepared as JPEG is
        // therefore written as a JPEG file.
        const std::string path = Path(name + WebExtension(prepared.format));
        EXPECT_TRUE(WriteFileAtomically(path, prepared.bytes).ok());
        return path;
    }

    // A failed read fails the check and yields a null QImage, on which ExpectRedCornerTopLeft then
    // stops.
    QImage Pixels(const std::string& path)
    {
        auto decoded = library_.Read(path);
        EXPECT_TRUE(decoded) << library_.LastErrorText();
        return decoded ? decoded->picture : QImage();
    }

    QTemporaryDir dir_;
    ImageLibrary library_;
};

// Red at the top left, blue at the other three corners.
void ExpectRedCornerTopLeft(const QImage& picture)
{
    ASSERT_FALSE(picture.isNull());
    const int w = picture.width(), h = picture.height();
    // Samples sit 3 pixels in from each corner, inside the red fifth and away from the edges. The
    // tolerance of 40 covers JPEG error.
    EXPECT_TRUE(Near(picture.pixel(3, 3), Qt::red, 40));
    EXPECT_TRUE(Near(picture.pixel(w - 4, 3), Qt::blue, 40));
    EXPECT_TRUE(Near(picture.pixel(3, h - 4), Qt::blue, 40));
    EXPECT_TRUE(Near(picture.pixel(w - 4, h - 4), Qt::blue, 40));
}

} // namespace

TEST_F(PicturePreparingTest, CameraPicturesComeUprightSmallAndWithoutTheirDetails)
{
    // WriteAsCamera stores orientations 3, 6 and 8 turned by 180, 270 and 90 degrees, and 1 as it
    // is. The upside-down case has no location, so locationRemoved must be false there.
    struct Case {
        const char* name;
        int orientation;
        bool gps;
    } cases[] = {{"sideways", 6, true}, {"upside-down", 3, false}, {"other-side", 8, true}, {"upright", 1, true}};
    PreparingOptions options;
    // Half of the 300-pixel long side, so every case expects 150 x 100.
    options.maxPictureSize = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Path(std::string(c.name) + ".jpg");
        ASSERT_TRUE(WriteAsCamera(CornerPicture(300, 200), file, c.orientation, c.gps));
        ASSERT_NE(TagsOf(file).find("Orientation"), std::string::npos);

        // Prepare returns the prepared picture, or nothing with the reason in LastErrorText.
        auto prepared = library_.Prepare(file, options);
        ASSERT_TRUE(prepared) << library_.LastErrorText();
        EXPECT_EQ(prepared->format, WebFormat::Jpeg);
        EXPECT_EQ(prepared->width, 150);
        EXPECT_EQ(prepared->height, 100);
        // before keeps the upright size of the source, 300 x 200, also for orientations 6 and 8,
        // whose stored pixels are 200 x 300.
        EXPECT_EQ(prepared->before.width, 300);
        EXPECT_EQ(prepared->before.height, 200);
        EXPECT_EQ(prepared->turned, c.orientation != 1);
        EXPECT_EQ(prepared->locationRemoved, c.gps);
        EXPECT_TRUE(prepared->shrunk);
        EXPECT_FALSE(prepared->keptOriginal);
        // The prepared bytes must be fewer than those of the camera file, which was written at
        // quality 95.
        EXPECT_LT(prepared->bytes.size(), std::filesystem::file_size(file));

        const std::string out = Written(*prepared, c.name);
        const std::string tags = TagsOf(out);
        // exiftool prints group names in brackets. Finding any of these strings in its output
        // means that tag block survived.
        for (const char* gone : {"GPS", "Orientation", "[IFD0]", "ExifIFD", "Make", "XMP"})
            EXPECT_EQ(tags.find(gone), std::string::npos) << gone << " in\n" << tags;
        // The prepared JPEG is expected at quality 82, as read back from the written file.
        EXPECT_EQ(JpegQualityOf(out), "82");
        ExpectRedCornerTopLeft(Pixels(out));
    }
}

TEST_F(PicturePreparingTest, AJpegIsDecodedNoLargerThanNeededAndNeverEnlarged)
{
    // A tall picture stored on its side: the hint follows the stored sides.
    const std::string file = Path("tall.jpg");
    // Turned by 270 degrees for orientation 6, the file stores 1500 x 1000 pixels.
    ASSERT_TRUE(WriteAsCamera(CornerPicture(1000, 1500), file, 6, false));
    PreparingOptions options;
    options.maxPictureSize = 400;
    auto prepared = library_.Prepare(file, options);
    ASSERT_TRUE(prepared) << library_.LastErrorText();
    // The long side of 1500 is cut to 400, so the short side becomes 1000 * 400 / 1500 = 266.7,
    // rounded to 267.
    EXPECT_EQ(prepared->width, 267);
    EXPECT_EQ(prepared->height, 400);
    ExpectRedCornerTopLeft(Pixels(Written(*prepared, "tall-prepared")));

    // Smaller than the limit: the size stays.
    options.maxPictureSize = 1600;
    // At 1600 the long side of 1500 already fits, so the size stays and shrunk is false.
    prepared = library_.Prepare(file, options);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->width, 1000);
    EXPECT_EQ(prepared->height, 1500);
    EXPECT_FALSE(prepared->shrunk);
}

TEST_F(PicturePreparingTest, ColoursComeOutInSrgb)
{
    // A CMYK JPEG without its profile, the same with it, and an Adobe RGB JPEG with its profile.
    // Each must come out close to the sRGB patch colours.
    struct Case {
        const char* name;
        const char* profile;
        bool embedded;
    } cases[] = {{"cmyk", kCmyk, false}, {"cmyk-with-profile", kCmyk, true}, {"adobe-rgb", kAdobeRgb, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Path(std::string(c.name) + ".jpg");
        WritePatchesIn(file, c.profile, c.embedded);
        auto prepared = library_.Prepare(file);
        ASSERT_TRUE(prepared) << library_.LastErrorText();
        EXPECT_TRUE(prepared->coloursConverted);
        EXPECT_FALSE(prepared->keptOriginal);
        const std::string out = Written(*prepared, c.name);
        // No ICC profile may remain in the output, so its pixels must already be in sRGB.
        EXPECT_EQ(TagsOf(out).find("ICC"), std::string::npos);
        const QImage pixels = Pixels(out);
        for (int i = 0; i < 4; ++i) {
            // The middle of patch i, 20 pixels from its edges, away from JPEG bleeding between
            // neighbouring patches.
            const QRgb pixel = pixels.pixel(i * 40 + 20, 20);
            EXPECT_TRUE(Near(pixel, kPatches[i], 10))
                << i << ": " << qRed(pixel) << "," << qGreen(pixel) << "," << qBlue(pixel);
        }
    }
}

TEST_F(PicturePreparingTest, TransparencyAndAnimationStay)
{
    // A transparent PNG stays a PNG with its transparency.
    {
        Magick::Image image = CornerPicture(300, 200);
        // matte turns on the alpha channel, so that transparent() can make every blue pixel fully
        // transparent while the red corner stays opaque.
        image.matte(true);
        image.transparent(Magick::Color("blue"));
        image.write(Path("logo.png"));
    }
    PreparingOptions options;
    options.maxPictureSize = 150;
    auto prepared = library_.Prepare(Path("logo.png"), options);
    ASSERT_TRUE(prepared) << library_.LastErrorText();
    EXPECT_EQ(prepared->format, WebFormat::Png);
    const QImage logo = Pixels(Written(*prepared, "logo-out"));
    // At 150 x 100, the point (140, 90) lies in the formerly blue area and (3, 3) lies in the red
    // corner.
    EXPECT_EQ(logo.size(), QSize(150, 100));
    EXPECT_EQ(qAlpha(logo.pixel(140, 90)), 0);
    EXPECT_EQ(qAlpha(logo.pixel(3, 3)), 255);

    // An animated GIF stays a GIF with every frame, also when shrunk.
    {
        ImageLibrary init;
        std::vector<Magick::Image> frames;
        for (const char* colour : {"red", "green", "blue"}) {
            // Three plain 300 x 200 frames, each with a delay and a comment.
            frames.emplace_back(Magick::Geometry(300, 200), Magick::Color(colour));
            frames.back().animationDelay(20);
            frames.back().comment("made at home");
        }
        Magick::writeImages(frames.begin(), frames.end(), Path("wave.gif"));
    }
    for (int limit : {150, 1600}) {
        SCOPED_TRACE(limit);
        options.maxPictureSize = limit;
        prepared = library_.Prepare(Path("wave.gif"), options);
        ASSERT_TRUE(prepared) << library_.LastErrorText();
        EXPECT_EQ(prepared->format, WebFormat::Gif);
        // ScanGif reads the frame count and the width from the bytes. The width is 150 for the 150
        // limit and 300 for the 1600 limit, since a picture is not enlarged.
        const auto layout = ScanGif(prepared->bytes);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->frames, 3);
        EXPECT_EQ(layout->width, std::min(limit, 300));
    }
}

TEST_F(PicturePreparingTest, AGoodPictureKeepsItsOwnBytes)
{
    // Small, upright, without location, already light: preparing would only make it larger.
    Magick::Image image = CornerPicture(120, 80);
    // Quality 60 keeps the file small already, so preparing would not make it smaller.
    image.magick("JPEG");
    image.quality(60);
    image.write(Path("good.jpg"));
    auto prepared = library_.Prepare(Path("good.jpg"));
    ASSERT_TRUE(prepared) << library_.LastErrorText();
    EXPECT_TRUE(prepared->keptOriginal);
    // The prepared bytes must equal the file on disk byte for byte.
    EXPECT_EQ(prepared->bytes, ReadWholeFile(Path("good.jpg")));
    EXPECT_EQ(prepared->width, 120);

    // The same with a location is prepared all the same.
    ASSERT_TRUE(TagAsCamera(Path("good.jpg"), 1, true));
    prepared = library_.Prepare(Path("good.jpg"));
    ASSERT_TRUE(prepared);
    EXPECT_FALSE(prepared->keptOriginal);
    EXPECT_TRUE(prepared->locationRemoved);
}

TEST_F(PicturePreparingTest, TheModesChooseTheFormat)
{
    // A noisy photo and a flat picture of the same size, and a JPEG 3000 pixels wide. Options
    // without a set limit bring that JPEG to 1600 in KeepFormat.
    MakePhoto(Path("photo.png"), "PNG", 300, 200);
    MakePicture(Path("scan.bmp"), "BMP3", 300, 200);
    MakePicture(Path("big.jpg"), "JPEG", 3000, 200);
    // ForTheWeb turns both the PNG photo and the BMP into JPEG, and KeepFormat keeps the PNG's own
    // bytes. KeepExactly keeps a browser format byte for byte whatever its size, but converts the
    // BMP to PNG, so that BMP is not kept.
    struct Case {
        const char* file;
        PreparingMode mode;
        WebFormat format;
        bool kept;
        int width;
    } cases[] = {
        {"photo.png", PreparingMode::ForTheWeb, WebFormat::Jpeg, false, 300},
        {"photo.png", PreparingMode::KeepFormat, WebFormat::Png, true, 300},
        {"photo.png", PreparingMode::KeepExactly, WebFormat::Png, true, 300},
        {"scan.bmp", PreparingMode::ForTheWeb, WebFormat::Jpeg, false, 300},
        {"scan.bmp", PreparingMode::KeepExactly, WebFormat::Png, false, 300},
        {"big.jpg", PreparingMode::KeepExactly, WebFormat::Jpeg, true, 3000},
        {"big.jpg", PreparingMode::KeepFormat, WebFormat::Jpeg, false, 1600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in mode " + std::to_string(int(c.mode)));
        PreparingOptions options;
        options.mode = c.mode;
        auto prepared = library_.Prepare(Path(c.file), options);
        ASSERT_TRUE(prepared) << library_.LastErrorText();
        EXPECT_EQ(prepared->format, c.format);
        EXPECT_EQ(prepared->keptOriginal, c.kept);
        EXPECT_EQ(prepared->width, c.width);
        if (c.kept) {
            EXPECT_EQ(prepared->bytes, ReadWholeFile(Path(c.file)));
        }
    }
    // A BMP kept exactly is the same pixels as PNG.
    PreparingOptions exactly;
    exactly.mode = PreparingMode::KeepExactly;
    auto png = library_.Prepare(Path("scan.bmp"), exactly);
    ASSERT_TRUE(png);
    // Both images are converted to RGB32, so only the pixel values are compared and not how each
    // was decoded.
    EXPECT_EQ(Pixels(Written(*png, "scan")).convertToFormat(QImage::Format_RGB32),
              Pixels(Path("scan.bmp")).convertToFormat(QImage::Format_RGB32));
    // Keeping the format refuses what browsers do not show.
    PreparingOptions sameFormat;
    sameFormat.mode = PreparingMode::KeepFormat;
    // A BMP cannot stay a BMP under KeepFormat, so Prepare gives nothing.
    EXPECT_FALSE(library_.Prepare(Path("scan.bmp"), sameFormat));
}

TEST_F(PicturePreparingTest, OversizedAndDamagedPicturesAreRefusedWithTheirReason)
{
    // A JPEG whose header claims 9000 x 9000 pixels (81 million): refused before decoding.
    MakePicture(Path("small.jpg"), "JPEG", 40, 30);
    std::string bytes = *ReadWholeFile(Path("small.jpg"));
    // 0xFF 0xC0 starts the baseline SOF segment. Two length bytes and one precision byte follow,
    // then two bytes of height and two of width, so the four bytes at sof + 5 are the size.
    const auto sof = bytes.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    // 0x2328 is 9000, written high byte first into both the height and the width.
    bytes.replace(sof + 5, 4, "\x23\x28\x23\x28");
    ASSERT_TRUE(WriteFileAtomically(Path("huge.jpg"), bytes).ok());
    EXPECT_FALSE(library_.Prepare(Path("huge.jpg")));
    // The message names only the file, not its folder.
    EXPECT_EQ(library_.LastErrorText(), "The picture file is too large (huge.jpg)");

    // A correct PNG signature followed by junk. Decoding fails, and the error must mention the
    // file.
    ASSERT_TRUE(WriteFileAtomically(Path("broken.png"), "\x89PNG\r\n\x1a\nnot really").ok());
    EXPECT_FALSE(library_.Prepare(Path("broken.png")));
    EXPECT_NE(library_.LastErrorText().find("broken.png"), std::string::npos);
    EXPECT_FALSE(library_.Prepare(Path("missing.jpg")));
    EXPECT_EQ(library_.LastErrorText(), "The picture file could not be found (missing.jpg)");
}

TEST_F(PicturePreparingTest, InspectTellsTheUprightSizeAndTheLocation)
{
    ASSERT_TRUE(WriteAsCamera(CornerPicture(300, 200), Path("phone.jpg"), 6, true));
    // The file stores 200 x 300 pixels, but Inspect reports the upright 300 x 200 with orientation
    // 6.
    auto facts = library_.Inspect(Path("phone.jpg"));
    ASSERT_TRUE(facts) << library_.LastErrorText();
    EXPECT_EQ(facts->kind, ImageKind::Jpeg);
    EXPECT_EQ(facts->width, 300);
    EXPECT_EQ(facts->height, 200);
    EXPECT_EQ(facts->orientation, 6);
    EXPECT_TRUE(facts->hasLocation);
    // bytes is the size of the file on disk.
    EXPECT_EQ(facts->bytes, std::filesystem::file_size(Path("phone.jpg")));
    // The measuring of the image dialog turns it too.
    auto info = library_.FileInfo(Path("phone.jpg"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 300);
    EXPECT_EQ(info->height, 200);
}

// The position is found wherever a camera or a tool writes it: a JPEG's EXIF block, and a PNG's
// eXIf chunk, which the decoder does not hand over. Preparing then always rewrites the picture.
TEST_F(PicturePreparingTest, TheLocationOfJpegAndPngPictures)
{
    for (const char* format : {"JPEG", "PNG"}) {
        const std::string path = Path(std::string("tagged.") + format);
        MakePicture(path, format);
        // MakePicture writes no tags, so the first Inspect must find no location.
        auto facts = library_.Inspect(path);
        ASSERT_TRUE(facts) << library_.LastErrorText();
        EXPECT_FALSE(facts->hasLocation) << format;
        ASSERT_TRUE(TagAsCamera(path, 1, true)) << format;
        facts = library_.Inspect(path);
        ASSERT_TRUE(facts) << library_.LastErrorText();
        EXPECT_TRUE(facts->hasLocation) << format;

        // With KeepFormat a PNG can keep its own bytes, as photo.png does in
        // TheModesChooseTheFormat. Here the location must still force a rewrite that carries no
        // GPS tags.
        const auto prepared = library_.Prepare(path, {PreparingMode::KeepFormat});
        ASSERT_TRUE(prepared) << library_.LastErrorText();
        EXPECT_FALSE(prepared->keptOriginal) << format;
        EXPECT_TRUE(prepared->locationRemoved) << format;
        ASSERT_TRUE(WriteFileAtomically(Path("prepared.out"), prepared->bytes).ok());
        EXPECT_EQ(TagsOf(Path("prepared.out")).find("GPS"), std::string::npos) << format;
    }
    // A missing file gives an empty result.
    EXPECT_FALSE(library_.Inspect(Path("missing.jpg")));
}
