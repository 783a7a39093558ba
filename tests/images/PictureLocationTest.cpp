/*
 * Checks CarriesLocation against bytes built by hand. tiff() writes a minimal TIFF whose first
 * directory points through one tag at a GPS directory, and jpegWithExif() wraps such bytes in a
 * JPEG APP1 segment. The cases expect a location only when tag 0x8825 leads to a GPS directory
 * holding a tag other than 0 or 6. A correctly sized PNG eXIf chunk is then checked, and every
 * shorter prefix of a JPEG is passed in.
 */
#include "images/PictureLocation.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor {
namespace {

// Little-endian or big-endian TIFF data with IFD0 holding one entry: tag 0x8825 pointing at a
// GPS directory with the given tags.
std::string tiff(bool big, std::initializer_list<int> gpsTags, std::uint16_t pointerTag = 0x8825)
{
    std::string out;
    // Writes the low `size` bytes of value in the chosen order: put(8, 4) gives 08 00 00 00
    // little-endian and 00 00 00 08 big-endian.
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = big ? 8 * (size - 1 - i) : 8 * i;
            out += char((value >> shift) & 0xFF);
        }
    };
    out += big ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    put(8, 4);                                  // IFD0 at 8
    put(1, 2);                                  // one entry
    // Type 4 with count 1 keeps the offset in the entry itself. 26 is the 8-byte header, plus the
    // 2-byte count, the 12-byte entry and the 4-byte next-IFD field.
    put(pointerTag, 2), put(4, 2), put(1, 4), put(26, 4); // the GPS directory at 26
    put(0, 4);                                  // no next IFD
    put(std::uint32_t(gpsTags.size()), 2);
    // Two characters of type 2 fit in the four-byte value field, so no data follows the directory.
    // A GPS directory of n tags therefore ends at byte 28 + 12n, and no next-IFD field is written
    // after it.
    for (int tag : gpsTags) put(std::uint32_t(tag), 2), put(2, 2), put(2, 4), put(0, 4);
    return out;
}

std::string jpegWithExif(const std::string& tiffBytes)
{
    const std::string payload = std::string("Exif\0\0", 6) + tiffBytes;
    // A JPEG segment length counts its own two bytes but not the marker, and it is stored high
    // byte first.
    const std::size_t length = payload.size() + 2;
    return std::string("\xFF\xD8\xFF\xE1", 4) + char(length >> 8) + char(length & 0xFF) + payload + "\xFF\xDA\x00\x02";
}

TEST(PictureLocation, GpsPositionTagsInTheExifData)
{
    struct Case {
        std::string bytes;
        bool location;
        const char* what;
    };
    // The PNG entry claims a chunk of 0x22 = 34 bytes, while tiff(true, {2}) is 40 bytes long, so
    // the chunk cannot be read as stated.
    const Case cases[] = {
        {tiff(false, {1, 2, 3, 4}), true, "little-endian TIFF with a position"},
        {tiff(true, {2}), true, "big-endian TIFF with a latitude"},
        {tiff(false, {0, 6}), false, "GPS version and altitude only"},
        {tiff(false, {2}, 0x8769), false, "another directory"},
        {jpegWithExif(tiff(false, {2, 4})), true, "JPEG"},
        {jpegWithExif(tiff(false, {})), false, "JPEG with an empty GPS directory"},
        {std::string("\x89PNG\r\n\x1A\n", 8) + "\0\0\0\x22" "eXIf" + tiff(true, {2}) + "CRC!", false, "PNG, chunk length wrong"},
        {"", false, "nothing"},
        {"\xFF\xD8\xFF\xE1\xFF\xFF", false, "a segment longer than the file"},
    };
    for (const Case& c : cases) EXPECT_EQ(CarriesLocation(c.bytes), c.location) << c.what;

    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8);
    const std::string exif = tiff(true, {2});
    // Here the length byte is the true 40. A single byte holds it only while the TIFF stays under
    // 256 bytes.
    const std::string chunk = std::string(3, '\0') + char(exif.size()) + "eXIf" + exif + "CRC!";
    EXPECT_TRUE(CarriesLocation(png + chunk));

    // Every cut of a file with a position is read safely.
    const std::string full = jpegWithExif(tiff(false, {2, 4}));
    // The result is not checked. Sizes run from the empty string to one byte short of the whole
    // file.
    for (std::size_t size = 0; size < full.size(); ++size) CarriesLocation(full.substr(0, size));
}

} // namespace
} // namespace vantor
