/*
 * Tells picture kinds by extension or by leading bytes, and wraps GraphicsMagick for decoding,
 * measuring and JPEG encoding. Read and FileInfo share Decode, which either decodes the pixels or
 * only pings the header. Decode loads the file through LoadPictureSource, hands its bytes to the
 * decoder as a blob and copies the pixels into a QImage. Each public call clears lastErrorText_
 * first and sets it through Fail on failure, so LastErrorText speaks only of the latest call.
 */
#include "images/ImageLibrary.h"

#include "images/PictureSource.h"
#include "core/Strings.h"
#include "core/Paths.h"
#include "core/Files.h"

#include <Magick++.h>

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <variant>

namespace vantor {

namespace {

// The length is tested first, so substr is never asked for bytes past the end; `at` lets a
// signature sit at an offset.
bool StartsWith(std::string_view bytes, std::string_view prefix, std::size_t at = 0)
{
    return bytes.size() >= at + prefix.size() && bytes.substr(at, prefix.size()) == prefix;
}

// A palette picture gets the smallest bit count whose range covers the palette, capped at 16: 200
// colours give 8, since 128 < 200 <= 256. Otherwise it is the depth once for grey or three times
// for colour, plus one more depth for alpha, so 8-bit RGBA gives 32.
int BitsPerPixel(const Magick::Image& image)
{
    const int depth = static_cast<int>(image.depth());
    if (image.classType() == Magick::PseudoClass) {
        const unsigned colours = image.colorMapSize();
        int bits = 1;
        while (bits < 16 && (1u << bits) < colours) ++bits;
        return bits;
    }
    // What the decoder knew of the file; asking for the type instead would scan every pixel.
    const int alpha = image.matte() ? depth : 0;
    const bool grey = image.colorSpace() == Magick::GRAYColorspace || image.constImage()->is_grayscale;
    return (grey ? depth : 3 * depth) + alpha;
}

} // namespace

ImageKind ImageKindOfFile(std::string_view fileName)
{
    // The extension comes from the bare file name, so a dot in a folder name is ignored, and from
    // its last dot: "map.tar.PNG" gives png. A name without a dot, or ending in one, is Unknown.
    const std::string name = ExtractFileName(ToNativeSeparators(fileName));
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return ImageKind::Unknown;
    const std::string ext = LowerCase(name.substr(dot + 1));
    if (ext == "bmp") return ImageKind::Bmp;
    if (ext == "gif") return ImageKind::Gif;
    if (ext == "png") return ImageKind::Png;
    if (ext == "jpg" || ext == "jpeg") return ImageKind::Jpeg;
    if (ext == "pcx") return ImageKind::Pcx;
    if (ext == "tga") return ImageKind::Tga;
    if (ext == "eps" || ext == "ps") return ImageKind::Eps;
    if (ext == "pcd") return ImageKind::Pcd;
    if (ext == "tif" || ext == "tiff") return ImageKind::Tiff;
    return ImageKind::Unknown;
}

ImageKind ImageKindOfContent(std::string_view bytes)
{
    // Signatures are tried in this order. The PCD test needs at least 2052 bytes, and PCX needs a
    // buffer of 128 bytes whose first three bytes fall in the tested ranges.
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return ImageKind::Png;
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) return ImageKind::Gif;
    if (StartsWith(bytes, "\xff\xd8\xff")) return ImageKind::Jpeg;
    if (StartsWith(bytes, "BM")) return ImageKind::Bmp;
    if (StartsWith(bytes, std::string_view("II*\0", 4)) || StartsWith(bytes, std::string_view("MM\0*", 4)))
        return ImageKind::Tiff;
    if (StartsWith(bytes, "%!") || StartsWith(bytes, "\xc5\xd0\xd3\xc6")) return ImageKind::Eps;
    if (StartsWith(bytes, "PCD_", 2048)) return ImageKind::Pcd;
    if (bytes.size() >= 128 && bytes[0] == '\x0a' && static_cast<unsigned char>(bytes[1]) <= 5 &&
        static_cast<unsigned char>(bytes[2]) <= 1)
        return ImageKind::Pcx;
    return ImageKind::Unknown;
}

ImageLibrary::ImageLibrary()
{
    InitialiseMagickOnce();
}

// Returns false so that bool methods can end with `return Fail(...)`.
bool ImageLibrary::Fail(std::string text)
{
    lastErrorText_ = std::move(text);
    return false;
}

std::optional<DecodedImage> ImageLibrary::Read(const std::string& fileName)
{
    return Decode(fileName, true);
}

std::optional<ImageInfo> ImageLibrary::FileInfo(const std::string& fileName)
{
    auto decoded = Decode(fileName, false);
    if (!decoded) return std::nullopt;
    return decoded->info;
}

std::optional<DecodedImage> ImageLibrary::Decode(const std::string& fileName, bool pixels)
{
    lastErrorText_.clear();
    const std::string shownName = ExtractFileName(fileName);
    // Every failure text gets the file's bare name appended: "text (photo.png)".
    auto failWith = [&](const std::string& text) {
        Fail(text + " (" + shownName + ")");
        return std::nullopt;
    };

    auto loaded = LoadPictureSource(fileName);
    if (auto* text = std::get_if<std::string>(&loaded)) return failWith(*text);
    PictureSource& source = std::get<PictureSource>(loaded);

    DecodedImage result;
    try {
        Magick::Image image;
        SetUpReader(image, source);
        Magick::Blob blob(source.bytes.data(), source.bytes.size());
        // Frees the source's buffer before decoding; the blob holds the data from here on.
        source.bytes = std::string();
        // Ping reads only the header and leaves the pixels undecoded.
        if (pixels)
            image.read(blob);
        else
            image.ping(blob);
        if (image.columns() == 0 || image.rows() == 0) return failWith(kTextUnreadable);

        // A camera's picture turned by its orientation tag is measured and shown upright, as
        // browsers show it.
        const int orientation = PictureOrientation(image);
        // Orientations from LeftTop on swap width and height. Only a full read turns the pixels,
        // while a ping swaps the measured size instead, so a 4000 x 3000 picture tagged that way
        // reports 3000 x 4000 either way.
        const bool turned = orientation >= Magick::LeftTopOrientation;
        if (pixels && orientation > Magick::TopLeftOrientation) {
            image.orientation(static_cast<Magick::OrientationType>(orientation));
            image.autoOrient();
        }

        // An EPS file is named EPS whatever name the decoder gives its format.
        result.info.formatName = source.decoder == ImageKind::Eps ? "EPS" : image.magick();
        result.info.width = static_cast<int>(image.columns());
        result.info.height = static_cast<int>(image.rows());
        if (!pixels) {
            if (turned) std::swap(result.info.width, result.info.height);
            // Ping reads no pixels, so the depth comes from the header alone.
            const int depth = static_cast<int>(image.depth());
            result.info.bitsPerPixel = image.classType() == Magick::PseudoClass
                                           ? BitsPerPixel(image)
                                           : 3 * depth + (image.matte() ? depth : 0);
            return result;
        }
        result.info.bitsPerPixel = BitsPerPixel(image);

        const bool alpha = image.matte();
        // Both formats hold four bytes per pixel in R, G, B, A order, matching the "RGBA" export
        // below. With four-byte pixels QImage rows carry no padding, so the export can fill bits()
        // as one block.
        QImage picture(result.info.width, result.info.height,
                       alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
        // A null image here means its buffer could not be allocated.
        if (picture.isNull()) return failWith(kTextNoMemory);
        image.write(0, 0, image.columns(), image.rows(), "RGBA", Magick::CharPixel, picture.bits());
        result.picture = std::move(picture);
    } catch (const Magick::Warning& warning) {
        return failWith(CleanMagickText(warning.what()));
    } catch (const Magick::Exception& error) {
        return failWith(CleanMagickText(error.what()));
    } catch (const std::bad_alloc&) {
        return failWith(kTextNoMemory);
    } catch (const std::exception& error) {
        return failWith(error.what());
    }
    return result;
}

std::optional<std::string> ImageLibrary::EncodeJpeg(const QImage& picture, int quality)
{
    lastErrorText_.clear();
    if (picture.isNull()) {
        Fail(kTextNoPicture);
        return std::nullopt;
    }

    // JPEG has no transparency: lay the picture on white.
    QImage canvas(picture.size(), QImage::Format_RGBX8888);
    if (canvas.isNull()) {
        Fail(kTextNoMemory);
        return std::nullopt;
    }
    // The canvas starts white and the painter blends the picture over it, so partly transparent
    // pixels mix with white. The inner scope ends the painter before the canvas is read.
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, picture);
    }

    try {
        Magick::Image image(static_cast<unsigned>(canvas.width()), static_cast<unsigned>(canvas.height()),
                            "RGBA", Magick::CharPixel, canvas.constBits());
        image.matte(false);
        image.depth(8);
        image.magick("JPEG");
        // Quality is clamped: 0 becomes 1, and 150 becomes 100.
        image.quality(static_cast<unsigned>(std::clamp(quality, 1, 100)));
        Magick::Blob blob;
        image.write(&blob);
        if (blob.length() == 0) {
            Fail(kTextNotWritten);
            return std::nullopt;
        }
        return std::string(static_cast<const char*>(blob.data()), blob.length());
    } catch (const Magick::Exception& error) {
        Fail(CleanMagickText(error.what()));
    } catch (const std::bad_alloc&) {
        Fail(kTextNoMemory);
    } catch (const std::exception& error) {
        Fail(error.what());
    }
    return std::nullopt;
}

bool ImageLibrary::WriteJpeg(const std::string& fileName, const QImage& picture, int quality)
{
    const std::string shownName = " (" + ExtractFileName(fileName) + ")";
    auto bytes = EncodeJpeg(picture, quality);
    // EncodeJpeg has already set the reason; the file's name is added to it.
    if (!bytes) return Fail(lastErrorText_ + shownName);
    if (!WriteFileAtomically(fileName, *bytes)) return Fail(kTextNotWritten + shownName);
    return true;
}

QImage DecodeWebImage(const QString& fileName)
{
    const std::string name = fileName.toStdString();
    switch (ImageKindOfFile(name)) {
    case ImageKind::Bmp:
    case ImageKind::Gif:
    case ImageKind::Png:
    case ImageKind::Jpeg:
        break;
    default:
        return {};
    }
    // A fresh library per call, so calls share no error text.
    ImageLibrary library;
    auto decoded = library.Read(name);
    return decoded ? decoded->picture : QImage();
}

std::function<QImage(const QString&)> WebImageDecoder()
{
    return &DecodeWebImage;
}

} // namespace vantor
