#pragma once
// The page's thumbnail for the Choose screen: the page rendered as the View screen's preview
// paints it, at the preview's size, stretched to the Choose screen's picture size and given as
// the bytes of a Windows bitmap file.

#include "viewer/HtmlImageCache.h"

#include <QImage>

#include <optional>
#include <string>

namespace vantor {

// The preview as the thumbnail sees it: the main panel less 4 pixels wide and 10 pixels high,
// without border or scroll bars.
inline constexpr int kThumbnailViewWidth = 627;
inline constexpr int kThumbnailViewHeight = 422;
// As wide as the Choose screen's preview picture and 10 pixels taller than it.
inline constexpr int kThumbnailWidth = 196;
inline constexpr int kThumbnailHeight = 229;

// Writes `html` (as the preview shows it: DIVs made paragraphs) to "~tmpprvw.html" in
// `htmlFolder`, so that relative pictures resolve there, renders it at the preview's size and
// stretches it to the thumbnail's size. A null image when the file cannot be written or read.
QImage RenderPageThumbnail(const std::string& html, const std::string& htmlFolder,
                           const ImageDecoder& decoder = DecodeWithQt);

// The same picture as the bytes of a BMP file; nothing when it cannot be made.
std::optional<std::string> MakePagePicture(const std::string& html, const std::string& htmlFolder,
                                           const ImageDecoder& decoder = DecodeWithQt);

} // namespace vantor
