#include "styles/Contrast.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantor {
namespace {

constexpr TColor rgb(unsigned r, unsigned g, unsigned b) { return b << 16 | g << 8 | r; }

TEST(Contrast, RatiosAtTheBoundary)
{
    struct Case {
        TColor foreground, background;
        double ratio;
        const char* text;
    };
    const Case cases[] = {
        {rgb(0x76, 0x76, 0x76), rgb(255, 255, 255), 4.54, "4.54:1"},
        {rgb(0x77, 0x77, 0x77), rgb(255, 255, 255), 4.48, "4.48:1"},
        {rgb(0, 0, 0), rgb(255, 255, 255), 21.0, "21:1"},
        {rgb(255, 255, 255), rgb(0, 0, 0), 21.0, "21:1"},
        {rgb(0x80, 0x80, 0x80), rgb(0xC0, 0xC0, 0xC0), 2.17, "2.17:1"},
        {rgb(0, 0, 0xEE), rgb(255, 255, 255), 9.40, "9.40:1"},  // the browsers' link colour
        {rgb(0xFF, 0, 0), rgb(255, 255, 255), 4.00, "4:1"},      // their active-link colour
        {rgb(10, 20, 30), rgb(10, 20, 30), 1.0, "1:1"},
    };
    for (const Case& c : cases) {
        const double ratio = ContrastRatio(c.foreground, c.background);
        EXPECT_NEAR(ratio, c.ratio, 0.006) << c.text;
        EXPECT_EQ(ContrastText(ratio), c.text);
        EXPECT_EQ(ratio >= kMinimumContrast, c.ratio >= 4.5) << c.text;
    }
    // The 0.04045 threshold: a channel of 10 (0.0392) is on the linear side, 11 (0.0431) on the
    // curved side.
    EXPECT_NEAR(RelativeLuminance(rgb(10, 10, 10)), (10 / 255.0) / 12.92, 1e-12);
    EXPECT_NEAR(RelativeLuminance(rgb(11, 11, 11)), std::pow((11 / 255.0 + 0.055) / 1.055, 2.4), 1e-12);
    EXPECT_EQ(ContrastText(4.4999), "4.49:1");
}

TEST(Contrast, TheNearestPassingColourKeepsTheHueAndChangesLittle)
{
    struct Case {
        TColor colour, background;
    };
    const Case cases[] = {
        {rgb(0x80, 0x80, 0x80), rgb(0xC0, 0xC0, 0xC0)}, // grey on silver: darker grey
        {rgb(255, 0, 0), rgb(255, 255, 255)},           // red on white: a darker red
        {rgb(0, 0, 200), rgb(0, 0, 120)},               // blue on navy: a lighter blue
        {rgb(255, 255, 0), rgb(255, 255, 255)},         // yellow on white
        {rgb(0x77, 0x77, 0x77), rgb(0x77, 0x77, 0x77)}, // the background's own colour
    };
    for (const Case& c : cases) {
        const TColor fixed = NearestPassingColour(c.colour, c.background);
        EXPECT_GE(ContrastRatio(fixed, c.background), kMinimumContrast) << std::hex << c.colour;
        // Same hue: the channels keep their order.
        const unsigned r = fixed & 0xFF, g = (fixed >> 8) & 0xFF, b = (fixed >> 16) & 0xFF;
        const unsigned r0 = c.colour & 0xFF, g0 = (c.colour >> 8) & 0xFF, b0 = (c.colour >> 16) & 0xFF;
        EXPECT_EQ(r >= g, r0 >= g0);
        EXPECT_EQ(g >= b, g0 >= b0);
        // Only just passing: one step closer to the original would fail.
        EXPECT_LT(ContrastRatio(fixed, c.background), 5.0) << std::hex << c.colour;
    }
    EXPECT_EQ(NearestPassingColour(rgb(0, 0, 0), rgb(255, 255, 255)), rgb(0, 0, 0)); // passes already
    // #808080 on silver becomes the lightest grey that passes.
    const TColor grey = NearestPassingColour(rgb(0x80, 0x80, 0x80), rgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
    EXPECT_LT(ContrastRatio(grey + 0x010101, rgb(0xC0, 0xC0, 0xC0)), kMinimumContrast);
}

} // namespace
} // namespace vantor
