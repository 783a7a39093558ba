#include "images/PictureHeaders.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantor;

namespace {

// A TIFF structure in either byte order, built entry by entry.
class Tiff {
public:
    explicit Tiff(bool bigEndian) : big_(bigEndian) { bytes_ = big_ ? std::string("MM\0*", 4) : std::string("II*\0", 4); }

    void U16(unsigned v) { Put(v, 2); }
    void U32(unsigned long v) { Put(v, 4); }
    // A directory of `entries` (tag, type, value) starting at the current end.
    void Directory(std::initializer_list<std::array<unsigned long, 3>> entries)
    {
        U16(static_cast<unsigned>(entries.size()));
        for (const auto& e : entries) {
            U16(e[0]);
            U16(e[1]);
            U32(1);
            if (e[1] == 3) {
                U16(e[2]);
                U16(0);
            } else {
                U32(e[2]);
            }
        }
        U32(0);
    }
    std::string bytes_;

private:
    void Put(unsigned long v, int size)
    {
        for (int i = 0; i < size; ++i) {
            const int shift = big_ ? (size - 1 - i) * 8 : i * 8;
            bytes_.push_back(static_cast<char>((v >> shift) & 0xff));
        }
    }
    bool big_;
};

// IFD0 at 8 with the orientation and, when `gpsTags` is not empty, a GPS block after it.
std::string Exif(bool bigEndian, unsigned orientation, std::initializer_list<std::array<unsigned long, 3>> gpsTags,
                 bool withHeader = true)
{
    Tiff tiff(bigEndian);
    tiff.U32(8);
    const unsigned long gpsAt = 8 + 2 + 2 * 12 + 4;
    if (gpsTags.size() == 0) {
        tiff.Directory({{0x0112, 3, orientation}});
    } else {
        tiff.Directory({{0x0112, 3, orientation}, {0x8825, 4, gpsAt}});
        tiff.Directory(gpsTags);
    }
    return (withHeader ? std::string("Exif\0\0", 6) : std::string()) + tiff.bytes_;
}

} // namespace

TEST(ExifFacts, OrientationAndLocation)
{
    struct Case {
        const char* what;
        std::string exif;
        int orientation;
        bool location;
    } cases[] = {
        {"upright", Exif(false, 1, {}), 1, false},
        {"sideways with GPS, Intel order", Exif(false, 6, {{0, 1, 0x02020000}, {2, 5, 100}, {4, 5, 120}}), 6, true},
        {"upside down with GPS, Motorola order", Exif(true, 3, {{1, 2, 'N'}, {2, 5, 100}}), 3, true},
        {"only a GPS version is no location", Exif(true, 8, {{0, 1, 0x02020000}}), 8, false},
        {"without the Exif header", Exif(true, 5, {}, false), 5, false},
        {"an orientation out of range", Exif(false, 9, {}), 1, false},
        {"empty", "", 1, false},
        {"not TIFF", "Exif\0\0XX*\0\0\0\0\x08", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExifFacts facts = ReadExifFacts(c.exif);
        EXPECT_EQ(facts.orientation, c.orientation);
        EXPECT_EQ(facts.hasLocation, c.location);
    }
}

TEST(ExifFacts, DamagedBlocksReadNoFurtherThanTheirEnd)
{
    const std::string whole = Exif(false, 6, {{2, 5, 100}});
    // Every cut of the block reads without going past it (the sanitizer build checks).
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const std::string cut = whole.substr(0, length);
        const ExifFacts facts = ReadExifFacts(cut);
        EXPECT_LE(facts.orientation, 8);
    }
    // Offsets that point far beyond the end.
    std::string wild = Exif(true, 6, {{2, 5, 100}});
    wild[6 + 4] = '\x7f';
    EXPECT_EQ(ReadExifFacts(wild).orientation, 1);
    std::string wildGps = Exif(false, 6, {{2, 5, 100}});
    wildGps[6 + 8 + 2 + 12 + 8 + 3] = '\x7f'; // the GPS block's offset
    EXPECT_FALSE(ReadExifFacts(wildGps).hasLocation);
    EXPECT_EQ(ReadExifFacts(wildGps).orientation, 6);
}

TEST(ExifFacts, XmpLocation)
{
    EXPECT_TRUE(XmpHasLocation("<rdf:Description exif:GPSLatitude=\"48,51.5N\"/>"));
    EXPECT_TRUE(XmpHasLocation("<exif:GPSLongitude>2,17.6E</exif:GPSLongitude>"));
    EXPECT_FALSE(XmpHasLocation("<xmp:CreatorTool>Camera</xmp:CreatorTool>"));
}

TEST(GifLayout, CountsFramesAndStopsAtTheEnd)
{
    // 2 x 1 screen with a global table of 2 colours, a comment, two frames (the second with a
    // local table of 2 colours), the trailer.
    std::string gif("GIF89a\x02\x00\x01\x00\x80\x00\x00", 13);
    gif += std::string(6, '\0');
    gif += std::string("\x21\xfe\x03" "abc" "\x00", 7);
    const std::string frame("\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    std::string localFrame("\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x80", 10);
    localFrame += std::string(6, '\0') + std::string("\x02\x02\x44\x01\x00", 5);
    gif += frame + localFrame + ";";

    auto layout = ScanGif(gif);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->width, 2);
    EXPECT_EQ(layout->height, 1);
    EXPECT_EQ(layout->frames, 2);

    for (std::size_t length = 0; length < gif.size(); ++length) static_cast<void>(ScanGif(gif.substr(0, length)));
    EXPECT_FALSE(ScanGif(gif.substr(0, 13 + 6 + 7)));  // no frame yet
    EXPECT_FALSE(ScanGif("GIF89a"));
    EXPECT_FALSE(ScanGif(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(20, '\0')));
}
