/*
 * Decides whether a picture file's bytes hold GPS tags, going by its opening signature. A JPEG is
 * walked segment by segment until its picture data, and a PNG chunk by chunk until IEND. Anything
 * else is handed whole to the EXIF reader as a TIFF structure. Each walk checks a length before
 * slicing, so a cut-short or damaged file ends the search with false.
 */
#include "images/PictureLocation.h"

#include "images/PictureHeaders.h"

#include <cstdint>
#include <optional>

namespace vantor {

namespace {

bool tiffCarriesLocation(std::string_view tiffBytes)
{
    return ReadExifFacts(tiffBytes).hasLocation;
}

bool jpegCarriesLocation(std::string_view bytes)
{
    // Starts past the two-byte start marker. Each segment is FF, a marker and a big-endian length
    // that counts its own two bytes, so the next segment starts at at + 2 + length: a length of
    // 0x0010 at offset 2 gives a 14-byte body and the next marker at 20.
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return false;
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xDA || marker == 0xD9) return false; // the picture data: no more metadata
        const std::size_t length =
            std::size_t(static_cast<unsigned char>(bytes[at + 2])) << 8 | static_cast<unsigned char>(bytes[at + 3]);
        // A length under 2, or one that runs past the end, stops the search rather than reading
        // outside the bytes.
        if (length < 2 || at + 2 + length > bytes.size()) return false;
        const std::string_view segment = bytes.substr(at + 4, length - 2);
        if (marker == 0xE1 && segment.substr(0, 6) == std::string_view("Exif\0\0", 6) &&
            tiffCarriesLocation(segment.substr(6)))
            return true;
        at += 2 + length;
    }
    return false;
}

bool pngCarriesLocation(std::string_view bytes)
{
    // Skips the 8-byte signature. Each chunk is a 4-byte big-endian length, a 4-byte type, its
    // data and a 4-byte CRC, hence the 12 bytes beyond the data.
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        std::size_t length = 0;
        for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(bytes[at + i]);
        const std::string_view type = bytes.substr(at + 4, 4);
        // Written as a subtraction so that a huge length cannot overflow a sum; the loop condition
        // already keeps at + 12 within the size.
        if (length > bytes.size() - at - 12) return false;
        if (type == "eXIf" && tiffCarriesLocation(bytes.substr(at + 8, length))) return true;
        if (type == "IEND") return false;
        at += 12 + length;
    }
    return false;
}

} // namespace

bool CarriesLocation(std::string_view bytes)
{
    if (bytes.substr(0, 2) == "\xFF\xD8") return jpegCarriesLocation(bytes);
    if (bytes.substr(0, 8) == "\x89PNG\r\n\x1A\n") return pngCarriesLocation(bytes);
    // With neither signature the bytes are read as a bare TIFF structure, and anything that is not
    // one reads as without location.
    return tiffCarriesLocation(bytes);
}

} // namespace vantor
