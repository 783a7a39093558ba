/*
 * Paints a laid-out page with QPainter and measures text for layout with Qt fonts. PaintPage fills
 * the background, tiles any background picture, then draws every display item in the visible band
 * according to its kind, handing bevels, rules, markers, form controls and alternate-text frames
 * to local helpers. Both measuring and painting build fonts through MakeQFont, with kerning off
 * and shaping only for text holding a character at or above U+0300, so widths found during layout
 * agree with what is drawn. TextSelection, CharacterAt and SelectedText map mouse positions and
 * selections onto text items.
 */
#include "viewer/HtmlsubsPaint.h"

#include <QPainterPath>

#include <climits>
#include <cmath>

namespace vantor {
namespace {

// Colours are stored as 0xRRGGBB; the alpha byte is forced to 0xFF, so 0x0000FF gives opaque blue.
QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb(QRgb(0xFF000000u | rgb)); }

const QColor kShadow(128, 128, 128);
const QColor kHighlight(255, 255, 255);
const QColor kFace(192, 192, 192);

// Draws `width` nested one-pixel rings, stepping inward; raised lights the top and left, sunken
// shades them. The loop stops before rings would meet: a 2-pixel-high rect with width 2 gets one
// ring, since for i = 1 the test 2 < 2 fails.
void DrawBevel(QPainter& p, const QRect& r, int width, bool raised)
{
    const QColor topLeft = raised ? kHighlight : kShadow;
    const QColor bottomRight = raised ? kShadow : kHighlight;
    for (int i = 0; i < width && 2 * i < r.width() && 2 * i < r.height(); ++i) {
        QRect b = r.adjusted(i, i, -i, -i);
        p.fillRect(QRect(b.left(), b.top(), b.width(), 1), topLeft);
        p.fillRect(QRect(b.left(), b.top(), 1, b.height()), topLeft);
        p.fillRect(QRect(b.left(), b.bottom(), b.width(), 1), bottomRight);
        p.fillRect(QRect(b.right(), b.top(), 1, b.height()), bottomRight);
    }
}

void DrawRule(QPainter& p, const QRect& r)
{
    // A shaded groove: dark top and left, light bottom and right.
    if (r.height() <= 1) { p.fillRect(r, kShadow); return; }
    // A rule taller than one pixel is a one-pixel sunken ring.
    DrawBevel(p, r, 1, false);
}

// Disc is filled, Circle outlined with its ellipse inset half a pixel so the one-pixel antialiased
// pen stays inside the rect, Square is a plain fill. save/restore keeps antialiasing, pen and
// brush from leaking into later items.
void DrawMarker(QPainter& p, const DisplayItem& item)
{
    const QColor c = Rgb(item.colour);
    const QRect r = item.rect;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (item.marker) {
    case MarkerShape::Disc:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(r);
        break;
    case MarkerShape::Circle:
        p.setPen(QPen(c, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case MarkerShape::Square:
        p.fillRect(r, c);
        break;
    }
    p.restore();
}

// Draws a still picture of a form control from its rect, text and state; item.raised marks a
// checked check box or radio button.
void DrawControl(QPainter& p, const DisplayItem& item, const QFont& font)
{
    const QRect r = item.rect;
    p.setFont(font);
    p.setPen(Qt::black);
    switch (item.control) {
    case ControlKind::TextBox: case ControlKind::TextArea: case ControlKind::ListBox: {
        p.fillRect(r, Qt::white);
        DrawBevel(p, r, 2, false);
        QRect text = r.adjusted(4, 3, -4, -3);
        // A text area gives up 16 pixels on the right to its scroll-bar strip; a list box gives
        // none.
        if (item.control != ControlKind::TextBox) text.setRight(text.right() - (item.control == ControlKind::TextArea ? 16 : 0));
        p.save();
        p.setClipRect(text);
        p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, item.text);
        p.restore();
        if (item.control == ControlKind::TextArea) {
            // The strip runs from r.right() - 17 to r.right() - 2, inside the 2-pixel bevel on the
            // right, top and bottom.
            QRect bar(r.right() - 17, r.top() + 2, 16, r.height() - 4);
            p.fillRect(bar, kFace);
        }
        break;
    }
    case ControlKind::ComboBox: {
        p.fillRect(r, Qt::white);
        DrawBevel(p, r, 2, false);
        QRect button(r.right() - 17, r.top() + 2, 16, r.height() - 4);
        p.fillRect(button, kFace);
        DrawBevel(p, button, 1, true);
        QPolygon arrow;
        int cx = button.center().x(), cy = button.center().y();
        // A small downward triangle, 7 pixels wide, centred in the button.
        arrow << QPoint(cx - 3, cy - 1) << QPoint(cx + 3, cy - 1) << QPoint(cx, cy + 2);
        p.setBrush(Qt::black);
        p.drawPolygon(arrow);
        // The text stops 20 pixels short of the right edge so it clears the button.
        p.drawText(r.adjusted(4, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter, item.text);
        break;
    }
    case ControlKind::Button:
        p.fillRect(r, kFace);
        DrawBevel(p, r, 2, true);
        p.drawText(r, Qt::AlignCenter, item.text);
        break;
    case ControlKind::CheckBox:
        p.fillRect(r, Qt::white);
        DrawBevel(p, r, 2, false);
        if (item.raised) {
            p.save();
            p.setPen(QPen(Qt::black, 2));
            p.drawLine(r.left() + 3, r.center().y(), r.center().x(), r.bottom() - 3);
            p.drawLine(r.center().x(), r.bottom() - 3, r.right() - 3, r.top() + 3);
            p.restore();
        }
        break;
    case ControlKind::Radio:
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(kShadow);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
        if (item.raised) {
            p.setBrush(Qt::black);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(r).adjusted(4, 4, -4, -4));
        }
        p.restore();
        break;
    }
}

// Frame of a picture shown by its alternate text. The border is a path of the outer and inner
// rect; under QPainterPath's default odd-even fill only the ring between them is painted. Inside
// it comes a sunken bevel and the text, clipped within the bevel.
void DrawAltFrame(QPainter& p, const DisplayItem& item, const QFont& font)
{
    const QRect r = item.rect.adjusted(item.border, item.border, -item.border, -item.border);
    if (item.border > 0) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(Rgb(item.colour));
        QPainterPath frame;
        frame.addRect(item.rect);
        frame.addRect(r);
        p.drawPath(frame);
        p.restore();
    }
    DrawBevel(p, r, 1, false);
    if (!item.text.isEmpty()) {
        p.save();
        p.setClipRect(r.adjusted(1, 1, -1, -1));
        p.setFont(font);
        p.setPen(Rgb(item.colour));
        p.drawText(r.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, item.text);
        p.restore();
    }
}

} // namespace

// The size is in pixels, at least 1. For plain text, kerning off with PreferNoShaping makes a
// run's width the sum of its characters' advances, which layout relies on when splitting text into
// items.
QFont MakeQFont(const FontSpec& fontSpec, bool shaped)
{
    QFont font(fontSpec.family);
    font.setPixelSize(std::max(1, fontSpec.pixelSize));
    font.setBold(fontSpec.bold);
    font.setItalic(fontSpec.italic);
    font.setUnderline(fontSpec.underline);
    font.setKerning(false);
    font.setStyleStrategy(shaped ? QFont::PreferDefault : QFont::PreferNoShaping);
    return font;
}

// U+0300 begins the combining diacritical marks; any character from there up switches to shaping,
// while precomposed Latin letters such as é (U+00E9) do not.
bool NeedsShaping(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x0300) return true;
    return false;
}

// A linear cache keyed by font spec and shaping flag; last_ checks the most recent hit first, as
// runs of one font come in a row. Each Fonts entry lives behind a unique_ptr, so a reference
// handed out stays valid when the vector grows.
QtTextMeasurer::Fonts& QtTextMeasurer::Metrics(const FontSpec& font, bool shaped)
{
    if (last_ >= 0 && std::get<0>(cache_[std::size_t(last_)]) == font && std::get<1>(cache_[std::size_t(last_)]) == shaped)
        return *std::get<2>(cache_[std::size_t(last_)]);
    for (std::size_t i = 0; i < cache_.size(); ++i)
        if (std::get<0>(cache_[i]) == font && std::get<1>(cache_[i]) == shaped) {
            last_ = int(i);
            return *std::get<2>(cache_[i]);
        }
    const QFont qfont = MakeQFont(font, shaped);
    cache_.emplace_back(font, shaped, std::make_unique<Fonts>(Fonts{QFontMetrics(qfont), QFontMetricsF(qfont)}));
    last_ = int(cache_.size() - 1);
    return *std::get<2>(cache_.back());
}

int QtTextMeasurer::Ascent(const FontSpec& font) { return Metrics(font).whole.ascent(); }
int QtTextMeasurer::Descent(const FontSpec& font) { return Metrics(font).whole.descent(); }
int QtTextMeasurer::Width(const FontSpec& font, QStringView text)
{
    // Chooses shaped metrics by the same test PaintPage uses when drawing the text.
    return Metrics(font, NeedsShaping(text)).whole.horizontalAdvance(text.toString());
}
int QtTextMeasurer::Width64(const FontSpec& font, QStringView text)
{
    // Fractional width in 1/64 pixel units, rounded: 10.25 pixels gives 656.
    return int(std::lround(Metrics(font, NeedsShaping(text)).exact.horizontalAdvance(text.toString()) * 64));
}

// Orders the two ends so a selection dragged backwards works the same. With start (3,5) and end
// (1,2), the ends swap: item 1 covers from 2 to its end, item 2 all of it, item 3 from 0 to 5.
// Offsets are clamped into [0, length]; an empty span returns false.
bool TextSelection::Covers(int item, int length, int& from, int& to) const
{
    if (empty()) return false;
    int a = startItem, ac = startChar, b = endItem, bc = endChar;
    if (a > b || (a == b && ac > bc)) { std::swap(a, b); std::swap(ac, bc); }
    if (item < a || item > b) return false;
    from = item == a ? std::clamp(ac, 0, length) : 0;
    to = item == b ? std::clamp(bc, 0, length) : length;
    return from < to;
}

// Measures each prefix width from the left and keeps the boundary nearest x, ties going to the
// earlier one. The walk stops at the first boundary past x, since later ones only lie farther; an
// x left of the item gives 0.
int CharacterAt(const DisplayItem& item, const QFont& font, int x)
{
    QFont f = font;
    // Shaped text is measured with a shaped font, as it was drawn.
    if (NeedsShaping(item.text)) f.setStyleStrategy(QFont::PreferDefault);
    QFontMetrics fm(f);
    const int n = int(item.text.size());
    int best = 0, bestDistance = INT_MAX;
    for (int i = 0; i <= n; ++i) {
        int edge = item.rect.left() + fm.horizontalAdvance(item.text.left(i));
        int d = std::abs(edge - x);
        if (d < bestDistance) { best = i; bestDistance = d; }
        if (edge > x) break;
    }
    return best;
}

// Walks from the lower to the higher selected item index, kept within the display list, taking
// only text items. Each piece after the first is preceded by a space when its baseline matches the
// previous piece's, otherwise by a newline.
QString SelectedText(const LaidOutPage& page, const TextSelection& selection)
{
    QString out;
    int lastBaseline = INT_MIN;
    for (int i = std::max(0, std::min(selection.startItem, selection.endItem));
         i <= std::max(selection.startItem, selection.endItem) && i < int(page.items.size()); ++i) {
        const DisplayItem& item = page.items[std::size_t(i)];
        int from = 0, to = 0;
        if (item.kind != ItemKind::Text || !selection.Covers(i, int(item.text.size()), from, to)) continue;
        if (lastBaseline != INT_MIN) out += item.baseline == lastBaseline ? u' ' : u'\n';
        out += item.text.mid(from, to - from);
        lastBaseline = item.baseline;
    }
    return out;
}

// Background colour first, then the tiled background picture, then items in display-list order, so
// later items paint over earlier ones.
void PaintPage(QPainter& painter, const LaidOutPage& page, const QRect& visible,
               const PictureLookup& pictures, const TextSelection* selection)
{
    painter.fillRect(visible, Rgb(page.background));
    if (page.backgroundImage >= 0) {
        if (const QImage* tile = pictures(page.images[std::size_t(page.backgroundImage)]);
            tile && !tile->isNull()) {
            const int tw = tile->width(), th = tile->height();
            // The tile grid starts at the largest multiple of the tile width not right of
            // visible.left(); the double modulo keeps negative coordinates right: left -5, width
            // 20 gives (-5 % 20 + 20) % 20 = 15, so the start is -20.
            int startX = visible.left() - ((visible.left() % tw) + tw) % tw;
            int startY = visible.top() - ((visible.top() % th) + th) % th;
            for (int y = startY; y <= visible.bottom(); y += th)
                for (int x = startX; x <= visible.right(); x += tw) painter.drawImage(QPoint(x, y), *tile);
        }
    }
    // Every page font is built once per paint; currentFont skips setFont across runs of one font.
    std::vector<QFont> fonts;
    fonts.reserve(page.fonts.size());
    for (const auto& fontSpec : page.fonts) fonts.push_back(MakeQFont(fontSpec));
    int currentFont = -1;
    for (int index : page.ItemsInBand(visible.top(), visible.bottom() + 1)) {
        const DisplayItem& item = page.items[std::size_t(index)];
        // The rect test skips only non-text items.
        if (!item.rect.intersects(visible) && item.kind != ItemKind::Text) continue;
        switch (item.kind) {
        case ItemKind::Fill:
            painter.fillRect(item.rect, Rgb(item.colour));
            break;
        case ItemKind::Text:
            // Shaped text gets a fresh shaped font, and currentFont is reset so the next plain run
            // sets its own font again.
            if (NeedsShaping(item.text)) {
                painter.setFont(MakeQFont(page.fonts[std::size_t(item.font)], true));
                currentFont = -1;
            } else if (currentFont != item.font) {
                painter.setFont(fonts[std::size_t(item.font)]);
                currentFont = item.font;
            }
            painter.setPen(Rgb(item.colour));
            painter.drawText(QPoint(item.rect.left(), item.baseline), item.text);
            // The selected part is measured with the same font choice, filled navy, and the whole
            // text redrawn in white clipped to that band, so glyphs that cross the band edge come
            // out split.
            if (int from = 0, to = 0; selection && selection->Covers(index, int(item.text.size()), from, to)) {
                QFontMetrics fm(MakeQFont(page.fonts[std::size_t(item.font)], NeedsShaping(item.text)));
                const int x0 = item.rect.left() + fm.horizontalAdvance(item.text.left(from));
                const int x1 = item.rect.left() + fm.horizontalAdvance(item.text.left(to));
                const QRect band(x0, item.rect.top(), x1 - x0, item.rect.height());
                painter.save();
                painter.fillRect(band, QColor(0, 0, 128));
                painter.setClipRect(band);
                painter.setPen(Qt::white);
                painter.drawText(QPoint(item.rect.left(), item.baseline), item.text);
                painter.restore();
            }
            break;
        case ItemKind::Image: {
            // The border is four strips: top and bottom across the full width, left and right
            // between them.
            const QRect inner = item.rect.adjusted(item.border, item.border, -item.border, -item.border);
            if (item.border > 0) {
                painter.fillRect(QRect(item.rect.left(), item.rect.top(), item.rect.width(), item.border), Rgb(item.colour));
                painter.fillRect(QRect(item.rect.left(), inner.bottom() + 1, item.rect.width(), item.border), Rgb(item.colour));
                painter.fillRect(QRect(item.rect.left(), inner.top(), item.border, inner.height()), Rgb(item.colour));
                painter.fillRect(QRect(inner.right() + 1, inner.top(), item.border, inner.height()), Rgb(item.colour));
            }
            // A null picture, such as one whose pixels the cache could not keep, gets a grey
            // one-pixel outline inside its frame when the inner rect is wider and taller than one
            // pixel.
            if (const QImage* image = pictures(page.images[std::size_t(item.image)]); image && !image->isNull()) {
                painter.drawImage(inner, *image);
            } else if (inner.width() > 1 && inner.height() > 1) {
                // A picture whose pixels did not fit in the viewer's memory: its frame.
                painter.setPen(QColor(128, 128, 128));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(inner.adjusted(0, 0, -1, -1));
            }
            break;
        }
        case ItemKind::AltFrame:
            // A font index below 0 falls back to the first page font; the helper sets the
            // painter's font, so currentFont is reset.
            DrawAltFrame(painter, item, fonts[std::size_t(std::max(item.font, 0))]);
            currentFont = -1;
            break;
        case ItemKind::Rule:
            DrawRule(painter, item.rect);
            break;
        case ItemKind::Bevel:
            DrawBevel(painter, item.rect, item.border, item.raised);
            break;
        case ItemKind::Marker:
            DrawMarker(painter, item);
            break;
        case ItemKind::Control:
            DrawControl(painter, item, fonts[std::size_t(std::max(item.font, 0))]);
            currentFont = -1;
            break;
        }
    }
}

} // namespace vantor
