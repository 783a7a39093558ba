#pragma once
// Decoded pictures of the viewer. The pictures of the page on show are all kept; when a new page
// is loaded, the most recently used `capacity` of the old page's pictures stay for the next one.
// Decoding goes through a hook the program sets (by default Qt's own image reader, which turns
// a picture the way up its orientation tag says, as browsers do).
//
// A picture is kept once for the file it really is, whatever spelling, link or hard link the page
// names it by. All kept pixels together stay within a memory budget: a picture larger than its
// share is kept scaled down (it is drawn stretched back to its size on the page), and one that
// no longer fits at all keeps only its size, so that the page lays out the same and shows its
// frame. The page always lays out with the pictures' own sizes.

#include "viewer/LayoutTypes.h"

#include <QImage>
#include <QString>
#include <algorithm>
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

    // The bytes that all kept pixels may take together; one picture gets at most a quarter.
    void SetMemoryBudget(qint64 bytes) { budget_ = std::max<qint64>(0, bytes); }
    qint64 memoryBudget() const { return budget_; }
    qint64 memoryUsed() const { return used_; }

    // Starts a new page: the old page's pictures move into the kept set, trimmed to capacity.
    void BeginPage();
    // Forgets every decoded picture (they are decoded again on demand).
    void Clear();
    // The picture's own size (also when its pixels are kept smaller or not at all).
    QSize ImageSize(const QString& path) override;
    // The pixels to draw into the picture's place, or nothing when there are none.
    const QImage* Find(const QString& path);
    int decodeCount() const { return decodes_; }
    int keptCount() const { return int(kept_.size()); }

    static constexpr qint64 kDefaultMemoryBudget = 256LL << 20;

private:
    struct Entry {
        QImage pixels;
        QSize natural;
    };
    const Entry& Load(const QString& path);
    void Fit(QImage& image);
    static qint64 BytesOf(const Entry& entry) { return entry.pixels.sizeInBytes(); }

    ImageDecoder decoder_;
    int capacity_ = 5;
    bool paletteMode_ = false;
    int decodes_ = 0;
    qint64 budget_ = kDefaultMemoryBudget;
    qint64 used_ = 0;
    std::unordered_map<QString, Entry> page_;              // pictures of the page on show, by file identity
    std::list<std::pair<QString, Entry>> kept_;            // most recent first
    std::list<QString> pageOrder_;                         // page pictures, most recent first
};

} // namespace vantor
