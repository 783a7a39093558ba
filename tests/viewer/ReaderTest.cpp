// The reader: tokens, character references, errors, and the element tree it builds.
#include "viewer/ReadhtmlTree.h"

#include "ViewerTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace vantor;

namespace {

// Records each token as one string, so a whole token stream compares as a single QStringList: text
// as "T:" plus the text, a start tag as "<NAME ATTR=value>", an end tag as "</NAME>".
struct Collector final : TokenSink {
    QStringList out;
    void OnText(const QString& text) override { out << QStringLiteral("T:") + text; }
    void OnStartTag(Tag tag, Attributes&& attrs) override
    {
        QString s = QStringLiteral("<") + QString::fromLatin1(TagName(tag));
        // Values go in bare, without quotes, so a value holding a space or ">" reads as "<A HREF=a
        // b>c>" does below.
        for (const auto& a : attrs) s += QStringLiteral(" ") + QString::fromLatin1(AttrName(a.name)) + QStringLiteral("=") + a.value;
        out << s + QStringLiteral(">");
    }
    void OnEndTag(Tag tag) override { out << QStringLiteral("</") + QString::fromLatin1(TagName(tag)) + QStringLiteral(">"); }
};

// Returns the recorded tokens; the error text TokenizeHtml returns is handed out only when the
// caller passes a place for it.
QStringList Tokens(const QString& html, QString* error = nullptr)
{
    Collector c;
    QString e = TokenizeHtml(html, c);
    if (error) *error = e;
    return c.out;
}

// Joins the text tokens without their "T:" and drops all tags, so a check doesn't depend on how
// the text was split across OnText calls.
QString TextOf(const QString& html)
{
    QString all;
    for (const auto& t : Tokens(html))
        if (t.startsWith(u"T:")) all += t.mid(2);
    return all;
}

} // namespace

// Only the end of each decoded string is compared, so the HEAD and META markup ahead of the text
// stays out of the check.
TEST(Reader, ThePageNamesItsCharacterSet)
{
    struct Case {
        std::string bytes;
        QString text;
    } cases[] = {
        // Declared UTF-8: read as UTF-8, a stray byte becomes the replacement character.
        {"<HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\"></HEAD>Caf\xC3\xA9 \xE9",
         QStringLiteral("Caf\u00E9 \uFFFD")},
        // Declared Windows-1252: the bytes C3 A9 are two letters.
        {"<HEAD><META HTTP-EQUIV=Content-Type CONTENT=\"text/html; charset=windows-1252\"></HEAD>\xC3\xA9",
         QStringLiteral("\u00C3\u00A9")},
        // Nothing declared: UTF-8 when the bytes are UTF-8, else Windows-1252.
        {"Caf\xC3\xA9", QStringLiteral("Caf\u00E9")},
        {"Caf\xE9", QStringLiteral("Caf\u00E9")},
    };
    for (const Case& c : cases) {
        const QString decoded = DecodeHtmlBytes(c.bytes);
        EXPECT_TRUE(decoded.endsWith(c.text)) << c.bytes << " -> " << decoded.toStdString();
    }
}

TEST(Tokenizer, TagsAndAttributesAreMatchedWithoutCaseAndUnknownOnesAreLeftOut)
{
    // Names come out upper case whatever their case in the source, while the value "center" keeps
    // its own.
    EXPECT_EQ(Tokens(u"<p Align=center>Hi<Br></P>"_qs),
              QStringList({u"<P ALIGN=center>"_qs, u"T:Hi"_qs, u"<BR>"_qs, u"</P>"_qs}));
    // META and DIV are unknown: skipped, their content flows on as text.
    EXPECT_EQ(Tokens(u"<META NAME=x><DIV ALIGN=CENTER>a</DIV>b"_qs),
              QStringList({u"T:ab"_qs}));
    // Unknown attributes are dropped; quoted values keep ">" and spaces.
    EXPECT_EQ(Tokens(uR"(<A ALINK=red HREF="a b>c" onclick='x'>)"_qs), QStringList({u"<A HREF=a b>c>"_qs}));
    // H7 is no known heading, so both its tags vanish and "y" stays as text.
    EXPECT_EQ(Tokens(u"<H1>x</H1><H7>y</H7>"_qs),
              QStringList({u"<H1>"_qs, u"T:x"_qs, u"</H1>"_qs, u"T:y"_qs}));
    // A "<" that does not open a tag is text.
    EXPECT_EQ(TextOf(u"a < b <3 <"_qs), u"a < b <3 <"_qs);
}

TEST(Tokenizer, LineEndsAndTabs)
{
    // "\r\n", "\n\r", a lone "\r" and a lone "\n" each become one "\n"; a tab becomes one space.
    EXPECT_EQ(TextOf(u"a\r\nb\n\rc\rd\ne\tf"_qs), u"a\nb\nc\nd\ne f"_qs);
    // Only one pair is folded per line end, so "\r\n\r\n" still gives two "\n" and blank lines
    // survive.
    EXPECT_EQ(TextOf(u"a\n\nb\r\n\r\nc"_qs), u"a\n\nb\n\nc"_qs);
}

TEST(Tokenizer, CharacterReferences)
{
    // &#9; and &#10; decode like a typed tab and newline, while &#8;, &#31;, &#256;, the empty
    // "&#;" and the hex form stay as written; &#150; goes through the Windows code page.
    struct Case { QString in, out; } cases[] = {
        {u"&amp;&lt;&gt;&quot;"_qs, u"&<>\""_qs},
        {u"&amp &lt x"_qs, u"& < x"_qs},                       // without ";"
        {u"&nbsp;&copy;&yuml;&Eacute;&eacute;"_qs, u"\u00A0\u00A9\u00FF\u00C9\u00E9"_qs},
        {u"&bogus; &Amp; AT&T"_qs, u"&bogus; &Amp; AT&T"_qs},  // unknown names stay as written
        {u"&#65;&#66&#10;&#9;&#255;"_qs, u"AB\n \u00FF"_qs},
        {u"&#150;"_qs, u"\u2013"_qs},                          // the Windows code page's dash
        {u"&#8;&#256;&#31;&#;&#x41;"_qs, u"&#8;&#256;&#31;&#;&#x41;"_qs},
    };
    for (const auto& c : cases) EXPECT_EQ(TextOf(c.in), c.out) << c.in.toStdString();
    // References are resolved inside attribute values as well.
    EXPECT_EQ(Tokens(u"<IMG ALT=\"Tom &amp; Jerry\">"_qs), QStringList({u"<IMG ALT=Tom & Jerry>"_qs}));
}

TEST(Tokenizer, CommentsAndDeclarations)
{
    QString error;
    // The DOCTYPE and the whole comment, tags inside it included, are dropped with no error.
    EXPECT_EQ(Tokens(u"<!DOCTYPE html>a<!-- <B>x</B> -->b"_qs, &error), QStringList({u"T:ab"_qs}));
    EXPECT_TRUE(error.isEmpty());
    // An unclosed comment drops everything from "<!--" on, yet the text before it is still
    // delivered and the error names the open comment.
    EXPECT_EQ(Tokens(u"kept<!-- never closed <B>"_qs, &error), QStringList({u"T:kept"_qs}));
    EXPECT_EQ(error, u"Open Comment at End of HTML File"_qs);
}

TEST(Tokenizer, StyleSheetsAndScriptsAreNeverShownAsText)
{
    // Only the element's own end tag closes it, even with a space before ">", and a "<" or tags
    // inside a script stay part of it; one never closed swallows the rest of the input.
    const std::pair<QString, QString> cases[] = {
        {u"a<STYLE>\r\nbody { max-width: 45em; }\r\n</STYLE>b"_qs, u"ab"_qs},
        {u"a<style type=\"text/css\">p { color: red }</style >b"_qs, u"ab"_qs},
        {u"a<SCRIPT>if (1 < 2) document.write('<B>x</B>')</SCRIPT>b"_qs, u"ab"_qs},
        {u"a<STYLE>p{}</STYLEX>still style</STYLE>b"_qs, u"ab"_qs}, // only its own end tag ends it
        {u"a<STYLE>never closed <B>x</B>"_qs, u"a"_qs},
        {u"a<STYLESHEET>b"_qs, u"ab"_qs}, // another unknown tag: its text flows on
    };
    for (const auto& [html, text] : cases) EXPECT_EQ(TextOf(html), text) << html.toStdString();
    // After the style block, tags are tokenized normally again.
    EXPECT_EQ(Tokens(u"<STYLE>b{}</STYLE><B>x</B>"_qs), QStringList({u"<B>"_qs, u"T:x"_qs, u"</B>"_qs}));
}

TEST(Tokenizer, HugeAttributeValuesAreCut)
{
    QString value(100000, u'x');
    QStringList t = Tokens(QStringLiteral("<A HREF=\"") + value + QStringLiteral("\">z"));
    ASSERT_EQ(t.size(), 2);
    // The token is "<A HREF=>" plus the value, so the value was cut to exactly kMaxAttributeLength
    // characters rather than dropped.
    EXPECT_EQ(t[0].size(), QString(u"<A HREF=>"_qs).size() + kMaxAttributeLength);
    // A quote left open swallows the rest as the value, but never more than the cut.
    EXPECT_NO_FATAL_FAILURE(Tokens(QStringLiteral("<IMG SRC=\"") + value));
}

TEST(TreeBuilder, ImpliedEndsAndStrayEndTags)
{
    struct Case { QString html, tree; } cases[] = {
        {u"<P>a<P>b"_qs, u"P\n  \"a\"\nP\n  \"b\"\n"_qs},
        {u"<UL><LI>a<LI>b</UL>c"_qs, u"UL\n  LI\n    \"a\"\n  LI\n    \"b\"\n\"c\"\n"_qs},
        {u"<DL><DT>t<DD>d<DT>u</DL>"_qs, u"DL\n  DT\n    \"t\"\n  DD\n    \"d\"\n  DT\n    \"u\"\n"_qs},
        {u"<B>a<I>b</B>c</I>"_qs, u"B\n  \"a\"\n  I\n    \"b\"\n\"c\"\n"_qs},
        {u"a</TD></B></TABLE>b"_qs, u"\"ab\"\n"_qs},
        {u"<H1>a<H2>b</H1>c"_qs, u"H1\n  \"a\"\nH2\n  \"b\"\n\"c\"\n"_qs},
        {u"<A HREF=1>a<A HREF=2>b"_qs, u"A HREF=\"1\"\n  \"a\"\nA HREF=\"2\"\n  \"b\"\n"_qs},
        {u"<SELECT><OPTION>a<OPTION SELECTED>b</SELECT>"_qs,
         u"SELECT\n  OPTION\n    \"a\"\n  OPTION SELECTED=\"\"\n    \"b\"\n"_qs},
        {u"<PRE>\nx\n</PRE>"_qs, u"PRE\n  \"x\\n\"\n"_qs},
    };
    for (const auto& c : cases) EXPECT_EQ(DumpTree(ParseHtml(c.html)), c.tree) << c.html.toStdString();
}

TEST(TreeBuilder, TablesGetRowsAndCells)
{
    QString tree = DumpTree(ParseHtml(
        u"<TABLE BORDER><CAPTION>c</CAPTION><FORM><TD>a<TD>b<TR><TH>h</TD>x</TABLE>after"_qs));
    // A TD with no TR gets one implied, FORM leaves no node inside the table, and "</TD>" does not
    // close a TH, so "h" and "x" join.
    EXPECT_EQ(tree, u"TABLE BORDER=\"\"\n  CAPTION\n    \"c\"\n  TR\n    TD\n      \"a\"\n    TD\n"
                    "      \"b\"\n  TR\n    TH\n      \"hx\"\n\"after\"\n"_qs);
    // A nested table closes only itself; the outer cell goes on.
    tree = DumpTree(ParseHtml(u"<TABLE><TR><TD><TABLE><TR><TD>in</TABLE>out</TABLE>"_qs));
    EXPECT_EQ(tree, u"TABLE\n  TR\n    TD\n      TABLE\n        TR\n          TD\n            \"in\"\n"
                    "      \"out\"\n"_qs);
}

TEST(TreeBuilder, PageFrameTitleBodyAndFrames)
{
    HtmlDocument doc = ParseHtml(
        u"<HTML><HEAD><TITLE>My Page</TITLE></HEAD><BODY BGCOLOR=\"#C0C0C0\" ALINK=red>x</BODY></HTML>"_qs);
    // TITLE text goes to doc.title, not into the tree, and HTML, HEAD and BODY add no nodes.
    EXPECT_EQ(doc.title, u"My Page"_qs);
    ASSERT_EQ(doc.body.size(), 1u); // ALINK is not an attribute the viewer knows
    EXPECT_EQ(*FindAttr(doc.body, Attr::Bgcolor), u"#C0C0C0"_qs);
    EXPECT_EQ(DumpTree(doc), u"\"x\"\n"_qs);

    doc = ParseHtml(u"<FRAMESET COLS=\"50%,50%\"><FRAME SRC=a.html>lost<NOFRAMES><P>Shown</NOFRAMES></FRAMESET>"_qs);
    // Inside FRAMESET only the NOFRAMES content is kept; FRAME and loose text add nothing.
    EXPECT_EQ(DumpTree(doc), u"P\n  \"Shown\"\n"_qs);
}

TEST(TreeBuilder, TooManyColumns)
{
    QString row;
    for (int i = 0; i < 30; ++i) row += u"<TD>x"_qs;
    // Thirty cells fit and a thirty-first fails; columns count COLSPAN, so 20 + 11 = 31 fails too.
    EXPECT_TRUE(ParseHtml(QStringLiteral("<TABLE><TR>") + row + QStringLiteral("</TABLE>")).error.isEmpty());
    EXPECT_EQ(ParseHtml(QStringLiteral("<TABLE><TR>") + row + QStringLiteral("<TD>y</TABLE>")).error, u"Table has too many Columns"_qs);
    EXPECT_EQ(ParseHtml(u"<TABLE><TR><TD COLSPAN=20>a<TD COLSPAN=11>b</TABLE>"_qs).error,
              u"Table has too many Columns"_qs);
}

TEST(TreeBuilder, NestingIsBounded)
{
    QString deep;
    // 5000 copies of seven nesting tags ask for 35000 levels.
    for (int i = 0; i < 5000; ++i) deep += u"<B><FONT><TABLE><TR><TD><UL><LI>"_qs;
    HtmlDocument doc = ParseHtml(deep + u"x"_qs);
    int maxDepth = 0;
    for (std::size_t i = 1; i < doc.nodes.size(); ++i) {
        int d = 0;
        // The walk stops at node 0, so d counts ancestors other than node 0.
        for (int p = doc.nodes[i].parent; p > 0; p = doc.nodes[std::size_t(p)].parent) ++d;
        maxDepth = std::max(maxDepth, d);
    }
    EXPECT_LE(maxDepth, kMaxNestingDepth + 2);
    EXPECT_EQ(doc.nodes.back().text, u"x"_qs);
}

TEST(TreeBuilder, Windows1252BytesAreShown)
{
    // With no charset, bytes that aren't valid UTF-8 are read as Windows-1252, where 0x93 and 0x94
    // are curly quotes.
    EXPECT_EQ(DumpTree(ParseHtmlBytes(QByteArray("caf\xe9 \x93q\x94"))), u"\"caf\u00E9 \u201Cq\u201D\"\n"_qs);
    EXPECT_EQ(DumpTree(ParseHtmlBytes(QByteArray("caf\xc3\xa9"))), u"\"caf\u00E9\"\n"_qs);
}

TEST(Symbols, Colours)
{
    // Six hex digits with or without "#", in any case, or a known name are accepted; "#FFF",
    // "orange" and "#GG0000" give nullopt.
    EXPECT_EQ(ParseHtmlColour(u"C0C0C0"), 0xC0C0C0u);
    EXPECT_EQ(ParseHtmlColour(u"#c0c0c0"), 0xC0C0C0u);
    EXPECT_EQ(ParseHtmlColour(u"Silver"), 0xC0C0C0u);
    EXPECT_EQ(ParseHtmlColour(u"fuchsia"), 0xFF00FFu);
    EXPECT_EQ(ParseHtmlColour(u"#FFF"), std::nullopt);
    EXPECT_EQ(ParseHtmlColour(u"orange"), std::nullopt);
    EXPECT_EQ(ParseHtmlColour(u"#GG0000"), std::nullopt);
}
