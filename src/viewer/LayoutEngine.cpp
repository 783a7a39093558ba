/*
 * Lays out a parsed HTML document as a flat list of display items for one client width. Run takes
 * the page colours and background picture from BODY, registers the default font as font 0, then
 * walks the node tree depth first. Each element gets its own copy of the Style, so its changes
 * reach only its descendants, while BASEFONT and the list stack are engine state that later
 * siblings also see. Text and blocks go to a Flow, which places lines within margins and indents;
 * in measuring mode tables only report widths. Fonts, pictures and links are stored once in
 * page-level lists and items refer to them by index.
 */
#include "viewer/LayoutInternal.h"

#include "viewer/HtmlPaths.h"

#include <algorithm>

namespace vantor::layout {
namespace {

// FONT SIZE 1 to 7 picks entry size-1; fixed-width text uses the second, smaller table, and index
// 3 is the plain-text size.
constexpr int kFontPoints[7] = {8, 10, 12, 14, 18, 24, 36};
constexpr int kPreFontPoints[7] = {7, 8, 10, 12, 15, 20, 30};
// Point sizes for H1 to H6 in that order.
constexpr int kHeadingPoints[6] = {24, 18, 15, 12, 10, 8};
constexpr int kBodyMargin = 8;
constexpr int kListIndent = 40;
// FACE values are cut to this many characters before the first comma-separated name is taken.
constexpr int kMaxFaceLength = 50;

// Values outside 1 to 3999 print as decimal. Otherwise the table is applied greedily, so 1994
// gives m, cm, xc, iv: "mcmxciv".
QString ToRoman(int n, bool upper)
{
    static const std::pair<int, const char*> table[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    if (n <= 0 || n >= 4000) return QString::number(n);
    QString out;
    for (const auto& [value, text] : table)
        while (n >= value) { out += QLatin1StringView(text); n -= value; }
    return upper ? out.toUpper() : out;
}

// Letter numbering with no zero digit: 26 gives "z", 28 gives "ab" (27 % 26 = 1 is 'b', then 0 is
// 'a'). Zero and negative values print as decimal.
QString ToAlpha(int n, bool upper)
{
    if (n <= 0) return QString::number(n);
    QString out;
    while (n > 0) {
        --n;
        out.prepend(QChar((upper ? 'A' : 'a') + n % 26));
        n /= 26;
    }
    return out;
}

// The type is compared case-sensitively; any other value, including empty, gives decimal.
QString ListNumber(int n, const QString& type)
{
    if (type == u"A") return ToAlpha(n, true);
    if (type == u"a") return ToAlpha(n, false);
    if (type == u"I") return ToRoman(n, true);
    if (type == u"i") return ToRoman(n, false);
    return QString::number(n);
}

} // namespace

// Only leading ASCII digits count, after trimming; the running value is capped at kMaxLength so
// long digit strings cannot overflow. "50%" gives 50 as a percentage, "12px" gives 12 in pixels,
// and null or "abc" give an invalid Length. The '%' must follow the digits directly.
Length ParseLength(const QString* text)
{
    Length len;
    if (!text) return len;
    QStringView v = QStringView(*text).trimmed();
    qsizetype i = 0;
    long value = 0;
    while (i < v.size() && v[i].isDigit() && v[i].unicode() < 128) {
        value = std::min<long>(value * 10 + (v[i].unicode() - '0'), kMaxLength);
        ++i;
    }
    if (i == 0) return len;
    len.valid = true;
    len.value = int(value);
    len.percent = i < v.size() && v[i] == u'%';
    return len;
}

// An optional sign, then digits capped at 1000000 while reading, then the result is clamped to
// [lo, hi]; trailing text is ignored. With no digits ("", "+", "x") the fallback is returned
// without clamping.
int ParseInt(const QString* text, int fallback, int lo, int hi)
{
    if (!text) return fallback;
    QStringView v = QStringView(*text).trimmed();
    bool negative = v.startsWith(u'-');
    if (negative || v.startsWith(u'+')) v = v.mid(1);
    qsizetype i = 0;
    long value = 0;
    while (i < v.size() && v[i].unicode() >= '0' && v[i].unicode() <= '9') {
        value = std::min<long>(value * 10 + (v[i].unicode() - '0'), 1000000);
        ++i;
    }
    if (i == 0) return fallback;
    return int(std::clamp<long>(negative ? -value : value, lo, hi));
}

// Case-insensitive; JUSTIFY is treated as LEFT and unknown words give the fallback.
Align ParseAlign(const QString* text, Align fallback)
{
    if (!text) return fallback;
    QString v = text->trimmed().toUpper();
    if (v == u"CENTER" || v == u"MIDDLE") return Align::Center;
    if (v == u"RIGHT") return Align::Right;
    if (v == u"LEFT" || v == u"JUSTIFY") return Align::Left;
    return fallback;
}

// request.document is dereferenced here, so it must not be null.
Engine::Engine(const LayoutRequest& request) : req_(request), doc_(*request.document)
{
}

// Sources in priority order: an explicit size index, a heading size, a BASEFONT size other than 3,
// then the settings' default. The default fixed size is scaled by 10/12 with rounding, so 12
// points gives (120 + 6) / 12 = 10.
int Engine::PixelSize(const Style& style) const
{
    int points;
    const int index = style.sizeIndex < 1 ? 1 : style.sizeIndex > 7 ? 7 : style.sizeIndex;
    if (style.sizeIndex > 0)
        points = style.fixed ? kPreFontPoints[index - 1] : kFontPoints[index - 1];
    else if (style.headingPoints > 0)
        points = style.headingPoints;
    else if (baseFont_ != 3)  // BASEFONT moved the size of plain text
        points = style.fixed ? kPreFontPoints[baseFont_ - 1] : kFontPoints[baseFont_ - 1];
    else if (style.fixed)
        points = std::max(1, (req_.settings.defFontSize * 10 + 6) / 12);
    else
        points = std::clamp(req_.settings.defFontSize, 1, 200);
    return PointsToPixels(points);
}

// Fixed-width text ignores FACE; sub- and superscripts shrink to three quarters (at least 1
// pixel), and link text is always underlined.
int Engine::FontFor(const Style& style)
{
    FontSpec fontSpec;
    fontSpec.family = style.fixed ? req_.settings.defPreFontName
                : style.face.isEmpty() ? req_.settings.defFontName : style.face;
    fontSpec.pixelSize = PixelSize(style);
    if (style.shift != 0) fontSpec.pixelSize = std::max(1, fontSpec.pixelSize * 3 / 4);
    fontSpec.bold = style.bold;
    fontSpec.italic = style.italic;
    fontSpec.underline = style.underline || style.link >= 0;
    return FontId(fontSpec);
}

// An existing equal spec returns its index. A new one is measured once and appended together with
// entries in fontInfo_ and wordWidths_, which keeps all three lists index-aligned.
int Engine::FontId(const FontSpec& fontSpec)
{
    auto& fonts = page_.fonts;
    for (std::size_t i = fonts.size(); i-- > 0;)
        if (fonts[i] == fontSpec) return int(i);
    fonts.push_back(fontSpec);
    FontInfo info;
    info.ascent = req_.measurer->Ascent(fontSpec);
    info.descent = req_.measurer->Descent(fontSpec);
    info.space = req_.measurer->Width(fontSpec, u" ");
    info.space64 = req_.measurer->Width64(fontSpec, u" ");
    fontInfo_.push_back(info);
    wordWidths_.emplace_back();
    return int(fonts.size() - 1);
}

// Only words of up to 32 characters are cached per font; longer ones are measured on every call.
int Engine::WordWidth64(int font, QStringView word)
{
    auto& cache = wordWidths_[std::size_t(font)];
    if (word.size() <= 32) {
        QString key = word.toString();
        auto it = cache.constFind(key);
        if (it != cache.cend()) return it.value();
        int w = req_.measurer->Width64(page_.fonts[std::size_t(font)], word);
        cache.insert(key, w);
        return w;
    }
    return req_.measurer->Width64(page_.fonts[std::size_t(font)], word);
}

int Engine::Emit(DisplayItem item)
{
    // An empty Fill draws nothing, so it is dropped and -1 returned; other kinds are kept even
    // when empty.
    if (item.kind == ItemKind::Fill && item.rect.isEmpty()) return -1;
    page_.items.push_back(std::move(item));
    return int(page_.items.size() - 1);
}

// Anchors collected here are copied into the page at the end of Run.
void Engine::AddAnchor(const QString& upperName, int y) { anchors_.emplace_back(upperName, y); }

// The same path always returns the same index, so repeated pictures share one entry.
int Engine::ImageIndex(const QString& path)
{
    auto it = imageIndex_.constFind(path);
    if (it != imageIndex_.cend()) return it.value();
    int index = int(page_.images.size());
    page_.images.push_back(path);
    imageIndex_.insert(path, index);
    return index;
}

// The same href always returns the same index, so repeated links share one entry.
int Engine::LinkIndex(const QString& href)
{
    auto it = linkIndex_.constFind(href);
    if (it != linkIndex_.cend()) return it.value();
    int index = int(page_.links.size());
    page_.links.push_back(href);
    linkIndex_.insert(href, index);
    return index;
}

LaidOutPage Engine::Run()
{
    const auto& s = req_.settings;
    page_.background = s.defBackground;
    Style style;
    style.colour = s.defFontColor;
    // BODY colours override the defaults only when they parse.
    if (const QString* v = FindAttr(doc_.body, Attr::Bgcolor))
        if (auto c = ParseHtmlColour(*v)) page_.background = *c;
    if (const QString* v = FindAttr(doc_.body, Attr::Text))
        if (auto c = ParseHtmlColour(*v)) style.colour = *c;
    if (const QString* v = FindAttr(doc_.body, Attr::Background)) {
        // A background picture is used only when pictures are shown, the path is a viewer image
        // file and the cache reports a valid size.
        if (s.viewImages && !v->trimmed().isEmpty()) {
            QString path = ResolveHtmlPath(*v, req_.baseFolder);
            if (IsViewerImageFile(path) && req_.images && req_.images->ImageSize(path).isValid())
                page_.backgroundImage = ImageIndex(path);
        }
    }
    // Registered before the walk, so the default font gets index 0.
    FontId(FontSpec{s.defFontName, PixelSize(style), false, false, false}); // font 0: the default

    // At least 17 pixels, so the content width left inside the two 8-pixel margins is at least 1.
    const int width = std::max(req_.width, 2 * kBodyMargin + 1);
    Flow flow(*this, kBodyMargin, kBodyMargin, width - 2 * kBodyMargin, false, false);
    WalkChildren(0, flow, style);
    const int height = flow.Finish();

    // The page can grow wider than requested to cover items that stick out: with a 600-pixel
    // request and an item whose right edge is 699, the width becomes 699 + 1 + 8 = 708.
    page_.height = height + 2 * kBodyMargin;
    int right = width;
    for (const auto& item : page_.items) right = std::max(right, item.rect.right() + 1 + kBodyMargin);
    page_.width = right;
    for (const auto& [name, y] : anchors_) page_.anchors.emplace(name, y);
    page_.items.shrink_to_fit();
    // The index is built only once the item list is final.
    page_.BuildIndex();
    return std::move(page_);
}

void Engine::WalkChildren(int index, Flow& flow, const Style& style)
{
    for (int c = node(index).firstChild; c >= 0; c = node(c).next) Walk(c, flow, style);
}

void Engine::Walk(int index, Flow& flow, const Style& style)
{
    const Node& n = node(index);
    if (n.tag == Tag::Text) {
        flow.AddText(n.text, style, FontFor(style));
        return;
    }
    // Text nodes are not counted; an element nested past the limit is dropped together with its
    // subtree.
    if (depth_ > kMaxNestingDepth + 8) return;
    ++depth_;
    WalkElement(index, flow, style);
    --depth_;
}

// Relative to the element's explicit size, or to BASEFONT when it has none, clamped to 1..7, so
// BIG inside SIZE=7 stays 7.
void Engine::ApplyRelativeSize(Style& style, int delta)
{
    int current = style.sizeIndex > 0 ? style.sizeIndex : baseFont_;
    style.sizeIndex = std::clamp(current + delta, 1, 7);
}

// A signed SIZE is relative to BASEFONT, not to the current size: "+2" with BASEFONT 3 gives 5,
// "-10" clamps to 1. An unsigned value is clamped to 1..7, and one without digits gives 3.
void Engine::ApplyFont(const Node& n, Style& style)
{
    if (const QString* size = n.attr(Attr::Size)) {
        QString v = size->trimmed();
        if (v.startsWith(u'+') || v.startsWith(u'-')) {
            int delta = ParseInt(&v, 0, -10, 10);
            style.sizeIndex = std::clamp(baseFont_ + delta, 1, 7);
        } else if (!v.isEmpty()) {
            style.sizeIndex = ParseInt(&v, 3, 1, 7);
        }
    }
    if (const QString* colour = n.attr(Attr::Color))
        if (auto c = ParseHtmlColour(*colour)) style.colour = *c;
    if (const QString* face = n.attr(Attr::Face)) {
        QString name = face->left(kMaxFaceLength).section(u',', 0, 0).trimmed();
        if (!name.isEmpty()) style.face = name;
    }
}

void Engine::WalkWithAlign(int index, Flow& flow, const Style& style)
{
    const QString* align = node(index).attr(Attr::Align);
    bool pushed = align != nullptr;
    if (pushed) flow.PushAlign(ParseAlign(align, Align::Left));
    WalkChildren(index, flow, style);
    flow.FlushLineIfAny();
    if (pushed) flow.PopAlign();
}

// Style is taken by value so each change here applies only to this element's children.
void Engine::WalkElement(int index, Flow& flow, Style style)
{
    const Node& n = node(index);
    const int em = baseEm();
    switch (n.tag) {
    case Tag::B: case Tag::Strong: style.bold = true; break;
    case Tag::I: case Tag::Em: case Tag::Cite: case Tag::Var: style.italic = true; break;
    case Tag::U: style.underline = true; break;
    case Tag::Tt: case Tag::Code: case Tag::Kbd: case Tag::Samp: style.fixed = true; break;
    case Tag::Font: ApplyFont(n, style); break;
    case Tag::Big: ApplyRelativeSize(style, 1); break;
    case Tag::Small: ApplyRelativeSize(style, -1); break;
    case Tag::Sub: case Tag::Sup: {
        int px = PixelSize(style);
        // Subscripts move down and superscripts up: at 16 pixels, sub shifts by 4 and sup by -5.
        style.shift = n.tag == Tag::Sub ? px / 4 : -(px / 3);
        break;
    }
    case Tag::A:
        // Anchor names are stored trimmed and upper-cased.
        if (const QString* name = n.attr(Attr::Name))
            if (!name->trimmed().isEmpty()) flow.AddAnchor(name->trimmed().toUpper());
        if (const QString* href = n.attr(Attr::Href)) {
            style.link = LinkIndex(href->trimmed());
            style.colour = settings().defHotSpotColor;
            // BODY LINK, when it parses, overrides the hot-spot colour for every link.
            if (const QString* v = FindAttr(doc_.body, Attr::Link))
                if (auto c = ParseHtmlColour(*v)) style.colour = *c;
        }
        break;
    case Tag::Basefont:
        // Engine state, so the new size holds for everything after this tag in document order, not
        // only descendants; the tag's children are not walked.
        baseFont_ = ParseInt(n.attr(Attr::Size), baseFont_, 1, 7);
        return;
    case Tag::Br: {
        flow.LineBreak(FontFor(style));
        if (const QString* clear = n.attr(Attr::Clear)) {
            QString v = clear->trimmed().toUpper();
            // LEFT and RIGHT clear one side, ALL clears both; other values clear neither.
            flow.Clear(v == u"LEFT" || v == u"ALL", v == u"RIGHT" || v == u"ALL");
        }
        return;
    }
    case Tag::Img: WalkImage(index, flow, style); return;
    case Tag::Input: case Tag::Select: case Tag::Textarea: case Tag::Button:
        WalkControl(index, flow, style);
        return;
    case Tag::Hr: WalkRule(index, flow, style); return;
    case Tag::Table:
        // While measuring, a table only reports its minimum and maximum widths as a block band.
        if (flow.measuring()) {
            flow.BlockBand();
            auto [mn, mx] = MeasureTable(index, style);
            flow.MeasureBlock(mn, mx);
        } else {
            LayoutTable(index, flow, style);
        }
        return;
    case Tag::H1: case Tag::H2: case Tag::H3: case Tag::H4: case Tag::H5: case Tag::H6:
        WalkHeading(index, flow, style);
        return;
    case Tag::P:
        flow.BeginBlock(em);
        WalkWithAlign(index, flow, style);
        flow.EndBlock(em);
        return;
    case Tag::Center:
        flow.BeginBlock(0);
        flow.PushAlign(Align::Center);
        WalkChildren(index, flow, style);
        flow.EndBlock(0);
        flow.PopAlign();
        return;
    case Tag::Blockquote:
        flow.BeginBlock(em);
        flow.PushIndent(kListIndent, kListIndent);
        WalkChildren(index, flow, style);
        flow.PopIndent(kListIndent, kListIndent);
        flow.EndBlock(em);
        return;
    case Tag::Address:
        style.italic = true;
        flow.BeginBlock(0);
        WalkChildren(index, flow, style);
        flow.EndBlock(0);
        return;
    case Tag::Pre:
        style.pre = true;
        style.fixed = true;
        // Size index 0 makes PixelSize use the fixed default size, unless BASEFONT has moved it.
        style.sizeIndex = 0;
        flow.BeginBlock(em);
        WalkChildren(index, flow, style);
        flow.EndBlock(em);
        return;
    case Tag::Form:
        flow.BeginBlock(0);
        WalkChildren(index, flow, style);
        // A form has no space above but one em below.
        flow.EndBlock(em);
        return;
    case Tag::Ul: case Tag::Ol: case Tag::Dir: case Tag::Menu: WalkList(index, flow, style); return;
    case Tag::Li: WalkListItem(index, flow, style); return;
    case Tag::Dl: {
        // Only the outermost list gets vertical space; the pushed context raises the level seen by
        // nested lists.
        int space = lists_.empty() ? em : 0;
        flow.BeginBlock(space);
        lists_.push_back(ListContext{false, {}, 1, int(lists_.size())});
        WalkChildren(index, flow, style);
        lists_.pop_back();
        flow.EndBlock(space);
        return;
    }
    case Tag::Dt:
        flow.BeginBlock(0);
        WalkChildren(index, flow, style);
        flow.EndBlock(0);
        return;
    case Tag::Dd:
        flow.BeginBlock(0);
        flow.PushIndent(kListIndent, 0);
        WalkChildren(index, flow, style);
        flow.PopIndent(kListIndent, 0);
        flow.EndBlock(0);
        return;
    // These tags are skipped here together with their children.
    case Tag::Map: case Tag::Area: case Tag::Option: case Tag::Base: case Tag::Frame:
    case Tag::Selected: case Tag::Page: case Tag::Tr: case Tag::Td: case Tag::Th:
    case Tag::Caption:
        return;
    default:
        break;
    }
    WalkChildren(index, flow, style);
}

void Engine::WalkHeading(int index, Flow& flow, Style style)
{
    const Node& n = node(index);
    style.headingPoints = kHeadingPoints[HeadingLevel(n.tag) - 1];
    style.sizeIndex = 0;
    style.bold = true;
    // The larger of two thirds of an em and two thirds of the heading's own pixel size.
    const int space = std::max(baseEm() * 2 / 3, PointsToPixels(style.headingPoints) * 2 / 3);
    flow.BeginBlock(space);
    WalkWithAlign(index, flow, style);
    flow.EndBlock(space);
}

void Engine::WalkList(int index, Flow& flow, const Style& style)
{
    const Node& n = node(index);
    // Vertical space only for the outermost list; START defaults to 1 and is clamped to plus or
    // minus one million.
    const int space = lists_.empty() ? baseEm() : 0;
    ListContext list;
    list.ordered = n.tag == Tag::Ol;
    list.level = int(lists_.size());
    if (const QString* type = n.attr(Attr::Type)) list.type = type->trimmed();
    list.counter = ParseInt(n.attr(Attr::Start), 1, -1000000, 1000000);
    flow.BeginBlock(space);
    flow.PushIndent(kListIndent, 0);
    lists_.push_back(list);
    WalkChildren(index, flow, style);
    lists_.pop_back();
    flow.PopIndent(kListIndent, 0);
    flow.EndBlock(space);
}

void Engine::WalkListItem(int index, Flow& flow, const Style& style)
{
    const Node& n = node(index);
    // An item outside any list, or in a context with a negative level, gets its own 40-pixel
    // indent.
    const bool loose = lists_.empty() || lists_.back().level < 0;
    flow.BeginBlock(0);
    if (loose) flow.PushIndent(kListIndent, 0);
    ListContext fallback;
    ListContext& list = lists_.empty() ? fallback : lists_.back();
    const int font = FontFor(style);
    const FontInfo& info = Info(font);
    PendingMarker marker;
    marker.item.colour = style.colour;
    marker.item.font = font;
    QString type = list.type;
    if (const QString* t = n.attr(Attr::Type)) type = t->trimmed();
    if (list.ordered) {
        // VALUE resets the counter, and numbering continues from there for later items.
        if (n.has(Attr::Value)) list.counter = ParseInt(n.attr(Attr::Value), list.counter, -1000000, 1000000);
        marker.isText = true;
        marker.item.kind = ItemKind::Text;
        // With counter 3 and type "i" the marker reads "iii."; it is right-aligned 6 pixels left
        // of the content edge.
        marker.item.text = ListNumber(list.counter, type) + u'.';
        int w = WordWidth(font, marker.item.text);
        marker.item.rect = QRect(flow.contentLeft() - 6 - w, 0, w, info.height());
        ++list.counter;
    } else {
        QString t = type.toLower();
        int level = std::max(0, list.level);
        // The shape follows the nesting level (disc, circle, then square for deeper levels) unless
        // TYPE names one.
        MarkerShape shape = level == 0 ? MarkerShape::Disc : level == 1 ? MarkerShape::Circle
                                                                        : MarkerShape::Square;
        if (t == u"disc") shape = MarkerShape::Disc;
        if (t == u"circle") shape = MarkerShape::Circle;
        if (t == u"square") shape = MarkerShape::Square;
        // A third of the ascent, at least 3 pixels, placed 8 pixels left of the content edge.
        int size = std::max(3, info.ascent / 3);
        marker.item.kind = ItemKind::Marker;
        marker.item.marker = shape;
        marker.item.rect = QRect(flow.contentLeft() - 8 - size, 0, size, size);
    }
    // The counter advances even while measuring, but the marker is only placed in the real layout
    // pass.
    if (!flow.measuring()) flow.AddMarker(std::move(marker));
    WalkChildren(index, flow, style);
    if (loose) flow.PopIndent(kListIndent, 0);
    flow.EndBlock(0);
}

} // namespace vantor::layout

namespace vantor {

// A new engine is created for each request.
LaidOutPage LayoutDocument(const LayoutRequest& request)
{
    layout::Engine engine(request);
    return engine.Run();
}

} // namespace vantor
