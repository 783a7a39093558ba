#pragma once
// Painting of a laid-out page through QPainter, and the text measurer over Qt's fonts. The widget
// and the off-screen renderer both paint through PaintPage, so they draw the same pixels.

#include "viewer/LayoutTypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace vantor {

// Latin text is measured and drawn with plain advances (fast); text in other scripts is shaped.
QFont MakeQFont(const FontSpec& fontSpec, bool shaped = false);
bool NeedsShaping(QStringView text);

class QtTextMeasurer final : public TextMeasurer {
public:
    int Ascent(const FontSpec& font) override;
    int Descent(const FontSpec& font) override;
    int Width(const FontSpec& font, QStringView text) override;
    int Width64(const FontSpec& font, QStringView text) override;

private:
    struct Fonts {
        QFontMetrics whole;
        QFontMetricsF exact;
    };
    Fonts& Metrics(const FontSpec& font, bool shaped = false);
    std::vector<std::tuple<FontSpec, bool, std::unique_ptr<Fonts>>> cache_;
    int last_ = -1;
};

// Decoded pictures by resolved path; nullptr when a picture cannot be shown.
using PictureLookup = std::function<const QImage*(const QString& path)>;

// A stretch of selected text: from character `startChar` of text item `startItem` up to (not
// including) character `endChar` of item `endItem`, items in display-list order.
struct TextSelection {
    int startItem = -1;
    int startChar = 0;
    int endItem = -1;
    int endChar = 0;
    bool empty() const { return startItem < 0 || (startItem == endItem && startChar == endChar); }
    // Characters [from, to) of `item` that are selected; false when none.
    bool Covers(int item, int length, int& from, int& to) const;
};

// Paints the region `visible` of the page (page coordinates) with the painter already translated
// so that page coordinates land where they should.
void PaintPage(QPainter& painter, const LaidOutPage& page, const QRect& visible,
               const PictureLookup& pictures, const TextSelection* selection = nullptr);

// The character boundary of a text item nearest to page x.
int CharacterAt(const DisplayItem& item, const QFont& font, int x);
// The selected text: runs of one line joined by spaces, lines by "\n".
QString SelectedText(const LaidOutPage& page, const TextSelection& selection);

} // namespace vantor
