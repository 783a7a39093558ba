// Generating, writing and reading a page of 10,000 mixed blocks.
// Peak memory: run one benchmark at a time under /usr/bin/time -v, e.g.
//   /usr/bin/time -v page_bench --benchmark_filter=ParsePage
#include "document/PageDocument.h"
#include "model/Express.h"
#include "core/Paths.h"
#include "core/Files.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <string>

namespace vantor {
namespace {

// ParsePage and ReadPageFile compare the loaded block count with this, so changing it also changes
// what those checks expect.
constexpr int kBlocks = 10000;

// Builds the same page on every call, cycling six block kinds by i % 6. For 10,000 blocks, kinds 0
// to 3 get 1,667 blocks each and kinds 4 and 5 get 1,666 each. The alignment cycles through the
// AlignCode values 0 to 3.
Page mixedPage()
{
    Page page;
    page.PageTitle = "A long page";
    for (int i = 0; i < kBlocks; ++i) {
        const std::string n = std::to_string(i);
        const auto align = static_cast<AlignCode>(i % 4);
        switch (i % 6) {
        // The text has a CRLF line break inside it, and the last field alternates with even and
        // odd i.
        case 0: page.AppendBlock(TWebChunk(TBlockPara{"Paragraph " + n + "\r\nwith a second line of text.", align, i % 2 == 0})); break;
        case 1: page.AppendBlock(TWebChunk(TBlockLink{"See", "page" + n + ".html", "page " + n, "for more.", align, true})); break;
        case 2: page.AppendBlock(TWebChunk(TBlockImage{"graphics\\pic" + n + ".gif", "40", "60", "Picture " + n, i % 4 ? "http://" : "x.html", align, false})); break;
        case 3: page.AppendBlock(TWebChunk(TBlockHeading{"2 (Larger)", "Heading " + n, align, false})); break;
        case 4: page.AppendBlock(TWebChunk(TBlockEmail{"Write to", "user" + n + "@example.org", "me", "", align, true})); break;
        default: page.AppendBlock(TWebChunk(TBlockLine{i % 12 ? "50" : "", "3 (Thin)"})); break;
        }
    }
    return page;
}

// ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MiB. It is the process's
// high-water mark since it started, so it also includes whatever the earlier benchmarks in the
// same run used.
void peakMemoryCounter(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0; // whole process so far
}

void BuildPage(benchmark::State& state)
{
    // The page is built before the loop, so only HTML generation is timed.
    Page page = mixedPage();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string html = BuildPageHTML(page, HtmlOptions{});
        bytes = html.size();
        benchmark::DoNotOptimize(html);
    }
    // This uses the size of the last output for every iteration, which holds because the same page
    // gives the same output each time.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    peakMemoryCounter(state);
}
BENCHMARK(BuildPage)->Unit(benchmark::kMillisecond);

void SerializePage(benchmark::State& state)
{
    Page page = mixedPage();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = SerializePageDocument(page, "[None]");
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    peakMemoryCounter(state);
}
BENCHMARK(SerializePage)->Unit(benchmark::kMillisecond);

void ParsePage(benchmark::State& state)
{
    // The page is serialized once before the loop, so the timed loop does only the parsing. The
    // parse must give back all kBlocks blocks, or the run is marked as failed.
    const std::string bytes = SerializePageDocument(mixedPage(), "[None]");
    for (auto _ : state) {
        LoadedDocument loaded = ParsePageDocument(bytes);
        if (loaded.page.Count() != kBlocks) state.SkipWithError("blocks lost");
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    peakMemoryCounter(state);
}
BENCHMARK(ParsePage)->Unit(benchmark::kMillisecond);

// The process id in the name keeps two benchmark processes running at the same time from sharing
// one file.
std::string benchFile()
{
    return JoinPath(TempFolder(), "page_bench_" + std::to_string(::getpid()) + ".wpx");
}

void WritePageFile(benchmark::State& state)
{
    Page page = mixedPage();
    const std::string path = benchFile();
    // Each iteration overwrites the same file, and the file is removed after the loop.
    for (auto _ : state)
        if (!WritePageDocument(path, page, "[None]")) state.SkipWithError("write failed");
    ::unlink(path.c_str());
    peakMemoryCounter(state);
}
BENCHMARK(WritePageFile)->Unit(benchmark::kMillisecond);

void ReadPageFile(benchmark::State& state)
{
    const std::string path = benchFile();
    // The file is written once before the loop, so only reading is timed.
    if (!WritePageDocument(path, mixedPage(), "[None]")) state.SkipWithError("write failed");
    for (auto _ : state) {
        LoadedDocument loaded = ReadPageDocument(path);
        if (loaded.page.Count() != kBlocks) state.SkipWithError("blocks lost");
        benchmark::DoNotOptimize(loaded);
    }
    ::unlink(path.c_str());
    peakMemoryCounter(state);
}
BENCHMARK(ReadPageFile)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vantor

BENCHMARK_MAIN();
