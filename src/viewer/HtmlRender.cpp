/*
 * Renders an HTML file into a QImage off screen. The file is read and parsed, laid out at the
 * given width with its own image cache and Qt text measurer, and painted through PaintPage using
 * that same cache, so the pixels match the widget's. Problems come back in RenderResult: an
 * unreadable file stops at once, a parse error travels along with the image, and a canvas too
 * large or not allocatable stops before painting.
 */
#include "viewer/HtmlRender.h"

#include "viewer/HtmlPaths.h"
#include "viewer/HtmlsubsPaint.h"
#include "viewer/LayoutEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace vantor {
namespace {
// 2^28 pixels, which at four bytes per RGB32 pixel is 1 GiB.
constexpr qint64 kMaxPixels = qint64(1) << 28;
}

LayoutSettings RenderOptions::ViewScreenSettings()
{
    LayoutSettings s;
    s.defFontName = QStringLiteral("Arial");
    s.defPreFontName = QStringLiteral("Courier New");
    s.defFontSize = 12;
    s.defBackground = 0xFFFFFF;
    s.defFontColor = 0x000000;
    s.defHotSpotColor = 0x0000FF;
    s.viewImages = true;
    return s;
}

RenderResult RenderHtmlFile(const QString& fileName, int width, int height, const RenderOptions& options)
{
    RenderResult result;
    // Everything from "#" on is dropped, so "page.htm#top" reads "page.htm"; the anchor plays no
    // part.
    QString file = fileName.section(u'#', 0, 0);
    QFile in(file);
    if (file.isEmpty() || !QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly)) {
        result.error = kCantLocateFile + file;
        return result;
    }
    HtmlDocument doc = ParseHtmlBytes(in.readAll());
    // A parse error is kept, but rendering goes on with what was parsed.
    result.error = doc.error;

    HtmlImageCache images(options.decoder);
    images.SetMemoryBudget(options.imageMemoryBudget);
    QtTextMeasurer measurer;
    LayoutRequest request;
    request.document = &doc;
    request.width = std::max(1, width);
    request.settings = options.settings;
    request.measurer = &measurer;
    request.images = &images;
    request.baseFolder = QFileInfo(file).absolutePath();
    LaidOutPage page = LayoutDocument(request);

    const int w = std::max(1, width);
    // A height below 1 takes the laid-out page height, at least one pixel.
    const int h = height > 0 ? height : std::max(1, page.height);
    // Multiplied in 64 bits so a huge width times height cannot overflow int before the test.
    if (qint64(w) * h > kMaxPixels) {
        result.error = QStringLiteral("Out of Resources");
        return result;
    }
    QImage image(w, h, QImage::Format_RGB32);
    // Allocation can still fail below the limit; Qt then gives a null image.
    if (image.isNull()) {
        result.error = QStringLiteral("Out of Resources");
        return result;
    }
    QPainter painter(&image);
    PaintPage(painter, page, QRect(0, 0, w, h), [&](const QString& path) { return images.Find(path); });
    painter.end();
    result.image = std::move(image);
    return result;
}

} // namespace vantor
