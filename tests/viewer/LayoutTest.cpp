// The layout with fixed text metrics: golden dumps of whole pages, and the rules that matter for
// the program's pages checked one by one.
#include "ViewerTestSupport.h"

#include "viewer/LayoutEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>

using namespace vantor;

namespace {

// VIEWER_TEST_DATA is joined to the literal at compile time.
const QString kPages = QStringLiteral(VIEWER_TEST_DATA "/pages");
const QString kGolden = QStringLiteral(VIEWER_TEST_DATA "/golden");

// Picture sizes by file name; other files are missing.
class FakeSizer final : public ImageSizer {
public:
    // Keys are lower-case names, and lookups lower-case the path's file name, so any folder or
    // case finds them. Any other file gets an invalid QSize, which is how a missing picture looks.
    std::map<QString, QSize> sizes{{u"cat.gif"_qs, {120, 80}}, {u"photo.jpg"_qs, {100, 50}},
                                   {u"button.gif"_qs, {88, 31}}, {u"clouds.jpg"_qs, {64, 64}}};
    QSize ImageSize(const QString& path) override
    {
        auto it = sizes.find(QFileInfo(path).fileName().toLower());
        return it == sizes.end() ? QSize() : it->second;
    }
};

struct Laid {
    HtmlDocument doc;
    LaidOutPage page;
};

// The metrics and sizer are static, so every call shares one of each. Pictures resolve against the
// pages folder, and the default width is 600.
Laid LayOut(const QString& html, int width = 600, LayoutSettings settings = {})
{
    static viewertest::FixedMetrics metrics;
    static FakeSizer sizer;
    Laid result{ParseHtml(html), {}};
    LayoutRequest request;
    request.document = &result.doc;
    request.width = width;
    request.settings = settings;
    request.measurer = &metrics;
    request.images = &sizer;
    request.baseFolder = kPages;
    result.page = LayoutDocument(request);
    return result;
}

QString ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Gives the first text item, in item order, whose text contains the argument, or null. A short
// text can match inside a longer run.
const DisplayItem* FindText(const LaidOutPage& page, const QString& text)
{
    for (const auto& item : page.items)
        if (item.kind == ItemKind::Text && item.text.contains(text)) return &item;
    return nullptr;
}

std::vector<const DisplayItem*> OfKind(const LaidOutPage& page, ItemKind kind)
{
    std::vector<const DisplayItem*> out;
    for (const auto& item : page.items)
        if (item.kind == kind) out.push_back(&item);
    return out;
}

} // namespace

// Set VANTOR_UPDATE_GOLDEN=1 to rewrite the golden files after a deliberate layout change.
TEST(LayoutGolden, PagesMatchTheirDumps)
{
    // Only the variable's presence is checked, so any value rewrites the files instead of
    // comparing them.
    const bool update = qEnvironmentVariableIsSet("VANTOR_UPDATE_GOLDEN");
    for (const char* name : {"worked_example", "every_block", "wizard_sample", "html32"}) {
        SCOPED_TRACE(name);
        QFile in(kPages + u'/' + QLatin1StringView(name) + u".html"_qs);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        HtmlDocument doc = ParseHtmlBytes(in.readAll());
        viewertest::FixedMetrics metrics;
        FakeSizer sizer;
        // Built like LayOut, but with a fresh metrics and sizer, and from bytes parsed by
        // ParseHtmlBytes.
        LayoutRequest request{&doc, 600, {}, &metrics, &sizer, kPages};
        QString dump = DumpLayout(LayoutDocument(request), kPages);
        const QString goldenPath = kGolden + u'/' + QLatin1StringView(name) + u".txt"_qs;
        if (update) {
            QFile out(goldenPath);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(dump.toUtf8());
            continue;
        }
        // A missing golden file reads as empty, so the comparison fails rather than the open.
        EXPECT_EQ(dump, ReadFile(goldenPath));
    }
}

TEST(Layout, WorkedExampleOfTheGenerator)
{
    Laid l = LayOut(ReadFile(kPages + u"/worked_example.html"_qs));
    const LaidOutPage& page = l.page;
    // Heading: bold 24 points, centred in the 584 pixels between the margins.
    const DisplayItem* heading = FindText(page, u"Welcome"_qs);
    ASSERT_TRUE(heading);
    EXPECT_TRUE(page.fonts[std::size_t(heading->font)].bold);
    EXPECT_EQ(page.fonts[std::size_t(heading->font)].pixelSize, 32);
    // 584 starts at the margin 8, so its centre is 8 + 292 = 300.
    EXPECT_NEAR(heading->rect.center().x(), 300, 1);
    // The paragraph's two lines, one below the other.
    const DisplayItem* hello = FindText(page, u"Hello"_qs);
    const DisplayItem* world = FindText(page, u"World"_qs);
    ASSERT_TRUE(hello && world);
    EXPECT_EQ(hello->rect.left(), 8);
    // QRect's bottom is inclusive, so a next top of bottom + 1 means no gap between the lines.
    EXPECT_EQ(world->rect.top(), hello->rect.bottom() + 1);
    // The link in the link colour.
    const DisplayItem* link = FindText(page, u"the next page"_qs);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->colour, 0x0000FFu);
    ASSERT_GE(link->link, 0);
    EXPECT_EQ(page.links[std::size_t(link->link)], u"page2.html"_qs);
    // The picture floats right at its given size.
    auto images = OfKind(page, ItemKind::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->rect.size(), QSize(60, 40));
    // 591 is the last pixel before the right margin of 8.
    EXPECT_EQ(images[0]->rect.right(), 600 - 8 - 1);
    // The rule starts beside the floating picture: half of the 524 pixels left free, 2 pixels
    // thick, centred in them.
    auto rules = OfKind(page, ItemKind::Rule);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_LT(rules[0]->rect.top(), images[0]->rect.bottom());
    EXPECT_EQ(rules[0]->rect.width(), 262);
    EXPECT_EQ(rules[0]->rect.height(), 2);
    // 584 less the 60-pixel picture leaves 524. Half is 262, centred with 131 on each side of it.
    EXPECT_EQ(rules[0]->rect.left(), 8 + 131);
}

TEST(Layout, RuleSizesAndWidths)
{
    // SIZE from 1 to 20 is kept, and anything else falls back to 2. Pixel widths are used as
    // given, and percentages of 584 up to 100 apply (25% gives 146). 101% gives the full width,
    // and 50%% still reads as 50%.
    struct Case { const char* html; int width; int height; } cases[] = {
        {"<HR>", 584, 2}, {"<HR SIZE=1>", 584, 1}, {"<HR SIZE=20>", 584, 20}, {"<HR SIZE=21>", 584, 2},
        {"<HR SIZE=0>", 584, 2}, {"<HR WIDTH=100>", 100, 2}, {"<HR WIDTH=25%>", 146, 2},
        {"<HR WIDTH=101%>", 584, 2}, {"<HR WIDTH=50%% SIZE=6>", 292, 6},
    };
    for (const auto& c : cases) {
        Laid l = LayOut(QString::fromLatin1(c.html));
        auto rules = OfKind(l.page, ItemKind::Rule);
        ASSERT_EQ(rules.size(), 1u) << c.html;
        EXPECT_EQ(rules[0]->rect.size(), QSize(c.width, c.height)) << c.html;
    }
}

TEST(Layout, BodyColoursAndTheAttributesItIgnores)
{
    Laid a = LayOut(u"<BODY BGCOLOR=C0C0C0 TEXT=800000 LINK=008000><A HREF=x>l</A> t"_qs);
    Laid b = LayOut(u"<BODY BGCOLOR=\"#C0C0C0\" TEXT=\"#800000\" LINK=\"#008000\" ALINK=red VLINK=blue>"
                    "<A HREF=x>l</A> t"_qs);
    EXPECT_EQ(a.page.background, 0xC0C0C0u);
    // Colours with and without #, and the ALINK and VLINK attributes, leave the dump the same.
    EXPECT_EQ(DumpLayout(a.page), DumpLayout(b.page));
    EXPECT_EQ(FindText(a.page, u"t"_qs)->colour, 0x800000u);
    EXPECT_EQ(FindText(a.page, u"l"_qs)->colour, 0x008000u);
    // Values that are neither names nor RRGGBB are ignored: the defaults stay.
    LayoutSettings s;
    s.defBackground = 0x123456;
    // #12 is too short for RRGGBB, so defBackground stays.
    EXPECT_EQ(LayOut(u"<BODY BGCOLOR=\"#12\">x"_qs, 600, s).page.background, 0x123456u);
}

TEST(Layout, DivIsUnknownSoItsAlignmentIsLost)
{
    Laid div = LayOut(u"<DIV ALIGN=CENTER>middle</DIV>"_qs);
    Laid p = LayOut(u"<P ALIGN=CENTER>middle</P>"_qs);
    EXPECT_EQ(FindText(div.page, u"middle"_qs)->rect.left(), 8);
    // P centres its text well past 200, while DIV leaves it at the margin.
    EXPECT_GT(FindText(p.page, u"middle"_qs)->rect.left(), 200);
}

TEST(Layout, ParagraphAlignment)
{
    // abcde is 40 pixels wide, so centred text starts at 8 + 272 = 280 and right-aligned text at
    // 552.
    for (auto [align, left] : {std::pair{"LEFT", 8}, {"CENTER", 8 + (584 - 40) / 2}, {"RIGHT", 592 - 40}}) {
        Laid l = LayOut(u"<P ALIGN="_qs + QLatin1StringView(align) + u">abcde</P>"_qs);
        EXPECT_EQ(FindText(l.page, u"abcde"_qs)->rect.left(), left) << align;
    }
}

TEST(Layout, WordsWrapAtTheClientWidthAndRelayoutFollowsTheWidth)
{
    QString text = u"<P>"_qs + QString(u"word "_qs).repeated(40);
    Laid wide = LayOut(text, 600);
    Laid narrow = LayOut(text, 200);
    auto lines = [](const LaidOutPage& page) { return OfKind(page, ItemKind::Text).size(); };
    EXPECT_EQ(lines(wide.page), 3u);   // 24 words of 30 px with spaces fit in 584
    EXPECT_GT(lines(narrow.page), lines(wide.page));
    // On a 200-pixel page the text must end by 192, before the right margin of 8.
    for (const auto* item : OfKind(narrow.page, ItemKind::Text)) EXPECT_LE(item->rect.right(), 192);
    // A word longer than the line stands alone and makes the page wider.
    Laid longWord = LayOut(QString(300, u'x'), 200);
    EXPECT_GT(longWord.page.width, 200);
}

// Fonts whose characters are 8.25 pixels wide: rounding each word on its own would drift from
// the width of the run drawn as one string.
class FractionalMetrics final : public TextMeasurer {
public:
    int Ascent(const FontSpec& f) override { return f.pixelSize * 4 / 5; }
    int Descent(const FontSpec& f) override { return f.pixelSize - f.pixelSize * 4 / 5; }
    // Width64 is in 64ths of a pixel, 528 being 8.25 pixels per character. Width rounds to nearest
    // by adding 32 before dividing.
    int Width(const FontSpec& f, QStringView text) override { return (Width64(f, text) + 32) / 64; }
    int Width64(const FontSpec&, QStringView text) override { return int(text.size()) * 528; }
};

TEST(Layout, RunsAreAsWideAsTheirTextAndBlanksSitBetweenThem)
{
    FractionalMetrics metrics;
    HtmlDocument doc = ParseHtml(
        u"<P>Have a look at <A HREF=x>a site I visit every day</A> and <B>bold words</B> too"_qs);
    // No sizer is given; the text has no pictures.
    LayoutRequest request{&doc, 600, {}, &metrics, nullptr, kPages};
    LaidOutPage page = LayoutDocument(request);
    const auto runs = OfKind(page, ItemKind::Text);
    ASSERT_EQ(runs.size(), 5u);
    const int space = (528 + 32) / 64;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i]->text.toStdString());
        // Each run is measured as one string. The 24-character link run is (12672 + 32) / 64 = 198
        // pixels, where 24 rounded 8s would give 192.
        EXPECT_EQ(runs[i]->rect.width(), (int(runs[i]->text.size()) * 528 + 32) / 64);
        if (i > 0) {
            EXPECT_EQ(runs[i]->rect.left(), runs[i - 1]->rect.left() + runs[i - 1]->rect.width() + space);
        }
    }
    EXPECT_EQ(runs[1]->text, u"a site I visit every day"_qs);
    // The link run points at links[0], and the plain run after it has -1.
    EXPECT_EQ(runs[1]->link, 0);
    EXPECT_EQ(runs[2]->link, -1);
}

// A blank between runs keeps the style of the text it was written in: its width is that of its
// own font, and a blank at the end of a link is part of the link (drawn with its underline),
// while the blanks before and after a link are plain.
TEST(Layout, BlanksBetweenRunsKeepTheirOwnStyle)
{
    struct Case { const char* html; const char* first; const char* second; int gap; };
    // Fixed metrics: a blank is 8 pixels at the default 16 and 24 at FONT SIZE=7 (48 pixels).
    const Case cases[] = {
        {"small <FONT SIZE=7>BIG</FONT>", "small", "BIG", 8},
        {"<FONT SIZE=7>BIG </FONT>small", "BIG", "small", 24},
        {"<FONT SIZE=7>BIG</FONT> small", "BIG", "small", 8},
        {"<B>bold</B> <FONT SIZE=7>BIG</FONT>", "bold", "BIG", 8},
        {"<FONT SIZE=7>BIG </FONT><IMG SRC=graphics/cat.gif>", "BIG", nullptr, 24},
        {"plain <IMG SRC=graphics/cat.gif>", "plain", nullptr, 8},
        {"look at <A HREF=x>a site</A> now", "look at", "a site", 8},
        {"look at <A HREF=x>a site</A> now", "a site", "now", 8},
        {"look at <A HREF=x>a site </A>now", "a site ", "now", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        Laid l = LayOut(QString::fromUtf8(c.html));
        const DisplayItem* first = FindText(l.page, QString::fromUtf8(c.first));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->text, QString::fromUtf8(c.first));
        const DisplayItem* second = c.second ? FindText(l.page, QString::fromUtf8(c.second))
                                             : OfKind(l.page, ItemKind::Image).at(0);
        ASSERT_NE(second, nullptr);
        // The gap runs from one item's left plus its width to the next item's left. A blank inside
        // the link run belongs to that run, so the last case has a gap of 0.
        EXPECT_EQ(second->rect.left() - (first->rect.left() + first->rect.width()), c.gap);
    }
}

TEST(Layout, HeadingSizes)
{
    int expected[] = {24, 18, 15, 12, 10, 8};
    for (int level = 1; level <= 6; ++level) {
        Laid l = LayOut(QStringLiteral("<H%1>h</H%1>").arg(level));
        const DisplayItem* t = FindText(l.page, u"h"_qs);
        ASSERT_TRUE(t);
        // Each level's points go through PointsToPixels before comparing with the font's pixel
        // size, and every level is bold.
        EXPECT_EQ(l.page.fonts[std::size_t(t->font)].pixelSize, PointsToPixels(expected[level - 1]));
        EXPECT_TRUE(l.page.fonts[std::size_t(t->font)].bold);
    }
}

TEST(Layout, FontSizes)
{
    // SIZE 1 to 7 gives 8 to 36 points. Relative sizes start from BASEFONT or 12 and clamp to that
    // range (BASEFONT 5 + 1 gives 24). PRE uses smaller steps, 7 to 30 points.
    struct Case { const char* html; int points; } cases[] = {
        {"<FONT SIZE=1>x</FONT>", 8}, {"<FONT SIZE=7>x</FONT>", 36}, {"<FONT SIZE=+1>x</FONT>", 14},
        {"<FONT SIZE=-1>x</FONT>", 10}, {"<FONT SIZE=-5>x</FONT>", 8}, {"<FONT SIZE=+9>x</FONT>", 36},
        {"<BASEFONT SIZE=5><FONT SIZE=+1>x</FONT>", 24}, {"<PRE><FONT SIZE=1>x</FONT></PRE>", 7},
        {"<PRE><FONT SIZE=7>x</FONT></PRE>", 30}, {"<BIG>x</BIG>", 14}, {"<SMALL>x</SMALL>", 10},
    };
    for (const auto& c : cases) {
        Laid l = LayOut(QString::fromLatin1(c.html));
        const DisplayItem* t = FindText(l.page, u"x"_qs);
        ASSERT_TRUE(t) << c.html;
        EXPECT_EQ(l.page.fonts[std::size_t(t->font)].pixelSize, PointsToPixels(c.points)) << c.html;
    }
    Laid face = LayOut(u"<FONT FACE=\"Courier New, Courier\" COLOR=teal>x</FONT>"_qs);
    const DisplayItem* t = FindText(face.page, u"x"_qs);
    // FACE takes the first family of its list, and COLOR=teal gives 008080.
    EXPECT_EQ(face.page.fonts[std::size_t(t->font)].family, u"Courier New"_qs);
    EXPECT_EQ(t->colour, 0x008080u);
}

TEST(Layout, ImageAlignmentInTheLine)
{
    // Text is 16 px (ascent 12); the picture is 40 px high.
    auto layout = [](const char* align) {
        return LayOut(QStringLiteral("<P>ab <IMG SRC=graphics/cat.gif WIDTH=60 HEIGHT=40 %1> cd").arg(QLatin1StringView(align)));
    };
    Laid bottom = layout("");
    const DisplayItem* img = OfKind(bottom.page, ItemKind::Image)[0];
    // By default the picture's bottom sits on the text baseline. QRect's bottom is inclusive,
    // hence the + 1.
    EXPECT_EQ(img->rect.bottom() + 1, FindText(bottom.page, u"ab"_qs)->baseline);
    Laid top = layout("ALIGN=TOP");
    img = OfKind(top.page, ItemKind::Image)[0];
    EXPECT_EQ(img->rect.top(), FindText(top.page, u"ab"_qs)->rect.top());
    Laid middle = layout("ALIGN=MIDDLE");
    img = OfKind(middle.page, ItemKind::Image)[0];
    // MIDDLE puts the baseline 20 pixels down, half of the picture's 40.
    EXPECT_EQ(img->rect.top() + 20, FindText(middle.page, u"ab"_qs)->baseline);
    // A floating picture at the start of a line takes the left edge and the text flows beside
    // it; one met inside a line goes below that line.
    Laid left = LayOut(u"<P><IMG SRC=graphics/cat.gif WIDTH=60 HEIGHT=40 ALIGN=LEFT>ab"_qs);
    img = OfKind(left.page, ItemKind::Image)[0];
    EXPECT_EQ(img->rect.left(), 8);
    // The 60-pixel picture at 8 pushes the text to 68, level with its top.
    EXPECT_EQ(FindText(left.page, u"ab"_qs)->rect.left(), 68);
    EXPECT_EQ(FindText(left.page, u"ab"_qs)->rect.top(), img->rect.top());
    Laid inside = layout("ALIGN=RIGHT");
    img = OfKind(inside.page, ItemKind::Image)[0];
    EXPECT_EQ(img->rect.right(), 591);
    // A RIGHT picture met after "ab" goes below the line, at the last pixel before the margin. The
    // line's text stays one item, "ab cd".
    EXPECT_EQ(img->rect.top(), FindText(inside.page, u"ab cd"_qs)->rect.bottom() + 1);
}

TEST(Layout, MissingAndUnsupportedPicturesShowTheirAltText)
{
    Laid l = LayOut(u"<IMG SRC=graphics/none.gif ALT=Gone><IMG SRC=graphics/cat.pcx ALT=Pcx>"
                    "<IMG SRC=graphics/cat.tif WIDTH=30 HEIGHT=20><IMG SRC=graphics/cat.gif HSPACE=7 BORDER=3>"_qs);
    auto frames = OfKind(l.page, ItemKind::AltFrame);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]->text, u"Gone"_qs);
    EXPECT_EQ(frames[1]->text, u"Pcx"_qs);
    EXPECT_EQ(frames[2]->rect.size(), QSize(30, 20));
    auto images = OfKind(l.page, ItemKind::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->rect.size(), QSize(126, 86));
    // none.gif is missing, and the .pcx and .tif files are not drawn; the tif's frame keeps its
    // given 30 by 20. cat.gif's 120 by 80 plus a border of 3 on each side gives 126 by 86, placed
    // after 7 pixels of HSPACE.
    EXPECT_EQ(images[0]->rect.left(), frames[2]->rect.right() + 1 + 7);
    // Pictures switched off: frames only.
    LayoutSettings s;
    s.viewImages = false;
    EXPECT_TRUE(OfKind(LayOut(u"<IMG SRC=graphics/cat.gif>"_qs, 600, s).page, ItemKind::Image).empty());
}

TEST(Layout, AnchorsAreUpperCasedWithTheirPositions)
{
    // NAME values are upper-cased as keys and mapped to the top of the text that follows. The 50
    // paragraphs put END far down the page.
    Laid l = LayOut(u"<P>one<P><A NAME=Second>two</A>"_qs + QString(u"<P>x"_qs).repeated(50) + u"<A NAME=end></A>z"_qs);
    ASSERT_EQ(l.page.anchors.count(u"SECOND"_qs), 1u);
    EXPECT_EQ(l.page.anchors.at(u"SECOND"_qs), FindText(l.page, u"two"_qs)->rect.top());
    EXPECT_EQ(l.page.anchors.at(u"END"_qs), FindText(l.page, u"z"_qs)->rect.top());
}

TEST(Layout, TablesOfMoreThanThirtyColumnsKeepThirty)
{
    QString row;
    // There are 31 cells, c0 to c30; only the first thirty are laid out, and the document records
    // the error.
    for (int i = 0; i < 31; ++i) row += QStringLiteral("<TD>c%1").arg(i);
    Laid l = LayOut(u"<TABLE><TR>"_qs + row + u"</TABLE>"_qs);
    EXPECT_EQ(l.doc.error, u"Table has too many Columns"_qs);
    EXPECT_TRUE(FindText(l.page, u"c29"_qs));
    EXPECT_FALSE(FindText(l.page, u"c30"_qs));
}

TEST(Layout, TableColumnsAndSpans)
{
    Laid l = LayOut(u"<TABLE BORDER=1 CELLSPACING=2 CELLPADDING=1><TR><TD>aaaa<TD>b"
                    "<TR><TD COLSPAN=2>cccccccccccccccccccc<TR><TD ROWSPAN=2>d<TD>e<TR><TD>f</TABLE>"_qs);
    const DisplayItem* a = FindText(l.page, u"aaaa"_qs);
    const DisplayItem* b = FindText(l.page, u"b"_qs);
    const DisplayItem* c = FindText(l.page, u"cccc"_qs);
    const DisplayItem* e = FindText(l.page, u"e"_qs);
    const DisplayItem* f = FindText(l.page, u"f"_qs);
    ASSERT_TRUE(a && b && c && e && f);
    EXPECT_EQ(a->rect.left(), c->rect.left());
    EXPECT_GT(b->rect.left(), a->rect.right());
    EXPECT_EQ(e->rect.left(), f->rect.left());
    EXPECT_GT(f->rect.top(), e->rect.top());
    // The spanning cell (160 of text + 2 of padding and border on each side) sets the width of
    // both columns; the table adds the outer spacings and its border.
    auto bevels = OfKind(l.page, ItemKind::Bevel);
    ASSERT_FALSE(bevels.empty());
    EXPECT_TRUE(bevels[0]->raised);
    // 164 for the spanning cell, two outer spacings of 2 and a table border of 1 on each side give
    // 170.
    EXPECT_EQ(bevels[0]->rect.width(), 164 + 2 * 2 + 2 * 1);
}

TEST(Layout, TableWidthAlignmentAndBackgrounds)
{
    Laid l = LayOut(u"<TABLE WIDTH=50% ALIGN=right BGCOLOR=red><TR><TD BGCOLOR=\"#00FF00\">a<TD>b</TABLE>"_qs);
    auto fills = OfKind(l.page, ItemKind::Fill);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0]->colour, 0x00FF00u);
    EXPECT_EQ(fills[1]->colour, 0xFF0000u);
    // The fills come cell first, then the table. The table's right edge is 592, less the inclusive
    // pixel and the spacing of 2.
    EXPECT_EQ(fills[1]->rect.right(), 592 - 1 - 2);  // right-aligned table, 2 px spacing
    // The table is half of 584 wide: 292, once the two outer spacings are added back.
    EXPECT_EQ(fills[1]->rect.right() - fills[0]->rect.left() + 1 + 4, 292);
}

TEST(Layout, TableAlignment)
{
    struct Case { const char* html; int left; } cases[] = {
        {"<TABLE><TR><TD>abcde</TABLE>", 8},
        {"<TABLE ALIGN=center><TR><TD>abcde</TABLE>", 8 + (584 - 46) / 2},
        {"<TABLE ALIGN=RIGHT><TR><TD>abcde</TABLE>", 592 - 46},
        {"<TABLE ALIGN=middle><TR><TD>abcde</TABLE>", 8},
        {"<CENTER><TABLE><TR><TD>abcde</TABLE></CENTER>", 8 + (584 - 46) / 2},
        {"<CENTER><TABLE ALIGN=left><TR><TD>abcde</TABLE></CENTER>", 8},
    };
    for (const auto& c : cases) {
        Laid l = LayOut(QString::fromLatin1(c.html));
        // 46 wide: 40 of text, 1 of padding and 2 of spacing on each side.
        EXPECT_EQ(FindText(l.page, u"abcde"_qs)->rect.left() - 3, c.left) << c.html;
    }
}

TEST(Layout, FramesetPagesShowTheirNoframesContent)
{
    Laid l = LayOut(u"<FRAMESET ROWS=*,*><FRAME SRC=a.html><NOFRAMES><P>No frames</NOFRAMES></FRAMESET>"_qs);
    EXPECT_TRUE(FindText(l.page, u"No frames"_qs));
    // Only the NOFRAMES text is laid out; the FRAME gives none.
    EXPECT_EQ(OfKind(l.page, ItemKind::Text).size(), 1u);
}

TEST(Layout, OnlyTheBandAskedForIsReturned)
{
    Laid l = LayOut(QString(u"<P>line"_qs).repeated(2000));
    auto band = l.page.ItemsInBand(1000, 1400);
    ASSERT_FALSE(band.empty());
    EXPECT_LT(band.size(), 20u);
    for (int i : band) {
        const QRect& r = l.page.items[std::size_t(i)].rect;
        // ItemsInBand gives the indexes of items that overlap the band: bottom at or past 1000 and
        // top before 1400.
        EXPECT_TRUE(r.bottom() >= 1000 && r.top() < 1400);
    }
}

TEST(Layout, MalformedPagesStillLayOut)
{
    QString deepTables, deepInline, wide;
    for (int i = 0; i < 200; ++i) deepTables += u"<TABLE BORDER><TR><TD>"_qs;
    for (int i = 0; i < 3000; ++i) deepInline += u"<B><I><FONT SIZE=+1><UL><LI><BLOCKQUOTE>"_qs;
    for (int i = 0; i < 40; ++i) wide += u"<TD COLSPAN=30 ROWSPAN=99999 WIDTH=99999999>x"_qs;
    const QString cases[] = {
        deepTables + u"deep"_qs,
        deepInline + u"deep"_qs,
        u"<TABLE><TR>"_qs + wide + u"</TABLE>deep"_qs,
        u"<P><B>unclosed <I>misnested</B> deep</I></TD></TR></TABLE>"_qs,
        u"<IMG SRC=graphics/cat.gif WIDTH=99999999 HEIGHT=-5 HSPACE=99999 BORDER=99999>deep"_qs,
        u"<HR WIDTH=99999999999 SIZE=99999999999>deep<FONT SIZE=99999999999>x"_qs,
        u"<OL START=-99999999999><LI>deep<LI VALUE=99999999999>x</OL>"_qs,
    };
    for (const auto& html : cases) {
        Laid l = LayOut(html, 300);
        EXPECT_TRUE(FindText(l.page, u"deep"_qs)) << html.left(60).toStdString();
        EXPECT_GT(l.page.height, 0);
        // Each page must still lay out its last text and have a positive height, and no item may
        // grow past 4 * 16384 + 200 pixels wide.
        for (const auto& item : l.page.items) EXPECT_LE(item.rect.width(), 4 * 16384 + 200);
    }
}
