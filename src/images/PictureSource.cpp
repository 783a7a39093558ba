#include "images/PictureSource.h"

#include "images/EpsRenderer.h"
#include "images/PictureHeaders.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/Strings.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <mutex>

namespace vantor {

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMaxFileBytes = 512ULL * 1024 * 1024;

// Ghostscript may take this long to draw one EPS picture.
constexpr std::chrono::seconds kEpsTimeLimit{20};

// A PCD file holds several resolutions; the base one (768 x 512) is frame 3.
constexpr unsigned kPcdBaseFrame = 3;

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

} // namespace

void InitialiseMagickOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        MagickLib::ExceptionInfo exception;
        MagickLib::GetExceptionInfo(&exception);
        // The program's own signal handling stays as it is.
        MagickLib::InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        MagickLib::DestroyExceptionInfo(&exception);
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, kMaxPicturePixels);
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

std::variant<PictureSource, std::string> LoadPictureSource(const std::string& fileName)
{
    // A name without an extension names no reader; such a file is read by what its content is.
    const bool noExtension = ExtractFileName(ToNativeSeparators(fileName)).find('.') == std::string::npos;
    const ImageKind byName = ImageKindOfFile(fileName);
    if (byName == ImageKind::Unknown && !noExtension) return std::string(kTextUnknownType);

    std::error_code ec;
    if (!fs::is_regular_file(fileName, ec)) return std::string(kTextNoFile);
    const auto size = fs::file_size(fileName, ec);
    if (ec) return std::string(kTextUnreadable);
    if (size > kMaxFileBytes) return std::string(kTextTooLarge);
    auto bytes = ReadWholeFile(fileName);
    if (!bytes) return std::string(kTextUnreadable);

    PictureSource source;
    source.fileBytes = bytes->size();
    source.decoder = noExtension ? DecoderForContent(*bytes) : DecoderFor(byName, *bytes);
    if (source.decoder == ImageKind::Unknown) return std::string(kTextWrongContent);

    // PostScript is drawn in a separate process; its picture is then read as the PNG it gives.
    source.reader = source.decoder;
    if (source.decoder == ImageKind::Eps) {
        EpsRendering drawn = RenderEps(fileName, *bytes, kMaxPicturePixels, kEpsTimeLimit);
        if (!drawn.png) return std::move(drawn.errorText);
        bytes = std::move(drawn.png);
        source.reader = ImageKind::Png;
    }
    source.bytes = std::move(*bytes);
    return source;
}

void SetUpReader(Magick::Image& image, const PictureSource& source)
{
    image.quiet(true); // warnings (a few damaged lines) still give a picture
    image.magick(DecoderName(source.reader));
    if (source.decoder == ImageKind::Pcd) image.subImage(kPcdBaseFrame);
    image.subRange(1);
}

std::string_view ProfileOf(const Magick::Image& image, const char* name)
{
    std::size_t length = 0;
    const auto* data = MagickLib::GetImageProfile(image.constImage(), name, &length);
    return data ? std::string_view(reinterpret_cast<const char*>(data), length) : std::string_view();
}

int PictureOrientation(const Magick::Image& image)
{
    const std::string_view exif = ProfileOf(image, "EXIF");
    const int orientation = exif.empty() ? static_cast<int>(image.orientation()) : ReadExifFacts(exif).orientation;
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

std::string CleanMagickText(std::string text)
{
    if (auto at = text.find(" reported by "); at != std::string::npos) text.erase(at);
    if (text.rfind("Magick: ", 0) == 0) text.erase(0, 8);
    if (auto at = text.find(" ()"); at != std::string::npos) text.erase(at, 3);
    return Trim(text);
}

} // namespace vantor
