// What a user waits for when a picture is picked: decoding, measuring, converting to JPEG, and
// the whole pick. The picture is a camera-sized photograph stand-in (smooth colour with grain).
#include "images/ImageLibrary.h"
#include "images/ImagePicking.h"
#include "images/PMultiImage.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <filesystem>

using namespace vantor;

namespace {

struct Site {
    Site()
    {
        ImageLibrary init;
        html = dir.path().toStdString() + "/HTMLFiles";
        std::filesystem::create_directories(html + "/graphics");
        Magick::Image photo;
        photo.size(Magick::Geometry(4000, 3000));
        photo.read("gradient:skyblue-darkgreen");
        photo.addNoise(Magick::UniformNoise);
        photo.depth(8);
        photo.quality(90);
        photo.write(dir.path().toStdString() + "/photo.jpg");
        photo.write(dir.path().toStdString() + "/photo.png");
    }
    std::string File(const char* name) const { return dir.path().toStdString() + "/" + name; }
    QTemporaryDir dir;
    std::string html;
};

Site& TheSite()
{
    static Site site;
    return site;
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

void BM_EncodeJpeg12MPQuality100(benchmark::State& state)
{
    ImageLibrary library;
    const QImage picture = library.Read(TheSite().File("photo.jpg"))->picture;
    for (auto _ : state) benchmark::DoNotOptimize(library.EncodeJpeg(picture, 100));
}

void BM_PickPng12MP(benchmark::State& state)
{
    const Site& site = TheSite();
    TPMultiImage image;
    for (auto _ : state) benchmark::DoNotOptimize(PlaceChosenImage(site.File("photo.png"), site.html, image));
}

void BM_PickJpeg12MP(benchmark::State& state)
{
    const Site& site = TheSite();
    TPMultiImage image;
    for (auto _ : state) benchmark::DoNotOptimize(PlaceChosenImage(site.File("photo.jpg"), site.html, image));
}

} // namespace

BENCHMARK(BM_DecodeJpeg12MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureJpeg12MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeJpeg12MPQuality100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickPng12MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickJpeg12MP)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
