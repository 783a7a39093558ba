// Laying out a long table: the time per row must stay the same from 6,000 to 60,000 rows (a
// layout that grows with the square of the rows takes a hundred times as long for ten times
// the rows). The "per_row" counters of the two sizes show the ratio directly.
#include "viewer/HtmlsubsPaint.h"
#include "viewer/LayoutEngine.h"
#include "viewer/ReadhtmlTree.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace vantor;

namespace {

QString TableOfRows(int rows)
{
    QString html = QStringLiteral("<HTML><BODY><TABLE BORDER=1 CELLPADDING=2>\n");
    for (int r = 0; r < rows; ++r)
        html += QStringLiteral("<TR><TD>row %1</TD><TD>a cell of text</TD><TD ALIGN=RIGHT>%2</TD></TR>\n").arg(r).arg(r * 7);
    return html + QStringLiteral("</TABLE></BODY></HTML>\n");
}

void BM_TableLayout(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const HtmlDocument doc = ParseHtml(TableOfRows(rows));
    QtTextMeasurer measurer;
    for (auto _ : state) {
        LayoutRequest request;
        request.document = &doc;
        request.width = 800;
        request.measurer = &measurer;
        LaidOutPage page = LayoutDocument(request);
        benchmark::DoNotOptimize(page.height);
    }
    state.counters["rows"] = rows;
    // Seconds per row (shown with a unit prefix, such as "10u" for 10 microseconds).
    state.counters["per_row"] =
        benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_TableLayout)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
