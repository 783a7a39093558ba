#pragma once
// The program's image control without its window: holds one decoded picture, measures it, and
// saves it as a JPEG. Failures of the library go to an error handler, which the window that owns
// the control turns into an error message box.

#include "images/ImageLibrary.h"

#include <QImage>

#include <functional>
#include <optional>
#include <string>

namespace vantor {

class TPMultiImage {
public:
    using ErrorHandler = std::function<void(const std::string& text)>;

    explicit TPMultiImage(ErrorHandler onError = {});
    void SetOnError(ErrorHandler onError) { onError_ = std::move(onError); }
    const ErrorHandler& OnError() const { return onError_; }

    // Decodes the file with the reader that its extension names and measures it. A missing file
    // empties the picture quietly; any other failure empties it too and reports the library's
    // text. Returns whether a picture was loaded.
    bool SetImageName(const std::string& fileName);
    const std::string& ImageName() const { return imageName_; }

    // JPEG quality of SaveAsJpeg, 1..100 (values outside are clamped). Smoothing is always off.
    void SetJPegSaveQuality(int quality);
    int JPegSaveQuality() const { return jpegSaveQuality_; }
    static constexpr int JPegSaveSmooth() { return 0; }

    // Saves the current picture as a JPEG file at JPegSaveQuality; a failure is reported.
    bool SaveAsJpeg(const std::string& fileName);
    // The bytes that SaveAsJpeg would write; a failure is reported.
    std::optional<std::string> JpegBytes();

    const QImage& Picture() const { return picture_; }
    bool Empty() const { return picture_.isNull(); }
    int Width() const { return info_.width; }
    int Height() const { return info_.height; }
    int BitsPerPixel() const { return info_.bitsPerPixel; }
    const std::string& LastErrorText() const { return library_.LastErrorText(); }

private:
    void Report();

    ImageLibrary library_;
    ErrorHandler onError_;
    std::string imageName_;
    QImage picture_;
    ImageInfo info_;
    int jpegSaveQuality_ = 75;
};

} // namespace vantor
