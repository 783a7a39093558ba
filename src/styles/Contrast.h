#pragma once
// How well text of one colour reads on another: the contrast ratio of the two colours' relative
// luminances (sRGB, linear below 0.04045), from 1:1 to 21:1, and the nearest colour of the same
// hue that reaches a wanted ratio. Colours are as the page gets them: the low three bytes of a
// 0x00BBGGRR value.

#include "styles/StyleList.h"

namespace vantor {

// What text and links need on their background.
inline constexpr double kMinimumContrast = 4.5;

double RelativeLuminance(TColor colour);
double ContrastRatio(TColor first, TColor second);

// The colour of the same hue and saturation, lighter or darker, whose ratio against the
// background is at least `minimum`, changed as little as lightness allows. A colour that passes
// already is returned as it is. Black or white always reach 4.5:1, so for ratios up to that one
// is always found; past what either reaches, the better of the two is returned.
TColor NearestPassingColour(TColor colour, TColor background, double minimum = kMinimumContrast);

// The ratio as people read it, to two decimals ("4.48:1", "21:1"); a ratio below 4.5 never
// reads as 4.50.
std::string ContrastText(double ratio);

} // namespace vantor
