/*
 * Renders page HTML into a thumbnail image by writing it to a preview file in the page's HTML
 * folder, rendering that file at the preview's size and scaling the result. MakePagePicture turns
 * that image into BMP file bytes.
 */
#include "document/Thumbnail.h"

#include "model/Express.h"
#include "core/Paths.h"
#include "core/Files.h"
#include "viewer/HtmlRender.h"

#include <QBuffer>

namespace vantor {

namespace {
constexpr const char* kSitePreviewName = "~tmpprvw.html";
}

QImage RenderPageThumbnail(const std::string& html, const std::string& htmlFolder, const ImageDecoder& decoder)
{
    const std::string previewFile = JoinPath(htmlFolder, kSitePreviewName);
    if (!WriteFileAtomically(previewFile, PreviewRewrite(html)))
        return {};
    RenderOptions options;
    // An empty decoder falls back to DecodeWithQt.
    options.decoder = decoder ? decoder : DecodeWithQt;
    const RenderResult rendered =
        RenderHtmlFile(QString::fromStdString(previewFile), kThumbnailViewWidth, kThumbnailViewHeight, options);
    if (rendered.image.isNull())
        return {};
    // 627 by 422 becomes 196 by 229, so the height shrinks less than the width (about 0.54 against
    // 0.31) and the picture is stretched upright.
    return rendered.image.scaled(kThumbnailWidth, kThumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<std::string> MakePagePicture(const std::string& html, const std::string& htmlFolder,
                                           const ImageDecoder& decoder)
{
    const QImage picture = RenderPageThumbnail(html, htmlFolder, decoder);
    if (picture.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Converting to 24-bit RGB first drops any alpha channel from the bitmap.
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return std::nullopt;
    return bytes.toStdString();
}

} // namespace vantor
