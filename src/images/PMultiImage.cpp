/*
 * Holds one picture decoded by its own ImageLibrary and passes every library failure to onError_
 * as the library's last error text.
 */
#include "images/PMultiImage.h"

#include <algorithm>
#include <filesystem>

namespace vantor {

TPMultiImage::TPMultiImage(ErrorHandler onError) : onError_(std::move(onError)) {}

void TPMultiImage::Report()
{
    if (onError_) onError_(library_.LastErrorText());
}

bool TPMultiImage::SetImageName(const std::string& fileName)
{
    // The name, picture and measures are reset first, so a failed or skipped load leaves the
    // control empty. An empty name or a missing file returns without reporting.
    imageName_ = fileName;
    picture_ = QImage();
    info_ = ImageInfo();
    std::error_code ec;
    if (fileName.empty() || !std::filesystem::exists(fileName, ec)) return false;

    auto decoded = library_.Read(fileName);
    if (!decoded) {
        Report();
        return false;
    }
    picture_ = std::move(decoded->picture);
    info_ = decoded->info;
    return true;
}

void TPMultiImage::SetJPegSaveQuality(int quality)
{
    jpegSaveQuality_ = std::clamp(quality, 1, 100);
}

bool TPMultiImage::SaveAsJpeg(const std::string& fileName)
{
    if (library_.WriteJpeg(fileName, picture_, jpegSaveQuality_)) return true;
    Report();
    return false;
}

std::optional<std::string> TPMultiImage::JpegBytes()
{
    auto bytes = library_.EncodeJpeg(picture_, jpegSaveQuality_);
    if (!bytes) Report();
    return bytes;
}

} // namespace vantor
