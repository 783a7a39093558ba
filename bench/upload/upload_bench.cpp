// Upload speed: our FtpClient against curl's command-line tool, in one run against one pyftpdlib
// server on loopback, each over one connection: a set of 200 files of 20 KB, and one file of
// 50 MB. Each case runs as several repetitions; the summary after Google Benchmark's table gives
// the medians, the spreads (fastest and slowest run), the ratio of the medians, and the slowest
// single file of our client (a stalled data connection would show there as a second or more).
//
//   upload_bench [--benchmark_repetitions=N]   (default 9)
#include "FtpServerFixture.h"
#include "publish/FtpClient.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace vantor;

namespace {

using Clock = std::chrono::steady_clock;

struct Fixture {
    test::FtpServer server;
    QTemporaryDir local;
    std::vector<std::string> smallFiles;
    std::string bigFile;
    int round = 0;

    Fixture()
    {
        const std::string folder = local.path().toStdString();
        std::string bytes(20 * 1024, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + 7);
        for (int i = 0; i < 200; ++i) {
            smallFiles.push_back(folder + "/f" + std::to_string(i) + ".gif");
            std::ofstream(smallFiles.back(), std::ios::binary) << bytes;
        }
        bigFile = folder + "/big.bin";
        std::ofstream big(bigFile, std::ios::binary);
        std::string chunk(1 << 20, 'x');
        for (int i = 0; i < 50; ++i) big << chunk;
    }
    // A fresh remote folder for each run, so no run overwrites another's files.
    std::string NextFolder() { return "run" + std::to_string(++round); }
};

Fixture* fixture = nullptr;
std::map<std::string, std::vector<double>> seconds; // per case, one entry per run
double slowestFile = 0;

bool OursUpload(const std::vector<std::string>& files, const std::string& folder)
{
    FtpClient ftp;
    ftp.HostAddress = fixture->server.Address();
    ftp.UserName = test::FtpServer::kUser;
    ftp.Password = test::FtpServer::kPassword;
    if (!ftp.Connect() || !ftp.MakeDirectory(folder) || !ftp.ChangeDirectory(folder)) return false;
    ftp.Binary = true;
    for (const std::string& file : files) {
        ftp.LocalFile = file;
        ftp.RemoteFile = file.substr(file.rfind('/') + 1);
        const auto start = Clock::now();
        if (!ftp.Store()) return false;
        slowestFile = std::max(slowestFile, std::chrono::duration<double>(Clock::now() - start).count());
    }
    ftp.Disconnect();
    return true;
}

bool CurlUpload(const std::vector<std::string>& files, const std::string& folder)
{
    // One curl process, one connection: "-T {a,b,...}" sends every file to the folder URL.
    std::string set = "{";
    for (size_t i = 0; i < files.size(); ++i) set += (i ? "," : "") + files[i];
    set += "}";
    QProcess curl;
    curl.start("curl", {"-sS", "--ftp-create-dirs", "-u",
                        QString("%1:%2").arg(test::FtpServer::kUser, test::FtpServer::kPassword), "-T",
                        QString::fromStdString(set),
                        QString::fromStdString("ftp://" + fixture->server.Address() + "/" + folder + "/")});
    return curl.waitForFinished(120000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

void Run(benchmark::State& state, const char* name, bool ours, bool big)
{
    const std::vector<std::string> files = big ? std::vector<std::string>{fixture->bigFile} : fixture->smallFiles;
    for (auto _ : state) {
        const std::string folder = fixture->NextFolder();
        const auto start = Clock::now();
        const bool ok = ours ? OursUpload(files, folder) : CurlUpload(files, folder);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!ok) {
            state.SkipWithError("upload failed");
            return;
        }
        state.SetIterationTime(elapsed);
        seconds[name].push_back(elapsed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (big ? 50LL << 20 : 200LL * 20 * 1024));
}

void BM_Ours200(benchmark::State& s) { Run(s, "ours 200 x 20 KB", true, false); }
void BM_Curl200(benchmark::State& s) { Run(s, "curl 200 x 20 KB", false, false); }
void BM_Ours50MB(benchmark::State& s) { Run(s, "ours 50 MB", true, true); }
void BM_Curl50MB(benchmark::State& s) { Run(s, "curl 50 MB", false, true); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Summary()
{
    std::printf("\n%-18s %10s %10s %10s %8s\n", "case", "median s", "fastest", "slowest", "max/med");
    for (const auto& [name, runs] : seconds) {
        const double median = Median(runs);
        const auto [lo, hi] = std::minmax_element(runs.begin(), runs.end());
        std::printf("%-18s %10.4f %10.4f %10.4f %8.2f\n", name.c_str(), median, *lo, *hi, *hi / median);
    }
    auto ratio = [](const char* a, const char* b) { return Median(seconds[a]) / Median(seconds[b]); };
    std::printf("\n200 x 20 KB: ours / curl median time = %.3f (target <= 1.10)\n",
                ratio("ours 200 x 20 KB", "curl 200 x 20 KB"));
    std::printf("50 MB: ours / curl throughput = %.3f (target >= 0.90)\n", ratio("curl 50 MB", "ours 50 MB"));
    std::printf("slowest single file of ours: %.4f s\n", slowestFile);
}

} // namespace

BENCHMARK(BM_Ours200)->Iterations(1)->Repetitions(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curl200)->Iterations(1)->Repetitions(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours50MB)->Iterations(1)->Repetitions(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curl50MB)->Iterations(1)->Repetitions(9)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Fixture f;
    if (!f.server.Running()) {
        std::fprintf(stderr, "upload_bench: the loopback FTP server did not start\n");
        return 1;
    }
    fixture = &f;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Summary();
    fixture = nullptr;
    return 0;
}
