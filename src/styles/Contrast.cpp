#include "styles/Contrast.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantor {

namespace {

double channel(unsigned value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

unsigned red(TColor c) { return c & 0xFF; }
unsigned green(TColor c) { return (c >> 8) & 0xFF; }
unsigned blue(TColor c) { return (c >> 16) & 0xFF; }

TColor fromQColor(const QColor& c)
{
    return TColor(c.blue()) << 16 | TColor(c.green()) << 8 | TColor(c.red());
}

} // namespace

double RelativeLuminance(TColor colour)
{
    return 0.2126 * channel(red(colour)) + 0.7152 * channel(green(colour)) + 0.0722 * channel(blue(colour));
}

double ContrastRatio(TColor first, TColor second)
{
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TColor NearestPassingColour(TColor colour, TColor background, double minimum)
{
    colour &= 0x00FFFFFF;
    if (ContrastRatio(colour, background) >= minimum) return colour;
    const QColor original(int(red(colour)), int(green(colour)), int(blue(colour)));
    const double hue = std::max(0.0, double(original.hslHueF())); // -1 for greys
    const double saturation = original.hslSaturationF();
    const double lightness = original.lightnessF();
    // Walk away from the original lightness in both directions at once, in steps finer than one
    // level of a channel, and take the first colour that passes once it is rounded to bytes.
    constexpr int kSteps = 2000;
    for (int step = 1; step <= kSteps; ++step) {
        const double delta = double(step) / kSteps;
        for (double l : {lightness - delta, lightness + delta}) {
            if (l < 0.0 || l > 1.0) continue;
            const TColor candidate = fromQColor(QColor::fromHslF(float(hue), float(saturation), float(l)));
            if (ContrastRatio(candidate, background) >= minimum) return candidate;
        }
    }
    const TColor black = 0x000000, white = 0xFFFFFF;
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

std::string ContrastText(double ratio)
{
    double shown = std::round(ratio * 100.0) / 100.0;
    // A ratio that fails never reads as one that passes.
    if (ratio < kMinimumContrast && shown >= kMinimumContrast) shown = kMinimumContrast - 0.01;
    char text[32];
    if (shown == std::floor(shown)) std::snprintf(text, sizeof text, "%.0f:1", shown);
    else std::snprintf(text, sizeof text, "%.2f:1", shown);
    return text;
}

} // namespace vantor
