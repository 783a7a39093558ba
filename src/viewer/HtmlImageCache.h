#pragma once
// Decoded pictures of the viewer. The pictures of the page on show are all kept; when a new page
// is loaded, the most recently used `capacity` of the old page's pictures stay for the next one.
// Decoding goes through a hook the program sets (by default Qt's own image reader).

#include "viewer/LayoutTypes.h"

#include <QImage>
#include <QString>
#include <functional>
#include <list>
#include <unordered_map>

namespace vantor {

using ImageDecoder = std::function<QImage(const QString& path)>;

QImage DecodeWithQt(const QString& path);

class HtmlImageCache final : public ImageSizer {
public:
    explicit HtmlImageCache(ImageDecoder decoder = DecodeWithQt) : decoder_(std::move(decoder)) {}

    void SetDecoder(ImageDecoder decoder) { decoder_ = decoder ? std::move(decoder) : DecodeWithQt; }
    void SetCapacity(int count) { capacity_ = std::max(0, count); }
    int capacity() const { return capacity_; }
    // Reduce decoded pictures to a 256-colour palette (8-bit displays).
    void SetPaletteMode(bool on) { paletteMode_ = on; }

    // Starts a new page: the old page's pictures move into the kept set, trimmed to capacity.
    void BeginPage();
    // Forgets every decoded picture (they are decoded again on demand).
    void Clear();
    QSize ImageSize(const QString& path) override;
    const QImage* Find(const QString& path);
    int decodeCount() const { return decodes_; }
    int keptCount() const { return int(kept_.size()); }

private:
    const QImage* Load(const QString& path);

    ImageDecoder decoder_;
    int capacity_ = 5;
    bool paletteMode_ = false;
    int decodes_ = 0;
    std::unordered_map<QString, QImage> page_;             // pictures of the page on show
    std::list<std::pair<QString, QImage>> kept_;           // most recent first
    std::list<QString> pageOrder_;                         // page pictures, most recent first
};

} // namespace vantor
