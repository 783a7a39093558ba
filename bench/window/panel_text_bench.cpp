// Showing a paragraph block in the Build screen's paragraph panel, as opening a document does:
// the text box takes the text, lays it out and paints. A paragraph of one very long word must
// take about as long as the same amount of text in ordinary words.
#include "model/Document.h"
#include "model/Page.h"
#include "model/WebBlocks.h"
#include "model/BlockPanels.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace vantor;

namespace {

// range(0): the text's size in KB; range(1): 1 for one word, 0 for words of seven letters.
void BM_ShowParagraph(benchmark::State& state)
{
    std::string text(std::size_t(state.range(0)) * 1024, 'a');
    if (state.range(1) == 0)
        for (std::size_t i = 7; i < text.size(); i += 8) text[i] = ' ';
    for (auto _ : state) {
        QWidget pnlBuild;
        pnlBuild.resize(629, 295);
        Document document;
        Page& page = document.ThePage();
        BlockPanels panels{document, &pnlBuild};
        auto block = CreateBlock(kBlockPara);
        block->As<TBlockPara>().Text = text;
        page.AppendBlock(std::move(*block));
        pnlBuild.show();
        QApplication::processEvents();
        panels.ShowBlockInPanel(0);
        auto* memo = pnlBuild.findChild<QPlainTextEdit*>("txtParagraph");
        memo->repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(memo->document()->blockCount());
    }
    state.SetLabel(state.range(1) ? "one word" : "seven-letter words");
}

} // namespace

BENCHMARK(BM_ShowParagraph)
    ->Args({64, 1})
    ->Args({1024, 1})
    ->Args({2048, 1})
    ->Args({1024, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
