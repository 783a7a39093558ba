#include "images/PictureLocation.h"

#include <cstdint>
#include <fstream>
#include <optional>

namespace vantor {

namespace {

constexpr std::uint16_t kGpsInfoTag = 0x8825;
constexpr std::uint16_t kLastPositionTag = 0x0004; // GPSLatitudeRef 1 ... GPSLongitude 4

class TiffReader {
public:
    explicit TiffReader(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::uint32_t> u16(std::size_t at) const { return read(at, 2); }
    std::optional<std::uint32_t> u32(std::size_t at) const { return read(at, 4); }
    bool bigEndian = false;

private:
    std::optional<std::uint32_t> read(std::size_t at, std::size_t size) const
    {
        if (at > bytes_.size() || bytes_.size() - at < size) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(bytes_[at + (bigEndian ? i : size - 1 - i)]);
            value = value << 8 | byte;
        }
        return value;
    }
    std::string_view bytes_;
};

// Calls `visit` with the tag and value of every entry of the directory at `offset`; stops when
// it returns true and gives that answer.
template <class Visit>
bool anyEntry(const TiffReader& tiff, std::uint32_t offset, Visit visit)
{
    const auto count = tiff.u16(offset);
    if (!count) return false;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::size_t entry = std::size_t(offset) + 2 + 12 * std::size_t(i);
        const auto tag = tiff.u16(entry);
        const auto value = tiff.u32(entry + 8);
        if (!tag || !value) return false;
        if (visit(*tag, *value)) return true;
    }
    return false;
}

bool tiffCarriesLocation(std::string_view tiffBytes)
{
    if (tiffBytes.size() < 8) return false;
    TiffReader tiff(tiffBytes);
    if (tiffBytes.substr(0, 4) == std::string_view("MM\0*", 4)) tiff.bigEndian = true;
    else if (tiffBytes.substr(0, 4) != std::string_view("II*\0", 4)) return false;
    const auto first = tiff.u32(4);
    if (!first) return false;
    return anyEntry(tiff, *first, [&](std::uint16_t tag, std::uint32_t value) {
        if (tag != kGpsInfoTag || value == *first) return false;
        return anyEntry(tiff, value, [](std::uint16_t gpsTag, std::uint32_t) {
            return gpsTag >= 1 && gpsTag <= kLastPositionTag;
        });
    });
}

bool jpegCarriesLocation(std::string_view bytes)
{
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return false;
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xDA || marker == 0xD9) return false; // the picture data: no more metadata
        const std::size_t length =
            std::size_t(static_cast<unsigned char>(bytes[at + 2])) << 8 | static_cast<unsigned char>(bytes[at + 3]);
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
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        std::size_t length = 0;
        for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(bytes[at + i]);
        const std::string_view type = bytes.substr(at + 4, 4);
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
    return tiffCarriesLocation(bytes);
}

bool FileCarriesLocation(const std::string& path)
{
    // The metadata of a camera picture lies near its start; 4 MB hold it for any of them.
    constexpr std::size_t kLimit = 4u << 20;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string bytes(kLimit, '\0');
    file.read(bytes.data(), std::streamsize(kLimit));
    bytes.resize(std::size_t(file.gcount()));
    return CarriesLocation(bytes);
}

} // namespace vantor
