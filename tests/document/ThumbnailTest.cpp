// The page thumbnail: rendered as the preview paints it, stretched to the Choose screen's size,
// given as BMP bytes.
#include "document/Thumbnail.h"

#include "core/Paths.h"
#include "core/Files.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantor {
namespace {

QImage FromBmp(const std::string& bytes)
{
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP");
    return image;
}

bool IsDark(QRgb pixel) { return qGray(pixel) < 96; }

TEST(ThumbnailTest, BackgroundColourFillsTheBitmapOfTheThumbnailSize)
{
    QTemporaryDir site;
    const std::string folder = site.path().toStdString();
    const auto bmp = MakePagePicture("<HTML><BODY BGCOLOR=\"#FF0000\"></BODY></HTML>", folder);
    ASSERT_TRUE(bmp.has_value());
    EXPECT_EQ(bmp->substr(0, 2), "BM");
    const QImage image = FromBmp(*bmp);
    ASSERT_EQ(image.size(), QSize(kThumbnailWidth, kThumbnailHeight));
    for (const QPoint at : {QPoint(0, 0), QPoint(98, 114), QPoint(195, 228)})
        EXPECT_EQ(QColor(image.pixel(at)), QColor(255, 0, 0)) << at.x() << "," << at.y();
    // The page went through the site folder's preview file, so that its pictures resolve there.
    EXPECT_TRUE(FileExists(JoinPath(folder, "~tmpprvw.html")));
}

TEST(ThumbnailTest, CentredHeadingIsCentredAndDivsShowAsThePreviewShowsThem)
{
    QTemporaryDir site;
    // A centred heading, and a DIV-aligned link below it (shown as a centred paragraph).
    const QImage image = RenderPageThumbnail("<HTML><BODY>\r\n<H1 ALIGN=Center>Welcome</H1>\r\n"
                                             "<DIV ALIGN=Center>\r\n<B>Hi</B>\r\n</DIV>\r\n</BODY></HTML>\r\n",
                                             site.path().toStdString());
    ASSERT_FALSE(image.isNull());
    int left = image.width(), right = -1, top = image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsDark(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
    ASSERT_GE(right, 0) << "no text painted";
    const double middle = (left + right) / 2.0;
    EXPECT_NEAR(middle, image.width() / 2.0, 4.0);
    EXPECT_LT(top, image.height() / 4);
}

TEST(ThumbnailTest, UnwritableSiteFolderGivesNoPicture)
{
    QTemporaryDir site;
    const std::string blocker = JoinPath(site.path().toStdString(), "file");
    ASSERT_TRUE(WriteFileAtomically(blocker, "x"));
    EXPECT_FALSE(MakePagePicture("<HTML><BODY></BODY></HTML>", blocker).has_value());
}

} // namespace
} // namespace vantor
