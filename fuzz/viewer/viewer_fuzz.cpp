// Reader, layout and painting of the first screen on arbitrary bytes: nothing may crash, hang or
// read out of bounds. The first byte picks the layout width.
#include "viewer/HtmlsubsPaint.h"
#include "viewer/LayoutEngine.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>

namespace {

// Pictures exist or not by the length of their names; sizes follow from the name too.
class NameSizer final : public vantor::ImageSizer {
public:
    QSize ImageSize(const QString& path) override
    {
        const auto n = path.size();
        if (n % 3 == 0) return {};
        return QSize(int(n % 97) + 1, int(n % 53) + 1);
    }
};

} // namespace

// Fontconfig keeps what it allocates while matching a font name for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libfreetype.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const int width = 40 + data[0] * 4;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    vantor::HtmlDocument doc = vantor::ParseHtmlBytes(bytes);

    static vantor::QtTextMeasurer measurer;
    NameSizer sizer;
    vantor::LayoutRequest request;
    request.document = &doc;
    request.width = width;
    request.measurer = &measurer;
    request.images = &sizer;
    request.baseFolder = QStringLiteral("/nonexistent-site");
    vantor::LaidOutPage page = vantor::LayoutDocument(request);
    (void)vantor::DumpLayout(page);

    QImage screen(160, 120, QImage::Format_RGB32);
    QPainter painter(&screen);
    vantor::PaintPage(painter, page, QRect(0, 0, 160, 120), [](const QString&) -> const QImage* { return nullptr; });
    return 0;
}
