/*
 * Tests the style list's colour texts, its file format and the BODY tags built from a style.
 * Colours are written as names or as $ with eight hex digits, and TextToColour reads those back
 * along with decimal. The file is a 32-bit count followed by strings, seven per style. ParseStyles
 * keeps only whole records when the file is cut short or its count is wrong. BuildBodyWithStyle
 * and BodyTag turn a style into a tag with # colours and escaped quotes, and ApplyBodyTag puts
 * that tag into a page.
 */
#include "styles/StyleList.h"
#include "core/BinaryIO.h"
#include "core/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <QTemporaryDir>

using namespace vantor;

namespace {

// A default style except for its name and a backslashed, mixed-case picture path. The body-tag
// tests show that path turned into backgrnd/clouds.jpg.
TStyleChunk clouds()
{
    TStyleChunk s;
    s.Name = "Clouds";
    s.BackImage = "backgrnd\\Clouds.JPG";
    return s;
}

// Writes a count that need not match the strings, so ParseStyles can be fed damaged input.
std::string styleFile(std::initializer_list<std::string> strings, int count)
{
    ByteWriter w;
    w.writeInt32(count);
    for (const auto& s : strings) w.writeString(s);
    return w.bytes();
}

} // namespace

TEST(StyleColours, TextsBothWays)
{
    struct { TColor value; const char* text; } cases[] = {
        {0x00C0C0C0, "clSilver"}, {0x00000000, "clBlack"}, {0x00FF0000, "clBlue"},
        {0x000000FF, "clRed"}, {0x00FF00FF, "clFuchsia"}, {0x00336699, "$00336699"},
        {0x80000005, "clWindow"}, {0x80000018, "clInfoBk"}, {0x1FFFFFFF, "clNone"},
    };
    // Each value must map to its text and back. 0x00336699 has no name, so it is written as $ and
    // eight hex digits.
    for (auto& c : cases) {
        EXPECT_EQ(ColourToText(c.value), c.text);
        EXPECT_EQ(TextToColour(c.text), c.value) << c.text;
    }
    // Reading is looser than writing. Names ignore case, decimal is read (12632256 = 192*65536 +
    // 192*256 + 192 = 0xC0C0C0), lower-case hex is read, and -1 wraps to 0xFFFFFFFF.
    EXPECT_EQ(TextToColour("CLSILVER"), 0x00C0C0C0u);
    EXPECT_EQ(TextToColour("12632256"), 0x00C0C0C0u);
    EXPECT_EQ(TextToColour("$c0c0c0"), 0x00C0C0C0u);
    EXPECT_EQ(TextToColour("-1"), 0xFFFFFFFFu);
    // These are all refused: empty text, a bare $, unknown names, trailing junk, nine hex digits,
    // 2^32, a lone sign and a leading blank.
    for (const char* bad : {"", "$", "silver", "12x", "$123456789", "4294967296", "+", " 1"})
        EXPECT_FALSE(TextToColour(bad)) << bad;
}

TEST(StyleFile, BytesOfEmptyListAndStrings)
{
    // An empty list is only its count: four zero bytes.
    EXPECT_EQ(SerializeStyles({}), std::string("\0\0\0\0", 4));
    EXPECT_TRUE(ParseStyles(std::string("\0\0\0\0", 4)).styles.empty());

    TStyleChunk s;
    s.Name = "A";
    std::string bytes = SerializeStyles({s});
    EXPECT_EQ(bytes.substr(0, 13), std::string("\x01\0\0\0" "\0\0\0\0" "A" "\xFF\xFF\xFF\xFF", 13));
    EXPECT_EQ(bytes.substr(13, 12), std::string("\x07\0\0\0" "clSilver", 12));
}

TEST(StyleFile, RoundTripKeepsOrderAndDuplicates)
{
    TStyleChunk odd;
    odd.Name = "Odd";
    odd.BackColour = 0x00336699;
    odd.VisitedLinkColour = 0x80000005;
    StyleList list{clouds(), odd, clouds()};
    QTemporaryDir dir;
    std::string path = dir.filePath("Styles.data").toStdString();
    ASSERT_TRUE(WriteStylesToFile(path, list));
    auto loaded = LoadStyles(path);
    EXPECT_EQ(loaded.error, "");
    // Duplicates, a colour with no name and a system colour all come back in the same order.
    EXPECT_EQ(loaded.styles, list);
    // The search ignores case and gives the 1-based position of the first match. Clouds sits at
    // indexes 0 and 2, so it gives 1; [none] gives 0 and an unknown name gives -1.
    EXPECT_EQ(FindStyleEntry(loaded.styles, "clouds"), 1);
    EXPECT_EQ(FindStyleEntry(loaded.styles, "[none]"), 0);
    EXPECT_EQ(FindStyleEntry(loaded.styles, "Nope"), -1);
}

TEST(StyleFile, DamagedFilesKeepWholeRecords)
{
    std::string good = SerializeStyles({clouds(), clouds()});
    // Cut at every length: never more styles than whole records, never a crash.
    for (std::size_t n = 0; n <= good.size(); ++n) {
        auto r = ParseStyles(std::string_view(good).substr(0, n));
        EXPECT_LE(r.styles.size(), 2u);
        EXPECT_EQ(r.error, "");
        if (n == good.size()) {
            EXPECT_EQ(r.styles.size(), 2u);
        }
    }
    // A count far beyond the records, a negative count, a huge length prefix.
    EXPECT_EQ(ParseStyles(styleFile({"n", "", "clRed", "clRed", "clRed", "clRed", "clRed"}, 0x7FFFFFFF)).styles.size(), 1u);
    EXPECT_TRUE(ParseStyles(styleFile({}, -5)).styles.empty());
    EXPECT_TRUE(ParseStyles(std::string("\x01\0\0\0\xFF\xFF\xFF\x7F", 8)).styles.empty());
    EXPECT_TRUE(LoadStyles("/no/such/Styles.data").styles.empty());
}

TEST(StyleFile, BadColourTextStopsWithTheConversionError)
{
    // The second record's second colour is not a colour text. The first record is kept, and the
    // error quotes the bad text.
    auto r = ParseStyles(styleFile({"one", "", "clRed", "clRed", "clRed", "clRed", "clRed",
                                    "two", "", "clRed", "purple-ish", "clRed", "clRed", "clRed"}, 2));
    ASSERT_EQ(r.styles.size(), 1u);
    EXPECT_EQ(r.styles[0].Name, "one");
    EXPECT_EQ(r.error, "'purple-ish' is not a valid integer value");
}

TEST(BodyTag, BuiltInOrder)
{
    // The attributes come in a fixed order. The path is lower-cased with a slash for its
    // backslash, and colours are # with red first.
    EXPECT_EQ(BuildBodyWithStyle(clouds()),
              "<BODY BACKGROUND=\"backgrnd/clouds.jpg\" BGCOLOR=\"#C0C0C0\" TEXT=\"#000000\" "
              "LINK=\"#0000FF\" ALINK=\"#FF0000\" VLINK=\"#FF00FF\">\r\n");
    TStyleChunk plain;
    plain.BackColour = 0x00336699;
    // With no picture the tag starts at BGCOLOR. 0x00336699 comes out as #996633.
    EXPECT_EQ(BuildBodyWithStyle(plain).rfind("<BODY BGCOLOR=\"#996633\" TEXT=", 0), 0u);
}

TEST(BodyTag, AQuoteInAValueCannotEndIt)
{
    TStyleChunk hostile = clouds();
    hostile.BackImage = "x.gif\" onload=\"alert(1)\" a=\"";
    const std::string tag = BuildBodyWithStyle(hostile);
    EXPECT_EQ(tag.rfind("<BODY BACKGROUND=\"x.gif&quot; onload=&quot;alert(1)&quot; a=&quot;\" BGCOLOR=\"#C0C0C0\"", 0), 0u)
        << tag;
    // Quotes inside a value become &quot;, so the six values leave exactly twelve quote characters
    // and no extra attribute.
    EXPECT_EQ(std::count(tag.begin(), tag.end(), '"'), 12); // six values, each between two quotes
    // BodyTag escapes its picture and colour-prefix arguments as well. Its result has no line end,
    // unlike BuildBodyWithStyle.
    EXPECT_EQ(BodyTag(clouds(), "a\"b", "#\""), "<BODY BACKGROUND=\"a&quot;b\" BGCOLOR=\"#&quot;C0C0C0\" TEXT=\"#&quot;000000\" "
                                                 "LINK=\"#&quot;0000FF\" ALINK=\"#&quot;FF0000\" VLINK=\"#&quot;FF00FF\">");
}

TEST(BodyTag, ApplyRewritesTheFirstBodyTag)
{
    TStyleChunk s = clouds();
    std::string styled = "<BODY BACKGROUND=\"backgrnd/clouds.jpg\" BGCOLOR=\"#C0C0C0\" TEXT=\"#000000\" "
                         "LINK=\"#0000FF\" ALINK=\"#FF0000\" VLINK=\"#FF00FF\">";
    struct { std::string in; const TStyleChunk* style; std::string out; } cases[] = {
        {"<HTML>\r\n<BODY>\r\nx\r\n", &s, "<HTML>\r\n" + styled + "\r\nx\r\n"},
        {"a" + styled + "b<BODY>", nullptr, "a<BODY>b<BODY>"},
        {"no body here", &s, "no body here"},
        {"<body>lower case is left", &s, "<body>lower case is left"},
        {"x<BODY BGCOLOR=", nullptr, "x<BODY>"},
        // A title that holds "<BODY" keeps its text: the page's own BODY tag follows the head.
        {"<HEAD>\r\n<TITLE>The <BODY> tag</TITLE>\r\n</HEAD>\r\n<BODY>\r\n", &s,
         "<HEAD>\r\n<TITLE>The <BODY> tag</TITLE>\r\n</HEAD>\r\n" + styled + "\r\n"},
        {"<HEAD><TITLE>Using <BODY</TITLE></HEAD><BODY>x", &s,
         "<HEAD><TITLE>Using <BODY</TITLE></HEAD>" + styled + "x"},
    };
    // Only the first upper-case <BODY outside the title is rewritten, and the rest of the line is
    // kept. A null style writes a bare <BODY>, and a cut-off tag is replaced whole. Lower case, or
    // a page with no tag, is left as it was.
    for (auto& c : cases) EXPECT_EQ(ApplyBodyTag(c.in, c.style), c.out) << c.in;
}
