/*
 * Sizes horizontal rules, pictures and form controls and hands them to the flow. A rule is a
 * block: it takes the free band from BlockBand, is emitted directly and moves the flow down past
 * itself. Pictures become inline boxes, or floats when aligned left or right, sized from their
 * attributes, their own size or their alternative text. Controls become inline boxes sized from
 * the control font and from their attributes or contents.
 */
#include "viewer/LayoutInternal.h"

#include "viewer/HtmlPaths.h"

#include <QStringList>
#include <algorithm>

// Rules, pictures and form controls: the objects that sit in the text flow or across it.

namespace vantor::layout {

void Engine::WalkRule(int index, Flow& flow, const Style&)
{
    const Node& n = node(index);
    const int kRuleSpace = 8;
    int size = ParseInt(n.attr(Attr::Size), 2, -1, 1000);
    // Sizes outside 1..20 fall back to 2.
    if (size < 1 || size > 20) size = 2;
    flow.BeginBlock(kRuleSpace);
    Length width = ParseLength(n.attr(Attr::Width));
    // When measuring, only a width in pixels counts; a percentage or missing width adds nothing,
    // so a rule never widens its container. BlockBand is still called so pending list markers are
    // placed.
    if (flow.measuring()) {
        int w = width.valid && !width.percent ? width.value : 0;
        flow.BlockBand();
        flow.MeasureBlock(w, w);
        flow.EndBlock(kRuleSpace);
        return;
    }
    auto [x0, x1] = flow.BlockBand();
    const int avail = x1 - x0;
    int w = avail;
    if (width.valid && !width.percent) w = width.value;
    else if (width.valid && width.percent && width.value <= 100) w = avail * width.value / 100;
    Align align = ParseAlign(n.attr(Attr::Align), Align::Center);
    int x = x0;
    if (w < avail && align == Align::Center) x += (avail - w) / 2;
    if (w < avail && align == Align::Right) x += avail - w;
    DisplayItem rule;
    rule.kind = ItemKind::Rule;
    // The rule is at least 1 pixel wide; the flow moves down by its height before the space after
    // it.
    rule.rect = QRect(x, flow.y(), std::max(w, 1), size);
    Emit(std::move(rule));
    flow.AdvanceTo(flow.y() + size);
    flow.EndBlock(kRuleSpace);
}

void Engine::WalkImage(int index, Flow& flow, const Style& style)
{
    const Node& n = node(index);
    QString src = n.attr(Attr::Src) ? *n.attr(Attr::Src) : QString();
    QString path = src.trimmed().isEmpty() ? QString() : ResolveHtmlPath(src, req_.baseFolder);
    QSize natural;
    // The picture's own size is asked for only when pictures are shown, the path is a viewer
    // picture file and a sizer was given; otherwise the size stays invalid and an alt frame is
    // used.
    if (settings().viewImages && !path.isEmpty() && IsViewerImageFile(path) && req_.images)
        natural = req_.images->ImageSize(path);

    // While measuring the width is unknown, so percentage widths measure as 0; percentages are
    // capped at 100, and a percentage height is ignored.
    const int avail = flow.measuring() ? 0 : flow.width();
    Length lw = ParseLength(n.attr(Attr::Width));
    Length lh = ParseLength(n.attr(Attr::Height));
    int w = lw.valid ? (lw.percent ? (avail * std::min(lw.value, 100) / 100) : lw.value) : -1;
    int h = lh.valid && !lh.percent ? lh.value : -1;
    const QString alt = n.attr(Attr::Alt) ? *n.attr(Attr::Alt) : QString();
    // The alt text font keeps face, size and colour but drops bold, italic, underline, shift and
    // link.
    const int font = FontFor(Style{style.face, style.fixed, false, false, false, false, false,
                                   style.sizeIndex, style.headingPoints, 0, style.colour, -1});
    if (natural.isValid() && !natural.isEmpty()) {
        // One given dimension keeps the picture's proportions: a 200 by 100 picture with HEIGHT=50
        // gets width 200*50/100 = 100, the product taken in 64 bits.
        if (w < 0 && h < 0) { w = natural.width(); h = natural.height(); }
        else if (w < 0) w = natural.height() ? int(qint64(natural.width()) * h / natural.height()) : h;
        else if (h < 0) h = natural.width() ? int(qint64(natural.height()) * w / natural.width()) : w;
    } else {
        // Without a picture the frame fits the alt text plus 8 pixels, or is 24 by 24 when there
        // is no alt text.
        if (w < 0) w = alt.isEmpty() ? 24 : WordWidth(font, alt) + 8;
        if (h < 0) h = alt.isEmpty() ? 24 : Info(font).height() + 8;
    }
    w = std::clamp(w, 0, kMaxLength);
    h = std::clamp(h, 0, kMaxLength);

    // The border defaults to 2 inside a link and 0 elsewhere, and adds to both sides of the box.
    const int border = ParseInt(n.attr(Attr::Border), style.link >= 0 ? 2 : 0, 0, 100);
    const int hspace = ParseInt(n.attr(Attr::Hspace), 0, 0, 1000);
    DisplayItem item;
    item.link = style.link;
    item.border = border;
    item.colour = style.colour;
    item.rect = QRect(0, 0, w + 2 * border, h + 2 * border);
    if (natural.isValid() && !natural.isEmpty()) {
        item.kind = ItemKind::Image;
        item.image = ImageIndex(path);
    } else {
        item.kind = ItemKind::AltFrame;
        item.text = alt;
        item.font = font;
    }

    QString align = n.attr(Attr::Align) ? n.attr(Attr::Align)->trimmed().toUpper() : QString();
    // LEFT and RIGHT make a float; any other alignment keeps the picture in the line.
    if (align == u"LEFT" || align == u"RIGHT") {
        flow.AddFloat(std::move(item), align == u"LEFT", hspace);
        return;
    }
    LineItem box;
    box.width = item.rect.width();
    box.hspace = hspace;
    const int total = item.rect.height();
    // TOP and TEXTTOP hang from the line's top with at most the font's ascent above the baseline,
    // MIDDLE splits the height around the baseline, and the default stands the whole picture on
    // the baseline.
    if (align == u"TOP" || align == u"TEXTTOP") {
        box.valign = VAlign::Top;
        box.ascent = std::min(total, Info(font).ascent);
        box.descent = total - box.ascent;
    } else if (align == u"MIDDLE" || align == u"ABSMIDDLE") {
        box.valign = VAlign::Middle;
        box.ascent = total / 2;
        box.descent = total - total / 2;
    } else {
        box.ascent = total;
    }
    box.item = std::move(item);
    flow.AddBox(std::move(box));
}

QString Engine::CollectText(int index) const
{
    QString out;
    for (int c = node(index).firstChild; c >= 0; c = node(c).next) {
        if (node(c).tag == Tag::Text) out += node(c).text;
        else if (out.size() < 100000) out += CollectText(c);
    }
    return out;
}

int Engine::ControlFont()
{
    // The default family at 10 points, which is 13 pixels, plain.
    return FontId(FontSpec{settings().defFontName, PointsToPixels(10), false, false, false});
}

void Engine::WalkControl(int index, Flow& flow, const Style& style)
{
    const Node& n = node(index);
    const int font = ControlFont();
    const FontInfo& info = Info(font);
    // Text box and text area widths count characters as wide as a digit zero, at least 1 pixel.
    const int charWidth = std::max(1, WordWidth(font, u"0"));
    DisplayItem item;
    item.kind = ItemKind::Control;
    item.font = font;
    item.colour = 0x000000;
    item.link = -1;
    int w = 0, h = info.height() + 8;
    auto text = [&](Attr a) { return n.attr(a) ? *n.attr(a) : QString(); };
    switch (n.tag) {
    case Tag::Input: {
        QString type = text(Attr::Type).trimmed().toLower();
        // Hidden inputs take no space.
        if (type == u"hidden") return;
        if (type == u"checkbox" || type == u"radio") {
            item.control = type == u"radio" ? ControlKind::Radio : ControlKind::CheckBox;
            item.raised = n.has(Attr::Checked);
            w = h = 13;
        } else if (type == u"submit" || type == u"reset" || type == u"button" || type == u"image") {
            item.control = ControlKind::Button;
            // A VALUE attribute is used even when empty; otherwise the caption is the default for
            // the type.
            item.text = n.has(Attr::Value) ? text(Attr::Value)
                      : type == u"reset" ? QStringLiteral("Reset") : QStringLiteral("Submit Query");
            w = WordWidth(font, item.text) + 16;
        } else {
            item.control = ControlKind::TextBox;
            int size = ParseInt(n.attr(Attr::Size), 20, 1, 500);
            item.text = text(Attr::Value);
            // Passwords show one asterisk for each character of the value.
            if (type == u"password") item.text = QString(item.text.size(), u'*');
            w = size * charWidth + 8;
        }
        break;
    }
    case Tag::Button:
        item.control = ControlKind::Button;
        item.text = CollectText(index).simplified();
        w = WordWidth(font, item.text) + 16;
        break;
    case Tag::Textarea: {
        item.control = ControlKind::TextArea;
        int cols = ParseInt(n.attr(Attr::Cols), 20, 1, 500);
        int rows = ParseInt(n.attr(Attr::Rows), 2, 1, 200);
        item.text = CollectText(index);
        // A newline right after the opening tag is not part of the text.
        if (item.text.startsWith(u'\n')) item.text.remove(0, 1);
        w = cols * charWidth + 24;
        h = rows * info.height() + 6;
        break;
    }
    case Tag::Select: {
        QStringList options;
        int selected = -1;
        // Only direct OPTION children count, at most 10000, and the first one marked SELECTED
        // wins.
        for (int c = n.firstChild; c >= 0 && options.size() < 10000; c = node(c).next) {
            if (node(c).tag != Tag::Option) continue;
            if (node(c).has(Attr::Selected) && selected < 0) selected = int(options.size());
            options.push_back(CollectText(c).simplified());
        }
        int widest = 0;
        for (const auto& o : options) widest = std::max(widest, WordWidth(font, o));
        // Without SIZE, MULTIPLE gives a list of 4 rows and otherwise a one-line combo box.
        int size = ParseInt(n.attr(Attr::Size), n.has(Attr::Multiple) ? 4 : 1, 1, 100);
        if (size > 1) {
            item.control = ControlKind::ListBox;
            // A list box shows its first size options, one per line; a combo box shows the
            // selected option or the first.
            item.text = options.mid(0, size).join(u'\n');
            w = widest + 24;
            h = size * info.height() + 4;
        } else {
            item.control = ControlKind::ComboBox;
            item.text = options.isEmpty() ? QString() : options[selected < 0 ? 0 : selected];
            w = widest + 28;
        }
        break;
    }
    default:
        // Other tags add nothing.
        return;
    }
    item.rect = QRect(0, 0, w, h);
    LineItem box;
    box.width = w;
    // Controls other than check boxes and radio buttons reach 4 pixels below the baseline: with a
    // 15-pixel font a text box is 23 high with 19 above the baseline.
    box.ascent = h - (item.control == ControlKind::CheckBox || item.control == ControlKind::Radio ? 0 : 4);
    box.descent = h - box.ascent;
    // One pixel of hspace on each side keeps neighbouring controls apart.
    box.hspace = 1;
    box.item = std::move(item);
    (void)style;
    flow.AddBox(std::move(box));
}

} // namespace vantor::layout
