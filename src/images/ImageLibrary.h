#pragma once
// The image library: decodes every picture format that the program offers in its image dialog,
// measures pictures and writes JPEG files. GraphicsMagick does the decoding and encoding; this
// layer picks the decoder from the file's extension, checks that the file's content fits before
// any decoder sees it, and turns every failure into a readable last error text.

#include "images/ImageKind.h"
#include "images/PreparedPicture.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

struct ImageInfo {
    std::string formatName; // the decoder's name of the format: "PNG", "JPEG", "EPS", ...
    int width = 0;          // pixels
    int height = 0;         // pixels
    int bitsPerPixel = 0;   // as stored: 1..8 for palette pictures, 8 grey, 24 colour, 32 with alpha
};

struct DecodedImage {
    QImage picture; // Format_RGBA8888 with an alpha channel, Format_RGBX8888 without
    ImageInfo info;
};

// One user of the library. Every call sets or clears the last error text; instances share
// nothing, so each thread may use its own.
class ImageLibrary {
public:
    ImageLibrary(); // initialises GraphicsMagick once for the whole program

    // Decodes the file with the reader that its extension names; a file whose content shows
    // another raster format is read as that, and a file without an extension by its content.
    // PostScript is drawn (by Ghostscript, "gs" on PATH, within 20 seconds) only for an EPS
    // name. A PCD file is read at its base resolution (768 x 512); a picture with an orientation
    // tag comes upright. Pictures of more than 64 million pixels or files over 512 MB are refused.
    std::optional<DecodedImage> Read(const std::string& fileName);

    // Width, height and depth of the file without decoding its pixels where the format allows.
    std::optional<ImageInfo> FileInfo(const std::string& fileName);

    // Writes the picture as a baseline JPEG of the given quality (1..100; smoothing off).
    // Transparent pixels are laid on white. The file is replaced only when the whole picture
    // was encoded and written.
    bool WriteJpeg(const std::string& fileName, const QImage& picture, int quality);

    // The bytes of that JPEG file, for a caller that compares before it writes.
    std::optional<std::string> EncodeJpeg(const QImage& picture, int quality);

    // What the web sees of a picture file (its upright size, orientation, location), from its
    // headers.
    std::optional<WebPictureFacts> Inspect(const std::string& fileName);

    // Makes the picture ready for the web (see PreparedPicture.h). The file itself is not
    // touched. A JPEG is decoded no larger than needed. Pictures of more than 64 million pixels,
    // and animations of more than that in all their frames together, are refused.
    std::optional<PreparedPicture> Prepare(const std::string& fileName, const PreparingOptions& options = {});

    // The text of the last failure, empty after a call that succeeded.
    const std::string& LastErrorText() const { return lastErrorText_; }

private:
    std::optional<DecodedImage> Decode(const std::string& fileName, bool pixels);
    bool Fail(std::string text);
    std::nullopt_t FailFor(const std::string& fileName, const std::string& text);

    std::string lastErrorText_;
};

// The decoder hook of the HTML viewer: decodes a BMP, GIF, PNG or JPEG file (by extension)
// and returns a null QImage for anything else or on failure.
QImage DecodeWebImage(const QString& fileName);
std::function<QImage(const QString&)> WebImageDecoder();

} // namespace vantor
