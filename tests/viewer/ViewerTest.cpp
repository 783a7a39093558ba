// The viewer control and the off-screen renderer on real files in a temporary site folder.
#include "ViewerTestSupport.h"

#include "viewer/HtmlRender.h"
#include "viewer/Htmlview.h"
#include "viewer/HtmlsubsPaint.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantor;

namespace {

// A 2 x 1 GIF: pixel 0 red but the transparent colour, pixel 1 blue.
const QByteArray kTransparentGif = QByteArray::fromHex(
    "474946383961020001008000" "00ff0000" "0000ff" "21f90401000000" "00" "2c000000000200010000"
    "0202440a00" "3b");

// Each test gets a fresh temporary folder with an HTMLFiles site holding graphics and backgrnd
// subfolders; QTemporaryDir removes it when the fixture is destroyed, so each test starts with
// only the files made here.
class ViewerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp ends the test before any path under an invalid folder is used.
        ASSERT_TRUE(dir.isValid());
        site = dir.path() + u"/HTMLFiles"_qs;
        QDir().mkpath(site + u"/graphics"_qs);
        QDir().mkpath(site + u"/backgrnd"_qs);
        // A solid 40 x 30 picture in (0, 128, 0), saved as PNG, BMP and JPEG at quality 100; the
        // tests below load each of the three files.
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(QColor(0, 128, 0));
        ASSERT_TRUE(photo.save(site + u"/graphics/photo.png"_qs));
        ASSERT_TRUE(photo.save(site + u"/graphics/photo.bmp"_qs));
        ASSERT_TRUE(photo.save(site + u"/graphics/photo.jpg"_qs, "JPG", 100));
        // The tile is red with a blue first column, so a tiled background shows blue every eight
        // pixels from wherever the tiling starts.
        QImage tile(8, 8, QImage::Format_RGB32);
        tile.fill(QColor(255, 0, 0));
        for (int y = 0; y < 8; ++y) tile.setPixelColor(0, y, QColor(0, 0, 255));
        ASSERT_TRUE(tile.save(site + u"/backgrnd/tile.png"_qs));
        Write(u"graphics/clear.gif"_qs, kTransparentGif);
    }

    // Writes under the site folder, truncating an older file of the same name; an ASSERT failure
    // here only returns from this helper, not from the test.
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(site + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Writes the page as UTF-8 and returns its full path, the form OpenDocument and RenderHtmlFile
    // take here.
    QString Page(const QString& name, const QString& html)
    {
        Write(name, html.toUtf8());
        return site + u'/' + name;
    }

    QTemporaryDir dir;
    QString site;
};

QColor Pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Press then release at the same viewport point, both sent synchronously, which is one left click.
void Click(QWidget* target, QPoint pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, target->mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, target->mapToGlobal(pos), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Centre of the first text item holding `text`, in viewport coordinates.
QPoint WhereIs(const THTMLViewer& v, const QString& text)
{
    // Item rects are in page coordinates; subtracting the two scroll bar values gives the point in
    // the viewport.
    for (const auto& item : v.Page().items)
        if (item.kind == ItemKind::Text && item.text.contains(text))
            return item.rect.center() - QPoint(v.horizontalScrollBar()->value(), v.verticalScrollBar()->value());
    // (-1, -1) means no text item holds the text; tests compare against it.
    return {-1, -1};
}

} // namespace

TEST_F(ViewerFixture, NewControlDefaults)
{
    THTMLViewer v;
    EXPECT_EQ(v.size(), QSize(150, 150));
    EXPECT_EQ(v.DefFontName(), u"Times New Roman"_qs);
    EXPECT_EQ(v.DefPreFontName(), u"Courier New"_qs);
    EXPECT_EQ(v.DefFontSize(), 12);
    EXPECT_EQ(v.DefHotSpotColor(), QColor(0, 0, 255));
    EXPECT_EQ(v.ScrollBars(), THTMLViewer::ssBoth);
    EXPECT_EQ(v.ImageCacheCount(), 5);
    EXPECT_TRUE(v.ViewImages());
    EXPECT_EQ(v.HistoryMaxCount(), 0);
    EXPECT_TRUE(v.CurrentFile().isEmpty());
}

TEST_F(ViewerFixture, MissingFileKeepsThePreviousPage)
{
    THTMLViewer v;
    const QString first = Page(u"a.html"_qs, u"<P>first page"_qs);
    EXPECT_EQ(v.OpenDocument(first), QString());
    EXPECT_EQ(v.CurrentFile(), first);
    const QString missing = site + u"/nothere.html"_qs;
    // The fragment is stripped before the lookup, so the message names the path without "#x", and
    // the failed open leaves the current file and its laid-out page in place.
    EXPECT_EQ(v.OpenDocument(missing + u"#x"_qs), u"Can't locate file: "_qs + missing);
    EXPECT_EQ(v.CurrentFile(), first);
    EXPECT_NE(WhereIs(v, u"first"_qs), QPoint(-1, -1));
}

TEST_F(ViewerFixture, PreviewFileAndShowLinesFindTheSitePictures)
{
    THTMLViewer v;
    v.resize(300, 200);
    const QString html = u"<BODY BGCOLOR=white><IMG SRC=\"graphics\\photo.jpg\"></BODY>"_qs;
    // The SRC uses a backslash, and the picture is still found.
    v.OpenDocument(Page(u"~tmpprvw.html"_qs, html));
    auto shown = [&] {
        for (const auto& item : v.Page().items)
            if (item.kind == ItemKind::Image) return true;
        return false;
    };
    EXPECT_TRUE(shown());
    // ShowLines lays out the lines as a page with no file, returns an empty error and clears
    // CurrentFile; the relative picture path still resolves against the folder of the page opened
    // before.
    EXPECT_EQ(v.ShowLines({u"<BODY>"_qs, u"<IMG SRC=\"graphics\\photo.jpg\">"_qs, u"</BODY>"_qs}), QString());
    EXPECT_TRUE(shown());
    EXPECT_TRUE(v.CurrentFile().isEmpty());
    // A picture shown alone does not move the folder that lines resolve against.
    v.ShowImageFile(site + u"/graphics/photo.png"_qs);
    v.ShowLines({u"<IMG SRC=\"graphics/photo.png\">"_qs});
    EXPECT_TRUE(shown());
    // The viewer paints the picture where the layout put it.
    QImage grab = v.viewport()->grab().toImage();
    // 8 is the page margin (400 - 2 x 8 = 384 in the rule test) and (20, 15) is the centre of the
    // 40 x 30 picture; the summed difference allows a few levels of colour drift in the grab.
    const QColor c = Pixel(grab, 8 + 20, 8 + 15);
    EXPECT_LE(std::abs(c.red()) + std::abs(c.green() - 128) + std::abs(c.blue()), 6) << c.name().toStdString();
}

TEST_F(ViewerFixture, ScrollPositionRules)
{
    THTMLViewer v;
    v.resize(300, 200);
    QString body = QString(u"<P>line"_qs).repeated(100) + u"<A NAME=Far>far</A>"_qs + QString(u"<P>tail"_qs).repeated(50);
    const QString a = Page(u"a.html"_qs, body);
    const QString b = Page(u"b.html"_qs, body);
    v.OpenDocument(a + u"#far"_qs);
    // Anchor names are stored upper case, so "#far" finds NAME=Far; opening with a fragment puts
    // the anchor at the top of the view.
    const int anchorY = v.Page().anchors.at(u"FAR"_qs);
    EXPECT_GT(anchorY, 1000);
    EXPECT_EQ(v.verticalScrollBar()->value(), anchorY);
    v.verticalScrollBar()->setValue(500);
    v.OpenDocument(a);  // the same file again keeps its place
    EXPECT_EQ(v.verticalScrollBar()->value(), 500);
    v.OpenDocument(b);  // another file starts at the top
    EXPECT_EQ(v.verticalScrollBar()->value(), 0);
    v.verticalScrollBar()->setValue(300);
    // ShowLines starts at the top even though the view was scrolled to 300.
    v.ShowLines({body});
    EXPECT_EQ(v.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(v.JumpToAnchor(u"far"_qs));
    EXPECT_FALSE(v.JumpToAnchor(u"nowhere"_qs));
}

TEST_F(ViewerFixture, BusyFlagAndProcessingEvents)
{
    THTMLViewer v;
    QSignalSpy spy(&v, &THTMLViewer::OnProcessing);
    bool busyDuringLoad = false;
    bool hourglassDuringLoad = false;
    // The decoder runs in the middle of the load, so it sees the state the viewer holds while
    // busy.
    v.SetImageDecoder([&](const QString& path) {
        busyDuringLoad = v.Busy();
        hourglassDuringLoad = QGuiApplication::overrideCursor() &&
                              QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // A load asked for while one runs is ignored.
        EXPECT_EQ(v.OpenDocument(site + u"/other.html"_qs), QString());
        return DecodeWithQt(path);
    });
    v.OpenDocument(Page(u"a.html"_qs, u"<IMG SRC=graphics/photo.png>"_qs));
    EXPECT_TRUE(busyDuringLoad);
    EXPECT_TRUE(hourglassDuringLoad);
    EXPECT_FALSE(v.Busy());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // OnProcessing fires twice, true as the load starts and false as it ends, and the wait cursor
    // is gone afterwards.
    ASSERT_EQ(spy.size(), 2);
    EXPECT_TRUE(spy[0][0].toBool());
    EXPECT_FALSE(spy[1][0].toBool());
    // The nested request for other.html left no trace: a.html is current.
    EXPECT_TRUE(v.CurrentFile().endsWith(u"a.html"_qs));
}

TEST_F(ViewerFixture, LinkClicks)
{
    THTMLViewer v;
    v.resize(400, 300);
    const QString second = Page(u"second.html"_qs, u"<P>Second page"_qs);
    // second.html exists only as the target of the "next" link; the returned path isn't needed.
    Q_UNUSED(second);
    const QString first = Page(u"first.html"_qs,
        u"<A HREF=\"#END\">down</A> <A HREF=\"http://www.example.com/x.html\">web</A> "
        "<A HREF=\"mailto:me\">mail</A> <A HREF=\"graphics/photo.png\">pic</A> <A HREF=\"Second.html\">next</A>"_qs
        + QString(u"<P>x"_qs).repeated(80) + u"<A NAME=end>end</A>"_qs);
    v.OpenDocument(first);

    Click(v.viewport(), WhereIs(v, u"down"_qs));
    // Following "#END" scrolls to the anchor, clamped to the scroll bar maximum when the anchor
    // sits too low to reach the top of the view.
    EXPECT_EQ(v.verticalScrollBar()->value(), v.Page().anchors.at(u"END"_qs) > v.verticalScrollBar()->maximum()
                                                  ? v.verticalScrollBar()->maximum()
                                                  : v.Page().anchors.at(u"END"_qs));
    v.verticalScrollBar()->setValue(0);
    // Web and mail links load nothing into the viewer, so the current file stays the same.
    Click(v.viewport(), WhereIs(v, u"web"_qs));
    Click(v.viewport(), WhereIs(v, u"mail"_qs));
    EXPECT_EQ(v.CurrentFile(), first);

    QStringList asked;
    const QMetaObject::Connection handler =
        QObject::connect(&v, &THTMLViewer::OnHotSpotClick, [&](const QString& url, bool& handled) {
            asked << url;
            handled = url.endsWith(u".png"_qs);
        });
    Click(v.viewport(), WhereIs(v, u"pic"_qs));
    EXPECT_EQ(v.CurrentFile(), first);  // handled by the program
    QObject::disconnect(handler);
    // With no handler connected, a picture link opens the picture itself as the page, holding one
    // image.
    Click(v.viewport(), WhereIs(v, u"pic"_qs));
    EXPECT_TRUE(v.CurrentFile().endsWith(u"photo.png"_qs));
    ASSERT_EQ(v.Page().images.size(), 1u);

    v.OpenDocument(first);
    // The link says "Second.html" while the file on disk is "second.html", and it still opens;
    // asked shows the handler saw only the one click it was connected for.
    Click(v.viewport(), WhereIs(v, u"next"_qs));
    EXPECT_TRUE(v.CurrentFile().endsWith(u"second.html"_qs));
    EXPECT_EQ(asked, QStringList({u"graphics/photo.png"_qs}));
}

TEST_F(ViewerFixture, ImageCacheKeepsTheConfiguredNumberBetweenLoads)
{
    for (int i = 0; i < 7; ++i) {
        QImage img(4 + i, 4, QImage::Format_RGB32);
        img.fill(Qt::black);
        ASSERT_TRUE(img.save(site + QStringLiteral("/graphics/p%1.png").arg(i)));
    }
    QString html;
    for (int i = 0; i < 7; ++i) html += QStringLiteral("<IMG SRC=graphics/p%1.png>").arg(i);
    int decodes = 0;
    THTMLViewer v;
    // Counts calls to the decoder, so a picture taken from the cache shows as no increase.
    v.SetImageDecoder([&](const QString& path) { ++decodes; return DecodeWithQt(path); });
    const QString file = Page(u"many.html"_qs, html);
    v.OpenDocument(file);
    EXPECT_EQ(decodes, 7);
    // The resize lays the page out again but reuses the decoded pictures.
    v.resize(500, 300);  // a new layout decodes nothing again
    EXPECT_EQ(decodes, 7);
    v.SetPaletteMode(true);  // nothing to do on a display of more than 8 bits
    v.SetPaletteMode(false);
    EXPECT_EQ(decodes, 7);
    v.OpenDocument(file);
    // With the default ImageCacheCount of 5, reopening finds five pictures kept from the last load
    // and decodes only the other two: 7 + 2 = 9.
    EXPECT_EQ(decodes, 9);  // five were kept
    v.SetImageCacheCount(0);
    v.OpenDocument(file);
    // With the cache count at 0 nothing is kept, so all seven decode again: 9 + 7 = 16.
    EXPECT_EQ(decodes, 16);
}

TEST_F(ViewerFixture, GifTransparencyShowsTheBackground)
{
    const QString file = Page(u"gif.html"_qs, u"<BODY BGCOLOR=lime><IMG SRC=graphics/clear.gif WIDTH=40 HEIGHT=20>"_qs);
    // The 2 x 1 GIF is stretched to 40 x 20, so each of its pixels covers 20 x 20; past the
    // 8-pixel margin, x = 8 + 10 lies in the first half and 8 + 30 in the second.
    RenderResult r = RenderHtmlFile(file, 100, 40);
    ASSERT_FALSE(r.image.isNull());
    EXPECT_EQ(Pixel(r.image, 8 + 10, 8 + 10), QColor(0, 255, 0));  // transparent half
    EXPECT_EQ(Pixel(r.image, 8 + 30, 8 + 10), QColor(0, 0, 255));
}

TEST_F(ViewerFixture, RelayoutOnWidthChangeAndScrollBars)
{
    THTMLViewer v;
    // Without a border the viewport fills the whole widget, so its width is 300 once the bars are
    // off.
    v.SetBorderStyle(THTMLViewer::bsNone);
    v.resize(600, 200);
    v.show();
    v.OpenDocument(Page(u"long.html"_qs, QString(u"word "_qs).repeated(1500)));
    QCoreApplication::processEvents();  // the scroll area shows its bars on a queued signal
    const int wideHeight = v.Page().height;
    EXPECT_TRUE(v.verticalScrollBar()->isVisible());
    EXPECT_EQ(v.Page().width, v.viewport()->width());  // laid out again for the narrower client
    EXPECT_EQ(v.verticalScrollBar()->singleStep(), 16);
    EXPECT_EQ(v.horizontalScrollBar()->singleStep(), 15);
    v.resize(300, 200);
    // Narrower lines wrap the 1500 words onto more lines, so the page grows taller.
    EXPECT_GT(v.Page().height, wideHeight);
    EXPECT_EQ(v.Page().width, v.viewport()->width());
    v.SetScrollBars(THTMLViewer::ssNone);
    QCoreApplication::processEvents();
    EXPECT_FALSE(v.verticalScrollBar()->isVisible());
    EXPECT_EQ(v.viewport()->width(), 300);
    v.SetDefFontName(u"Courier New"_qs);
    // The new default font shows in fonts[0] at once, without another OpenDocument.
    EXPECT_EQ(v.Page().fonts[0].family, u"Courier New"_qs);
}

TEST_F(ViewerFixture, RenderedPageFacts)
{
    const QString file = Page(u"facts.html"_qs,
        u"<BODY BGCOLOR=\"#C0C0C0\">\r\n<H1 ALIGN=Center>Welcome</H1>\r\n<HR WIDTH=50% SIZE=4>\r\n"
        "<IMG SRC=\"graphics/photo.png\" ALIGN=Right>\r\n</BODY>"_qs);
    RenderResult r = RenderHtmlFile(file, 400);
    ASSERT_TRUE(r.error.isEmpty());
    const QImage& img = r.image;
    EXPECT_EQ(img.width(), 400);
    // (2, 2) lies inside the margin, so it shows the BGCOLOR.
    EXPECT_EQ(Pixel(img, 2, 2), QColor(192, 192, 192));
    // The heading's dark pixels are centred.
    int minX = 400, maxX = -1, headingBottom = 0;
    // Pixels darker than grey level 80 in the top 80 rows are taken as the heading's ink;
    // headingBottom ends as the lowest such row.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 400; ++x)
            if (qGray(img.pixel(x, y)) < 80) { minX = std::min(minX, x); maxX = std::max(maxX, x); headingBottom = y; }
    ASSERT_GE(maxX, 0);
    // The ink's middle lies within 3 pixels of 200, the middle of the 400-pixel image.
    EXPECT_NEAR((minX + maxX) / 2.0, 200, 3);
    // The rule: half of the 384 pixels between the margins, centred, shaded grey.
    int ruleY = -1;
    // Scanning down the middle column from below the heading, the first pixel not of the
    // background is the rule.
    for (int y = headingBottom + 1; y < img.height() && ruleY < 0; ++y)
        if (img.pixelColor(200, y) != QColor(192, 192, 192)) ruleY = y;
    ASSERT_GE(ruleY, 0);
    int left = 200, right = 200;
    while (left > 0 && img.pixelColor(left - 1, ruleY) != QColor(192, 192, 192)) --left;
    while (right < 399 && img.pixelColor(right + 1, ruleY) != QColor(192, 192, 192)) ++right;
    // WIDTH=50% of 384 gives 192 pixels; centred, it starts 96 pixels in from the left margin of
    // 8, at 104.
    EXPECT_EQ(right - left + 1, 192);
    EXPECT_EQ(left, 8 + 96);
    // The picture at the right margin.
    bool found = false;
    for (int y = ruleY; y < img.height() && !found; ++y)
        if (img.pixelColor(391, y) == QColor(0, 128, 0)) {
            found = true;
            // The picture's right edge is at 391, the last column before the 8-pixel right margin,
            // and its left edge at 352, which makes 391 - 352 + 1 = 40 pixels, the picture's
            // width.
            EXPECT_EQ(img.pixelColor(392, y), QColor(192, 192, 192));
            EXPECT_EQ(img.pixelColor(352, y), QColor(0, 128, 0));
            EXPECT_EQ(img.pixelColor(351, y), QColor(192, 192, 192));
        }
    EXPECT_TRUE(found);
}

TEST_F(ViewerFixture, BackgroundPictureIsTiledFromThePageOrigin)
{
    // The file on disk is tile.png but the page asks for TILE.png, and it is still found.
    const QString file = Page(u"tiled.html"_qs, u"<BODY BACKGROUND=\"backgrnd/TILE.png\" BGCOLOR=white>x"_qs);
    RenderResult r = RenderHtmlFile(file, 64, 32);
    ASSERT_FALSE(r.image.isNull());
    // x = 0, 8, 16 and 56 are multiples of the tile's 8-pixel width, so they hit its blue first
    // column; tiling starts at the page's left edge, not at the margin.
    for (int x : {0, 8, 16, 56}) EXPECT_EQ(Pixel(r.image, x, 30), QColor(0, 0, 255)) << x;
    // x = 4 falls in the red part of a tile.
    EXPECT_EQ(Pixel(r.image, 4, 30), QColor(255, 0, 0));
}

TEST_F(ViewerFixture, RendererMatchesTheWidgetPixelForPixel)
{
    const QString file = Page(u"same.html"_qs,
        u"<BODY BGCOLOR=white><H2>Title</H2><P ALIGN=CENTER>Some <B>bold</B> and <A HREF=x>link</A>"
        "<UL><LI>one<LI>two \u05E9\u05DC\u05D5\u05DD caf\u00E9</UL><TABLE BORDER=1><TR><TD>cell<TD BGCOLOR=yellow>more</TABLE>"
        "<IMG SRC=graphics/photo.bmp ALIGN=MIDDLE> <INPUT TYPE=checkbox CHECKED> <HR>"_qs);
    THTMLViewer v;
    // With no scroll bars and no border the viewport is the full 320 x 240, the size the renderer
    // is asked for, so the two images can be compared whole.
    v.SetScrollBars(THTMLViewer::ssNone);
    v.SetBorderStyle(THTMLViewer::bsNone);
    v.SetDefFontName(u"Arial"_qs);
    v.SetDefBackground(Qt::white);
    v.SetDefFontColor(Qt::black);
    v.resize(320, 240);
    v.OpenDocument(file);
    QImage widget = v.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    RenderResult r = RenderHtmlFile(file, 320, 240);
    ASSERT_FALSE(r.image.isNull());
    // Both images are converted to RGB32 first, so only pixel values are compared, not formats.
    EXPECT_EQ(widget, r.image.convertToFormat(QImage::Format_RGB32));
}

TEST_F(ViewerFixture, RendererErrors)
{
    RenderResult missing = RenderHtmlFile(site + u"/none.html"_qs, 100);
    EXPECT_TRUE(missing.image.isNull());
    // The renderer gives the same message as OpenDocument, and no image.
    EXPECT_EQ(missing.error, u"Can't locate file: "_qs + site + u"/none.html"_qs);
    RenderResult comment = RenderHtmlFile(Page(u"c.html"_qs, u"shown<!-- open"_qs), 100);
    // An open comment still renders the text before it, with the comment's error returned
    // alongside.
    EXPECT_FALSE(comment.image.isNull());
    EXPECT_EQ(comment.error, u"Open Comment at End of HTML File"_qs);
    RenderResult huge = RenderHtmlFile(Page(u"h.html"_qs, u"x"_qs), 100000, 100000);
    EXPECT_EQ(huge.error, u"Out of Resources"_qs);
}

namespace {

// Press, one move with the left button held, then release: a single drag from one point to
// another.
void Drag(QWidget* target, QPoint from, QPoint to)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, target->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, target->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

} // namespace

TEST_F(ViewerFixture, TextSelectionUnlessSwitchedOff)
{
    THTMLViewer v;
    v.resize(400, 200);
    v.show();
    QCoreApplication::processEvents();
    v.OpenDocument(Page(u"sel.html"_qs, u"<BODY BGCOLOR=white>Hello there<BR>World wide"_qs));
    const DisplayItem* first = nullptr;
    const DisplayItem* second = nullptr;
    for (const auto& item : v.Page().items) {
        if (item.text.startsWith(u"Hello"_qs)) first = &item;
        if (item.text.startsWith(u"World"_qs)) second = &item;
    }
    ASSERT_TRUE(first && second);
    const QRect firstRect = first->rect;
    const QPoint from(firstRect.left() + 1, firstRect.center().y());
    // Starting just inside the first run and ending past the end of the second covers both lines
    // entirely.
    const QPoint to(second->rect.right() + 20, second->rect.center().y());
    Drag(v.viewport(), from, to);
    // The BR break shows up as "\n" in the selected text.
    EXPECT_EQ(v.SelectedText(), u"Hello there\nWorld wide"_qs);
    // The selection is painted highlighted.
    QImage grab = v.viewport()->grab().toImage();
    // A point just inside the first run's box is painted in the selection colour (0, 0, 128).
    EXPECT_EQ(grab.pixelColor(firstRect.left() + 2, firstRect.top() + 1), QColor(0, 0, 128));
    v.CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Hello there\nWorld wide"_qs);

    // With NoSelect on, the same drag selects nothing.
    v.SetNoSelect(true);
    Drag(v.viewport(), from, to);
    EXPECT_TRUE(v.SelectedText().isEmpty());
}

TEST_F(ViewerFixture, HistoryFollowsHistoryMaxCount)
{
    const QString first = Page(u"h1.html"_qs, u"<A HREF=h2.html>next</A>"_qs);
    const QString second = Page(u"h2.html"_qs, u"<A HREF=h1.html>back</A>"_qs);
    THTMLViewer v;
    v.resize(300, 100);
    v.OpenDocument(first);
    Click(v.viewport(), WhereIs(v, u"next"_qs));
    EXPECT_EQ(v.CurrentFile(), second);
    EXPECT_EQ(v.HistoryCount(), 0);  // no history by default
    EXPECT_FALSE(v.GoBack());

    v.SetHistoryMaxCount(5);
    Click(v.viewport(), WhereIs(v, u"back"_qs));
    EXPECT_EQ(v.CurrentFile(), first);
    // Once history is on, the click records both the page left and the page reached, so the count
    // is 2; GoBack and GoForward then move between them.
    EXPECT_EQ(v.HistoryCount(), 2);
    EXPECT_TRUE(v.GoBack());
    EXPECT_EQ(v.CurrentFile(), second);
    EXPECT_TRUE(v.GoForward());
    EXPECT_EQ(v.CurrentFile(), first);
}

// The blank between two runs of a line shows as a gap: a link's underline starts clear of the
// plain word before it and ends clear of the word after it, and FONT colour runs keep the same
// gap. Runs are drawn as whole strings, so their boxes must be as wide as the drawn text.
TEST_F(ViewerFixture, BlanksBetweenRunsShowAsGaps)
{
    struct Case { const char* html; QColor left; QColor right; };
    // Cases with the same HTML check the gap on both sides of one run, once with the link or font
    // colour on the right and once on the left.
    const Case cases[] = {
        {"Have a look at <A HREF=\"x\">a site I visit every day</A> ", Qt::black, Qt::blue},
        {"And don't miss <A HREF=\"x\">this one</A> too.", Qt::black, Qt::blue},
        {"And don't miss <A HREF=\"x\">this one</A> too.", Qt::blue, Qt::black},
        {"Write to me at <A HREF=\"mailto:me@example.com\">me@example.com</A> ", Qt::black, Qt::blue},
        {"Some text set at <FONT COLOR=\"#FF0000\">red letters here</FONT> and more", Qt::black, Qt::red},
        {"Some text set at <FONT COLOR=\"#FF0000\">red letters here</FONT> and more", Qt::red, Qt::black},
        {"<B>Bold words in a row at</B> <A HREF=\"x\">a link</A>", Qt::black, Qt::blue},
        {"<I>Italic words in a row at</I> <A HREF=\"x\">a link</A>", Qt::black, Qt::blue},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        // Each case gets its own file name, gap0.html, gap1.html and so on.
        const QString file = Page(u"gap%1.html"_qs.arg(index++),
            u"<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#0000FF\">"_qs + QString::fromUtf8(c.html));
        RenderResult r = RenderHtmlFile(file, 600, 40);
        ASSERT_FALSE(r.image.isNull());
        // A column counts as inked in a colour when any pixel in it is within 120 of that colour,
        // summing the channel differences, so antialiased edges count too.
        auto inked = [&](int x, QColor colour) {
            for (int y = 0; y < 40; ++y) {
                QColor p = r.image.pixelColor(x, y);
                if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                    std::abs(p.blue() - colour.blue()) < 120)
                    return true;
            }
            return false;
        };
        // The first column of the right colour after some of the left colour, and the last
        // column of the left colour before it.
        int firstRight = -1, lastLeft = -1;
        // lastLeft keeps moving while no right-colour column has followed some left ink, and the
        // scan stops at the first such column; for lastLeft 100 and firstRight 104 the gap is 3,
        // just enough.
        for (int x = 0; x < 600 && firstRight < 0; ++x) {
            if (lastLeft >= 0 && inked(x, c.right)) firstRight = x;
            else if (inked(x, c.left)) lastLeft = x;
        }
        ASSERT_GE(firstRight, 0);
        // At least three blank columns must lie between the two colours.
        EXPECT_GE(firstRight - lastLeft - 1, 3) << "last " << lastLeft << " first " << firstRight;
    }
}

// Every text run's box is as wide as the run drawn as one string, however many words it holds.
TEST_F(ViewerFixture, TextRunBoxesMatchTheDrawnText)
{
    QString html = u"<BODY>"_qs;
    // Forty sentences of links, bold, italic and a bigger font give many runs of several words
    // each.
    for (int i = 0; i < 40; ++i)
        html += u"Have a look at <A HREF=x>a site I visit every day</A> and <B>bold words</B>, "
                "<I>italic ones</I> or <FONT SIZE=5>bigger letters</FONT> in line %1. "_qs.arg(i);
    THTMLViewer v;
    v.SetDefFontName(u"Arial"_qs);
    v.resize(627, 400);
    v.OpenDocument(Page(u"runs.html"_qs, html));
    QtTextMeasurer measurer;
    int runs = 0;
    for (const auto& item : v.Page().items) {
        if (item.kind != ItemKind::Text) continue;
        ++runs;
        // item.font indexes Page().fonts; the run is measured as one string in that font.
        const int drawn = measurer.Width(v.Page().fonts[std::size_t(item.font)], item.text);
        EXPECT_NEAR(item.rect.width(), drawn, 1) << item.text.toStdString();
    }
    // More than 200 runs makes sure the check covered many of them.
    EXPECT_GT(runs, 200);
}
