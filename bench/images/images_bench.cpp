// What a user waits for when a picture is placed: decoding, measuring, and above all preparing a
// phone photo for the web (4032 x 3024, stored sideways with its location, shrunk to 1600
// pixels). Preparing is measured in this process and, like libvips' vipsthumbnail beside it (the
// reference, never linked), as a process of its own, for its time and its peak memory.
//
// Targets on the project's machine: preparing at most 0.35 s and 90 MB peak, and at most 1.3
// times vipsthumbnail's time on the same file and size. The side-by-side lines after the table
// give the medians, the slowest runs, the peaks and the ratio.
#include "images/ImageLibrary.h"
#include "images/ImagePicking.h"
#include "core/Files.h"
#include "core/UserDialogs.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <algorithm>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace vantor;

namespace {

constexpr int kPhoneWidth = 4032;
constexpr int kPhoneHeight = 3024;
constexpr int kTarget = 1600;

struct Site {
    Site()
    {
        ImageLibrary init;
        html = Folder() + "/HTMLFiles";
        std::filesystem::create_directories(html + "/graphics");
        // A stand-in for a phone photo: fractal colour, about as heavy as a camera's JPEG.
        Magick::Image photo;
        photo.size(Magick::Geometry(kPhoneWidth, kPhoneHeight));
        photo.read("plasma:fractal");
        photo.depth(8);
        photo.quality(90);
        photo.write(File("photo.jpg"));
        photo.write(File("photo.png"));
        // Stored sideways, as phones do, with its location.
        photo.rotate(270);
        photo.write(File("phone.jpg"));
        const std::string tag = "exiftool -q -overwrite_original -n -Orientation=6 -GPSLatitude=48.8584 "
                                "-GPSLatitudeRef=N -GPSLongitude=2.2945 -GPSLongitudeRef=E -Make=Phone '" +
                                File("phone.jpg") + "'";
        if (std::system(tag.c_str()) != 0) std::cerr << "exiftool failed: the phone photo has no orientation tag\n";
    }
    std::string Folder() const { return dir.path().toStdString(); }
    std::string File(const char* name) const { return Folder() + "/" + name; }
    QTemporaryDir dir;
    std::string html;
};

Site& TheSite()
{
    static Site site;
    return site;
}

// The file button's dialogs answering nothing: the benchmark asks no questions.
class QuietDialogs : public UnattendedDialogs {
public:
    Answer Message(const MessageRequest&) override { return Answer::Yes; }
};

struct ProcessRun {
    double seconds = 0;
    double cpuSeconds = 0; // user and system
    double peakMegabytes = 0;
    bool ok = false;
};

std::string SelfPath()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// Runs a program to its end and measures its wall time and peak resident memory. Called in a
// small launcher process of its own: a child's peak counts the memory of the process it was
// started from, which must not be this benchmark's.
ProcessRun MeasureChild(char** argv)
{
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return run;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakMegabytes = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Runs the program through the launcher (this program with --measure), which prints the time
// and the peak.
ProcessRun RunProcess(const std::vector<std::string>& arguments)
{
    std::string command;
    for (const std::string& part : {SelfPath(), std::string("--measure")}) command.append("'").append(part).append("' ");
    for (const std::string& a : arguments) command.append("'").append(a).append("' ");
    ProcessRun run;
    FILE* launcher = popen(command.c_str(), "r");
    if (!launcher) return run;
    int ok = 0;
    const bool read =
        std::fscanf(launcher, "%lf %lf %lf %d", &run.seconds, &run.cpuSeconds, &run.peakMegabytes, &ok) == 4;
    run.ok = pclose(launcher) == 0 && read && ok == 1;
    return run;
}

// The child's work for the side-by-side runs: prepare one picture and write it.
int PrepareOnce(const char* in, const char* out)
{
    ImageLibrary library;
    PreparingOptions options;
    options.maxPictureSize = kTarget;
    const auto prepared = library.Prepare(in, options);
    if (!prepared) {
        std::cerr << library.LastErrorText() << "\n";
        return 1;
    }
    return WriteFileAtomically(out, prepared->bytes).ok() ? 0 : 1;
}

void BM_PreparePhone(benchmark::State& state)
{
    const std::string file = TheSite().File("phone.jpg");
    ImageLibrary library;
    PreparingOptions options;
    options.maxPictureSize = kTarget;
    for (auto _ : state) {
        auto prepared = library.Prepare(file, options);
        if (!prepared || prepared->width != 1600 || prepared->height != 1200 || !prepared->locationRemoved) {
            state.SkipWithError("the phone photo was not prepared as it should be");
            break;
        }
        benchmark::DoNotOptimize(prepared);
    }
}

void BM_DecodeJpeg12MP(benchmark::State& state)
{
    const std::string file = TheSite().File("photo.jpg");
    ImageLibrary library;
    for (auto _ : state) benchmark::DoNotOptimize(library.Read(file));
}

void BM_MeasureJpeg12MP(benchmark::State& state)
{
    const std::string file = TheSite().File("photo.jpg");
    ImageLibrary library;
    for (auto _ : state) benchmark::DoNotOptimize(library.FileInfo(file));
}

void BM_PlacePng12MP(benchmark::State& state)
{
    const Site& site = TheSite();
    QuietDialogs dialogs;
    for (auto _ : state) benchmark::DoNotOptimize(PlaceChosenImage(site.File("photo.png"), site.html, dialogs, {}));
}

void BM_PlacePhone(benchmark::State& state)
{
    const Site& site = TheSite();
    QuietDialogs dialogs;
    for (auto _ : state) benchmark::DoNotOptimize(PlaceChosenImage(site.File("phone.jpg"), site.html, dialogs, {}));
}

double Max(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Preparing as a process of its own and vipsthumbnail on the same file and size, taking turns
// so that both meet the same load of the machine.
int SideBySide(int rounds)
{
    const Site& site = TheSite();
    const std::vector<std::string> ours{SelfPath(), "--prepare-once", site.File("phone.jpg"), site.File("ours.jpg")};
    const std::vector<std::string> vips{"vipsthumbnail", site.File("phone.jpg"), "-s", std::to_string(kTarget), "-o",
                                        site.File("vips.jpg") + "[Q=82,strip]"};
    std::vector<double> ourTimes, ourCpu, ourPeaks, vipsTimes, vipsCpu, vipsPeaks;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursNow = (turn == 0) == (round % 2 == 0);
            const ProcessRun run = RunProcess(oursNow ? ours : vips);
            if (!run.ok) {
                std::printf("%s failed\n", oursNow ? "preparing" : "vipsthumbnail");
                return 1;
            }
            (oursNow ? ourTimes : vipsTimes).push_back(run.seconds * 1000);
            (oursNow ? ourCpu : vipsCpu).push_back(run.cpuSeconds * 1000);
            (oursNow ? ourPeaks : vipsPeaks).push_back(run.peakMegabytes);
        }
    }
    std::printf("\nA %d x %d phone photo stored sideways with its location, to %d pixels, %d runs each:\n",
                kPhoneWidth, kPhoneHeight, kTarget, rounds);
    const char* line = "  %-14s  time median %4.0f ms, slowest %4.0f ms; processor time median %4.0f ms; "
                       "peak memory median %3.0f MB, largest %3.0f MB\n";
    std::printf(line, "preparing", Median(ourTimes), Max(ourTimes), Median(ourCpu), Median(ourPeaks), Max(ourPeaks));
    std::printf(line, "vipsthumbnail", Median(vipsTimes), Max(vipsTimes), Median(vipsCpu), Median(vipsPeaks),
                Max(vipsPeaks));
    std::printf("  ratio of the medians: time %.2f, processor time %.2f (targets: at most 350 ms, 90 MB and 1.3)\n",
                Median(ourTimes) / Median(vipsTimes), Median(ourCpu) / Median(vipsCpu));
    return 0;
}

} // namespace

BENCHMARK(BM_PreparePhone)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)
    ->ComputeStatistics("max", Max);
BENCHMARK(BM_DecodeJpeg12MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureJpeg12MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacePng12MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacePhone)->Unit(benchmark::kMillisecond);

// Without arguments: the benchmarks, then the side-by-side runs. "--side-by-side N" runs only
// those, N rounds.
int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--prepare-once") == 0) return PrepareOnce(argv[2], argv[3]);
    if (argc >= 3 && std::strcmp(argv[1], "--measure") == 0) {
        const ProcessRun run = MeasureChild(argv + 2);
        std::printf("%f %f %f %d\n", run.seconds, run.cpuSeconds, run.peakMegabytes, run.ok ? 1 : 0);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--side-by-side") == 0) return SideBySide(std::max(1, std::atoi(argv[2])));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return SideBySide(15);
}
