#pragma once
// Lays the element tree out for a width and produces the display list. The layout never draws
// and never asks Qt for fonts: text goes through the TextMeasurer, pictures through the
// ImageSizer, so the result depends only on its inputs and can be dumped as text.

#include "viewer/LayoutTypes.h"
#include "viewer/ReadhtmlTree.h"

namespace vantor {

struct LayoutRequest {
    const HtmlDocument* document = nullptr;
    int width = 0;                 // client width in pixels
    LayoutSettings settings;
    TextMeasurer* measurer = nullptr;
    ImageSizer* images = nullptr;  // may be null: every picture is then missing
    QString baseFolder;            // folder that relative paths are resolved against
};

LaidOutPage LayoutDocument(const LayoutRequest& request);

// The display list as text: one item a line, then the fonts, pictures, links and anchors.
// Picture paths are written relative to `baseFolder` when they lie below it.
QString DumpLayout(const LaidOutPage& page, const QString& baseFolder = {});

// Points at the screen resolution the layout assumes (96 pixels an inch).
inline int PointsToPixels(int points) { return (points * 4 + 1) / 3; }

} // namespace vantor
