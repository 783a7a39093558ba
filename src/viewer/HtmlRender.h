#pragma once
// Renders an HTML file off screen, exactly as the viewer control paints it: the page thumbnail
// and the command line use it.

#include "viewer/HtmlImageCache.h"
#include "viewer/LayoutTypes.h"

#include <QImage>
#include <QString>

namespace vantor {

struct RenderOptions {
    LayoutSettings settings = ViewScreenSettings();
    ImageDecoder decoder = DecodeWithQt;
    qint64 imageMemoryBudget = HtmlImageCache::kDefaultMemoryBudget;

    // The View screen's viewer: white background, "Arial" 12 points, black text, blue links.
    static LayoutSettings ViewScreenSettings();
};

struct RenderResult {
    QImage image;      // null when the file cannot be read or the picture cannot be made
    QString error;     // "Can't locate file: " + name, the reader's error, or "Out of Resources"
};

// Lays the page out for `width` and paints it from the top; `height` below 1 paints the whole
// page.
RenderResult RenderHtmlFile(const QString& fileName, int width, int height = 0,
                            const RenderOptions& options = {});

} // namespace vantor
