// Start-up speed: the time from starting a process to the first paint of its main window, for
// the program (without the splash's designed second) and for a bare Qt program with one empty
// window, measured the same way in one run. The summary line gives the ratio of the means.
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Totals {
    double seconds = 0;
    long runs = 0;
    double Mean() const { return runs ? seconds / double(runs) : 0; }
};
Totals bare;
Totals linked;
Totals program;

void RunToFirstPaint(benchmark::State& state, const QString& executable, const QStringList& args, Totals& totals)
{
    QTemporaryDir settings;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", settings.path());
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        child.start(executable, args);
        bool painted = false;
        while (!painted && child.waitForReadyRead(10000))
            while (child.canReadLine())
                painted = painted || child.readLine().trimmed() == "painted";
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (!child.waitForFinished(10000)) {
            child.kill();
            child.waitForFinished();
        }
        if (!painted) {
            state.SkipWithError("the window was never painted");
            return;
        }
        state.SetIterationTime(seconds);
        totals.seconds += seconds;
        ++totals.runs;
    }
}

void BM_BareQtWindow(benchmark::State& state)
{
    RunToFirstPaint(state, STARTUP_BARE_WINDOW, {}, bare);
}
BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same bare window with the program's libraries loaded: what loading them costs alone.
void BM_BareQtWindowWithProgramLibraries(benchmark::State& state)
{
    RunToFirstPaint(state, STARTUP_BARE_WINDOW_LINKED, {}, linked);
}
BENCHMARK(BM_BareQtWindowWithProgramLibraries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_VantorExpressMainWindow(benchmark::State& state)
{
    RunToFirstPaint(state, STARTUP_PROGRAM, {STARTUP_PROGRAM_FOLDER}, program);
}
BENCHMARK(BM_VantorExpressMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bare.runs && program.runs)
        std::printf("start to first paint: bare window %.1f ms, program %.1f ms, ratio %.2f (target 2.00 or less)\n",
                    bare.Mean() * 1000, program.Mean() * 1000, program.Mean() / bare.Mean());
    if (bare.runs && linked.runs)
        std::printf("the bare window with the program's libraries: %.1f ms, ratio %.2f\n", linked.Mean() * 1000,
                    linked.Mean() / bare.Mean());
    return 0;
}
