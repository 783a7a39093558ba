/*
 * Scans picture headers without decoding them: the EXIF block for an orientation and a GPS
 * position, XMP text for coordinates, and a GIF's block chain for its size and frame count.
 * ReadHeader must succeed before anything else, since it sets the byte order that every later U16
 * and U32 read uses. Every read checks its bounds and yields nothing rather than reading past the
 * end, so a damaged header gives default facts or no layout.
 */
#include "images/PictureHeaders.h"

#include <cstdint>
#include <optional>

namespace vantor {

namespace {

constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTagGpsBlock = 0x8825;
constexpr std::uint16_t kTagGpsLatitudeRef = 0x0001;
constexpr std::uint16_t kTagGpsLongitude = 0x0004;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeDirectory = 13;
// Each directory entry holds the tag, then the type, and at offset 8 the value or the offset of
// the data.
constexpr std::size_t kEntrySize = 12;

// The TIFF structure inside an EXIF block, read in its own byte order with every read checked
// against the block's end.
class TiffReader {
public:
    explicit TiffReader(std::string_view bytes) : bytes_(bytes) {}

    bool ReadHeader()
    {
        if (bytes_.size() < 8) return false;
        if (bytes_.substr(0, 2) == "II") bigEndian_ = false;
        else if (bytes_.substr(0, 2) == "MM") bigEndian_ = true;
        else return false;
        const auto magic = U16(2);
        return magic && *magic == 42;
    }
    std::optional<std::uint32_t> FirstDirectory() const { return U32(4); }

    std::optional<std::uint16_t> U16(std::size_t at) const
    {
        // Written as two comparisons so that at + 2 cannot overflow.
        if (at > bytes_.size() || bytes_.size() - at < 2) return std::nullopt;
        const auto b0 = static_cast<unsigned char>(bytes_[at]);
        const auto b1 = static_cast<unsigned char>(bytes_[at + 1]);
        return static_cast<std::uint16_t>(bigEndian_ ? (b0 << 8) | b1 : (b1 << 8) | b0);
    }
    std::optional<std::uint32_t> U32(std::size_t at) const
    {
        // The two halves are chosen by byte order: big-endian puts the high half first.
        const auto hi = U16(bigEndian_ ? at : at + 2);
        const auto lo = U16(bigEndian_ ? at + 2 : at);
        if (!hi || !lo) return std::nullopt;
        return (static_cast<std::uint32_t>(*hi) << 16) | *lo;
    }

    // Calls `visit(tag, type, entryOffset)` for every entry of the directory at `offset`.
    template <typename Visit> void ForEachEntry(std::uint32_t offset, Visit visit) const
    {
        const auto count = U16(offset);
        if (!count) return;
        // Stops at the first entry that is not wholly inside the block, so the dereferences below
        // are already checked.
        for (std::size_t i = 0; i < *count; ++i) {
            const std::size_t entry = offset + 2 + i * kEntrySize;
            if (entry > bytes_.size() || bytes_.size() - entry < kEntrySize) return;
            visit(*U16(entry), *U16(entry + 2), entry);
        }
    }

private:
    std::string_view bytes_;
    bool bigEndian_ = false;
};

// A position: latitude or longitude, or their references.
bool GpsBlockHasCoordinates(const TiffReader& tiff, std::uint32_t offset)
{
    bool found = false;
    tiff.ForEachEntry(offset, [&](std::uint16_t tag, std::uint16_t, std::size_t) {
        // Tags from kTagGpsLatitudeRef to kTagGpsLongitude cover latitude, longitude and their
        // references; any one of them counts.
        if (tag >= kTagGpsLatitudeRef && tag <= kTagGpsLongitude) found = true;
    });
    return found;
}

} // namespace

ExifFacts ReadExifFacts(std::string_view exif)
{
    constexpr std::string_view kExifHeader("Exif\0\0", 6);
    // The prefix is optional, so raw TIFF data is read the same way as the tagged block.
    if (exif.substr(0, kExifHeader.size()) == kExifHeader) exif.remove_prefix(kExifHeader.size());

    ExifFacts facts;
    TiffReader tiff(exif);
    if (!tiff.ReadHeader()) return facts;
    const auto first = tiff.FirstDirectory();
    if (!first) return facts;

    tiff.ForEachEntry(*first, [&](std::uint16_t tag, std::uint16_t type, std::size_t entry) {
        if (tag == kTagOrientation && type == kTypeShort) {
            const auto value = tiff.U16(entry + 8);
            // Only a short value from 1 to 8 is taken; anything else leaves the default.
            if (value && *value >= 1 && *value <= 8) facts.orientation = *value;
        } else if (tag == kTagGpsBlock && (type == kTypeLong || type == kTypeDirectory)) {
            // The GPS block's offset is counted from the start of the TIFF data, the same base
            // every read uses.
            const auto offset = tiff.U32(entry + 8);
            if (offset && GpsBlockHasCoordinates(tiff, *offset)) facts.hasLocation = true;
        }
    });
    return facts;
}

bool XmpHasLocation(std::string_view xmp)
{
    // A plain text search: either name anywhere counts, without parsing the XML.
    return xmp.find("GPSLatitude") != std::string_view::npos || xmp.find("GPSLongitude") != std::string_view::npos;
}

namespace {

// Skips the data sub-blocks that start at `at`; the position after their terminator, or nothing
// when they run past the end.
std::optional<std::size_t> SkipSubBlocks(std::string_view bytes, std::size_t at)
{
    // Each sub-block is a length byte and that many bytes, and a zero length ends the run.
    // Starting at 0, the bytes 03 a b c 00 give 5.
    while (at < bytes.size()) {
        const auto length = static_cast<unsigned char>(bytes[at]);
        ++at;
        if (length == 0) return at;
        at += length;
    }
    return std::nullopt;
}

std::size_t ColourTableBytes(unsigned char flags)
{
    // Bit 7 says a table follows, and the low three bits n give 2 << n entries of three bytes
    // each: n = 7 gives 256 entries, 768 bytes.
    return (flags & 0x80) ? 3u * (2u << (flags & 0x07)) : 0u;
}

int U16Le(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

} // namespace

std::optional<GifLayout> ScanGif(std::string_view bytes)
{
    if (bytes.size() < 13 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a")) return std::nullopt;
    GifLayout layout;
    layout.width = U16Le(bytes, 6);
    layout.height = U16Le(bytes, 8);
    // The 13-byte header holds the width at 6, the height at 8 and the global colour table's flags
    // at 10.
    std::size_t at = 13 + ColourTableBytes(static_cast<unsigned char>(bytes[10]));
    while (at < bytes.size()) {
        const auto block = static_cast<unsigned char>(bytes[at]);
        if (block == 0x3B) break; // the trailer
        if (block == 0x21) {      // an extension: its label, then sub-blocks
            // at + 2 steps over the introducer and the label.
            const auto next = SkipSubBlocks(bytes, at + 2);
            if (!next) break;
            at = *next;
        } else if (block == 0x2C) { // a frame: its descriptor, colour table, code size, data
            // The frame needs bytes through offset 10, the first byte after its descriptor.
            if (bytes.size() - at < 11) break;
            const auto flags = static_cast<unsigned char>(bytes[at + 9]);
            const auto next = SkipSubBlocks(bytes, at + 10 + ColourTableBytes(flags) + 1);
            // A frame is counted even when its data runs past the end, which then ends the scan.
            ++layout.frames;
            if (!next) break;
            at = *next;
        } else {
            break;
        }
    }
    if (layout.frames == 0) return std::nullopt;
    return layout;
}

} // namespace vantor
