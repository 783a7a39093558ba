#include "viewer/HtmlImageCache.h"

#include <QFile>
#include <QImageReader>

#include <cmath>

#include <sys/stat.h>

namespace vantor {
namespace {

QVector<QRgb> WebPalette()
{
    QVector<QRgb> colours;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) colours.push_back(qRgb(r * 51, g * 51, b * 51));
    return colours;
}

// The file a path really names: device and inode (so every spelling, link and hard link of one
// file share it), with its size and change time (so a file written anew is read anew). A path
// that names no file stands for itself.
QString FileIdentity(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("path:") + path;
    return QStringLiteral("file:%1:%2:%3:%4.%5")
        .arg(qulonglong(st.st_dev))
        .arg(qulonglong(st.st_ino))
        .arg(qlonglong(st.st_size))
        .arg(qlonglong(st.st_mtim.tv_sec))
        .arg(qlonglong(st.st_mtim.tv_nsec));
}

} // namespace

QImage DecodeWithQt(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // A camera's picture is shown the way up its orientation tag says, as browsers show it.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    return image;
}

void HtmlImageCache::BeginPage()
{
    // pageOrder_ is most recent first: walk it backwards so the most recent ends up in front.
    for (auto p = pageOrder_.rbegin(); p != pageOrder_.rend(); ++p) {
        auto it = page_.find(*p);
        if (it == page_.end()) continue;
        if (it->second.pixels.isNull()) {
            used_ -= BytesOf(it->second);
            continue;
        }
        kept_.emplace_front(*p, std::move(it->second));
    }
    while (int(kept_.size()) > capacity_) {
        used_ -= BytesOf(kept_.back().second);
        kept_.pop_back();
    }
    page_.clear();
    pageOrder_.clear();
}

void HtmlImageCache::Clear()
{
    page_.clear();
    pageOrder_.clear();
    kept_.clear();
    used_ = 0;
}

// Pixels beyond the picture's share of the budget, or beyond what is left of it once the old
// pages' pictures have made room, are scaled away; too little room leaves no pixels at all.
void HtmlImageCache::Fit(QImage& image)
{
    const qint64 bytes = image.sizeInBytes();
    while (used_ + bytes > budget_ && !kept_.empty()) {
        used_ -= BytesOf(kept_.back().second);
        kept_.pop_back();
    }
    const qint64 room = std::min(budget_ / 4, budget_ - used_);
    if (bytes <= room) return;
    constexpr qint64 kSmallestWorthKeeping = 16 * 1024;
    if (room < kSmallestWorthKeeping) {
        image = QImage();
        return;
    }
    const double factor = std::sqrt(double(room) / double(bytes)) * 0.98;
    const QSize smaller(std::max(1, int(image.width() * factor)), std::max(1, int(image.height() * factor)));
    image = image.scaled(smaller, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.sizeInBytes() > room) image = QImage();
}

const HtmlImageCache::Entry& HtmlImageCache::Load(const QString& path)
{
    const QString key = FileIdentity(path);
    auto it = page_.find(key);
    if (it != page_.end()) return it->second;
    Entry entry;
    auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const auto& e) { return e.first == key; });
    if (kept != kept_.end()) {
        entry = std::move(kept->second);
        kept_.erase(kept);
    } else {
        ++decodes_;
        QImage image = decoder_(path);
        if (image.isNull() && path.endsWith(QLatin1StringView(".bmp"), Qt::CaseInsensitive))
            image = DecodeWithQt(path);
        if (paletteMode_ && !image.isNull() && !image.hasAlphaChannel())
            image = image.convertToFormat(QImage::Format_Indexed8, WebPalette(), Qt::ThresholdDither);
        entry.natural = image.size();
        Fit(image);
        entry.pixels = std::move(image);
        used_ += BytesOf(entry);
    }
    pageOrder_.push_front(key);
    return page_.emplace(key, std::move(entry)).first->second;
}

QSize HtmlImageCache::ImageSize(const QString& path)
{
    const Entry& entry = Load(path);
    return entry.natural.isEmpty() ? QSize() : entry.natural;
}

const QImage* HtmlImageCache::Find(const QString& path)
{
    const Entry& entry = Load(path);
    return entry.pixels.isNull() ? nullptr : &entry.pixels;
}

} // namespace vantor
