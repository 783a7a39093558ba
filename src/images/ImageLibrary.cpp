#include "images/ImageLibrary.h"

#include "images/EpsRenderer.h"
#include "core/Strings.h"
#include "core/Paths.h"
#include "core/Files.h"

#include <Magick++.h>

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace vantor {

namespace {

namespace fs = std::filesystem;

// Pictures larger than this are refused before any pixel is allocated, so a damaged or hostile
// header cannot make the program claim gigabytes.
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;
constexpr std::uintmax_t kMaxFileBytes = 512ULL * 1024 * 1024;

// Ghostscript may take this long to draw one EPS picture.
constexpr std::chrono::seconds kEpsTimeLimit{20};

// A PCD file holds several resolutions; the base one (768 x 512) is frame 3.
constexpr unsigned kPcdBaseFrame = 3;

// The library's own message texts.
constexpr const char* kTextNoFile = "The picture file could not be found";
constexpr const char* kTextUnreadable = "The picture file could not be read";
constexpr const char* kTextTooLarge = "The picture file is too large";
constexpr const char* kTextUnknownType = "This type of picture file is not supported";
constexpr const char* kTextWrongContent = "The file is not a picture of the type its name shows";
constexpr const char* kTextNoPicture = "There is no picture to save";
constexpr const char* kTextNoMemory = "There is not enough memory for this picture";
constexpr const char* kTextNotWritten = "The JPEG file could not be written";

void InitialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        MagickLib::ExceptionInfo exception;
        MagickLib::GetExceptionInfo(&exception);
        // The program's own signal handling stays as it is.
        MagickLib::InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        MagickLib::DestroyExceptionInfo(&exception);
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, kMaxPixels);
    });
}

const char* DecoderName(ImageKind kind)
{
    switch (kind) {
    case ImageKind::Bmp: return "BMP";
    case ImageKind::Gif: return "GIF";
    case ImageKind::Png: return "PNG";
    case ImageKind::Jpeg: return "JPEG";
    case ImageKind::Pcx: return "PCX";
    case ImageKind::Tga: return "TGA";
    case ImageKind::Eps: return "EPS";
    case ImageKind::Pcd: return "PCD";
    case ImageKind::Tiff: return "TIFF";
    case ImageKind::Unknown: break;
    }
    return "";
}

bool StartsWith(std::string_view bytes, std::string_view prefix, std::size_t at = 0)
{
    return bytes.size() >= at + prefix.size() && bytes.substr(at, prefix.size()) == prefix;
}

// TGA has no signature; its header must at least hold a colour map type of 0 or 1 and one of
// the image types that TGA defines.
bool LooksLikeTga(std::string_view bytes)
{
    if (bytes.size() < 18) return false;
    const auto mapType = static_cast<unsigned char>(bytes[1]);
    const auto imageType = static_cast<unsigned char>(bytes[2]);
    static constexpr std::array<unsigned char, 8> types{1, 2, 3, 9, 10, 11, 32, 33};
    return mapType <= 1 && std::find(types.begin(), types.end(), imageType) != types.end();
}

// The decoder to hand the file to. The extension chooses; a file whose content shows another
// raster format is read as what it is. PostScript runs only for an EPS name, and a file whose
// content shows no known format is read only as TGA (which has no signature).
ImageKind DecoderFor(ImageKind byName, std::string_view bytes)
{
    const ImageKind byContent = ImageKindOfContent(bytes);
    if (byName == ImageKind::Unknown) return ImageKind::Unknown;
    if (byContent == byName) return byName;
    if (byContent == ImageKind::Eps) return ImageKind::Unknown;
    if (byContent != ImageKind::Unknown) return byContent;
    if (byName == ImageKind::Tga && LooksLikeTga(bytes)) return ImageKind::Tga;
    return ImageKind::Unknown;
}

// A file without an extension: any raster format that its content shows, never PostScript.
ImageKind DecoderForContent(std::string_view bytes)
{
    const ImageKind byContent = ImageKindOfContent(bytes);
    return byContent == ImageKind::Eps ? ImageKind::Unknown : byContent;
}

// GraphicsMagick's texts read "Magick: Reason (name) reported by coders/x.c:12 (Fn)"; the user
// needs only the reason.
std::string CleanMagickText(std::string text)
{
    if (auto at = text.find(" reported by "); at != std::string::npos) text.erase(at);
    if (text.rfind("Magick: ", 0) == 0) text.erase(0, 8);
    if (auto at = text.find(" ()"); at != std::string::npos) text.erase(at, 3);
    return Trim(text);
}

bool TurnedOnItsSide(Magick::OrientationType orientation)
{
    return orientation == Magick::LeftTopOrientation || orientation == Magick::RightTopOrientation ||
           orientation == Magick::RightBottomOrientation || orientation == Magick::LeftBottomOrientation;
}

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
    InitialiseOnce();
}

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
    auto failWith = [&](const std::string& text) {
        Fail(text + " (" + shownName + ")");
        return std::nullopt;
    };

    // A name without an extension names no reader; such a file is read by what its content is.
    const bool noExtension = ExtractFileName(ToNativeSeparators(fileName)).find('.') == std::string::npos;
    const ImageKind byName = ImageKindOfFile(fileName);
    if (byName == ImageKind::Unknown && !noExtension) return failWith(kTextUnknownType);

    std::error_code ec;
    if (!fs::is_regular_file(fileName, ec)) return failWith(kTextNoFile);
    const auto size = fs::file_size(fileName, ec);
    if (ec) return failWith(kTextUnreadable);
    if (size > kMaxFileBytes) return failWith(kTextTooLarge);
    auto bytes = ReadWholeFile(fileName);
    if (!bytes) return failWith(kTextUnreadable);

    const ImageKind decoder = noExtension ? DecoderForContent(*bytes) : DecoderFor(byName, *bytes);
    if (decoder == ImageKind::Unknown) return failWith(kTextWrongContent);

    // PostScript is drawn in a separate process; its picture is then read as the PNG it gives.
    ImageKind reader = decoder;
    if (decoder == ImageKind::Eps) {
        EpsRendering drawn = RenderEps(fileName, *bytes, kMaxPixels, kEpsTimeLimit);
        if (!drawn.png) return failWith(drawn.errorText);
        bytes = std::move(drawn.png);
        reader = ImageKind::Png;
    }

    DecodedImage result;
    try {
        Magick::Image image;
        image.quiet(true); // warnings (a few damaged lines) still give a picture
        image.magick(DecoderName(reader));
        if (decoder == ImageKind::Pcd) image.subImage(kPcdBaseFrame);
        image.subRange(1);
        Magick::Blob blob(bytes->data(), bytes->size());
        bytes.reset();
        if (pixels)
            image.read(blob);
        else
            image.ping(blob);
        if (image.columns() == 0 || image.rows() == 0) return failWith(kTextUnreadable);

        // A camera's picture turned by its orientation tag is measured and shown upright, as
        // browsers show it.
        const bool turned = TurnedOnItsSide(image.orientation());
        if (pixels && image.orientation() > Magick::TopLeftOrientation) image.autoOrient();

        result.info.formatName = decoder == ImageKind::Eps ? "EPS" : image.magick();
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
        QImage picture(result.info.width, result.info.height,
                       alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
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
    ImageLibrary library;
    auto decoded = library.Read(name);
    return decoded ? decoded->picture : QImage();
}

std::function<QImage(const QString&)> WebImageDecoder()
{
    return &DecodeWebImage;
}

} // namespace vantor
