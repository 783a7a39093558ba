/*
 * Tests the page document format at byte level, along with the file functions around it. The
 * helpers build raw bytes by hand: little-endian 32-bit integers, strings stored as their length
 * minus one followed by their bytes, and a header made of the magic text and a version whose minor
 * number decides which header fields follow. With them the tests check the exact output of
 * SerializePageDocument and round trips through ParsePageDocument. They also check how the read
 * result reports bad headers, unknown block kinds, truncation, huge lengths and the optional
 * Extras section after the trailer. The file-based tests cover writing, loading and the thumbnail
 * kept beside each document.
 */
#include "document/PageDocument.h"

#include "core/Paths.h"
#include "core/Files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace vantor {
namespace {

std::string bytesOf(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// The unsigned cast keeps negatives in two's complement and bytes go low first, so -1 gives four
// 0xFF bytes.
std::string int32Bytes(std::int32_t v)
{
    auto u = static_cast<std::uint32_t>(v);
    return bytesOf({int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF), int(u >> 24)});
}

// The stored length is one less than the size: "Hi" is stored as 1 followed by its two bytes, and
// an empty string as -1 with no bytes.
std::string stringBytes(std::string_view s) { return int32Bytes(std::int32_t(s.size()) - 1) + std::string(s); }

// The start of a document of the given version, with the header fields that version has.
std::string documentStart(std::string_view version, std::string_view style, std::string_view title)
{
    std::string out = "Vantor Express File" + std::string(version);
    // Minor 0 has neither field, minors 1 and 2 add the style, and minor 3 and above add the title
    // as well.
    if (ParseDocumentVersion(version)->Minor > 0) out += stringBytes(style);
    if (ParseDocumentVersion(version)->Minor > 2) out += stringBytes(title);
    return out;
}

// A para block made of kind code 0, the text, alignment 0 and a one-byte flag of 0.
std::string paraBlock(std::string_view text) { return int32Bytes(0) + stringBytes(text) + int32Bytes(0) + bytesOf({0}); }

template <class Record>
TWebChunk chunkOf(Record record) { return TWebChunk(BlockRecord(std::move(record))); }

// A page with one block of every kind, every field set to a value other than its default.
Page fullPage()
{
    Page page;
    page.PageTitle = "All the kinds";
    page.AppendBlock(chunkOf(TBlockPara{"Line one\r\nLine two", kAlignCenter, true}));
    page.AppendBlock(chunkOf(TBlockLink{"pre", "http://x.example/", "click", "post", kAlignRight, true}));
    page.AppendBlock(chunkOf(TBlockImage{"graphics/cat.gif", "40", "60", "Cat", "page2.html", kAlignLeft, true}));
    page.AppendBlock(chunkOf(TBlockHeading{"3 (Large)", "Title", kAlignRight, false}));
    page.AppendBlock(chunkOf(TBlockEmail{"Write", "me@x.example", "me", "today", kAlignCenter, true}));
    page.AppendBlock(chunkOf(TBlockLine{"50", "2 (Thinner)"}));
    // Bytes above 0x7F and an embedded NUL check that strings travel byte for byte.
    page.AppendBlock(chunkOf(TBlockPara{std::string("\xE9t\xE9\0x", 5), kAlignNone, false}));
    // Every string is empty, so each one is stored with length -1.
    page.AppendBlock(chunkOf(TBlockLink{"", "", "", "", kAlignNone, false}));
    return page;
}

void expectSameBlocks(const Page& read, const Page& written)
{
    ASSERT_EQ(read.Count(), written.Count());
    for (int i = 0; i < read.Count(); ++i)
        EXPECT_TRUE(read.Block(i).Record == written.Block(i).Record) << "block " << i;
}

TEST(PageDocumentBytes, StringsAndAParaAreWrittenAsTheFormatSays)
{
    Page empty;
    empty.PageTitle = "";
    // "A" has size 1, so its stored length is 0. The empty title follows as length -1 (four 0xFF
    // bytes), then a block count of 0, the two integers that close the block list, and the
    // trailer.
    const std::string prefix = "Vantor Express File1.12" + int32Bytes(0) + "A";
    std::string expectedEmpty = prefix + bytesOf({0xFF, 0xFF, 0xFF, 0xFF}) + int32Bytes(0) + int32Bytes(4) +
                                int32Bytes(-1) + "End of Vantor Express File >=)";
    EXPECT_EQ(SerializePageDocument(empty, "A"), expectedEmpty);

    Page page;
    page.PageTitle = "";
    page.AppendBlock(chunkOf(TBlockPara{"Hi", kAlignCenter, true}));
    // The block is spelled out byte by byte rather than through paraBlock, so the helpers' layout
    // is checked as well.
    const std::string para = bytesOf({0, 0, 0, 0, 1, 0, 0, 0, 0x48, 0x69, 2, 0, 0, 0, 1});
    EXPECT_EQ(SerializePageDocument(page, "A"),
              prefix + bytesOf({0xFF, 0xFF, 0xFF, 0xFF}) + int32Bytes(1) + para + int32Bytes(4) + int32Bytes(-1) +
                  "End of Vantor Express File >=)");
}

TEST(PageDocumentBytes, AlignmentCodesOtherThanOneToThreeReadAsNone)
{
    const std::string para = stringBytes("Hi");
    // Only 1, 2 and 3 are kept; every other value reads as none. This includes 257, whose low byte
    // is 1, so the whole 32-bit field decides.
    for (const std::int32_t code : {1, 2, 3, 0, 4, 7, 257, 258, -1, -255, 0x7FFFFFFF}) {
        Page page;
        page.PageTitle = "";
        page.AppendBlock(chunkOf(TBlockPara{"Hi", kAlignNone, false}));
        std::string bytes = SerializePageDocument(page, "A");
        const std::size_t at = bytes.find(para);
        ASSERT_NE(at, std::string::npos);
        // The four bytes right after the text are the para's alignment field.
        bytes.replace(at + para.size(), 4, int32Bytes(code));
        const LoadedDocument loaded = ParsePageDocument(bytes);
        const Page& read = loaded.page;
        ASSERT_EQ(loaded.result.End, DocumentReadEnd::Complete) << code;
        const AlignCode expected = code >= 1 && code <= 3 ? AlignCode(code) : kAlignNone;
        EXPECT_EQ(read.Block(0).As<TBlockPara>().Align, expected) << code;
    }
}

TEST(PageDocumentBytes, EmailStoresItsAddressFirst)
{
    Page page;
    page.AppendBlock(chunkOf(TBlockEmail{"pre", "addr", "link", "post", kAlignNone, false}));
    const std::string bytes = SerializePageDocument(page, "[None]");
    // Kind code 4 comes first, then the address ahead of the prefix text, the link text and the
    // suffix, and finally the alignment and the one-byte flag.
    const std::string expected = int32Bytes(4) + stringBytes("addr") + stringBytes("pre") + stringBytes("link") +
                                 stringBytes("post") + int32Bytes(0) + bytesOf({0});
    EXPECT_NE(bytes.find(expected), std::string::npos);
}

TEST(PageDocumentBytes, EveryFieldOfEveryKindComesBack)
{
    Page written = fullPage();
    const LoadedDocument loaded = ParsePageDocument(SerializePageDocument(written, "Clouds"));
    const DocumentReadResult& result = loaded.result;

    EXPECT_EQ(result.End, DocumentReadEnd::Complete);
    EXPECT_EQ(result.Version->Major, 1);
    EXPECT_EQ(result.Version->Minor, 12);
    EXPECT_EQ(result.StyleName, "Clouds");
    EXPECT_EQ(loaded.page.PageTitle, "All the kinds");
    EXPECT_EQ(result.BlocksRead, 8);
    expectSameBlocks(loaded.page, written);
}

TEST(PageDocumentBytes, TheDecorationMarkLiesAfterTheTrailerWhereOtherReadersNeverLook)
{
    Page marked;
    // The eighth field marks an image as decorative; the plain copy below clears it on every image
    // so the two outputs can be compared.
    marked.AppendBlock(chunkOf(TBlockImage{"graphics/a.gif", "", "", "", "http://", kAlignNone, false, true}));
    marked.AppendBlock(chunkOf(TBlockPara{"x", kAlignNone, false}));
    marked.AppendBlock(chunkOf(TBlockImage{"graphics/b.gif", "", "", "B", "http://", kAlignNone, false, false}));
    marked.AppendBlock(chunkOf(TBlockImage{"graphics/c.gif", "", "", "", "http://", kAlignNone, false, true}));
    Page plain;
    for (const TWebChunk& chunk : marked.PageBlocks()) {
        TWebChunk copy(BlockRecord(chunk.Record));
        if (TBlockImage* image = copy.If<TBlockImage>()) image->Decorative = false;
        plain.AppendBlock(std::move(copy));
    }

    // Up to its trailer the file is the format's, byte for byte; the mark follows it.
    const std::string classic = SerializePageDocument(plain, "[None]");
    const std::string bytes = SerializePageDocument(marked, "[None]");
    EXPECT_TRUE(classic.ends_with("End of Vantor Express File >=)"));
    // After the trailer come "Extras", a count of name and value pairs, and here one pair whose
    // value lists the block positions of the decorative images, 0 and 3, separated by commas.
    EXPECT_EQ(bytes, classic + "Extras" + int32Bytes(1) + stringBytes("Decoration") + stringBytes("0,3"));

    const LoadedDocument read = ParsePageDocument(bytes);
    EXPECT_EQ(read.result.End, DocumentReadEnd::Complete);
    expectSameBlocks(read.page, marked);

    // Damaged or unknown extras are passed over; the blocks always load.
    const std::string damaged[] = {
        classic + "Extras" + int32Bytes(1) + stringBytes("Decoration") + stringBytes("0,x"),
        classic + "Extras" + int32Bytes(5) + stringBytes("Decoration"),
        classic + "Extras" + int32Bytes(-1),
        classic + "Extra",
        classic + "Extras" + int32Bytes(2) + stringBytes("Later") + stringBytes("?") + stringBytes("Decoration") +
            stringBytes("1,2,99"), // a Para, a known image, a position past the end
    };
    for (const std::string& file : damaged) {
        const LoadedDocument loaded = ParsePageDocument(file);
        const Page& page = loaded.page;
        EXPECT_EQ(loaded.result.End, DocumentReadEnd::Complete);
        ASSERT_EQ(page.Count(), 4);
        EXPECT_FALSE(page.Block(0).As<TBlockImage>().Decorative);
        EXPECT_EQ(page.Block(2).As<TBlockImage>().Decorative, &file == &damaged[4]);
        EXPECT_FALSE(page.Block(3).As<TBlockImage>().Decorative);
    }
}

TEST(PageDocumentBytes, HeadingReturnFlagIsNotStored)
{
    Page written;
    written.AppendBlock(chunkOf(TBlockHeading{"2 (Larger)", "H", kAlignLeft, true}));
    const Page read = ParsePageDocument(SerializePageDocument(written, "[None]")).page;
    ASSERT_EQ(read.Count(), 1);
    // The heading's flag is written as true but reads back as false.
    EXPECT_EQ(read.Block(0).As<TBlockHeading>(), (TBlockHeading{"2 (Larger)", "H", kAlignLeft, false}));
}

TEST(PageDocumentBytes, TheVersionDecidesWhichHeaderFieldsAreRead)
{
    const struct { const char* version; bool style; bool title; } cases[] = {
        {"1.00", false, false}, {"1.01", true, false}, {"1.02", true, false},
        {"1.03", true, true},   {"1.12", true, true},  {"1.99", true, true},
    };
    for (const auto& c : cases) {
        // The same style, title and block follow each version. The version alone decides which
        // header fields are read, and without a title the page gets the default one.
        const std::string bytes = documentStart(c.version, "Sky", "Old title") + int32Bytes(1) + paraBlock("x");
        const LoadedDocument loaded = ParsePageDocument(bytes);
        const DocumentReadResult& result = loaded.result;
        const Page& page = loaded.page;
        EXPECT_EQ(result.End, DocumentReadEnd::Complete) << c.version;
        EXPECT_EQ(page.Count(), 1) << c.version;
        EXPECT_EQ(result.StyleName.has_value(), c.style) << c.version;
        if (c.style) {
            EXPECT_EQ(*result.StyleName, "Sky") << c.version;
        }
        EXPECT_EQ(result.TitleRead, c.title) << c.version;
        EXPECT_EQ(page.PageTitle, c.title ? "Old title" : "Vantor Express Version 1.0 Document") << c.version;
    }
}

TEST(PageDocumentBytes, WrongHeaderOrVersionLoadsNothing)
{
    const struct { std::string bytes; DocumentReadEnd end; } cases[] = {
        {"", DocumentReadEnd::BadHeader},
        {"Vantor Express Fil", DocumentReadEnd::BadHeader},
        {"vantor express file1.12", DocumentReadEnd::BadHeader},
        {"Vantor Express File1.1", DocumentReadEnd::BadVersion}, // takes a byte of the next field
        {"Vantor Express File2.12", DocumentReadEnd::BadVersion},
        {"Vantor Express File0.12", DocumentReadEnd::BadVersion},
        {"Vantor Express Filex.12", DocumentReadEnd::BadVersion},
        {"Vantor Express File1.1x", DocumentReadEnd::BadVersion},
        {"Vantor Express File1. 2", DocumentReadEnd::BadVersion},
    };
    for (const auto& c : cases) {
        // Style, title and a block follow each bad header, yet none is loaded and no style is
        // reported.
        const LoadedDocument loaded =
            ParsePageDocument(c.bytes + stringBytes("S") + stringBytes("T") + int32Bytes(1) + paraBlock("x"));
        const DocumentReadResult& result = loaded.result;
        EXPECT_EQ(result.End, c.end) << c.bytes;
        EXPECT_FALSE(result.Loaded());
        EXPECT_EQ(loaded.page.Count(), 0) << c.bytes;
        EXPECT_FALSE(result.StyleName) << c.bytes;
    }
}

TEST(PageDocumentBytes, BadKindCodeKeepsTheBlocksBeforeItAndTheNextLoadIsWhole)
{
    // The count claims four blocks, but the third block's kind code is each test value. -1 ends
    // the read as an end marker and the others as unknown kinds; in every case the two blocks
    // before it are kept.
    const std::string start = documentStart("1.12", "[None]", "T") + int32Bytes(4) + paraBlock("one") + paraBlock("two");
    const struct { std::int32_t kind; DocumentReadEnd end; } cases[] = {
        {9, DocumentReadEnd::UnknownKind}, {-1, DocumentReadEnd::EndMarker},
        {6, DocumentReadEnd::UnknownKind}, {-7, DocumentReadEnd::UnknownKind},
    };
    for (const auto& c : cases) {
        const LoadedDocument loaded = ParsePageDocument(start + int32Bytes(c.kind) + paraBlock("four"));
        const Page& damaged = loaded.page;
        EXPECT_EQ(loaded.result.End, c.end) << c.kind;
        EXPECT_EQ(loaded.result.BlocksRead, 2);
        EXPECT_EQ(damaged.Count(), 2);
        EXPECT_EQ(damaged.Block(1).As<TBlockPara>().Text, "two");

        // A whole file parsed right after a damaged one loads all four blocks, so nothing from the
        // failed parse carries over.
        const LoadedDocument next = ParsePageDocument(start + paraBlock("three") + paraBlock("four"));
        EXPECT_EQ(next.result.End, DocumentReadEnd::Complete);
        EXPECT_EQ(next.page.Count(), 4);
    }
}

TEST(PageDocumentBytes, TruncationAtEveryOffsetKeepsTheCompleteBlocks)
{
    Page written = fullPage();
    const std::string bytes = SerializePageDocument(written, "Clouds");
    // Offsets at which each block ends, found by serialising growing prefixes of the page.
    std::vector<std::size_t> blockEnds;
    {
        Page prefix;
        prefix.PageTitle = written.PageTitle;
        // Two 4-byte integers that close the block list plus the 30-character trailer; subtracting
        // them leaves the offset where the prefix's last block ends.
        const std::size_t tail = 8 + 30; // end-of-blocks integers and trailer
        for (int i = 0; i < written.Count(); ++i) {
            prefix.AppendBlock(TWebChunk(BlockRecord(written.Block(i).Record)));
            blockEnds.push_back(SerializePageDocument(prefix, "Clouds").size() - tail);
        }
    }
    // Every cut length is parsed, from nothing up to the whole file.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        const LoadedDocument loaded = ParsePageDocument(std::string_view(bytes).substr(0, cut));
        const Page& read = loaded.page;
        const DocumentReadResult& result = loaded.result;
        int complete = 0;
        while (complete < int(blockEnds.size()) && blockEnds[std::size_t(complete)] <= cut) ++complete;
        ASSERT_EQ(read.Count(), complete) << "cut at " << cut;
        EXPECT_EQ(result.BlocksRead, complete);
        // A complete read is reported exactly when all eight blocks were read, even if the closing
        // integers and the trailer were cut off.
        EXPECT_EQ(result.End == DocumentReadEnd::Complete, complete == written.Count()) << "cut at " << cut;
        for (int i = 0; i < complete; ++i) EXPECT_TRUE(read.Block(i).Record == written.Block(i).Record);
    }
}

TEST(PageDocumentBytes, HugeLengthsAndCountsEndTheLoadWithoutAllocating)
{
    const std::string start = documentStart("1.12", "[None]", "T");
    // Each claimed size ends the read at that field, and the blocks before it are kept. With a
    // huge count, the data runs out after two blocks and both are kept. A negative count reads
    // none, while a text length of -100 still yields one block.
    const struct { const char* name; std::string bytes; int blocks; } cases[] = {
        {"huge text length", start + int32Bytes(2) + paraBlock("ok") + int32Bytes(0) + int32Bytes(0x7FFFFFFF) + "abc", 1},
        {"huge style length", "Vantor Express File1.12" + int32Bytes(0x7FFFFFFE) + "x", 0},
        {"huge block count", start + int32Bytes(0x7FFFFFFF) + paraBlock("a") + paraBlock("b"), 2},
        {"negative block count", start + int32Bytes(-5) + paraBlock("a"), 0},
        {"negative text length", start + int32Bytes(1) + int32Bytes(0) + int32Bytes(-100) + int32Bytes(1) + bytesOf({1}), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParsePageDocument(c.bytes).page.Count(), c.blocks) << c.name;
    }
}

class PageDocumentFiles : public ::testing::Test {
protected:
    // Each test writes into its own temporary folder, which is removed with the fixture.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string path(const std::string& name) const { return JoinPath(dir.path().toStdString(), name); }
    QTemporaryDir dir;
};

TEST_F(PageDocumentFiles, WriteThenReadGivesThePageBack)
{
    Page written = fullPage();
    ASSERT_TRUE(WritePageDocument(path("Page.wpx"), written, "Clouds"));
    // The file on disk holds exactly the serialised bytes.
    EXPECT_EQ(ReadWholeFile(path("Page.wpx")), SerializePageDocument(written, "Clouds"));
    EXPECT_FALSE(FileExists(path("Page.wpx.bmp"))); // no picture, no thumbnail

    LoadedDocument loaded = LoadPageDocument(path("Page.wpx"));
    EXPECT_EQ(loaded.result.End, DocumentReadEnd::Complete);
    EXPECT_EQ(loaded.result.StyleName, "Clouds");
    EXPECT_EQ(loaded.page.PageTitle, "All the kinds");
    expectSameBlocks(loaded.page, written);
}

TEST_F(PageDocumentFiles, ThumbnailIsWrittenBesideTheDocumentAndFoundForThePreview)
{
    Page page = fullPage();
    // The callback supplies the thumbnail's bytes, which are written to the document's path with
    // ".bmp" appended.
    ASSERT_TRUE(WritePageDocument(path("Page.wpx"), page, "[None]", [] { return std::optional<std::string>("BMpicture"); }));
    EXPECT_EQ(ReadWholeFile(path("Page.wpx.bmp")), "BMpicture");
    EXPECT_EQ(ReadDocumentPreview(path("Page.wpx")), path("Page.wpx.bmp"));

    // A picture beside a file whose header does not read gives no preview. Neither does a readable
    // document without a picture, or a missing file.
    ASSERT_TRUE(WriteFileAtomically(path("Other.wpx"), "Vantor Express File2.12"));
    ASSERT_TRUE(WriteFileAtomically(path("Other.wpx.bmp"), "BM"));
    EXPECT_EQ(ReadDocumentPreview(path("Other.wpx")), std::nullopt);

    ASSERT_TRUE(WriteFileAtomically(path("NoPicture.wpx"), SerializePageDocument(page, "[None]")));
    EXPECT_EQ(ReadDocumentPreview(path("NoPicture.wpx")), std::nullopt);
    EXPECT_EQ(ReadDocumentPreview(path("Missing.wpx")), std::nullopt);
}

TEST_F(PageDocumentFiles, AThumbnailThatCannotBeMadeLeavesNoOldPictureBehind)
{
    Page page = fullPage();
    ASSERT_TRUE(WritePageDocument(path("Page.wpx"), page, "[None]", [] { return std::optional<std::string>("BMold"); }));
    page.PageTitle = "Changed since";
    // An empty result from the callback removes the picture left by the earlier save.
    ASSERT_TRUE(WritePageDocument(path("Page.wpx"), page, "[None]", [] { return std::optional<std::string>(); }));
    EXPECT_FALSE(FileExists(path("Page.wpx.bmp"))); // the old picture showed the page as it was
    EXPECT_EQ(ReadDocumentPreview(path("Page.wpx")), std::nullopt);
}

TEST_F(PageDocumentFiles, AFolderInTheThumbnailsPlaceIsKeptAndReported)
{
    Page page = fullPage();
    // A folder stands where the picture would go. The document is still saved, the folder stays,
    // and the thumbnail result reports the failure with an error text.
    ASSERT_TRUE(std::filesystem::create_directory(path("Page.wpx.bmp")));
    FileResult thumbnail = FileResult::Success();
    ASSERT_TRUE(WritePageDocument(path("Page.wpx"), page, "[None]", [] { return std::optional<std::string>("BMpicture"); },
                                  &thumbnail));
    EXPECT_TRUE(std::filesystem::is_directory(path("Page.wpx.bmp")));
    EXPECT_FALSE(thumbnail);
    EXPECT_FALSE(thumbnail.error().empty());
    EXPECT_TRUE(LoadPageDocument(path("Page.wpx")).result.Loaded()); // the page itself is saved

    // Without a picture there is nothing to report, and the folder stays all the same.
    ASSERT_TRUE(WritePageDocument(path("Page.wpx"), page, "[None]", [] { return std::optional<std::string>(); }, &thumbnail));
    EXPECT_TRUE(std::filesystem::is_directory(path("Page.wpx.bmp")));
    EXPECT_TRUE(thumbnail);
}

TEST_F(PageDocumentFiles, MissingFileLoadsNothing)
{
    const LoadedDocument loaded = ReadPageDocument(path("none.wpx"));
    EXPECT_FALSE(loaded.result.Loaded());
    EXPECT_EQ(loaded.page.Count(), 0);
}

TEST_F(PageDocumentFiles, FailedWriteReturnsFalseAndLeavesTheOldFileWhole)
{
    Page small;
    ASSERT_TRUE(WritePageDocument(path("Page.wpx"), small, "[None]"));
    const std::string before = *ReadWholeFile(path("Page.wpx"));

    Page big;
    big.AppendBlock(chunkOf(TBlockPara{std::string(64 * 1024, 'x'), kAlignNone, false}));

    // Files may not grow past 4 KiB while the big page is written.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const FileResult written = WritePageDocument(path("Page.wpx"), big, "[None]");
    // The limit and the handler are restored before the checks, so the later writes run without
    // the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(written.error(), "File too large"); // the system's reason travels with the failure
    // The failed write leaves the earlier file's bytes in place; a path into a missing folder
    // fails as well.
    EXPECT_EQ(ReadWholeFile(path("Page.wpx")), before);
    EXPECT_FALSE(WritePageDocument(path("no-such-folder/Page.wpx"), small, "[None]"));
}

} // namespace
} // namespace vantor
