// Upload speed: our FtpClient against curl's command-line tool, in one run against one pyftpdlib
// server on loopback, each over one connection: a set of 200 files of 20 KB, and one file of
// 50 MB. Each case runs as several repetitions; the summary after Google Benchmark's table gives
// the medians, the spreads (fastest and slowest run), the ratio of the medians, and the slowest
// single file of our client (a stalled data connection would show there as a second or more).
//
// Publishing, side by side against the same server: the first publish of a page with 200
// pictures of 20 KB (every file under a temporary name, its size checked, renamed into place)
// against lftp's "mirror -R" with "set xfer:use-temp-file yes" (the same files, also through
// temporary names) and curl sending them over one connection; and, to a server that takes
// uploads at about 2 MB/s, the re-publish of a page with 200 pictures of 100 KB after one picture
// changed against its first publish.
//
//   upload_bench [--benchmark_repetitions=N]   (default 9)
#include "FtpServerFixture.h"
#include "publish/FtpClient.h"
#include "publish/UploadSession.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace vantor;

namespace {

using Clock = std::chrono::steady_clock;

// Holds the loopback server and the local files that every upload case shares. main builds it once
// before any benchmark runs and publishes it through the global pointer below.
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
        // Fills the bytes with the repeating pattern i * 31 + 7, so the content is not a single
        // repeated byte. All 200 small files get identical content.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + 7);
        for (int i = 0; i < 200; ++i) {
            smallFiles.push_back(folder + "/f" + std::to_string(i) + ".gif");
            std::ofstream(smallFiles.back(), std::ios::binary) << bytes;
        }
        bigFile = folder + "/big.bin";
        std::ofstream big(bigFile, std::ios::binary);
        // Writing a 1 MiB chunk 50 times gives 52,428,800 bytes, which matches the 50LL << 20 that
        // Run reports.
        std::string chunk(1 << 20, 'x');
        for (int i = 0; i < 50; ++i) big << chunk;
    }
    // A fresh remote folder for each run, so no run overwrites another's files.
    std::string NextFolder() { return "run" + std::to_string(++round); }
};

// main sets this before the benchmarks run and clears it afterwards; every benchmark reads the
// server and files through it.
Fixture* fixture = nullptr;
// Keyed by case name, so all repetitions of a case add to one vector. Because it is a std::map,
// Summary prints the cases in name order.
std::map<std::string, std::vector<double>> seconds; // per case, one entry per run
// The maximum Store time over every OursUpload call, in both the 200-file case and the 50 MB case.
double slowestFile = 0;

// Connects, creates and enters the folder, and then stores each file under its base name. It
// returns false at the first step that fails.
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
        // For "/a/f3.gif", rfind gives the index of the last slash and the +1 keeps "f3.gif". A
        // path with no slash gives npos + 1 == 0, so the whole string is kept.
        ftp.RemoteFile = file.substr(file.rfind('/') + 1);
        const auto start = Clock::now();
        if (!ftp.Store()) return false;
        // Only the Store call is timed here; connecting and logging in are not counted in
        // slowestFile.
        slowestFile = std::max(slowestFile, std::chrono::duration<double>(Clock::now() - start).count());
    }
    ftp.Disconnect();
    return true;
}

bool CurlUpload(const std::vector<std::string>& files, const std::string& folder)
{
    // One curl process, one connection: "-T {a,b,...}" sends every file to the folder URL.
    std::string set = "{";
    // For files a and b this builds "{a,b}", which curl expands into two uploads over the same
    // connection.
    for (size_t i = 0; i < files.size(); ++i) set += (i ? "," : "") + files[i];
    set += "}";
    QProcess curl;
    curl.start("curl", {"-sS", "--ftp-create-dirs", "-u",
                        QString("%1:%2").arg(test::FtpServer::kUser, test::FtpServer::kPassword), "-T",
                        QString::fromStdString(set),
                        QString::fromStdString("ftp://" + fixture->server.Address() + "/" + folder + "/")});
    // A run that takes longer than 120 s makes waitForFinished return false, which counts as a
    // failure.
    return curl.waitForFinished(120000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

void Run(benchmark::State& state, const char* name, bool ours, bool big)
{
    // With big set, this is the single 50 MB file; otherwise it is the 200 small files.
    const std::vector<std::string> files = big ? std::vector<std::string>{fixture->bigFile} : fixture->smallFiles;
    for (auto _ : state) {
        // Each iteration uses a fresh remote folder. The timed span includes connecting and
        // logging in for our client, and starting the process for curl.
        const std::string folder = fixture->NextFolder();
        const auto start = Clock::now();
        const bool ok = ours ? OursUpload(files, folder) : CurlUpload(files, folder);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!ok) {
            state.SkipWithError("upload failed");
            // Returning here means the failed run never gets into seconds, so it cannot affect the
            // medians.
            return;
        }
        state.SetIterationTime(elapsed);
        seconds[name].push_back(elapsed);
    }
    // The bytes per iteration are 52,428,800 for the big case and 200 × 20 × 1024 = 4,096,000 for
    // the small one.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (big ? 50LL << 20 : 200LL * 20 * 1024));
}

// A page with its pictures in a site folder, published by UploadSession.
struct PublishSite {
    QTemporaryDir dir;
    // html and document are built from dir, so dir must stay declared before them; fields are
    // initialized in declaration order.
    std::string html = dir.path().toStdString() + "/HTMLFiles";
    std::string document = dir.path().toStdString() + "/save/bench.wpx";
    std::vector<std::string> files; // the pictures and the page

    // Writes pictures p0.gif to p{n-1}.gif and a page that references each one. files lists the
    // pictures first and then the page.
    PublishSite(int pictures, size_t size)
    {
        std::filesystem::create_directories(html + "/graphics");
        std::string page = "<HTML>\r\n<BODY>\r\n";
        for (int i = 0; i < pictures; ++i) {
            const std::string name = "graphics/p" + std::to_string(i) + ".gif";
            Picture(i, size, 0);
            page += "<IMG SRC=\"" + name + "\">\r\n";
            files.push_back(html + "/" + name);
        }
        page += "</BODY>\r\n</HTML>\r\n";
        std::ofstream(html + "/bench.html", std::ios::binary) << page;
        files.push_back(html + "/bench.html");
    }
    // The bytes depend on both the index and the version. For example, the first byte of p0 is 0
    // at version 0 and 13 at version 1, so raising the version always produces different content.
    // trunc replaces the old file.
    void Picture(int i, size_t size, int version) const
    {
        std::string bytes(size, '\0');
        for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>(k * 31 + i * 7 + version * 13);
        std::ofstream(html + "/graphics/p" + std::to_string(i) + ".gif", std::ios::binary | std::ios::trunc) << bytes;
    }
};

struct SilentView : UploadSessionView {
    // Status and progress are dropped, but messages go to stderr so that a failing publish
    // explains itself.
    void ShowStatus(const std::string&) override {}
    void ShowMessage(const std::string& text) override { std::fprintf(stderr, "upload_bench: %s\n", text.c_str()); }
    void ShowProgress(int, int) override {}
};

// Makes a new client and session on every call, so nothing carries over between calls except the
// record folder passed in and the remote files.
bool OursPublish(const PublishSite& site, const test::FtpServer& server, const std::string& folder,
                 const std::string& record)
{
    FtpClient ftp;
    SilentView view;
    UploadSession session(ftp, view);
    session.Server.Name = "bench";
    session.Server.Address = server.Address();
    session.Server.UserName = test::FtpServer::kUser;
    session.Server.Password = test::FtpServer::kPassword;
    session.Server.Directory = folder;
    session.DocumentPath = site.document;
    session.HtmlFolder = site.html;
    // The files to send are collected from the document path and the html folder, not taken from
    // site.files.
    session.Files = CollectUploadFiles(site.document, site.html);
    session.RecordFolder = record;
    session.RunUpload();
    // Success is read from UploadSucceeded after RunUpload returns.
    return session.UploadSucceeded;
}

bool LftpMirror(const PublishSite& site, const std::string& folder)
{
    QProcess lftp;
    // xfer:use-temp-file makes lftp upload through temporary names, as our publish does. mirror -R
    // copies the local html folder into the remote folder.
    const std::string script = "set xfer:use-temp-file yes; set ftp:passive-mode yes; open -u " +
                               std::string(test::FtpServer::kUser) + "," + test::FtpServer::kPassword + " ftp://" +
                               fixture->server.Address() + "; mirror -R --no-perms " + site.html + " " + folder;
    lftp.start("lftp", {"-c", QString::fromStdString(script)});
    return lftp.waitForFinished(120000) && lftp.exitStatus() == QProcess::NormalExit && lftp.exitCode() == 0;
}

// Both are set by main, which owns the 20 KB site and the parent folder for the record folders.
PublishSite* publishSite = nullptr;
QTemporaryDir* records = nullptr;

void BM_OursFirstPublish(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string folder = fixture->NextFolder();
        const auto start = Clock::now();
        // A new remote folder and a matching new record folder on every run mean that each run is
        // a first publish.
        const bool ok = OursPublish(*publishSite, fixture->server, folder, records->path().toStdString() + "/" + folder);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!ok) return state.SkipWithError("publish failed");
        state.SetIterationTime(elapsed);
        seconds["publish: ours first"].push_back(elapsed);
    }
}

void BM_LftpMirror(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string folder = fixture->NextFolder();
        const auto start = Clock::now();
        const bool ok = LftpMirror(*publishSite, folder);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!ok) return state.SkipWithError("lftp mirror failed");
        state.SetIterationTime(elapsed);
        seconds["publish: lftp mirror -R"].push_back(elapsed);
    }
}

void BM_CurlPublish(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string folder = fixture->NextFolder();
        const auto start = Clock::now();
        // The URL ends in "/", so curl puts every file, pictures included, directly in the folder
        // under its base name.
        const bool ok = CurlUpload(publishSite->files, folder);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!ok) return state.SkipWithError("curl failed");
        state.SetIterationTime(elapsed);
        seconds["publish: curl"].push_back(elapsed);
    }
}

// To a server taking about 2 MB/s: a first publish, then re-publishes after one picture changed.
void BM_SlowRepublish(benchmark::State& state)
{
    test::FtpServerOptions slow;
    // This is the throttle that gives the header's rate of about 2 MB/s.
    slow.throttle = 2000000;
    test::FtpServer server(slow);
    // Uses its own server and its own 100 KB site, separate from main's server and 20 KB site.
    PublishSite site(200, 100 * 1024);
    QTemporaryDir record;
    int version = 0, run = 0;
    for (auto _ : state) {
        // Each repetition is a new call, so run and version start again from 0. The folders
        // therefore begin at slow1 on the throttled server.
        const std::string folder = "slow" + std::to_string(++run);
        auto start = Clock::now();
        if (!OursPublish(site, server, folder, record.path().toStdString() + "/" + folder))
            return state.SkipWithError("first publish failed");
        const double first = std::chrono::duration<double>(Clock::now() - start).count();
        seconds["slow: first publish"].push_back(first);
        // Changes pictures again * 17 % 200, which are 0, 17 and 34, to versions 1, 2 and 3. Each
        // re-publish reuses the folder and record folder of the first publish.
        for (int again = 0; again < 3; ++again) {
            site.Picture(again * 17 % 200, 100 * 1024, ++version);
            start = Clock::now();
            if (!OursPublish(site, server, folder, record.path().toStdString() + "/" + folder))
                return state.SkipWithError("re-publish failed");
            seconds["slow: re-publish, 1 changed"].push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        // The manual time reports only the first publish; the re-publish times go only into
        // seconds.
        state.SetIterationTime(first);
    }
}

// These names are the keys that Summary looks up, so renaming one means changing Summary's lookups
// too.
void BM_Ours200(benchmark::State& s) { Run(s, "ours 200 x 20 KB", true, false); }
void BM_Curl200(benchmark::State& s) { Run(s, "curl 200 x 20 KB", false, false); }
void BM_Ours50MB(benchmark::State& s) { Run(s, "ours 50 MB", true, true); }
void BM_Curl50MB(benchmark::State& s) { Run(s, "curl 50 MB", false, true); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An empty vector gives 0, so a ratio against a case that never ran divides by zero.
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Summary()
{
    std::printf("\n%-18s %10s %10s %10s %8s\n", "case", "median s", "fastest", "slowest", "max/med");
    // The table comes first because ratio and the emptiness checks below use seconds[...], which
    // inserts empty entries that would then show up as rows.
    for (const auto& [name, runs] : seconds) {
        const double median = Median(runs);
        const auto [lo, hi] = std::minmax_element(runs.begin(), runs.end());
        std::printf("%-18s %10.4f %10.4f %10.4f %8.2f\n", name.c_str(), median, *lo, *hi, *hi / median);
    }
    auto ratio = [](const char* a, const char* b) { return Median(seconds[a]) / Median(seconds[b]); };
    std::printf("\n200 x 20 KB: ours / curl median time = %.3f (target <= 1.10)\n",
                ratio("ours 200 x 20 KB", "curl 200 x 20 KB"));
    // Both cases move the same bytes, so curl's time divided by ours is our throughput relative to
    // curl's. 0.90 means ours reaches 90 % of curl's throughput.
    std::printf("50 MB: ours / curl throughput = %.3f (target >= 0.90)\n", ratio("curl 50 MB", "ours 50 MB"));
    std::printf("slowest single file of ours: %.4f s\n", slowestFile);
    // These lines are printed only when their cases ran, for example when a benchmark filter left
    // them out.
    if (!seconds["publish: ours first"].empty()) {
        std::printf("first publish, 200 x 20 KB: ours / lftp mirror -R = %.3f (target <= 1.0), ours / curl = %.3f\n",
                    ratio("publish: ours first", "publish: lftp mirror -R"), ratio("publish: ours first", "publish: curl"));
    }
    if (!seconds["slow: first publish"].empty()) {
        std::printf("at 2 MB/s, 200 x 100 KB: re-publish with 1 changed / first publish = %.3f (target <= 0.15)\n",
                    ratio("slow: re-publish, 1 changed", "slow: first publish"));
    }
}

} // namespace

// Google Benchmark runs cases in registration order. Each case runs one iteration per repetition,
// so every case except BM_SlowRepublish adds nine entries to seconds.
BENCHMARK(BM_OursFirstPublish)->Iterations(1)->Repetitions(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LftpMirror)->Iterations(1)->Repetitions(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlPublish)->Iterations(1)->Repetitions(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlowRepublish)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours200)->Iterations(1)->Repetitions(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curl200)->Iterations(1)->Repetitions(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours50MB)->Iterations(1)->Repetitions(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curl50MB)->Iterations(1)->Repetitions(9)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Fixture f;
    // If the server did not start, the program stops before any benchmark runs, because every case
    // uses it.
    if (!f.server.Running()) {
        std::fprintf(stderr, "upload_bench: the loopback FTP server did not start\n");
        return 1;
    }
    // f lives on main's stack, so the pointer is valid only until main returns; it is cleared once
    // Summary has used the data.
    fixture = &f;
    PublishSite site(200, 20 * 1024);
    QTemporaryDir recordFolders;
    publishSite = &site;
    records = &recordFolders;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Summary runs after the benchmark table has been printed and reads every time collected in
    // seconds.
    Summary();
    fixture = nullptr;
    return 0;
}
