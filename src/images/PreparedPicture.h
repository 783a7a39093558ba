#pragma once
// Pictures made ready for the web: upright, in sRGB colours, no larger than the user's limit,
// without metadata, in a format every browser shows, and no heavier than they need to be.

#include "images/ImageKind.h"

#include <cstdint>
#include <string>

namespace vantor {

// The formats that pictures are written in.
enum class WebFormat { Jpeg, Png, Gif };

// ".jpg", ".png" or ".gif".
const char* WebExtension(WebFormat format);

enum class PreparingMode {
    // Photos become JPEG at quality 82, pictures with transparency PNG, GIFs stay GIF.
    ForTheWeb,
    // As ForTheWeb, but the picture keeps its format (JPEG, PNG or GIF), so that every page
    // that names the file still finds it.
    KeepFormat,
    // The setting "Keep my pictures exactly as they are": JPEG, PNG and GIF files stay byte
    // for byte; the formats that browsers do not show become PNG, pixel for pixel.
    KeepExactly,
};

struct PreparingOptions {
    PreparingMode mode = PreparingMode::ForTheWeb;
    int maxPictureSize = 1600; // the longer side, in pixels
};

inline constexpr int kWebJpegQuality = 82;

// A picture file as the web sees it, read from its headers.
struct WebPictureFacts {
    ImageKind kind = ImageKind::Unknown; // by its content
    int width = 0;                       // as browsers show it: upright
    int height = 0;
    int orientation = 1;                 // the camera's tag, 1 (upright) to 8
    bool hasLocation = false;            // GPS coordinates in its EXIF or XMP
    int frames = 1;
    std::uintmax_t bytes = 0;
};

struct PreparedPicture {
    std::string bytes; // the file to write
    WebFormat format = WebFormat::Jpeg;
    int width = 0;     // of the picture written
    int height = 0;
    WebPictureFacts before;       // the original
    bool keptOriginal = false; // `bytes` are the original file's own
    bool shrunk = false;
    bool turned = false;
    bool locationRemoved = false;
    bool coloursConverted = false;
};

} // namespace vantor
