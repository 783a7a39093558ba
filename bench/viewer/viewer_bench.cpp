// Our reader + layout against Qt's QTextDocument (setHtml and layout at the same width) on the
// same pages, the cost of painting the first screen, and the heap each keeps for a laid-out page.
#include "viewer/HtmlsubsPaint.h"
#include "viewer/LayoutEngine.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <string>

using namespace vantor;

namespace {

// One width for both engines and for the painted screen, so their results stay comparable.
constexpr int kWidth = 800;
constexpr int kScreenHeight = 600;

// Appends whole groups (heading, paragraph with a link, picture, rule) until the length reaches
// bytes, so the page can run over by up to one group; all text is ASCII, so the QString length
// equals the byte count. Picture names repeat every ten groups (i % 10).
QString TextPage(int bytes)
{
    QString html = QStringLiteral("<HTML><HEAD><TITLE>Bench</TITLE></HEAD><BODY BGCOLOR=\"#FFFFFF\">\n");
    int i = 0;
    while (html.size() < bytes) {
        html += QStringLiteral("<H2 ALIGN=Center>Heading number %1</H2>\n").arg(i);
        html += QStringLiteral("<P>Paragraph %1 holds some ordinary words of a web page, a <A HREF=\"page%1.html\">link "
                               "to another page</A> and <B>bold</B> or <I>italic</I> words that wrap over "
                               "several lines when the window is narrow enough to need it.</P>\n").arg(i);
        html += QStringLiteral("<IMG SRC=\"graphics/pic%1.gif\" WIDTH=60 HEIGHT=40 ALT=\"Picture\">\n").arg(i % 10);
        html += QStringLiteral("<HR WIDTH=50% SIZE=2>\n");
        ++i;
    }
    return html + QStringLiteral("</BODY></HTML>\n");
}

// Builds 200 rows in cycles of ten: row 0 of a cycle starts with a two-column cell, and row 1 ends
// with a two-row cell. For example, row 0 gives one COLSPAN cell plus cells 2 to 7, which is seven
// TDs covering eight columns.
QString TablePage()
{
    QString html = QStringLiteral("<HTML><BODY><TABLE BORDER=1 CELLPADDING=2 WIDTH=100%>\n");
    for (int r = 0; r < 200; ++r) {
        html += QStringLiteral("<TR>");
        int c = 0;
        while (c < 8) {
            if (r % 10 == 0 && c == 0) { html += QStringLiteral("<TD COLSPAN=2>wide cell %1</TD>").arg(r); c += 2; continue; }
            if (r % 10 == 1 && c == 7) { html += QStringLiteral("<TD ROWSPAN=2>tall %1</TD>").arg(r); ++c; continue; }
            // The ROWSPAN cell from the row above already fills column 7, so this row stops at
            // seven cells.
            if (r % 10 == 2 && c == 7) break;
            html += QStringLiteral("<TD>cell %1 %2 text</TD>").arg(r).arg(c);
            ++c;
        }
        html += QStringLiteral("</TR>\n");
    }
    return html + QStringLiteral("</TABLE></BODY></HTML>\n");
}

// Lists nested two deep with an ordered list inside, plus PRE blocks whose runs of spaces and line
// breaks must be kept.
QString ListPage(int bytes)
{
    QString html = QStringLiteral("<HTML><BODY>\n");
    int i = 0;
    while (html.size() < bytes) {
        html += QStringLiteral("<UL><LI>Item %1 of the outer list<UL><LI>inner item one<LI>inner item two"
                               "<OL><LI>numbered<LI>numbered again</OL></UL><LI>last outer item</UL>\n").arg(i);
        html += QStringLiteral("<PRE>preformatted   line %1\n    indented   text\n</PRE>\n").arg(i);
        ++i;
    }
    return html + QStringLiteral("</BODY></HTML>\n");
}

// The pages are built once, on the first call, and every benchmark shares them; id must be 0 to 4,
// matching DenseRange(0, 4) and kNames.
const QString& Page(int id)
{
    static const QString pages[] = {TextPage(10 * 1024), TextPage(100 * 1024), TextPage(1024 * 1024),
                                    TablePage(), ListPage(100 * 1024)};
    return pages[id];
}

// Each index here names the page at the same index in Page.
const char* kNames[] = {"text_10KB", "text_100KB", "text_1MB", "table_200x8", "lists_pre_100KB"};

// The request holds only a pointer to the document, so the document is parsed into the caller's
// doc rather than a local, and the caller keeps it next to the returned page.
LaidOutPage OurLayout(const QString& html, TextMeasurer& measurer, HtmlDocument& doc)
{
    doc = ParseHtml(html);
    LayoutRequest request;
    request.document = &doc;
    request.width = kWidth;
    request.measurer = &measurer;
    request.baseFolder = QStringLiteral("/tmp/vantor-bench-site");
    return LayoutDocument(request);
}

// Each round times both parsing and layout. The bytes figure is rounds times page length, which
// gives the same throughput measure as BM_QTextDocument.
void BM_OurParseLayout(benchmark::State& state)
{
    const QString& html = Page(int(state.range(0)));
    for (auto _ : state) {
        QtTextMeasurer measurer; // a fresh measurer: no widths cached from the last round
        HtmlDocument doc;
        LaidOutPage page = OurLayout(html, measurer, doc);
        benchmark::DoNotOptimize(page.height);
    }
    state.SetLabel(kNames[state.range(0)]);
    state.SetBytesProcessed(qint64(state.iterations()) * html.size());
}

void BM_QTextDocument(benchmark::State& state)
{
    const QString& html = Page(int(state.range(0)));
    for (auto _ : state) {
        QTextDocument doc;
        // The width is set before setHtml, and asking for documentSize makes Qt finish the layout,
        // so the timed work matches ours at 800 pixels.
        doc.setTextWidth(kWidth);
        doc.setHtml(html);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize().height());
    }
    state.SetLabel(kNames[state.range(0)]);
    state.SetBytesProcessed(qint64(state.iterations()) * html.size());
}

// Layout runs once, outside the loop, so only painting is timed. The image callback returns null
// for every picture, so no picture decoding is counted.
void BM_OurPaintFirstScreen(benchmark::State& state)
{
    QtTextMeasurer measurer;
    HtmlDocument doc;
    LaidOutPage page = OurLayout(Page(int(state.range(0))), measurer, doc);
    QImage screen(kWidth, kScreenHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&screen);
        PaintPage(painter, page, QRect(0, 0, kWidth, kScreenHeight), [](const QString&) -> const QImage* { return nullptr; });
    }
    state.SetLabel(kNames[state.range(0)]);
}

void BM_OurPaintScreenAtEnd(benchmark::State& state)
{
    QtTextMeasurer measurer;
    HtmlDocument doc;
    LaidOutPage page = OurLayout(Page(int(state.range(0))), measurer, doc);
    QImage screen(kWidth, kScreenHeight, QImage::Format_RGB32);
    // The scroll offset of the last screen. For example, a 5000-pixel page gives 4400; a page
    // shorter than 600 gives 0, and the result then paints the same area as the first screen.
    const int top = std::max(0, page.height - kScreenHeight);
    for (auto _ : state) {
        QPainter painter(&screen);
        // Shifts page rows top to top+600 onto image rows 0 to 600; the clip rectangle passed
        // below stays in page coordinates.
        painter.translate(0, -top);
        PaintPage(painter, page, QRect(0, top, kWidth, kScreenHeight), [](const QString&) -> const QImage* { return nullptr; });
    }
    state.SetLabel(kNames[state.range(0)]);
}

// Finds the line that starts with field, such as "VmRSS:", drops the field name and reads the
// first space-separated number, which is in kB. Returns -1 when the file cannot be opened or the
// field is absent.
long StatusKB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Child mode: lays one page out with one engine and prints how far the peak resident memory
// rose above what the process held before (fonts already loaded by a warm-up on a tiny page).
int PeakChild(const QString& engine, int pageId)
{
    const QString& html = Page(pageId);
    QtTextMeasurer measurer;
    {
        HtmlDocument warm;
        // Both engines lay out a tiny page with the same tags, so font loading falls into the
        // baseline rather than into either engine's figure.
        OurLayout(QStringLiteral("<P>warm <B>up</B> <I>fonts</I> <H2>x</H2><PRE>p</PRE>"), measurer, warm);
        QTextDocument doc;
        doc.setHtml(QStringLiteral("<P>warm <B>up</B> <I>fonts</I> <H2>x</H2><PRE>p</PRE>"));
        doc.documentLayout()->documentSize();
    }
    // Reset the high-water mark where the kernel allows it; otherwise subtract the baseline.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    clear.close();
    const long base = StatusKB("VmRSS:");
    double height = 0;
    if (engine == u"ours") {
        HtmlDocument doc;
        LaidOutPage page = OurLayout(html, measurer, doc);
        height = page.height;
    } else {
        QTextDocument doc;
        doc.setTextWidth(kWidth);
        doc.setHtml(html);
        height = doc.documentLayout()->documentSize().height();
    }
    // Prints the rise in kB and then the height; the parent reads only the first number.
    std::printf("%ld %g\n", StatusKB("VmHWM:") - base, height);
    return 0;
}

// Starts this same program in child mode, so each engine is measured in a fresh process that
// earlier benchmarks have not grown. It waits up to 600000 ms (ten minutes) and returns -1 on
// timeout.
long RunPeakChild(const char* engine, int pageId)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak-child"), QString::fromLatin1(engine), QString::number(pageId)});
    if (!child.waitForFinished(600000)) return -1;
    return child.readAllStandardOutput().trimmed().split(' ').value(0).toLong();
}

// Peak resident memory above the starting point while one page is read and laid out, in a
// fresh process for each engine.
void BM_PeakMemory(benchmark::State& state)
{
    // The timing includes starting both processes; with Iterations(1) each engine runs once per
    // page, and the counters report those values.
    long ours = 0, qt = 0;
    for (auto _ : state) {
        ours = RunPeakChild("ours", int(state.range(0)));
        qt = RunPeakChild("qt", int(state.range(0)));
    }
    state.counters["ours_peak_KB"] = double(ours);
    state.counters["qtextdocument_peak_KB"] = double(qt);
    state.SetLabel(kNames[state.range(0)]);
}

} // namespace

BENCHMARK(BM_OurParseLayout)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocument)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurPaintFirstScreen)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurPaintScreenAtEnd)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeakMemory)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Child mode is checked after QApplication exists, which the layout needs, and before
    // benchmark::Initialize, so the child's arguments never reach the benchmark's check for
    // unknown arguments.
    if (argc == 4 && std::string(argv[1]) == "--peak-child") return PeakChild(QString::fromLatin1(argv[2]), std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
