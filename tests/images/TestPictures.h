#pragma once
// Pictures made by the tests themselves, with GraphicsMagick and exiftool.

#include "images/ImageLibrary.h"

#include <Magick++.h>

#include <QProcess>
#include <QStringList>

#include <optional>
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

// A width x height stand-in for a photograph (smooth colour with grain), which compresses as
// photos do: far smaller as JPEG than as PNG.
inline void MakePhoto(const std::string& path, const std::string& format, unsigned width, unsigned height)
{
    ImageLibrary init;
    Magick::Image image;
    image.size(Magick::Geometry(width, height));
    image.read("gradient:skyblue-darkgreen");
    image.addNoise(Magick::GaussianNoise);
    image.type(Magick::TrueColorType);
    image.depth(8);
    image.magick(format);
    image.write(path);
}

inline std::string JpegQualityOf(const std::string& path)
{
    Magick::Image image;
    image.read(path);
    return image.attribute("JPEG-Quality");
}

// Runs exiftool; its standard output, or nothing when it failed.
inline std::optional<std::string> ExifTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start("exiftool", arguments);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput().toStdString();
}

// Every tag that exiftool finds, one "[Group] Tag : value" a line.
inline std::string TagsOf(const std::string& path)
{
    return ExifTool({"-a", "-G1", "-s", QString::fromStdString(path)}).value_or("exiftool failed");
}

// Writes the camera's orientation tag and, with `gps`, a location into the file.
inline bool TagAsCamera(const std::string& path, int orientation, bool gps)
{
    QStringList arguments{"-q", "-overwrite_original", "-n", QStringLiteral("-Orientation=%1").arg(orientation),
                          "-Make=Phone", "-Model=Camera"};
    if (gps)
        arguments << "-GPSLatitude=48.8584" << "-GPSLatitudeRef=N" << "-GPSLongitude=2.2945" << "-GPSLongitudeRef=E";
    arguments << QString::fromStdString(path);
    return ExifTool(arguments).has_value();
}

// An upright picture: blue, with a red corner at the top left (a fifth of each side).
inline Magick::Image CornerPicture(unsigned width, unsigned height)
{
    ImageLibrary init;
    Magick::Image image(Magick::Geometry(width, height), Magick::Color("blue"));
    image.fillColor(Magick::Color("red"));
    image.draw(Magick::DrawableRectangle(0, 0, width / 5, height / 5));
    image.type(Magick::TrueColorType);
    image.depth(8);
    return image;
}

// Writes `upright` as a camera stores it under `orientation` (1, 3, 6 or 8): turned so that a
// viewer that follows the tag shows it upright, with the tag and, with `gps`, a location.
inline bool WriteAsCamera(Magick::Image upright, const std::string& path, int orientation, bool gps,
                          unsigned quality = 95)
{
    const double clockwise = orientation == 3 ? 180 : orientation == 6 ? 270 : orientation == 8 ? 90 : 0;
    if (clockwise != 0) upright.rotate(clockwise);
    upright.magick("JPEG");
    upright.quality(quality);
    upright.write(path);
    return TagAsCamera(path, orientation, gps);
}

} // namespace vantor::test
