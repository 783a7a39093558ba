/*
 * Tests the viewer's picture cache and how the HTML renderer draws pictures through it. The cache
 * keys a picture by the file itself rather than its spelling and decodes it once. It stays within
 * a memory budget by keeping pixels smaller or, when no room is left, keeping none, while still
 * giving the file's true size for layout. BeginPage lets a new page push out the last page's
 * pictures. The last test writes a sideways JPEG by hand to check that its EXIF orientation is
 * followed.
 */
#include "viewer/HtmlImageCache.h"
#include "viewer/HtmlRender.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTransform>

#include <filesystem>

using namespace vantor;
namespace fs = std::filesystem;

namespace {

class ImageCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The empty sub folder lets the graphics/sub/../big.png spelling resolve.
        ASSERT_TRUE(QDir(dir_.path()).mkpath("graphics/sub"));
        Picture("graphics/big.png", 400, 300, Qt::blue);
        Picture("graphics/small.png", 20, 10, Qt::red);
    }
    QString Path(const QString& name) const { return dir_.path() + "/" + name; }
    void Picture(const QString& name, int w, int h, Qt::GlobalColor colour) const
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        // An ASSERT in a void helper returns from the helper only, so SetUp carries on after a
        // failed save.
        ASSERT_TRUE(image.save(Path(name), "PNG"));
    }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(ImageCacheTest, OnePictureForEverySpellingOfOneFile)
{
    // The relative link target resolves inside graphics. With the hard link, these make seven
    // spellings of one file.
    fs::create_symlink("big.png", Path("graphics/link.png").toStdString());
    fs::create_hard_link(Path("graphics/big.png").toStdString(), Path("graphics/hard.png").toStdString());
    const QString spellings[] = {"graphics/big.png",  "graphics/./big.png",    "graphics//big.png",
                                 "graphics/sub/../big.png", "./graphics/big.png", "graphics/link.png",
                                 "graphics/hard.png"};
    HtmlImageCache cache;
    for (const QString& spelling : spellings) {
        EXPECT_EQ(cache.ImageSize(Path(spelling)), QSize(400, 300)) << spelling.toStdString();
        ASSERT_NE(cache.Find(Path(spelling)), nullptr) << spelling.toStdString();
    }
    // All seven spellings reach one entry: one decode, and the memory of one 400 by 300 RGB32
    // image.
    EXPECT_EQ(cache.decodeCount(), 1);
    EXPECT_EQ(cache.memoryUsed(), QImage(400, 300, QImage::Format_RGB32).sizeInBytes());

    // A file written anew is a new picture; a missing one has no size.
    Picture("graphics/big.png", 50, 40, Qt::green);
    EXPECT_EQ(cache.ImageSize(Path("graphics/big.png")), QSize(50, 40));
    EXPECT_FALSE(cache.ImageSize(Path("graphics/none.png")).isValid());
    EXPECT_EQ(cache.Find(Path("graphics/none.png")), nullptr);
}

TEST_F(ImageCacheTest, PicturesStayWithinTheBudgetAndKeepTheirSizes)
{
    // 400 * 300 * 4 bytes per pixel.
    const qint64 big = QImage(400, 300, QImage::Format_RGB32).sizeInBytes(); // 480,000 bytes
    HtmlImageCache cache;
    cache.SetMemoryBudget(big); // a quarter of it for one picture
    for (int i = 0; i < 8; ++i) Picture(QString("graphics/p%1.png").arg(i), 400, 300, Qt::blue);
    for (int i = 0; i < 8; ++i) {
        const QString path = Path(QString("graphics/p%1.png").arg(i));
        // The size stays 400 by 300 for every picture, even when its pixels are reduced or
        // dropped.
        EXPECT_EQ(cache.ImageSize(path), QSize(400, 300)) << i; // the page lays out as it would
        EXPECT_LE(cache.memoryUsed(), cache.memoryBudget()) << i;
        if (const QImage* pixels = cache.Find(path)) {
            // Kept pixels are narrower than the file yet still blue at their centre.
            EXPECT_LT(pixels->width(), 400) << i; // kept smaller, drawn stretched to its place
            EXPECT_EQ(pixels->pixelColor(pixels->width() / 2, pixels->height() / 2), QColor(Qt::blue)) << i;
        }
    }
    EXPECT_NE(cache.Find(Path("graphics/p0.png")), nullptr);
    // By the eighth picture the budget is used, so Find returns null while ImageSize still
    // answers.
    EXPECT_EQ(cache.Find(Path("graphics/p7.png")), nullptr); // no room left: only its frame
    EXPECT_EQ(cache.decodeCount(), 8);

    // The next page makes room by dropping the old page's pictures.
    cache.BeginPage();
    // After BeginPage, a small picture fits and is kept at its full 20 by 10.
    EXPECT_EQ(cache.ImageSize(Path("graphics/small.png")), QSize(20, 10));
    ASSERT_NE(cache.Find(Path("graphics/small.png")), nullptr);
    EXPECT_EQ(cache.Find(Path("graphics/small.png"))->size(), QSize(20, 10));
    EXPECT_LE(cache.memoryUsed(), cache.memoryBudget());
    cache.Clear();
    EXPECT_EQ(cache.memoryUsed(), 0);
}

TEST_F(ImageCacheTest, APictureWithoutRoomIsDrawnAsItsFrame)
{
    QFile page(Path("page.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<HTML><BODY BGCOLOR=\"#FFFFFF\"><IMG SRC=\"graphics/big.png\"></BODY></HTML>");
    page.close();
    RenderOptions options;
    RenderResult shown = RenderHtmlFile(Path("page.html"), 500, 400, options);
    ASSERT_TRUE(shown.error.isEmpty()) << shown.error.toStdString();
    // With the default budget the picture is drawn, so a point inside it is blue.
    EXPECT_EQ(shown.image.pixelColor(100, 100), QColor(Qt::blue));

    // A 1000-byte budget cannot hold 480,000 bytes of pixels.
    options.imageMemoryBudget = 1000;
    shown = RenderHtmlFile(Path("page.html"), 500, 400, options);
    ASSERT_TRUE(shown.error.isEmpty()) << shown.error.toStdString();
    EXPECT_EQ(shown.image.pixelColor(100, 100), QColor(Qt::white)); // inside: nothing drawn
    // The frame runs round the picture's own 400 x 300 place.
    int grey = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 500; ++x) grey += shown.image.pixelColor(x, y) == QColor(128, 128, 128);
    // A 1-pixel outline of 400 by 300 has 2*400 + 2*300 - 4 = 1396 pixels, since each corner is
    // shared by two sides.
    EXPECT_EQ(grey, 2 * 400 + 2 * 300 - 4);
}

namespace {

// A JPEG stored as a camera stores a picture held sideways: the pixels turned a quarter to the
// left, and an EXIF orientation tag of 6 saying to turn them a quarter to the right.
QByteArray SidewaysJpeg(const QImage& upright)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // The quarter turn stores 40 by 60 pixels for the 60 by 40 picture.
        upright.transformed(QTransform().rotate(-90)).save(&buffer, "JPEG", 95);
    }
    const QByteArray tiff("II*\0\x08\0\0\0" "\x01\0" "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0" "\0\0\0\0", 26);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xff\xe1", 2);
    // The segment length is big-endian and counts its own two bytes plus the Exif data, as JPEG
    // segments do.
    app1.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xff)).append(exif);
    // The APP1 segment goes right after the two-byte start-of-image marker, before the encoder's
    // own segments.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace

TEST(ViewerPictures, ASidewaysStoredJpegShowsUprightAsBrowsersShowIt)
{
    QTemporaryDir dir;
    QImage upright(60, 40, QImage::Format_RGB32);
    upright.fill(Qt::blue);
    // A red 20 by 15 block at the top left of a blue 60 by 40 picture shows which way is up.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) upright.setPixel(x, y, qRgb(255, 0, 0));
    QFile photo(dir.filePath("photo.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(SidewaysJpeg(upright));
    photo.close();
    QFile page(dir.filePath("~tmpprvw.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<HTML><BODY><IMG SRC=\"photo.jpg\"></BODY></HTML>");
    page.close();

    const RenderResult shown = RenderHtmlFile(page.fileName(), 200, 120);
    ASSERT_FALSE(shown.image.isNull()) << shown.error.toStdString();
    QRect red, blue;
    for (int y = 0; y < shown.image.height(); ++y)
        for (int x = 0; x < shown.image.width(); ++x) {
            const QRgb p = shown.image.pixel(x, y);
            // JPEG is lossy, so colours are matched with thresholds rather than exact values.
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) red |= QRect(x, y, 1, 1);
            if (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60) blue |= QRect(x, y, 1, 1);
        }
    // Upright means the coloured area is 60 by 40 with red at its top left, about 20 by 15
    // allowing for blur at the edges.
    EXPECT_EQ((red | blue).size(), QSize(60, 40));
    EXPECT_EQ(red.topLeft(), (red | blue).topLeft());
    EXPECT_NEAR(red.width(), 20, 2);
    EXPECT_NEAR(red.height(), 15, 2);
}
