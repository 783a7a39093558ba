#pragma once
// Facts read from the bytes of a picture's headers without decoding it: what its EXIF block says
// about the two things that matter on the web (which way up the camera stored the pixels, and
// whether the place where it was taken is written in it), and the size of a GIF animation.

#include <optional>
#include <string_view>

namespace vantor {

struct ExifFacts {
    int orientation = 1;       // 1 upright .. 8, as the camera's tag says; 1 when there is none
    bool hasLocation = false;  // a GPS block with a latitude or longitude in it
};

// Reads the EXIF block as the JPEG APP1 segment holds it ("Exif\0\0" and a TIFF structure) or
// the TIFF structure alone. Anything damaged or missing reads as upright without location; no
// offset is followed outside the block.
ExifFacts ReadExifFacts(std::string_view exif);

// True when an XMP packet names GPS coordinates.
bool XmpHasLocation(std::string_view xmp);

struct GifLayout {
    int width = 0;  // the logical screen
    int height = 0;
    int frames = 0;
};

// The screen size and the number of frames of a GIF file, from its blocks; nothing when the
// file is not a GIF or holds no frame. A file cut short counts the frames begun.
std::optional<GifLayout> ScanGif(std::string_view bytes);

} // namespace vantor
