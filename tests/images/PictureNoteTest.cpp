/*
 * Tests the text shown about a prepared picture, and the reading and writing of the picture
 * settings. SizeText is checked on its own. PictureNote and WhatWasDone are checked on pictures
 * from Picture(), whose flags each case sets, under the ForTheWeb and KeepExactly modes.
 */
#include "images/PictureNote.h"
#include "images/PictureSettings.h"
#include "TempSettings.h"

#include <gtest/gtest.h>

using namespace vantor;

namespace {

// Only the two sizes are set: the original's byte count, and a buffer of `after` bytes that stands
// as the new size.
PreparedPicture Picture(std::uintmax_t before, std::size_t after)
{
    PreparedPicture picture;
    picture.before.bytes = before;
    picture.bytes.assign(after, 'x');
    return picture;
}

} // namespace

TEST(PictureNote, Sizes)
{
    // Whole bytes under 1024, rounded kilobytes below a megabyte (317440 / 1024 = 310), one
    // decimal under 10 MB (3879731 / 1048576 = 3.70) and whole megabytes above that.
    const std::pair<std::uintmax_t, const char*> cases[] = {
        {0, "0 bytes"},          {1023, "1023 bytes"},     {1024, "1 KB"},     {317440, "310 KB"},
        {1048063, "1023 KB"},    {3879731, "3.7 MB"},      {10380902, "9.9 MB"}, {46137344, "44 MB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeText(bytes), text) << bytes;
}

TEST(PictureNote, TheLineUnderThePicture)
{
    PreparedPicture phone = Picture(3879731, 317440);
    phone.shrunk = phone.turned = phone.locationRemoved = phone.coloursConverted = true;
    // The note names the turning and the location removal. It leaves out the shrinking, which the
    // sizes already show, and the colour conversion, though both flags are set. WhatWasDone lists
    // all four.
    EXPECT_EQ(PictureNote("/home/me/Pictures/holiday.jpg", phone, PreparingMode::ForTheWeb),
              "holiday.jpg: 3.7 MB -> 310 KB, turned upright, location removed");
    EXPECT_EQ(WhatWasDone(phone, PreparingMode::ForTheWeb),
              "made smaller, turned upright, colours made sRGB, location removed");

    const PreparedPicture plain = Picture(400000, 100000);
    EXPECT_EQ(PictureNote("scan.bmp", plain, PreparingMode::ForTheWeb), "scan.bmp: 391 KB -> 98 KB");
    // With no flag set, the list falls back to this phrase. The sizes round to the nearest
    // kilobyte: 400000 / 1024 = 390.6 gives 391.
    EXPECT_EQ(WhatWasDone(plain, PreparingMode::ForTheWeb), "compressed for the web");

    PreparedPicture good = Picture(12000, 12000);
    good.keptOriginal = true;
    // A kept picture shows a single size: 12000 bytes round to 12 KB.
    EXPECT_EQ(PictureNote("logo.png", good, PreparingMode::ForTheWeb), "logo.png: 12 KB, kept as it was");
    EXPECT_EQ(WhatWasDone(good, PreparingMode::ForTheWeb), "kept as it was");

    // With the setting to keep pictures exactly as they are: what visitors download.
    PreparedPicture kept = Picture(3879731, 3879731);
    kept.keptOriginal = true;
    kept.before.hasLocation = true;
    // In KeepExactly only the downloaded size is given. The location comes from before.hasLocation
    // and is reported, not removed.
    EXPECT_EQ(PictureNote("holiday.jpg", kept, PreparingMode::KeepExactly),
              "holiday.jpg: visitors download 3.7 MB, location included");
    EXPECT_EQ(WhatWasDone(kept, PreparingMode::KeepExactly), "kept exactly as it is");
    const PreparedPicture converted = Picture(1200000, 900000);
    // Not kept: 900000 bytes round to 879 KB, and the only step named is the change to PNG.
    EXPECT_EQ(PictureNote("scan.bmp", converted, PreparingMode::KeepExactly), "scan.bmp: visitors download 879 KB");
    EXPECT_EQ(WhatWasDone(converted, PreparingMode::KeepExactly), "turned into PNG");
}

TEST(PictureSettings, ReadFromTheSettingsFile)
{
    TempSettings settings;
    // Before anything is written, the defaults are not keeping pictures exactly and a size limit
    // of 1600.
    PictureSettings read = ReadPictureSettings();
    EXPECT_FALSE(read.keepExactly);
    EXPECT_EQ(read.maxPictureSize, 1600);
    EXPECT_EQ(read.ForPlacing().mode, PreparingMode::ForTheWeb);

    // WriteKeepPictures stores Yes or No under KeepPictures. ForPlacing carries both the mode and
    // the limit into the preparing options.
    WriteKeepPictures(true);
    settings.Write("MaxPictureSize", "800");
    read = ReadPictureSettings();
    EXPECT_EQ(settings.Read("KeepPictures"), "Yes");
    EXPECT_TRUE(read.keepExactly);
    EXPECT_EQ(read.maxPictureSize, 800);
    EXPECT_EQ(read.ForPlacing().mode, PreparingMode::KeepExactly);
    EXPECT_EQ(read.ForPlacing().maxPictureSize, 800);

    WriteKeepPictures(false);
    EXPECT_EQ(settings.Read("KeepPictures"), "No");
    // Empty, not a number, zero, negative, with a unit, and beyond the range of an int: each falls
    // back to 1600.
    for (const char* bad : {"", "big", "0", "-5", "800px", "99999999999"}) {
        settings.Write("MaxPictureSize", bad);
        EXPECT_EQ(ReadPictureSettings().maxPictureSize, 1600) << bad;
    }
}
