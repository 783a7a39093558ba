/*
 * Turns a laid-out page into plain text so a layout can be inspected or compared as text. The
 * first line gives the page size and background, then one line per display item in page order,
 * then lines for each font, picture, link and anchor. The helpers write colours as six upper-case
 * hex digits, rectangles as "x,y wxh" and strings in double quotes with newlines escaped. Picture
 * paths under the given base folder are written relative to it, so the dump does not depend on
 * where the files sit.
 */
#include "viewer/LayoutEngine.h"

namespace vantor {
namespace {

// Zero-padded to six digits, so 0xFF prints as "0000FF".
QString Hex(std::uint32_t rgb) { return QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper(); }

QString Rect(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString Quoted(QString text)
{
    // Only newlines are escaped; quotes and backslashes inside the text are left as they are.
    text.replace(u'\n', QStringLiteral("\\n"));
    return u'"' + text + u'"';
}

const char* KindName(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Fill: return "fill";
    case ItemKind::Text: return "text";
    case ItemKind::Image: return "image";
    case ItemKind::AltFrame: return "alt";
    case ItemKind::Rule: return "rule";
    case ItemKind::Bevel: return "bevel";
    case ItemKind::Marker: return "marker";
    case ItemKind::Control: return "control";
    }
    // Reached only for a value outside the listed kinds.
    return "?";
}

const char* ControlName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::TextBox: return "textbox";
    case ControlKind::CheckBox: return "checkbox";
    case ControlKind::Radio: return "radio";
    case ControlKind::Button: return "button";
    case ControlKind::ComboBox: return "combobox";
    case ControlKind::ListBox: return "listbox";
    case ControlKind::TextArea: return "textarea";
    }
    return "?";
}

} // namespace

QString DumpLayout(const LaidOutPage& page, const QString& baseFolder)
{
    QString out = QStringLiteral("page %1x%2 background %3").arg(page.width).arg(page.height).arg(Hex(page.background));
    if (page.backgroundImage >= 0) out += QStringLiteral(" tiled image %1").arg(page.backgroundImage);
    out += u'\n';
    for (const auto& item : page.items) {
        out += QString::fromLatin1(KindName(item.kind)) + QStringLiteral(" ") + Rect(item.rect);
        switch (item.kind) {
        // Fill and Marker both print their colour; a marker also prints its shape, and any shape
        // other than disc or circle prints as square.
        case ItemKind::Fill: case ItemKind::Marker:
            out += QStringLiteral(" ") + Hex(item.colour);
            if (item.kind == ItemKind::Marker)
                out += QLatin1StringView(item.marker == MarkerShape::Disc     ? " disc"
                                         : item.marker == MarkerShape::Circle ? " circle"
                                                                              : " square");
            break;
        case ItemKind::Text:
            out += QStringLiteral(" base %1 font %2 %3 ").arg(item.baseline).arg(item.font).arg(Hex(item.colour)) + Quoted(item.text);
            break;
        case ItemKind::Image:
            out += QStringLiteral(" image %1 border %2").arg(item.image).arg(item.border);
            break;
        case ItemKind::AltFrame:
            out += QStringLiteral(" border %1 ").arg(item.border) + Quoted(item.text);
            break;
        case ItemKind::Rule:
            break;
        case ItemKind::Bevel:
            out += QStringLiteral(" %1 %2").arg(item.raised ? "raised" : "sunken").arg(item.border);
            break;
        case ItemKind::Control:
            // For a control, the item's raised flag is printed as "checked".
            out += QStringLiteral(" ") + QString::fromLatin1(ControlName(item.control)) +
                   (item.raised ? QStringLiteral(" checked ") : QStringLiteral(" ")) + Quoted(item.text);
            break;
        }
        // Items without a link hold a negative index; a non-negative one is an index into the link
        // lines printed below.
        if (item.link >= 0) out += QStringLiteral(" link %1").arg(item.link);
        out += u'\n';
    }
    for (std::size_t i = 0; i < page.fonts.size(); ++i) {
        const FontSpec& f = page.fonts[i];
        out += QStringLiteral("font %1 \"%2\" %3px").arg(i).arg(f.family).arg(f.pixelSize);
        if (f.bold) out += u" bold";
        if (f.italic) out += u" italic";
        if (f.underline) out += u" underline";
        out += u'\n';
    }
    // The slash is added so that a base of "dir" shortens "dir/pic.gif" to "pic.gif" but leaves
    // "dir2/pic.gif" whole.
    QString base = baseFolder;
    if (!base.isEmpty() && !base.endsWith(u'/')) base += u'/';
    for (std::size_t i = 0; i < page.images.size(); ++i) {
        QString path = page.images[i];
        if (!base.isEmpty() && path.startsWith(base)) path = path.mid(base.size());
        out += QStringLiteral("picture %1 ").arg(i) + path + u'\n';
    }
    for (std::size_t i = 0; i < page.links.size(); ++i)
        out += QStringLiteral("link %1 ").arg(i) + page.links[i] + u'\n';
    for (const auto& [name, y] : page.anchors) out += QStringLiteral("anchor %1 at %2\n").arg(name).arg(y);
    return out;
}

} // namespace vantor
