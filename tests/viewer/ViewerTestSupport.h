#pragma once
// Shared by the viewer's tests: readable QString output in failures, fixed text metrics, and
// file helpers.

#include "viewer/LayoutTypes.h"

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace vantor::viewertest {

// Every character is half the pixel size wide (bold adds one pixel); ascent 4/5 of the size.
class FixedMetrics final : public TextMeasurer {
public:
    int Ascent(const FontSpec& f) override { return f.pixelSize * 4 / 5; }
    int Descent(const FontSpec& f) override { return f.pixelSize - f.pixelSize * 4 / 5; }
    int Width(const FontSpec& f, QStringView text) override
    {
        return int(text.size()) * (f.pixelSize / 2 + (f.bold ? 1 : 0));
    }
};

} // namespace vantor::viewertest
