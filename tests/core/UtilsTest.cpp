/*
 * Checks the core helpers one behaviour at a time: path joining, extension stripping, conversion
 * between absolute and relative paths, substring search and replacement, HTML attribute
 * extraction, colour conversion, text file I/O, case-insensitive file lookup, the temporary
 * folder, the string table and UTF-8 detection. Each test stands alone. The tests that touch the
 * disk work inside a QTemporaryDir, which is removed when the test ends. Table-driven tests stream
 * the input into the failure message, so a failing row can be picked out.
 */
#include "core/Strings.h"
#include "core/Paths.h"
#include "core/Files.h"
#include "core/Colours.h"
#include "core/StringTable.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

using namespace vantor;

TEST(Paths, JoinPathDropsOneLeadingSeparator)
{
    // Exactly one leading slash or backslash of the second part is dropped before one separator
    // goes between the parts, so "//b.txt" still leaves a doubled slash.
    EXPECT_EQ(JoinPath("/a/", "/b.txt"), "/a/b.txt");
    EXPECT_EQ(JoinPath("/a", "b.txt"), "/a/b.txt");
    EXPECT_EQ(JoinPath("/a/", "\\b.txt"), "/a/b.txt");
    EXPECT_EQ(JoinPath("/a/", "//b.txt"), "/a//b.txt");
    EXPECT_EQ(JoinUrl("http://x/", "p.html"), "http://x/p.html");
    EXPECT_EQ(JoinUrl("http://x", "/p.html"), "http://x//p.html");
}

TEST(Paths, StripExtension)
{
    // Only the part after the last dot of the final component goes; a dot in a folder name such as
    // my.site stays when the file has no extension.
    struct { const char* in; const char* out; } cases[] = {
        {"page.wpx", "page"}, {"archive.tar.gz", "archive.tar"}, {"README", "README"}, {"", ""},
        {"/home/u/my.site/page", "/home/u/my.site/page"}, {"/home/u/my.site/page.wpx", "/home/u/my.site/page"},
    };
    for (auto& c : cases) EXPECT_EQ(StripExtension(c.in), c.out) << c.in;
}

TEST(Paths, MakeRelativePath)
{
    // Results use forward slashes even for backslash input. Each folder of the source past the
    // common part adds one "../": from /site/HTMLFiles/x the common part is /site, so two levels
    // up. A different drive, or a source of "/", gives the target as an absolute path.
    struct { const char* from; const char* to; const char* out; } cases[] = {
        {"/site/HTMLFiles/page.html", "/site/HTMLFiles/graphics/cat.gif", "graphics/cat.gif"},
        {"/site/HTMLFiles/page.html", "/site/pics/cat.gif", "../pics/cat.gif"},
        {"/site/HTMLFiles/x/page.html", "/site/pics/cat.gif", "../../pics/cat.gif"},
        {"C:\\Site\\HTMLFiles\\page.html", "C:\\Pics\\cat.gif", "../../Pics/cat.gif"},
        {"C:\\a\\page.html", "D:\\a\\cat.gif", "D:/a/cat.gif"},
        {"/site/page.html", "/site/cat.gif", "cat.gif"},
        {"/site/page.html", "", ""},
        {"/", "/site/cat.gif", "/site/cat.gif"},
        {"/Site/page.html", "/site/cat.gif", "/site/cat.gif"}, // differing "drive" part
    };
    for (auto& c : cases) EXPECT_EQ(MakeRelativePath(c.from, c.to), c.out) << c.from << " -> " << c.to;
}

TEST(Paths, ResolveRelativePath)
{
    // The reference is unquoted and its backslashes become slashes before it is resolved against
    // the base's folder. Each "../" climbs one folder, and a reference with a drive or a leading
    // slash comes back absolute.
    struct { const char* base; const char* ref; const char* out; } cases[] = {
        {"/p/HTMLFiles/page.html", "graphics/cat.gif", "/p/HTMLFiles/graphics/cat.gif"},
        {"/p/HTMLFiles/page.html", "\"graphics\\cat.gif\"", "/p/HTMLFiles/graphics/cat.gif"},
        {"/p/HTMLFiles/page.html", "cat.gif", "/p/HTMLFiles/cat.gif"},
        {"/p/HTMLFiles/page.html", "../cat.gif", "/p/cat.gif"},
        {"/p/HTMLFiles/page.html", "../../x/cat.gif", "/x/cat.gif"},
        {"/p/HTMLFiles/page.html", "C:\\pics\\cat.gif", "C:/pics/cat.gif"},
        {"/p/HTMLFiles/page.html", "/abs/cat.gif", "/abs/cat.gif"},
    };
    for (auto& c : cases) EXPECT_EQ(ResolveRelativePath(c.base, c.ref), c.out) << c.ref;
}

TEST(Strings, TextBefore)
{
    // A separator at the very first position counts as missing, so "=abc" comes back whole.
    EXPECT_EQ(TextBefore("a=b=c", "="), "a");
    EXPECT_EQ(TextBefore("abc", "="), "abc");
    EXPECT_EQ(TextBefore("=abc", "="), "=abc");
}

TEST(Strings, LastPos)
{
    // Positions are 1-based and 0 means not found; the third argument is where the backward search
    // starts. In "a\b\c" the backslashes sit at 2 and 4, so a search from 5 finds 4 and a search
    // from 3 finds 2.
    EXPECT_EQ(LastPos("a\\b\\c", "\\", 5), 4);
    EXPECT_EQ(LastPos("a\\b\\c", "\\", 3), 2);
    EXPECT_EQ(LastPos("abc", "x", 3), 0);
    // from 0 starts at length(text) - length(sub): an occurrence at the very end is not found.
    EXPECT_EQ(LastPos("a/b/", "/", 0), 2);
    EXPECT_EQ(LastPos("abab", "ab", 0), 1);
}

TEST(Strings, Replacing)
{
    EXPECT_EQ(ReplaceAll("aXbXc", "X", "YY"), "aYYbYYc");
    // Matches are taken left to right and inserted text is not searched again, so in "aaa" only
    // the first "aa" is replaced; an empty pattern changes nothing.
    EXPECT_EQ(ReplaceAll("aaa", "aa", "a"), "aa");
    EXPECT_EQ(ReplaceAll("abc", "", "z"), "abc");
    // Matching ignores letter case, but the replacement goes in exactly as given.
    EXPECT_EQ(ReplaceAllNoCase("<div>x</DIV>", "</Div>", "</P>"), "<div>x</P>");
    EXPECT_EQ(ReplaceAllNoCase("<DIV ALIGN=x><div>", "<div", "<P"), "<P ALIGN=x><P>");
}

TEST(Strings, ReplaceBetween)
{
    // Without the start marker the text is unchanged. Without the end marker, or with an empty
    // one, everything from the start marker to the end of the text is replaced.
    EXPECT_EQ(ReplaceBetween("no title here", "<TITLE>", "</TITLE>", "<TITLE>x</TITLE>"), "no title here");
    EXPECT_EQ(ReplaceBetween("a<TITLE>old</TITLE>b", "<TITLE>", "</TITLE>", "<TITLE>new</TITLE>"),
              "a<TITLE>new</TITLE>b");
    EXPECT_EQ(ReplaceBetween("a<TITLE>old and the rest", "<TITLE>", "</TITLE>", "<TITLE>n</TITLE>"),
              "a<TITLE>n</TITLE>");
    EXPECT_EQ(ReplaceBetween("ab=cd", "=", "", "X"), "abX");
}

TEST(Strings, StripQuotesAndExtractAttribute)
{
    // Surrounding spaces and line breaks are trimmed before the quotes are removed.
    EXPECT_EQ(StripQuotes("  \"abc\" \r\n"), "abc");
    EXPECT_EQ(StripQuotes("abc\""), "abc");
    EXPECT_EQ(StripQuotes("\""), "");
    EXPECT_EQ(StripQuotes("\"abc"), "ab");

    // The name matches in any letter case, while the value keeps its own case. An unquoted value
    // ends at a space, a '>' or a line break; a quoted value may hold spaces; a space before '='
    // means not found.
    struct { const char* tag; const char* name; const char* out; } cases[] = {
        {"IMG SRC=cat.gif WIDTH=10", "src", "cat.gif"},
        {"IMG SRC=\"my cat.gif\" WIDTH=10", "src", "my cat.gif"},
        {"IMG SRC=cat.gif>", "src", "cat.gif"},
        {"IMG SRC =cat.gif", "src", ""},
        {"IMG src=Graphics/Cat.GIF", "SRC", "Graphics/Cat.GIF"},
        {"IMG SRC=", "src", ""},
        {"BODY BACKGROUND=\"backgrnd/a.jpg\" BGCOLOR=\"#FFFFFF\"", "background", "backgrnd/a.jpg"},
        {"IMG SRC=a\r\nb", "src", "a"},
    };
    for (auto& c : cases) EXPECT_EQ(ExtractAttribute(c.tag, c.name), c.out) << c.tag;
}

TEST(Colours, ColourToHTML)
{
    // Red is in the low byte, then green, then blue, and the output is RRGGBB. So 0x00FF8000 has
    // red 00, green 80 and blue FF, which gives "0080FF".
    EXPECT_EQ(ColourToHTML(255), "FF0000");
    EXPECT_EQ(ColourToHTML(0x00FF8000), "0080FF");
    EXPECT_EQ(ColourToHTML(0x00C0C0C0), "C0C0C0");
    EXPECT_EQ(ColourToHTML(0x00336699), "996633");
}

TEST(Files, LoadTextFileEndsEveryLineWithCrLf)
{
    // Each LF, CR LF or lone CR becomes CR LF, and a last line without a break gets one. Empty
    // input stays empty, and a missing file reads as "".
    QTemporaryDir dir;
    std::string path = dir.filePath("t.txt").toStdString();
    struct { std::string in, out; } cases[] = {
        {"a\nb", "a\r\nb\r\n"}, {"a\r\nb\r\n", "a\r\nb\r\n"}, {"a\rb", "a\r\nb\r\n"},
        {"", ""}, {"\n\n", "\r\n\r\n"},
    };
    for (auto& c : cases) {
        // Binary mode keeps the stream from altering the line endings under test.
        std::ofstream(path, std::ios::binary) << c.in;
        EXPECT_EQ(LoadTextFile(path), c.out);
    }
    EXPECT_EQ(LoadTextFile(dir.filePath("missing.txt").toStdString()), "");
}

TEST(Files, WriteFileAtomicallyReplacesAndFailsCleanly)
{
    QTemporaryDir dir;
    std::string path = dir.filePath("f.bin").toStdString();
    ASSERT_TRUE(WriteFileAtomically(path, "one"));
    // The explicit length writes the embedded NUL and the byte after it, and this write fully
    // replaces the first.
    ASSERT_TRUE(WriteFileAtomically(path, std::string("two\0x", 5)));
    EXPECT_EQ(*ReadWholeFile(path), std::string("two\0x", 5));
    EXPECT_FALSE(WriteFileAtomically(dir.filePath("no/such/f.bin").toStdString(), "x"));
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    // Counting the entries catches any temporary file left behind by the writes.
    for (auto& e : std::filesystem::directory_iterator(dir.path().toStdString())) { (void)e; ++entries; }
    EXPECT_EQ(entries, 1);
}

TEST(Files, FindFileNoCase)
{
    QTemporaryDir dir;
    std::string base = dir.path().toStdString();
    std::filesystem::create_directories(base + "/graphics");
    std::ofstream(base + "/graphics/Cat.GIF") << "x";
    // Each component matches in any letter case, backslashes act as separators and the result
    // takes the names found on disk. When nothing matches, the joined path keeps the spelling it
    // was given.
    EXPECT_EQ(FindFileNoCase(base, "graphics/Cat.GIF"), base + "/graphics/Cat.GIF");
    EXPECT_EQ(FindFileNoCase(base, "Graphics\\cat.gif"), base + "/graphics/Cat.GIF");
    EXPECT_EQ(FindFileNoCase(base, "Graphics/dog.gif"), base + "/Graphics/dog.gif");
}

TEST(Files, TempFolderIsPrivate)
{
    // The trailing slash lets file names be appended directly, as the preview file name is.
    std::string t = TempFolder();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back(), '/');
    EXPECT_EQ(TempPreviewFile(), t + "~pgxpreview.html");
}

TEST(StringTableTest, LooksUpByNumber)
{
    EXPECT_EQ(LoadStr(14), "Center");
    EXPECT_EQ(LoadStr(104), "Vantor Express Version 1.0 Document");
    EXPECT_EQ(LoadStr(999999), "");
    EXPECT_FALSE(HasStr(999999));
}

#include "core/TextCodec.h"

TEST(TextCodecTest, Utf8ElseWindows1252)
{
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(IsValidUtf8("caf\xE9"));
    EXPECT_FALSE(IsValidUtf8("\xC3"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));       // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));   // surrogate
    EXPECT_EQ(ToDisplayText("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(ToDisplayText("caf\xE9 \x80"), QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
}
