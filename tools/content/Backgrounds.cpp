// Background tiles of the shipped styles, painted from seeded noise so that they come out the
// same on every run. Each tile repeats seamlessly: shapes that cross an edge are painted again
// on the opposite side.
#include "Content.h"

#include "core/Paths.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace content {

using vantor::TColor;
using vantor::TStyleChunk;

namespace {

// Packs the channels with red in the low byte and blue in the high byte: rgb(0, 0, 200) gives 200
// << 16, which is 0xC80000, and rgb(255, 0, 0) gives 0xFF.
constexpr TColor rgb(int r, int g, int b) { return TColor(b) << 16 | TColor(g) << 8 | TColor(r); }

// Paints `shape` at (x, y) and at the copies that wrap across the tile's edges.
void wrapped(const QSize& size, double x, double y, const std::function<void(double, double)>& shape)
{
    // Draws nine copies, offset by -1, 0 and +1 tile in each direction. A shape at x 180 in a
    // 192-wide tile is also drawn at x -12, so the part that sticks out past the right edge shows
    // on the left. The painter clips copies that fall wholly outside the tile.
    for (int dx : {-1, 0, 1})
        for (int dy : {-1, 0, 1}) shape(x + dx * size.width(), y + dy * size.height());
}

// Adds one random offset in [-amount, amount] to all three channels of a pixel, which shifts its
// brightness and keeps its hue. Clamping keeps each channel in 0..255, so with amount 6 and n = -6
// a pixel of (243, 231, 200) becomes (237, 225, 194). It takes one draw per pixel from the shared
// generator, so a tile's size changes every tile painted after it.
void addNoise(QImage& img, std::mt19937& rng, int amount)
{
    std::uniform_int_distribution<int> d(-amount, amount);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QColor c = img.pixelColor(x, y);
            int n = d(rng);
            img.setPixelColor(x, y, QColor(std::clamp(c.red() + n, 0, 255), std::clamp(c.green() + n, 0, 255),
                                           std::clamp(c.blue() + n, 0, 255)));
        }
}

QImage clouds(std::mt19937& rng)
{
    QImage img(192, 192, QImage::Format_RGB32);
    img.fill(QColor(150, 196, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    std::uniform_real_distribution<double> pos(0, 192), radius(14, 34);
    for (int i = 0; i < 26; ++i) {
        // Each cloud takes its three draws in this fixed order, because each initializer in the
        // declaration is sequenced before the next.
        double x = pos(rng), y = pos(rng), r = radius(rng);
        wrapped(img.size(), x, y, [&](double cx, double cy) {
            QRadialGradient g(cx, cy, r);
            g.setColorAt(0, QColor(255, 255, 255, 170));
            g.setColorAt(1, QColor(255, 255, 255, 0));
            p.setBrush(g);
            // The ellipse is 1.6 times as wide as the gradient's radius, so its left and right
            // ends take the gradient's transparent end colour and the cloud fades out sideways.
            p.drawEllipse(QPointF(cx, cy), r * 1.6, r);
        });
    }
    return img;
}

QImage parchment(std::mt19937& rng)
{
    QImage img(160, 160, QImage::Format_RGB32);
    img.fill(QColor(243, 231, 200));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    std::uniform_real_distribution<double> pos(0, 160), len(10, 40);
    for (int i = 0; i < 60; ++i) {
        double x = pos(rng), y = pos(rng), l = len(rng);
        wrapped(img.size(), x, y, [&](double cx, double cy) {
            p.setPen(QPen(QColor(214, 196, 156, 90), 1));
            // Streaks run right and slightly down (0.15 of their length, which is up to 40
            // pixels), and the wrapped copies carry any part past the right or bottom edge to the
            // opposite side.
            p.drawLine(QPointF(cx, cy), QPointF(cx + l, cy + l * 0.15));
        });
    }
    // The painter is ended first so that every streak is in the image before addNoise reads and
    // rewrites its pixels.
    p.end();
    addNoise(img, rng, 6);
    return img;
}

QImage stars(std::mt19937& rng)
{
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(QColor(10, 16, 48));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    std::uniform_real_distribution<double> pos(0, 200), size(0.6, 1.8);
    std::uniform_int_distribution<int> tint(0, 3);
    for (int i = 0; i < 70; ++i) {
        double x = pos(rng), y = pos(rng), s = size(rng);
        // tint takes 0 to 3, so about one star in four is warm yellow and the rest are bluish
        // white.
        QColor c = tint(rng) == 0 ? QColor(255, 240, 170) : QColor(235, 240, 255);
        wrapped(img.size(), x, y, [&](double cx, double cy) {
            p.setBrush(c);
            p.drawEllipse(QPointF(cx, cy), s, s);
        });
    }
    return img;
}

// The classic page with a coloured band down its left side: one wide, short tile.
QImage leftBand()
{
    // Every row of the tile is alike, so 16 rows are enough; the long white run after the band is
    // what keeps the band from showing again across a page.
    QImage img(1600, 16, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    QPainter p(&img);
    // The gradient runs over the first 110 pixels from deep to lighter blue, a dark 4-pixel rule
    // fills 110 to 114, and the rest stays white.
    QLinearGradient g(0, 0, 110, 0);
    g.setColorAt(0, QColor(40, 110, 170));
    g.setColorAt(1, QColor(110, 170, 215));
    p.fillRect(0, 0, 110, 16, g);
    p.fillRect(110, 0, 4, 16, QColor(20, 70, 120));
    return img;
}

QImage leaves(std::mt19937& rng)
{
    QImage img(180, 180, QImage::Format_RGB32);
    img.fill(QColor(232, 244, 222));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    std::uniform_real_distribution<double> pos(0, 180), angle(0, 360), size(8, 16);
    for (int i = 0; i < 22; ++i) {
        double x = pos(rng), y = pos(rng), a = angle(rng), s = size(rng);
        wrapped(img.size(), x, y, [&](double cx, double cy) {
            // save and restore bracket the translate and rotate so each leaf starts from an
            // untransformed painter; without them the transforms would pile up over the nine
            // copies and all 22 leaves.
            p.save();
            p.translate(cx, cy);
            p.rotate(a);
            p.setPen(QPen(QColor(160, 200, 140), 1));
            p.setBrush(QColor(196, 226, 180));
            // Each leaf is an ellipse with half-length s and half-width 0.45 s, crossed by a
            // midrib that runs its full length.
            p.drawEllipse(QPointF(0, 0), s, s * 0.45);
            p.drawLine(QPointF(-s, 0), QPointF(s, 0));
            p.restore();
        });
    }
    return img;
}

QImage denim(std::mt19937& rng)
{
    QImage img(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Marks the x + y values 0-1, 8-9, 16-17 and so on, which gives two-pixel diagonal
            // stripes every eight pixels. Because 64 is a multiple of 8, the stripes meet up
            // across the tile's edges.
            bool twill = ((x + y) / 2) % 4 == 0;
            img.setPixelColor(x, y, twill ? QColor(70, 98, 150) : QColor(52, 78, 128));
        }
    addNoise(img, rng, 10);
    return img;
}

bool save(const QImage& img, const std::string& folder, const char* name)
{
    // Writes JPEG at quality 85 and returns whether QImage::save succeeded.
    return img.save(QString::fromStdString(vantor::JoinPath(folder, name)), "JPG", 85);
}

TStyleChunk style(const char* name, const char* image, TColor back, TColor text, TColor link, TColor active,
                  TColor visited)
{
    // Fields not set here keep TStyleChunk's defaults.
    TStyleChunk s;
    s.Name = name;
    s.BackImage = image;
    s.BackColour = back;
    s.DocTextColour = text;
    s.StandardLinkColour = link;
    s.ActiveLinkColour = active;
    s.VisitedLinkColour = visited;
    return s;
}

} // namespace

vantor::StyleList MakeBackgrounds(const std::string& folder)
{
    // The fixed seed and the fixed order of the calls below make every tile the same on each run.
    // Because the tiles share the generator, a tile added or moved between them changes every tile
    // painted after it.
    std::mt19937 rng(1998);
    save(clouds(rng), folder, "clouds.jpg");
    save(parchment(rng), folder, "parchment.jpg");
    save(stars(rng), folder, "stars.jpg");
    // leftBand takes no draws from the generator, so its place in this order does not affect the
    // other tiles.
    save(leftBand(), folder, "border.jpg");
    save(leaves(rng), folder, "leaves.jpg");
    save(denim(rng), folder, "denim.jpg");

    // Every colour that text or a link takes reads on the style's background colour at 4.5:1 or
    // better (the page check's rule); the active and visited links too.
    return {
        style("Blue Sky", "backgrnd/clouds.jpg", rgb(150, 196, 240), rgb(0, 0, 80), rgb(0, 0, 200),
              rgb(162, 0, 0), rgb(102, 0, 153)),
        style("Old Parchment", "backgrnd/parchment.jpg", rgb(243, 231, 200), rgb(70, 40, 10),
              rgb(128, 0, 0), rgb(211, 0, 0), rgb(128, 64, 0)),
        style("Night Sky", "backgrnd/stars.jpg", rgb(0, 0, 0), rgb(255, 255, 255), rgb(255, 255, 0),
              rgb(255, 128, 0), rgb(0, 255, 255)),
        style("Blue Border", "backgrnd/border.jpg", rgb(255, 255, 255), rgb(0, 0, 0), rgb(0, 0, 255),
              rgb(238, 0, 0), rgb(128, 0, 128)),
        style("Spring Garden", "backgrnd/leaves.jpg", rgb(232, 244, 222), rgb(0, 64, 0), rgb(0, 100, 160),
              rgb(221, 0, 0), rgb(90, 60, 140)),
        style("Blue Jeans", "backgrnd/denim.jpg", rgb(52, 78, 128), rgb(255, 255, 255), rgb(255, 255, 128),
              rgb(255, 174, 93), rgb(200, 220, 255)),
        style("Classic White", "", rgb(255, 255, 255), rgb(0, 0, 0), rgb(0, 0, 255), rgb(238, 0, 0),
              rgb(209, 0, 209)),
        style("Sunny Day", "", rgb(255, 250, 205), rgb(64, 32, 0), rgb(0, 96, 160), rgb(231, 0, 0),
              rgb(160, 64, 0)),
    };
}

} // namespace content
