// Preparing pictures for the web with GraphicsMagick. A JPEG is decoded with a size hint, so
// that the decoder itself shrinks it by the largest power of two that keeps it above the target
// size: a 12-megapixel photo then never exists in memory at full size.

#include "images/ImageLibrary.h"

#include "images/PictureHeaders.h"
#include "images/PictureLocation.h"
#include "images/PictureSource.h"
#include "core/Files.h"
#include "core/Paths.h"

#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <variant>
#include <vector>

namespace vantor {

namespace {

// Ghostscript's colour profiles (Debian's libgs-common).
constexpr const char* kSrgbProfile = "/usr/share/color/icc/ghostscript/srgb.icc";
constexpr const char* kCmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

struct Header {
    WebPictureFacts facts;
    bool cmyk = false;
    int storedWidth = 0; // as the pixels are stored, before turning
    int storedHeight = 0;
};

struct Plan {
    int width = 0; // upright
    int height = 0;
    bool shrink = false;
};

bool OnItsSide(int orientation)
{
    return orientation >= 5;
}

bool IsWebKind(ImageKind kind)
{
    return kind == ImageKind::Jpeg || kind == ImageKind::Png || kind == ImageKind::Gif;
}

WebFormat WebFormatOf(ImageKind kind)
{
    return kind == ImageKind::Png ? WebFormat::Png : kind == ImageKind::Gif ? WebFormat::Gif : WebFormat::Jpeg;
}

// The decoders hand over a JPEG's EXIF and XMP blocks but not a PNG's eXIf chunk, so the file's
// own bytes are read for the position as well.
bool HasLocation(const Magick::Image& image, const PictureSource& source)
{
    return ReadExifFacts(ProfileOf(image, "EXIF")).hasLocation || XmpHasLocation(ProfileOf(image, "XMP")) ||
           CarriesLocation(source.bytes);
}

Header ReadHeader(const PictureSource& source)
{
    Magick::Image image;
    SetUpReader(image, source);
    image.ping(Magick::Blob(source.bytes.data(), source.bytes.size()));

    Header header;
    header.storedWidth = static_cast<int>(image.columns());
    header.storedHeight = static_cast<int>(image.rows());
    WebPictureFacts& facts = header.facts;
    facts.kind = source.decoder;
    facts.bytes = source.fileBytes;
    facts.orientation = PictureOrientation(image);
    facts.hasLocation = HasLocation(image, source);
    header.cmyk = image.colorSpace() == Magick::CMYKColorspace;
    facts.width = OnItsSide(facts.orientation) ? header.storedHeight : header.storedWidth;
    facts.height = OnItsSide(facts.orientation) ? header.storedWidth : header.storedHeight;
    // A GIF shows as large as its screen, whatever the size of its first frame.
    if (source.reader == ImageKind::Gif)
        if (const auto layout = ScanGif(source.bytes); layout && layout->width > 0 && layout->height > 0) {
            facts.frames = layout->frames;
            facts.width = header.storedWidth = layout->width;
            facts.height = header.storedHeight = layout->height;
        }
    return header;
}

int LimitOf(const PreparingOptions& options)
{
    return std::max(1, options.maxPictureSize);
}

Plan PlanFor(const WebPictureFacts& facts, const PreparingOptions& options)
{
    const int longer = std::max(facts.width, facts.height);
    const int limit = LimitOf(options);
    if (options.mode == PreparingMode::KeepExactly || longer <= limit) return {facts.width, facts.height, false};
    const double scale = double(limit) / longer;
    return {std::max(1, int(std::lround(facts.width * scale))), std::max(1, int(std::lround(facts.height * scale))),
            true};
}

// The size hint for the JPEG decoder: the target in the stored orientation, rounded up so that
// the decoder never shrinks below it.
Magick::Geometry SizeHint(const Header& header, int limit)
{
    const double longer = std::max(header.storedWidth, header.storedHeight);
    return Magick::Geometry(static_cast<unsigned>(std::ceil(header.storedWidth * limit / longer)),
                            static_cast<unsigned>(std::ceil(header.storedHeight * limit / longer)));
}

const Magick::Blob& ProfileFile(const char* path)
{
    static std::mutex mutex;
    static std::map<std::string, Magick::Blob> loaded;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = loaded.find(path);
    if (it == loaded.end()) {
        const auto bytes = ReadWholeFile(path);
        Magick::Blob blob;
        if (bytes) blob.update(bytes->data(), bytes->size());
        it = loaded.emplace(path, blob).first;
    }
    return it->second;
}

// Pixels with an embedded colour profile are converted to sRGB before the profile goes (dropping
// it alone shifts the colours), and CMYK pixels without one by the standard CMYK profile.
bool ConvertToSrgb(Magick::Image& image)
{
    const bool embedded = !ProfileOf(image, "ICM").empty();
    const bool cmyk = image.colorSpace() == Magick::CMYKColorspace;
    if (!embedded && !cmyk) return false;
    const Magick::Blob& srgb = ProfileFile(kSrgbProfile);
    const Magick::Blob& standardCmyk = ProfileFile(kCmykProfile);
    try {
        if (srgb.length() > 0 && (embedded || standardCmyk.length() > 0)) {
            if (!embedded) image.profile("ICM", standardCmyk);
            image.profile("ICM", srgb);
        }
    } catch (const Magick::Warning&) {
    } catch (const Magick::Error&) {
        // A profile that the colour engine cannot use: the pixels are taken as they are.
    }
    if (image.colorSpace() == Magick::CMYKColorspace) image.colorSpace(Magick::RGBColorspace);
    return true;
}

void Shrink(Magick::Image& image, const Plan& plan, int orientation)
{
    const bool side = OnItsSide(orientation);
    Magick::Geometry size(static_cast<unsigned>(side ? plan.height : plan.width),
                          static_cast<unsigned>(side ? plan.width : plan.height));
    size.aspect(true);
    image.filterType(Magick::LanczosFilter);
    image.resize(size);
}

void TurnUpright(Magick::Image& image, int orientation)
{
    if (orientation <= 1) return;
    image.orientation(static_cast<Magick::OrientationType>(orientation));
    image.autoOrient();
}

bool HasTransparency(const Magick::Image& image)
{
    if (!image.matte()) return false;
    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    const bool opaque = MagickLib::IsOpaqueImage(image.constImage(), &exception);
    MagickLib::DestroyExceptionInfo(&exception);
    return !opaque;
}

std::string BytesOf(const Magick::Blob& blob)
{
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

std::string Encode(Magick::Image& image, WebFormat format)
{
    image.strip();
    image.depth(8);
    if (format == WebFormat::Jpeg) {
        image.matte(false);
        image.magick("JPEG");
        image.quality(kWebJpegQuality);
    } else {
        image.magick(format == WebFormat::Png ? "PNG" : "GIF");
    }
    Magick::Blob blob;
    image.write(&blob);
    return BytesOf(blob);
}

WebFormat FormatFor(const Magick::Image& image, ImageKind kind, PreparingMode mode)
{
    if (mode == PreparingMode::KeepFormat) return WebFormatOf(kind);
    if (mode == PreparingMode::KeepExactly) return WebFormat::Png;
    if (kind == ImageKind::Gif) return WebFormat::Gif;
    return HasTransparency(image) ? WebFormat::Png : WebFormat::Jpeg;
}

// A GIF keeps all its frames; shrinking works on whole frames.
std::string PrepareAnimation(const PictureSource& source, const Plan& plan)
{
    std::vector<Magick::Image> frames;
    try {
        Magick::readImages(&frames, Magick::Blob(source.bytes.data(), source.bytes.size()));
    } catch (const Magick::Warning&) {
        // A damaged frame or two still give the animation.
    }
    if (frames.empty()) throw Magick::ErrorCorruptImage(kTextUnreadable);
    if (plan.shrink) {
        std::vector<Magick::Image> whole;
        Magick::coalesceImages(&whole, frames.begin(), frames.end());
        frames.swap(whole);
        Magick::Geometry size(static_cast<unsigned>(plan.width), static_cast<unsigned>(plan.height));
        size.aspect(true);
        for (Magick::Image& frame : frames) {
            frame.filterType(Magick::LanczosFilter);
            frame.resize(size);
        }
    }
    for (Magick::Image& frame : frames) {
        frame.strip();
        frame.magick("GIF");
    }
    Magick::Blob blob;
    Magick::writeImages(frames.begin(), frames.end(), &blob, true);
    return BytesOf(blob);
}

// The original bytes serve when the result is not smaller and nothing about the original needs
// changing: no turning, no location, no shrinking, no CMYK colours (which browsers show each in
// their own way), a format that browsers show.
bool KeepTheOriginal(const Header& header, const Plan& plan, std::size_t preparedBytes)
{
    const WebPictureFacts& before = header.facts;
    return IsWebKind(before.kind) && !plan.shrink && before.orientation == 1 && !before.hasLocation && !header.cmyk &&
           preparedBytes >= before.bytes;
}

PreparedPicture KeptAsItIs(PictureSource& source, const WebPictureFacts& facts)
{
    PreparedPicture kept;
    kept.bytes = std::move(source.bytes);
    kept.format = WebFormatOf(facts.kind);
    kept.width = facts.width;
    kept.height = facts.height;
    kept.before = facts;
    kept.keptOriginal = true;
    return kept;
}

} // namespace

const char* WebExtension(WebFormat format)
{
    switch (format) {
    case WebFormat::Png: return ".png";
    case WebFormat::Gif: return ".gif";
    case WebFormat::Jpeg: break;
    }
    return ".jpg";
}

std::nullopt_t ImageLibrary::FailFor(const std::string& fileName, const std::string& text)
{
    Fail(text + " (" + ExtractFileName(fileName) + ")");
    return std::nullopt;
}

std::optional<WebPictureFacts> ImageLibrary::Inspect(const std::string& fileName)
{
    lastErrorText_.clear();
    auto loaded = LoadPictureSource(fileName);
    if (auto* text = std::get_if<std::string>(&loaded)) return FailFor(fileName, *text);
    try {
        return ReadHeader(std::get<PictureSource>(loaded)).facts;
    } catch (const Magick::ErrorResourceLimit&) {
        return FailFor(fileName, kTextTooLarge);
    } catch (const Magick::Exception& error) {
        return FailFor(fileName, CleanMagickText(error.what()));
    } catch (const std::bad_alloc&) {
        return FailFor(fileName, kTextNoMemory);
    }
}

std::optional<PreparedPicture> ImageLibrary::Prepare(const std::string& fileName, const PreparingOptions& options)
{
    lastErrorText_.clear();
    auto loaded = LoadPictureSource(fileName);
    if (auto* text = std::get_if<std::string>(&loaded)) return FailFor(fileName, *text);
    PictureSource& source = std::get<PictureSource>(loaded);

    try {
        const Header header = ReadHeader(source);
        const WebPictureFacts& facts = header.facts;
        if (facts.width <= 0 || facts.height <= 0) return FailFor(fileName, kTextUnreadable);
        if (options.mode == PreparingMode::KeepExactly && IsWebKind(facts.kind)) return KeptAsItIs(source, facts);
        if (options.mode == PreparingMode::KeepFormat && !IsWebKind(facts.kind))
            return FailFor(fileName, kTextUnknownType);

        const std::int64_t pixels = std::int64_t(facts.width) * facts.height;
        const Plan plan = PlanFor(facts, options);
        if (pixels > kMaxPicturePixels) return FailFor(fileName, kTextTooLarge);

        PreparedPicture prepared;
        prepared.before = facts;
        prepared.shrunk = plan.shrink;
        if (source.reader == ImageKind::Gif) {
            if (pixels * facts.frames > kMaxPicturePixels) {
                // Too many frames to decode them all: an animation that needs no change stays.
                if (!plan.shrink && !facts.hasLocation) return KeptAsItIs(source, facts);
                return FailFor(fileName, kTextTooLarge);
            }
            prepared.bytes = PrepareAnimation(source, plan);
            prepared.format = WebFormat::Gif;
            prepared.width = plan.width;
            prepared.height = plan.height;
        } else {
            Magick::Image image;
            SetUpReader(image, source);
            if (source.reader == ImageKind::Jpeg && plan.shrink) image.size(SizeHint(header, LimitOf(options)));
            image.read(Magick::Blob(source.bytes.data(), source.bytes.size()));
            prepared.coloursConverted = ConvertToSrgb(image);
            if (plan.shrink) Shrink(image, plan, facts.orientation);
            TurnUpright(image, facts.orientation);
            prepared.turned = facts.orientation > 1;
            prepared.format = FormatFor(image, facts.kind, options.mode);
            prepared.bytes = Encode(image, prepared.format);
            prepared.width = static_cast<int>(image.columns());
            prepared.height = static_cast<int>(image.rows());
        }
        prepared.locationRemoved = facts.hasLocation;
        if (options.mode != PreparingMode::KeepExactly && KeepTheOriginal(header, plan, prepared.bytes.size()))
            return KeptAsItIs(source, facts);
        return prepared;
    } catch (const Magick::Warning& warning) {
        return FailFor(fileName, CleanMagickText(warning.what()));
    } catch (const Magick::ErrorResourceLimit&) {
        return FailFor(fileName, kTextTooLarge);
    } catch (const Magick::Exception& error) {
        return FailFor(fileName, CleanMagickText(error.what()));
    } catch (const std::bad_alloc&) {
        return FailFor(fileName, kTextNoMemory);
    } catch (const std::exception& error) {
        return FailFor(fileName, error.what());
    }
}

} // namespace vantor
