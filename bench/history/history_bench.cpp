// The page's Undo history: the memory that 10,000 steps on a page of 200 blocks take, with the
// history's own limit and without one, and the time a step takes to record and to undo.
#include "model/Document.h"
#include "model/PageHistory.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <random>
#include <string>

namespace vantor {
namespace {

constexpr int kBlocks = 200;
constexpr int kSteps = 10000;

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

void FillPage(Page& page)
{
    for (int i = 0; i < kBlocks; ++i) {
        TBlockPara para;
        // A paragraph of a few lines, as pages have them.
        para.Text = "Paragraph " + std::to_string(i) + ": " + std::string(300, 'x');
        page.AppendBlock(TWebChunk(BlockRecord(std::in_place_index<0>, para)));
    }
}

// A mix of what users do: typing steps (most), blocks added, moved and shredded, the title.
void RunSteps(PageHistory& history, Page& page, int steps)
{
    std::mt19937 random(15);
    for (int i = 0; i < steps; ++i) {
        const int index = static_cast<int>(random() % static_cast<unsigned>(page.Count()));
        switch (random() % 10) {
        case 0:
            history.AddBlock(index, TBlockLine{});
            break;
        case 1:
            if (page.Count() > kBlocks / 2)
                history.ShredBlock(index);
            break;
        case 2:
            history.MoveBlock(index, static_cast<int>(random() % static_cast<unsigned>(page.Count())));
            break;
        case 3:
            history.SetTitle("Title " + std::to_string(i));
            history.EndTyping();
            break;
        default: {
            BlockRecord record = page.Block(index).Record;
            if (auto* para = std::get_if<TBlockPara>(&record))
                para->Text += " word";
            else if (auto* line = std::get_if<TBlockLine>(&record))
                line->Width = std::to_string(i % 100);
            history.EditBlock(index, std::move(record), 0);
            history.EndTyping();
            break;
        }
        }
    }
}

void Memory(benchmark::State& state)
{
    const int limit = static_cast<int>(state.range(0));
    std::size_t bytes = 0;
    int kept = 0;
    for (auto _ : state) {
        Document document;
        Page& page = document.ThePage();
        FillPage(page);
        const std::size_t before = HeapInUse();
        {
            PageHistory history(document, limit);
            RunSteps(history, page, kSteps);
            bytes = HeapInUse() - before;
            kept = history.Stack().count();
        }
    }
    state.counters["steps kept"] = kept;
    state.counters["history MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["bytes per step"] = static_cast<double>(bytes) / std::max(kept, 1);
}
BENCHMARK(Memory)->Arg(PageHistory::kStepLimit)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// The heaviest step: a whole page loaded (New, Open, a template) keeps the page before and the
// page after. A full history of such steps on pages of 200 blocks.
void MemoryOfLoads(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        Document document;
        Page& page = document.ThePage();
        FillPage(page);
        Page other;
        FillPage(other);
        PageSnapshot loaded;
        for (const TWebChunk& chunk : other.PageBlocks())
            loaded.blocks.push_back(chunk.Record);
        const std::size_t before = HeapInUse();
        {
            PageHistory history(document);
            for (int i = 0; i < PageHistory::kStepLimit; ++i) {
                loaded.title = "Loaded " + std::to_string(i);
                history.ReplacePage(loaded, "Open");
            }
            bytes = HeapInUse() - before;
        }
    }
    state.counters["history MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["bytes per step"] = static_cast<double>(bytes) / PageHistory::kStepLimit;
}
BENCHMARK(MemoryOfLoads)->Unit(benchmark::kMillisecond)->Iterations(1);

void UndoAll(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Document document;
        Page& page = document.ThePage();
        FillPage(page);
        PageHistory history(document);
        RunSteps(history, page, kSteps);
        state.ResumeTiming();
        while (history.Stack().canUndo())
            history.Stack().undo();
    }
}
BENCHMARK(UndoAll)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vantor

BENCHMARK_MAIN();
