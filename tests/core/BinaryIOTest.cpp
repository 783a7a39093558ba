/*
 * Checks the byte format of ByteWriter and ByteReader: strings carry a four-byte length that is
 * the length minus one. Reads that run short fail and leave the reader's position unchanged.
 */
#include "core/BinaryIO.h"

#include <gtest/gtest.h>

using namespace vantor;

TEST(BinaryIO, StringsAreLengthMinusOnePrefixed)
{
    ByteWriter w;
    w.writeString("");
    w.writeString("A");
    // Little-endian prefixes, as the bytes show: "" gives FF FF FF FF (-1); "A" gives 00 00 00 00
    // (0) and then the letter.
    EXPECT_EQ(w.bytes(), std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x00" "A", 9));
    ByteReader r(w.bytes());
    EXPECT_EQ(r.readString(), std::string());
    EXPECT_EQ(r.readString(), std::string("A"));
    // At the end of the bytes a further read fails, so the result tests false.
    EXPECT_FALSE(r.readString());
}

TEST(BinaryIO, ShortAndHugeReadsFailWithoutReadingPastTheEnd)
{
    std::string huge("\xFF\xFF\xFF\x7F" "abc", 7);
    ByteReader r(huge);
    EXPECT_FALSE(r.readString());
    // The failed read consumes nothing.
    EXPECT_EQ(r.position(), 0u);
    const std::string twoBytes("\x01\x02", 2);
    ByteReader shortInt(twoBytes);
    EXPECT_FALSE(shortInt.readInt32());
    // The failed int read did not move the position, so the first byte is still there.
    EXPECT_EQ(shortInt.readByte(), 1);
    const std::string minusTwo("\xFE\xFF\xFF\xFF", 4);
    ByteReader neg(minusTwo);
    // A prefix below -1 reads as an empty string, not as a failure.
    EXPECT_EQ(neg.readString(), std::string());
}
