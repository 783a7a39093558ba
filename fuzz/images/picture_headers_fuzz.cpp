// Feeds arbitrary bytes to the readers of picture headers: the EXIF block (orientation and
// location), the XMP packet and the GIF block walk.
#include "images/PictureHeaders.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const vantor::ExifFacts facts = vantor::ReadExifFacts(bytes);
    if (facts.orientation < 1 || facts.orientation > 8) __builtin_trap();
    static_cast<void>(vantor::XmpHasLocation(bytes));
    if (const auto layout = vantor::ScanGif(bytes); layout && layout->frames < 1) __builtin_trap();
    return 0;
}
