#pragma once
// Pictures made by the tests themselves.

#include "images/ImageLibrary.h"

#include <Magick++.h>

#include <string>

namespace vantor::test {

// A width x height picture, red on the left half and blue on the right, written by
// GraphicsMagick in `format` ("PNG", "BMP3", "JPEG", ...); with `alpha` half transparent.
inline void MakePicture(const std::string& path, const std::string& format, unsigned width = 40,
                        unsigned height = 30, bool alpha = false)
{
    ImageLibrary init; // initialises GraphicsMagick
    Magick::Image image(Magick::Geometry(width, height), Magick::Color("blue"));
    image.fillColor(Magick::Color("red"));
    image.draw(Magick::DrawableRectangle(0, 0, width / 2 - 1, height - 1));
    image.depth(8);
    if (alpha) {
        image.matte(true);
        image.opacity(static_cast<unsigned>(MaxRGB / 2));
    } else {
        image.type(Magick::TrueColorType);
    }
    image.magick(format);
    image.write(path);
}

inline std::string JpegQualityOf(const std::string& path)
{
    Magick::Image image;
    image.read(path);
    return image.attribute("JPEG-Quality");
}

} // namespace vantor::test
