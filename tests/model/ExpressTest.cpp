/*
 * Checks the HTML generator block by block and page by page. Each block record is wrapped in a
 * TWebChunk and turned into markup, either by BlockHTML or by a generator for one kind.
 * BuildPageHTML joins those pieces between a fixed head and closing tags, and stores each piece
 * back in its block's HTML field. HtmlOptions steer the whole page: logo, phone-friendly head,
 * language, the style's BODY tag for the editor, and copying image, logo and background files into
 * an editor folder. Expected text is built with lines(), so every line ends in CR LF as the
 * generator writes it.
 */
#include "model/Express.h"

#include "core/Paths.h"
#include "core/Files.h"
#include "core/TextCodec.h"
#include "styles/StyleList.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace vantor {
namespace {

// Joins lines, each ended by CR LF.
std::string lines(std::initializer_list<std::string_view> list)
{
    // Each piece, the last and any empty one included, gets its own CR LF, so {"a", ""} gives
    // "a\r\n\r\n" and an empty list gives an empty string.
    std::string out;
    for (std::string_view line : list) out.append(line).append("\r\n");
    return out;
}

// Any record kind is first put into the BlockRecord variant, so one helper builds chunks of
// paragraphs, links, images and the rest.
template <class Record>
TWebChunk chunkOf(Record record)
{
    return TWebChunk(BlockRecord(std::move(record)));
}

// Builds the markup of one block with no page around it, using default-constructed options unless
// some are given.
std::string htmlOf(BlockRecord record, const HtmlOptions& options = {})
{
    TWebChunk chunk(std::move(record));
    return BlockHTML(chunk, options);
}

TEST(Express, WorkedExamplePageComesOutByteForByte)
{
    Page page;
    page.PageTitle = "My Page";
    page.AppendBlock(chunkOf(TBlockHeading{"1 (Largest)", "Welcome", kAlignCenter, false}));
    page.AppendBlock(chunkOf(TBlockPara{"Hello\r\nWorld", kAlignNone, true}));
    page.AppendBlock(chunkOf(TBlockLink{"See", "page2.html", "the next page", "for more.", kAlignNone, false}));
    page.AppendBlock(chunkOf(TBlockImage{"graphics\\cat.gif", "40", "60", "Cat", "http://", kAlignRight, false}));
    page.AppendBlock(chunkOf(TBlockLine{"50", "2 (Thinner)"}));

    const std::string expected = lines({
        "<HTML>",
        "<HEAD>",
        "<TITLE>My Page</TITLE>",
        "<META NAME=\"Generator\" CONTENT=\"Vantor Express V1.0 (Win95)\">",
        "<META NAME=\"Description\" CONTENT=\"Vantor Express Document\">",
        "</HEAD>",
        "<BODY>",
        "<H1 ALIGN=Center>Welcome</H1>",
        "",
        "Hello<BR>",
        "World<BR>",
        "",
        "See <A HREF=\"page2.html\">the next page</A> for more.",
        "",
        "<IMG SRC=\"graphics/cat.gif\" HEIGHT=40 WIDTH=60 ALIGN=Right ALT=\"Cat\">",
        "",
        "<HR WIDTH=50% SIZE=2>",
        "",
        "</BODY>",
        "</HTML>",
    });
    EXPECT_EQ(BuildPageHTML(page, HtmlOptions{}), expected);
    // Every block keeps its own piece.
    EXPECT_EQ(page.Block(0).HTML, lines({"<H1 ALIGN=Center>Welcome</H1>"}));
    // The paragraph's piece ends in CR LF but holds no blank line, so the empty line between
    // blocks comes from the page and not from the block.
    EXPECT_EQ(page.Block(1).HTML, "Hello<BR>\r\nWorld<BR>\r\n");
    EXPECT_EQ(page.Block(4).HTML, lines({"<HR WIDTH=50% SIZE=2>"}));
}

TEST(Express, ThePageIsUtf8AndDeclaresItWhenItLeavesAscii)
{
    // One paragraph typed here (UTF-8), one from a page made on the old platform (Windows-1252:
    // E9 is "é", E8 "è"), and a title in Windows-1252 too.
    Page page;
    // This title byte is not valid UTF-8, and the expected TITLE shows it converted to its UTF-8
    // form just like the second paragraph.
    page.PageTitle = "Caf\xE9";
    page.AppendBlock(chunkOf(TBlockPara{"Caf\xC3\xA9 cr\xC3\xA8me", kAlignNone, false}));
    page.AppendBlock(chunkOf(TBlockPara{"Caf\xE9 cr\xE8me", kAlignNone, false}));
    // The page leaves ASCII, so kCharsetLine goes right after <HEAD> and before TITLE. Both
    // paragraphs come out identical, and plain paragraphs have no blank line between them.
    const std::string html = BuildPageHTML(page, {});
    EXPECT_EQ(html, lines({"<HTML>", "<HEAD>", std::string(kCharsetLine), "<TITLE>Caf\xC3\xA9</TITLE>",
                           "<META NAME=\"Generator\" CONTENT=\"Vantor Express V1.0 (Win95)\">",
                           "<META NAME=\"Description\" CONTENT=\"Vantor Express Document\">", "</HEAD>", "<BODY>",
                           "Caf\xC3\xA9 cr\xC3\xA8me", "Caf\xC3\xA9 cr\xC3\xA8me", "</BODY>", "</HTML>"}));
    // The document keeps its bytes: only the page is converted.
    EXPECT_EQ(page.Block(1).As<TBlockPara>().Text, "Caf\xE9 cr\xE8me");

    // The line is added once, and never to a page in plain ASCII or one that names its own set.
    EXPECT_EQ(DeclareCharset(html), html);
    const std::string ascii = lines({"<HTML>", "<HEAD>", "</HEAD>", "<BODY>", "plain", "</BODY>", "</HTML>"});
    EXPECT_EQ(DeclareCharset(ascii), ascii);
    // A page that names its own charset, here in lower case, is left as it is even though it holds
    // UTF-8 bytes.
    EXPECT_EQ(DeclareCharset("<HTML><HEAD><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></HEAD>\xC3\xA9"),
              "<HTML><HEAD><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></HEAD>\xC3\xA9");
    // The line is inserted directly after <HEAD> and followed by CR LF.
    EXPECT_EQ(DeclareCharset("<HTML><HEAD></HEAD>\xC3\xA9"), "<HTML><HEAD>" + std::string(kCharsetLine) + "\r\n</HEAD>\xC3\xA9");
    // Without a HEAD tag there is no place for the line, so the text comes back untouched.
    EXPECT_EQ(DeclareCharset("no head \xC3\xA9"), "no head \xC3\xA9");
}

TEST(Express, AHeadingSizeOrLineThicknessOutsideAsciiGivesAWholeCharacter)
{
    // A damaged or hand-made document: the choice texts start with a character outside ASCII,
    // one in Windows-1252 (E9) and one in UTF-8 (C3 A9).
    Page page;
    // The heading size comes from the first character of the choice, and a lone Windows-1252 byte
    // there must come out as a whole UTF-8 character, not half of one.
    page.AppendBlock(chunkOf(TBlockHeading{"\xE9", "Title", kAlignNone, false}));
    page.AppendBlock(chunkOf(TBlockLine{"", "\xC3\xA9paisse"}));
    const std::string html = BuildPageHTML(page, {});
    // IsValidUtf8 shows that no broken character slipped into the tag names.
    EXPECT_TRUE(IsValidUtf8(html));
    EXPECT_NE(html.find(std::string(kCharsetLine)), std::string::npos);
    // With no digit in the choice, the whole converted character stands where the heading level
    // would be.
    EXPECT_NE(html.find("<H\xC3\xA9>Title</H\xC3\xA9>\r\n"), std::string::npos);
    // The UTF-8 choice keeps both of its bytes, and the empty width adds no WIDTH attribute.
    EXPECT_NE(html.find("<HR SIZE=\xC3\xA9>\r\n"), std::string::npos);
}

TEST(Express, EmailEndsAlignedReturnOnOneLineWhileLinkUsesTwo)
{
    // An aligned Email with a return closes its DIV and adds <BR> on the same line, and mailto: is
    // put in front of the address.
    const std::string email = htmlOf(TBlockEmail{"Write to", "webmaster", "me", "", kAlignCenter, true});
    EXPECT_EQ(email, lines({"<DIV ALIGN=Center>", "Write to <A HREF=\"mailto:webmaster\">me</A> ", "</DIV><BR>"}));
    // PreviewRewrite replaces the pair </DIV><BR> with a single </P>, so the email's break does
    // not show in the preview.
    EXPECT_EQ(PreviewRewrite(email), lines({"<P ALIGN=Center>", "Write to <A HREF=\"mailto:webmaster\">me</A> ", "</P>"}));

    // A link with the same fields keeps its target as given and puts <BR> on a line of its own, so
    // its break survives the rewrite below.
    const std::string link = htmlOf(TBlockLink{"Write to", "webmaster", "me", "", kAlignCenter, true});
    EXPECT_EQ(link, lines({"<DIV ALIGN=Center>", "Write to <A HREF=\"webmaster\">me</A> ", "</DIV>", "<BR>"}));
    EXPECT_EQ(PreviewRewrite(link), lines({"<P ALIGN=Center>", "Write to <A HREF=\"webmaster\">me</A> ", "</P>", "<BR>"}));

    // Without alignment an Email has no DIV at all, and without return no break.
    EXPECT_EQ(htmlOf(TBlockEmail{"", "a@b", "", "", kAlignNone, false}), lines({" <A HREF=\"mailto:a@b\"></A> "}));
    // Empty before and after texts still leave their separating spaces around the anchor.
    EXPECT_EQ(htmlOf(TBlockEmail{"", "a@b", "", "", kAlignLeft, false}),
              lines({"<DIV ALIGN=Left>", " <A HREF=\"mailto:a@b\"></A> "}) + "</DIV>");
}

TEST(Express, PreviewRewriteIgnoresLetterCaseAndKeepsOrder)
{
    // DIV tags match in any letter case and become P with their attributes kept as written;
    // </Div><br> is taken whole into </P>, while a bare </DIV> also becomes </P>.
    EXPECT_EQ(PreviewRewrite("<div align=Left>x</Div><br>y</DIV>\r\n<Div>"), "<P align=Left>x</P>y</P>\r\n<P>");
    // Text without any DIV comes back unchanged.
    EXPECT_EQ(PreviewRewrite("no tags"), "no tags");
}

TEST(Express, ImageAnchorOnlyForARealLink)
{
    const struct { const char* link; bool anchored; } cases[] = {
        {"http://", false}, {"", false}, {"http://x.example/", true}, {"page2.html", true}, {"HTTP://", true},
    };
    for (const auto& c : cases) {
        const std::string html = htmlOf(TBlockImage{"a.gif", "", "", "", c.link, kAlignNone, false});
        // An anchored image puts the opening A, the IMG and the closing A on three lines.
        if (c.anchored)
            EXPECT_EQ(html, lines({"<A HREF=\"" + std::string(c.link) + "\">", "<IMG SRC=\"a.gif\">", "</A>"}));
        else
            EXPECT_EQ(html, lines({"<IMG SRC=\"a.gif\">"})) << c.link;
    }
}

TEST(Express, ImageAlignmentCenterWrapsOthersAreAttributes)
{
    // Center alignment wraps the anchored image in CENTER tags instead of adding an ALIGN
    // attribute, and the return adds <BR> on its own line after them.
    EXPECT_EQ(htmlOf(TBlockImage{"a.gif", "", "", "", "x.html", kAlignCenter, true}),
              lines({"<CENTER>", "<A HREF=\"x.html\">", "<IMG SRC=\"a.gif\">", "</A>", "</CENTER>", "<BR>"}));
    // The third field is the width and the second the height, as in the worked example; empty
    // fields are left out, and left alignment becomes an attribute.
    EXPECT_EQ(htmlOf(TBlockImage{"a.gif", "", "7", "", "", kAlignLeft, false}),
              lines({"<IMG SRC=\"a.gif\" WIDTH=7 ALIGN=Left>"}));
    // Backslashes in a drive path become slashes as well.
    EXPECT_EQ(htmlOf(TBlockImage{"C:\\Pics\\a.gif", "", "", "A \"b\"", "", kAlignNone, false}),
              lines({"<IMG SRC=\"C:/Pics/a.gif\" ALT=\"A \"b\"\">"}));
}

TEST(Express, ParagraphAlignmentAndReturn)
{
    // A paragraph with no alignment and no return is just its text, with no line end of its own.
    EXPECT_EQ(htmlOf(TBlockPara{"One", kAlignNone, false}), "One");
    // Alignment wraps the text in a P. The last line closes the P without a <BR>, and the return
    // becomes a separate <BR> line.
    EXPECT_EQ(htmlOf(TBlockPara{"a\r\nb", kAlignRight, true}),
              lines({"<P ALIGN=Right>", "a<BR>", "b</P>", "<BR>"}));
    // The text goes out as typed, so markup typed into a paragraph reaches the page as markup.
    EXPECT_EQ(htmlOf(TBlockPara{"<b>typed</b> & kept", kAlignNone, false}), "<b>typed</b> & kept");

    // A plain paragraph is followed only by the page's separator.
    Page page;
    page.AppendBlock(chunkOf(TBlockPara{"One", kAlignNone, false}));
    page.AppendBlock(chunkOf(TBlockPara{"Two", kAlignNone, false}));
    // The page puts one CR LF after each piece, so two plain paragraphs sit on consecutive lines
    // with no blank between them.
    EXPECT_NE(BuildPageHTML(page, {}).find("<BODY>\r\nOne\r\nTwo\r\n</BODY>"), std::string::npos);
}

TEST(Express, AlignmentCodesOutsideOneToThreeMeanNone)
{
    for (int code : {0, 4, 7, 200, 255}) {
        const auto align = static_cast<AlignCode>(code);
        // Each stray code is tried on every block kind that carries an alignment, and none of them
        // may produce an ALIGN attribute or a CENTER wrapper.
        const BlockRecord records[] = {TBlockPara{"P", align, false}, TBlockLink{"a", "x.html", "b", "c", align, false},
                                       TBlockEmail{"a@b", "x", "y", "z", align, false},
                                       TBlockImage{"a.gif", "", "", "", "", align, false}, TBlockHeading{"2", "H", align, false}};
        for (const BlockRecord& record : records) {
            const std::string html = htmlOf(record);
            EXPECT_EQ(html.find("ALIGN"), std::string::npos) << code << ": " << html;
            EXPECT_EQ(html.find("CENTER"), std::string::npos) << code << ": " << html;
        }
    }
}

TEST(Express, HeadingAndLine)
{
    // Only the leading digit of the choice counts, and a return on a heading adds nothing.
    EXPECT_EQ(htmlOf(TBlockHeading{"4 (Small)", "Hi", kAlignNone, true}), lines({"<H4>Hi</H4>"}));
    // An empty size choice falls back to H1.
    EXPECT_EQ(htmlOf(TBlockHeading{"", "Hi", kAlignLeft, false}), lines({"<H1 ALIGN=Left>Hi</H1>"}));
    // A default line has no width, and its thickness falls back to SIZE=6.
    EXPECT_EQ(htmlOf(TBlockLine{}), lines({"<HR SIZE=6>"}));
    EXPECT_EQ(htmlOf(TBlockLine{"50%", "1 (Thinnest)"}), lines({"<HR WIDTH=50%% SIZE=1>"}));
    // Empty strings behave like the default-constructed line.
    EXPECT_EQ(htmlOf(TBlockLine{"", ""}), lines({"<HR SIZE=6>"}));
}

TEST(Express, GeneratorOfAnotherKindLeavesTheChunkAlone)
{
    TWebChunk chunk = chunkOf(TBlockLine{});
    chunk.HTML = "old";
    // ParaHTML sees that the block is not a paragraph and returns the stored HTML untouched, while
    // LineHTML regenerates it.
    EXPECT_EQ(ParaHTML(chunk), "old");
    EXPECT_EQ(LineHTML(chunk), lines({"<HR SIZE=6>"}));
}

// The head written when PageTitle is empty, where a fixed default title takes its place.
const std::string kEmptyPageHead = lines({
    "<HTML>", "<HEAD>", "<TITLE>Vantor Express Version 1.0 Document</TITLE>",
    "<META NAME=\"Generator\" CONTENT=\"Vantor Express V1.0 (Win95)\">",
    "<META NAME=\"Description\" CONTENT=\"Vantor Express Document\">", "</HEAD>",
});

TEST(Express, EmptyPageWithAndWithoutLogo)
{
    Page page;
    // An empty page has no blank lines between its BODY tags.
    EXPECT_EQ(BuildPageHTML(page, {}), kEmptyPageHead + lines({"<BODY>", "</BODY>", "</HTML>"}));

    HtmlOptions logo;
    logo.Logo = true;
    // The logo comes after every block as one line, centered, with two breaks before the linked
    // button image; without PhoneFriendly it has no ALT.
    EXPECT_EQ(BuildPageHTML(page, logo),
              kEmptyPageHead + lines({"<BODY>",
                                      "<CENTER><BR><BR><A HREF=\"http://www.vantor-express.example/\">"
                                      "<IMG SRC=\"graphics/button.gif\"></A></CENTER>",
                                      "</BODY>", "</HTML>"}));
}

TEST(Express, APhoneFriendlyPageAddsItsLinesAndNothingElse)
{
    Page page;
    page.PageTitle = "My Page";
    page.AppendBlock(chunkOf(TBlockHeading{"1 (Largest)", "Welcome", kAlignCenter, false}));
    // The last field marks an image as decoration. It is false for the cat and true for the rule
    // and the star.
    page.AppendBlock(chunkOf(TBlockImage{"graphics\\cat.gif", "40", "60", "Cat", "http://", kAlignRight, false, false}));
    page.AppendBlock(chunkOf(TBlockImage{"graphics/rule.gif", "", "", "", "http://", kAlignNone, false, true}));
    page.AppendBlock(chunkOf(TBlockImage{"graphics/star.gif", "", "", "Star", "http://", kAlignNone, false, true}));
    HtmlOptions options;
    options.Logo = true;
    const std::string classic = BuildPageHTML(page, options);
    options.PhoneFriendly = true;
    options.Language = "de";
    // Phone-friendly adds LANG to HTML, the charset line even on an ASCII page, a viewport META, a
    // STYLE block, and an ALT text on the logo.
    const std::string phone = BuildPageHTML(page, options);

    // Decoration overrides a given description, so the star's ALT is emptied too, and the
    // placeholder link still adds no anchor.
    EXPECT_EQ(phone, lines({
        "<HTML LANG=\"de\">",
        "<HEAD>",
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">",
        "<META NAME=\"viewport\" CONTENT=\"width=device-width, initial-scale=1\">",
        "<TITLE>My Page</TITLE>",
        "<META NAME=\"Generator\" CONTENT=\"Vantor Express V1.0 (Win95)\">",
        "<META NAME=\"Description\" CONTENT=\"Vantor Express Document\">",
        "<STYLE>",
        "body { max-width: 45em; margin: 0 auto; padding: 8px; overflow-wrap: break-word; word-wrap: break-word; }",
        "img { max-width: 100%; height: auto; }",
        "</STYLE>",
        "</HEAD>",
        "<BODY>",
        "<H1 ALIGN=Center>Welcome</H1>",
        "",
        "<IMG SRC=\"graphics/cat.gif\" HEIGHT=40 WIDTH=60 ALIGN=Right ALT=\"Cat\">",
        "",
        "<IMG SRC=\"graphics/rule.gif\" ALT=\"\">", // decoration: an empty description
        "",
        "<IMG SRC=\"graphics/star.gif\" ALT=\"\">",
        "",
        "<CENTER><BR><BR><A HREF=\"http://www.vantor-express.example/\"><IMG SRC=\"graphics/button.gif\" "
        "ALT=\"Made with Vantor Express\"></A></CENTER>",
        "</BODY>",
        "</HTML>",
    }));
    // Off, the decoration mark changes nothing: the classic page as the generator always made it.
    EXPECT_NE(classic.find("<IMG SRC=\"graphics/rule.gif\">\r\n"), std::string::npos);
    EXPECT_NE(classic.find("<IMG SRC=\"graphics/star.gif\" ALT=\"Star\">\r\n"), std::string::npos);
    // The classic logo has no ALT attribute.
    EXPECT_NE(classic.find("<IMG SRC=\"graphics/button.gif\"></A>"), std::string::npos);
    EXPECT_EQ(classic.find("LANG"), std::string::npos);
    // The style's BODY tag still lands on the page's own BODY tag: no "<BODY" in the head.
    EXPECT_EQ(phone.find("<BODY"), phone.find("<BODY>\r\n<H1"));
    // A page outside ASCII carries the charset line once.
    page.PageTitle = "Caf\xC3\xA9";
    const std::string accented = BuildPageHTML(page, options);
    // The phone head already declares the charset, so leaving ASCII must not add kCharsetLine a
    // second time; the first and last "charset=" are therefore one and the same.
    EXPECT_EQ(accented.find("charset="), accented.rfind("charset="));
}

TEST(Express, StyleGoesIntoTheBodyTagOnlyForTheEditor)
{
    TStyleChunk style;
    style.Name = "Clouds";
    style.BackImage = "backgrnd\\Clouds.JPG";
    Page page;
    HtmlOptions options;
    options.StyleBodyTag = BuildBodyWithStyle(style);
    options.StyleBackground = style.BackImage;
    // The style tag and background are given, but without ForEditor the page keeps a bare <BODY>.
    EXPECT_EQ(BuildPageHTML(page, options), kEmptyPageHead + lines({"<BODY>", "</BODY>", "</HTML>"}));

    options.ForEditor = true;
    // For the editor, the style's body tag takes the place of <BODY> and is followed by a CR LF.
    EXPECT_EQ(BuildPageHTML(page, options),
              kEmptyPageHead + BuildBodyWithStyle(style) + lines({"", "</BODY>", "</HTML>"}));
}

// A program folder and a professional editor's folder on disk.
class EditorCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        options.ForEditor = true;
        options.CopyFiles = true;
        // HtmlFolder sits inside the program folder, and copies go to the editor folder's own
        // HTMLFiles subfolder, which editorFile reads.
        options.ProgramFolder = JoinPath(root(), "program");
        options.HtmlFolder = JoinPath(options.ProgramFolder, "HTMLFiles");
        options.EditorFolder = JoinPath(root(), "editor");
        write(JoinPath(options.HtmlFolder, "graphics/button.gif"), "logo");
        write(JoinPath(options.HtmlFolder, "graphics/cat.gif"), "cat");
        write(JoinPath(options.HtmlFolder, "backgrnd/clouds.jpg"), "clouds");
        // A stale logo in the editor folder shows whether a build overwrites it.
        write(JoinPath(options.EditorFolder, "HTMLFiles/graphics/button.gif"), "old logo");
    }
    std::string root() const { return dir.path().toStdString(); }
    static void write(const std::string& path, const std::string& bytes)
    {
        // Parent folders are created first, because every written path lies in fresh subfolders of
        // the temporary directory.
        std::filesystem::create_directories(ExtractFileDir(path));
        ASSERT_TRUE(WriteFileAtomically(path, bytes));
    }
    std::string editorFile(const std::string& relative) const
    {
        // A file that cannot be read shows as "<missing>", so each test compares one string
        // whether or not the copy happened.
        return ReadWholeFile(JoinPath(options.EditorFolder, "HTMLFiles/" + relative)).value_or("<missing>");
    }

    QTemporaryDir dir;
    HtmlOptions options;
};

TEST_F(EditorCopies, CopiesImagesLogoAndBackgroundReplacingOldFiles)
{
    TStyleChunk style;
    style.BackImage = "backgrnd\\Clouds.JPG";
    options.StyleBodyTag = BuildBodyWithStyle(style);
    options.StyleBackground = style.BackImage;
    options.Logo = true;
    Page page;
    page.AppendBlock(chunkOf(TBlockImage{"graphics\\Cat.gif", "", "", "", "", kAlignNone, false}));
    page.AppendBlock(chunkOf(TBlockImage{"graphics/missing.gif", "", "", "", "", kAlignNone, false}));

    // The build runs for its effect on the editor folder as well as for its text.
    const std::string html = BuildPageHTML(page, options);
    EXPECT_EQ(editorFile("graphics/Cat.gif"), "cat");
    // Image, logo and background all reach the editor folder, and the logo replaces the stale copy
    // from SetUp.
    EXPECT_EQ(editorFile("graphics/button.gif"), "logo");
    EXPECT_EQ(editorFile("backgrnd/clouds.jpg"), "clouds");
    // A source file that does not exist is skipped without stopping the build, and nothing appears
    // under its name.
    EXPECT_EQ(editorFile("graphics/missing.gif"), "<missing>");

    // The text does not depend on the copies.
    options.CopyFiles = false;
    options.ForEditor = true;
    EXPECT_EQ(BuildPageHTML(page, options), html);
}

TEST_F(EditorCopies, OrdinaryModeAndEditorWithoutCopiesCopyNoImages)
{
    options.Logo = true;
    Page page;
    page.AppendBlock(chunkOf(TBlockImage{"graphics/cat.gif", "", "", "", "", kAlignNone, false}));

    options.ForEditor = false;
    options.CopyFiles = false;
    BuildPageHTML(page, options);
    // In ordinary mode nothing is copied even with the logo on, so the stale logo stays.
    EXPECT_EQ(editorFile("graphics/button.gif"), "old logo");

    options.ForEditor = true;
    // ForEditor alone, with CopyFiles still false from above, refreshes the logo but copies no
    // page image.
    BuildPageHTML(page, options);
    EXPECT_EQ(editorFile("graphics/button.gif"), "logo");
    EXPECT_EQ(editorFile("graphics/cat.gif"), "<missing>");
}

} // namespace
} // namespace vantor
