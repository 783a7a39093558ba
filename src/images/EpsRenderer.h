#pragma once
// EPS pictures are drawn by Ghostscript ("gs" on PATH) in a separate process that the library
// waits for at most a bounded time, so a drawing that never ends cannot freeze the program.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

struct EpsBox {
    double left = 0, bottom = 0, right = 0, top = 0;
    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
};

// The first "%%BoundingBox:" with four numbers, in points. A "(atend)" box is looked for further on.
std::optional<EpsBox> EpsBoundingBox(std::string_view bytes);

struct EpsRendering {
    std::optional<std::string> png; // the first page as PNG bytes, 1 pixel a point
    std::string errorText;          // why there is none
};

// Draws the EPS file cropped to its bounding box at 72 dots per inch. A box of more than
// `maxPixels` pixels is refused before Ghostscript starts.
EpsRendering RenderEps(const std::string& fileName, std::string_view bytes, std::int64_t maxPixels,
                       std::chrono::milliseconds timeLimit);

} // namespace vantor
