#pragma once
// The steps before GraphicsMagick sees a picture file, shared by decoding and preparing: the
// file's checks, the choice of the decoder by name and content, and EPS drawn by Ghostscript.
// Internal to the image library.

#include "images/ImageLibrary.h"

#include <Magick++.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vantor {

// Pictures larger than this are refused before any pixel is allocated, so a damaged or hostile
// header cannot make the program claim gigabytes.
inline constexpr std::int64_t kMaxPicturePixels = 64LL * 1024 * 1024;

// The library's own message texts.
inline constexpr const char* kTextNoFile = "The picture file could not be found";
inline constexpr const char* kTextUnreadable = "The picture file could not be read";
inline constexpr const char* kTextTooLarge = "The picture file is too large";
inline constexpr const char* kTextUnknownType = "This type of picture file is not supported";
inline constexpr const char* kTextWrongContent = "The file is not a picture of the type its name shows";
inline constexpr const char* kTextNoPicture = "There is no picture to save";
inline constexpr const char* kTextNoMemory = "There is not enough memory for this picture";
inline constexpr const char* kTextNotWritten = "The JPEG file could not be written";

struct PictureSource {
    std::string bytes;                    // what the reader reads (EPS: the PNG Ghostscript drew)
    std::uintmax_t fileBytes = 0;         // the file's own size
    ImageKind decoder = ImageKind::Unknown; // what the file is
    ImageKind reader = ImageKind::Unknown;  // what `bytes` are
};

// Initialises GraphicsMagick once for the whole program.
void InitialiseMagickOnce();

// Reads the file and chooses its decoder; on failure the library's text (without the name).
std::variant<PictureSource, std::string> LoadPictureSource(const std::string& fileName);

// A Magick image set up to read `source`'s bytes: the reader's format, only the first frame
// (a PCD's base resolution).
void SetUpReader(Magick::Image& image, const PictureSource& source);
const char* DecoderName(ImageKind kind);

// A profile of the image ("EXIF", "XMP", "ICM"), empty when it has none.
std::string_view ProfileOf(const Magick::Image& image, const char* name);

// Which way up the camera stored the pixels, 1 (upright) to 8: the EXIF tag where there is an
// EXIF block (the decoders read it only with the pixels), else what the decoder found (a
// TIFF's own tag).
int PictureOrientation(const Magick::Image& image);

// GraphicsMagick's texts read "Magick: Reason (name) reported by coders/x.c:12 (Fn)"; the user
// needs only the reason.
std::string CleanMagickText(std::string text);

} // namespace vantor
