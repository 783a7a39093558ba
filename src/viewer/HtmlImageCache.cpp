#include "viewer/HtmlImageCache.h"

#include <QImageReader>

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

} // namespace

QImage DecodeWithQt(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    return image;
}

void HtmlImageCache::BeginPage()
{
    // pageOrder_ is most recent first: walk it backwards so the most recent ends up in front.
    for (auto p = pageOrder_.rbegin(); p != pageOrder_.rend(); ++p) {
        auto it = page_.find(*p);
        if (it == page_.end() || it->second.isNull()) continue;
        kept_.remove_if([&](const auto& e) { return e.first == *p; });
        kept_.emplace_front(*p, std::move(it->second));
    }
    while (int(kept_.size()) > capacity_) kept_.pop_back();
    page_.clear();
    pageOrder_.clear();
}

void HtmlImageCache::Clear()
{
    page_.clear();
    pageOrder_.clear();
    kept_.clear();
}

const QImage* HtmlImageCache::Load(const QString& path)
{
    auto it = page_.find(path);
    if (it != page_.end()) return &it->second;
    QImage image;
    auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const auto& e) { return e.first == path; });
    if (kept != kept_.end()) {
        image = std::move(kept->second);
        kept_.erase(kept);
    } else {
        ++decodes_;
        image = decoder_(path);
        if (image.isNull() && path.endsWith(QLatin1StringView(".bmp"), Qt::CaseInsensitive))
            image = DecodeWithQt(path);
        if (paletteMode_ && !image.isNull() && !image.hasAlphaChannel())
            image = image.convertToFormat(QImage::Format_Indexed8, WebPalette(), Qt::ThresholdDither);
    }
    pageOrder_.push_front(path);
    return &page_.emplace(path, std::move(image)).first->second;
}

QSize HtmlImageCache::ImageSize(const QString& path)
{
    const QImage* image = Load(path);
    return image->isNull() ? QSize() : image->size();
}

const QImage* HtmlImageCache::Find(const QString& path)
{
    auto it = page_.find(path);
    if (it != page_.end()) return it->second.isNull() ? nullptr : &it->second;
    const QImage* image = Load(path);
    return image->isNull() ? nullptr : image;
}

} // namespace vantor
