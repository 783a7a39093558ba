// Feeds arbitrary bytes to the image library under each picture name the image dialog offers
// (the first byte chooses the name), then writes what decoded as a JPEG, and prepares the file
// for the web. EPS is left out: it starts Ghostscript, a separate process.
#include "images/ImageLibrary.h"


#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const char* const kNames[] = {"f.png", "f.jpg", "f.gif", "f.bmp", "f.tif", "f.pcx", "f.tga", "f.pcd", "noextension"};

std::string Folder()
{
    static std::string folder = [] {
        char pattern[] = "/tmp/vantor-image-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string path = Folder() + "/" + kNames[data[0] % (sizeof(kNames) / sizeof(kNames[0]))];
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, out);
        std::fclose(out);
    }
    vantor::ImageLibrary library;
    if (auto decoded = library.Read(path)) {
        if (decoded->picture.width() * static_cast<long long>(decoded->picture.height()) <= 1 << 20)
            library.EncodeJpeg(decoded->picture, 75);
    }
    library.FileInfo(path);
    library.Inspect(path);
    vantor::PreparingOptions options;
    options.maxPictureSize = 64;
    library.Prepare(path, options);
    return 0;
}
