/*
 * Fills lines inside one column and turns them into positioned display items. Words, boxes and
 * floats collect in the open line until one doesn't fit or a break or block boundary calls
 * FlushLine, which takes the line height from its items' ascents and descents, aligns the line and
 * emits it through the engine. Space between blocks is held as pending and applied only when the
 * next line or block starts, so neighbouring margins collapse to the larger one. Floats narrow the
 * band for lines until their bottom is passed, and Finish flushes what is left and returns the
 * height used.
 */
#include "viewer/LayoutInternal.h"

#include <algorithm>
#include <climits>

namespace vantor::layout {
namespace {
// Stands in for the column width while measuring; a quarter of INT_MAX leaves room to add the left
// edge, indents and line widths without overflowing.
constexpr int kUnbounded = INT_MAX / 4;
}

// A negative width is taken as zero, so a band never starts out inverted.
Flow::Flow(Engine& engine, int left, int top, int width, bool measuring, bool suppressLeadingSpace)
    : engine_(engine), left_(left), top_(top), width_(measuring ? kUnbounded : std::max(width, 0)),
      measuring_(measuring), suppressLeading_(suppressLeadingSpace), y_(top)
{
}

void Flow::ApplyPendingSpace()
{
    // The first space of a flow is dropped when suppressLeadingSpace was given; either way the
    // pending space is used up here.
    if (!(atStart_ && suppressLeading_)) y_ += pendingSpace_;
    pendingSpace_ = 0;
    atStart_ = false;
}

std::pair<int, int> Flow::BandAt(int y) const
{
    int x0 = left_ + indentLeft_;
    int x1 = left_ + width_ - indentRight_;
    // Only floats still reaching below y narrow the band: a left float pushes the left edge to its
    // right side, a right float pulls the right edge to its left side. Measuring ignores floats.
    if (measuring_) return {x0, x1};
    for (const auto& f : floats_) {
        if (f.bottom <= y) continue;
        if (f.left) x0 = std::max(x0, f.x1);
        else x1 = std::min(x1, f.x0);
    }
    // When floats cover the whole column the band collapses to zero width at x0 instead of going
    // negative.
    return {x0, std::max(x0, x1)};
}

void Flow::StartLine()
{
    // Pending block space is applied before the band is read, so floats are tested at the height
    // where the line really starts.
    ApplyPendingSpace();
    // Lines only move down: floats that ended above this one are done with.
    std::erase_if(floats_, [&](const FloatBox& f) { return f.bottom <= y_; });
    auto [x0, x1] = BandAt(y_);
    lineLeft_ = x0;
    lineRight_ = x1;
    lineWidth_ = 0;
}

void Flow::AddText(const QString& text, const Style& style, int font)
{
    // Preformatted text keeps every space: each newline-separated segment is one unbreakable word
    // and each newline ends the line, so "a\n\nb" gives "a", a break, an empty line of the font's
    // height, then "b".
    if (style.pre) {
        qsizetype start = 0;
        for (;;) {
            qsizetype nl = text.indexOf(u'\n', start);
            QStringView segment = QStringView(text).mid(start, (nl < 0 ? text.size() : nl) - start);
            if (!segment.isEmpty()) AddWord(segment, style, font, false);
            if (nl < 0) break;
            LineBreak(font);
            start = nl + 1;
        }
        return;
    }
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        char16_t c = text[i].unicode();
        // Any run of white space collapses to one pending blank styled like its first character;
        // the blank gets a width only if a word or box follows on the same line.
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            if (!spacePending_) blank_ = Blank{font, style.colour, style.link, style.shift};
            spacePending_ = true;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n) {
            char16_t d = text[j].unicode();
            if (d == ' ' || d == '\n' || d == '\r' || d == '\t') break;
            ++j;
        }
        // NOWRAP text is added unbreakable, so it never wraps to a new line.
        AddWord(QStringView(text).mid(i, j - i), style, font, !style.nowrap);
        i = j;
    }
}

// A blank takes the width of a space in its own font, not in the font of what follows it.
int Flow::BlankWidth() const
{
    // Zero at the start of a line, so white space before a line's first item is dropped, including
    // the blank left over when a word wraps.
    return (spacePending_ && !line_.empty()) ? engine_.Info(blank_.font).space : 0;
}

// A blank written inside an underlined run (the end of a link) is drawn with that run, so the
// underline runs on under it as far as the next word.
bool Flow::BlankEndsUnderlinedRun() const
{
    return spacePending_ && !line_.empty() && blank_.SameRunAs(line_.back()) &&
           engine_.Font(blank_.font).underline;
}

void Flow::AppendBlankToLastRun()
{
    // Widens the last run by one space in the blank's font, keeping the exact 64ths and adding
    // only the change in the rounded width to the line.
    LineItem& last = line_.back();
    const int before = last.width;
    last.item.text += u' ';
    last.width64 += engine_.Info(blank_.font).space64;
    last.width = (last.width64 + 32) / 64;
    lineWidth_ += last.width - before;
}

void Flow::AddWord(QStringView word, const Style& style, int font, bool breakable)
{
    const FontInfo& info = engine_.Info(font);
    int gap = BlankWidth();
    const int w64 = engine_.WordWidth64(font, word);
    // Widths are kept in 64ths of a pixel and rounded to the nearest pixel by adding 32 before
    // dividing.
    const int w = (w64 + 32) / 64;

    // A word in the style of the run before it joins that run, when the blank between them (if
    // any) is in that style too. The run is drawn as one string, so its width is the exact sum
    // of its words and blanks: adding rounded widths would leave the drawn text wider than its
    // box, eating the blank before the next run.
    LineItem* run = nullptr;
    if (!line_.empty()) {
        LineItem& last = line_.back();
        if (last.isText && last.item.font == font && last.item.colour == style.colour &&
            last.item.link == style.link && last.shift == style.shift &&
            (!gap || blank_.SameRunAs(last)))
            run = &last;
    }
    // A blank that can't join the new word's run but continues an underlined run goes into that
    // run instead; the growth is then the run's rounded increase plus the word, with no separate
    // gap.
    const bool blankToLastRun = !run && gap && BlankEndsUnderlinedRun();
    // Joining sums exact widths before rounding: a run of 640/64, a space of 200/64 and a word of
    // 330/64 give 1170/64, which rounds to 18, so the line grows by 8 over the run's 10.
    const int joined64 = run ? run->width64 + (gap ? info.space64 : 0) + w64 : 0;
    int grow = run ? (joined64 + 32) / 64 - run->width : gap + w;
    if (blankToLastRun) {
        const LineItem& last = line_.back();
        grow = (last.width64 + engine_.Info(blank_.font).space64 + 32) / 64 - last.width + w;
    }
    // Only a breakable item on a non-empty line wraps, so a word wider than the column still takes
    // a line of its own and overflows; after wrapping the blank is dropped and the word starts a
    // new run.
    if (breakable && !line_.empty() && lineWidth_ + grow > lineRight_ - lineLeft_) {
        FlushLine();
        gap = 0;
        run = nullptr;
    } else if (blankToLastRun) {
        AppendBlankToLastRun();
        gap = 0;
    }
    spacePending_ = false;
    if (line_.empty()) StartLine();

    if (run) {
        if (gap) run->item.text += u' ';
        run->item.text += word;
        run->width64 = joined64;
        run->width += grow;
        lineWidth_ += grow;
        // While measuring, the narrowest width is the widest breakable word, or the whole line so
        // far when the text can't be broken.
        if (measuring_) NoteMinWidth(breakable ? w : lineWidth_);
        return;
    }
    LineItem item;
    item.isText = true;
    item.leading = gap;
    item.width = w;
    item.width64 = w64;
    // A negative (raised) shift adds to the ascent and a positive (lowered) one to the descent, so
    // the line grows to fit superscripts and subscripts.
    item.ascent = info.ascent - std::min(0, style.shift);
    item.descent = info.descent + std::max(0, style.shift);
    item.shift = style.shift;
    item.item.kind = ItemKind::Text;
    item.item.font = font;
    item.item.colour = style.colour;
    item.item.link = style.link;
    item.item.text = word.toString();
    lineWidth_ += gap + w;
    line_.push_back(std::move(item));
    if (measuring_) NoteMinWidth(breakable ? w : lineWidth_);
}

void Flow::AddBox(LineItem box)
{
    int gap = BlankWidth();
    int outer = box.width + 2 * box.hspace;
    // Boxes wrap whenever they don't fit a non-empty line, whatever the text style; their width
    // counts hspace on both sides.
    if (!line_.empty() && lineWidth_ + gap + outer > lineRight_ - lineLeft_) {
        FlushLine();
        gap = 0;
    } else if (gap && BlankEndsUnderlinedRun()) {
        AppendBlankToLastRun();
        gap = 0;
    }
    spacePending_ = false;
    if (line_.empty()) StartLine();
    box.isText = false;
    box.leading = gap;
    lineWidth_ += gap + outer;
    if (measuring_) NoteMinWidth(outer);
    line_.push_back(std::move(box));
}

void Flow::AddFloat(DisplayItem box, bool left, int hspace)
{
    // While measuring, a float counts like an inline box of its outer width toward both the
    // narrowest and widest widths.
    if (measuring_) {
        int outer = box.rect.width() + 2 * hspace;
        NoteMinWidth(outer);
        lineWidth_ += outer;
        maxWidth_ = std::max(maxWidth_, lineWidth_ + indentLeft_ + indentRight_);
        return;
    }
    // A float met inside a line is held back and placed under that line once it is flushed.
    if (!line_.empty()) {
        floatsAfterLine_.emplace_back(std::move(box), left, hspace);
        return;
    }
    ApplyPendingSpace();
    PlaceFloat(std::move(box), left, hspace);
}

void Flow::PlaceFloat(DisplayItem box, bool left, int hspace)
{
    const int outer = box.rect.width() + 2 * hspace;
    int y = y_;
    // Steps down to the next float bottom until the band holds the outer width, at most 64 steps;
    // when no float narrows the band any more, the float stays at that height even if the column
    // is too narrow.
    for (int guard = 0; guard < 64; ++guard) {
        auto [x0, x1] = BandAt(y);
        if (x1 - x0 >= outer || floats_.empty()) break;
        int next = INT_MAX;
        for (const auto& f : floats_)
            if (f.bottom > y) next = std::min(next, f.bottom);
        if (next == INT_MAX) break;
        y = next;
    }
    auto [x0, x1] = BandAt(y);
    // A right float sits against the band's right edge but never left of its left edge.
    int x = left ? x0 : std::max(x0, x1 - outer);
    box.rect.moveTo(x + hspace, y);
    // The recorded band includes hspace on both sides; floatBottom_ keeps the lowest bottom so
    // Finish can count floats that reach below the last line.
    FloatBox f{left, x, x + outer, y + box.rect.height()};
    floats_.push_back(f);
    floatBottom_ = std::max(floatBottom_, f.bottom);
    engine_.Emit(std::move(box));
}

void Flow::FlushLine()
{
    if (line_.empty()) return;
    // Top-aligned boxes hang from the line's top, so they are left out of the ascent.
    int ascent = 0, descent = 0;
    for (const auto& it : line_) {
        if (it.valign == VAlign::Top) continue;
        ascent = std::max(ascent, it.ascent);
        descent = std::max(descent, it.descent);
    }
    for (const auto& it : line_)
        if (it.valign == VAlign::Top) descent = std::max(descent, it.ascent + it.descent - ascent);
    if (ascent + descent == 0 && !line_.empty()) ascent = engine_.Info(0).ascent;

    const int top = y_;
    const int baseline = top + ascent;
    if (measuring_) {
        maxWidth_ = std::max(maxWidth_, lineWidth_ + indentLeft_ + indentRight_);
    } else {
        int x = lineLeft_;
        Align a = aligns_.back();
        // A line wider than its band starts at the band's left edge whatever the alignment;
        // centring uses half the free space, rounded down.
        int free = (lineRight_ - lineLeft_) - lineWidth_;
        if (free > 0 && a == Align::Center) x += free / 2;
        if (free > 0 && a == Align::Right) x += free;
        for (auto& it : line_) {
            x += it.leading;
            DisplayItem item = std::move(it.item);
            if (it.isText) {
                item.baseline = baseline + it.shift;
                item.rect = QRect(x, item.baseline - engine_.Info(item.font).ascent, it.width,
                                  engine_.Info(item.font).height());
            } else {
                // A middle box has half its height as ascent, so standing it on the baseline
                // centres it there.
                int boxTop = it.valign == VAlign::Top ? top : baseline - it.ascent;
                item.rect.moveTo(x + it.hspace, boxTop);
            }
            engine_.Emit(std::move(item));
            x += it.width + 2 * it.hspace;
        }
        // Markers already have their x; here they follow this line's baseline: a number shares it,
        // and a bullet of size s is centred about half the ascent above it.
        for (auto& m : markers_) {
            const FontInfo& fi = engine_.Info(m.item.font >= 0 ? m.item.font : 0);
            if (m.isText) {
                m.item.baseline = baseline;
                m.item.rect.moveTop(baseline - fi.ascent);
                m.item.rect.setHeight(fi.height());
            } else {
                int size = m.item.rect.width();
                m.item.rect.moveTop(baseline - fi.ascent / 2 - size / 2 - 1);
            }
            engine_.Emit(std::move(m.item));
        }
    }
    markers_.clear();
    for (const auto& name : lineAnchors_) engine_.AddAnchor(name, top);
    lineAnchors_.clear();
    line_.clear();
    lineWidth_ = 0;
    // The next line starts under this one; floats held back during the line are placed there.
    y_ = top + ascent + descent;
    auto after = std::move(floatsAfterLine_);
    floatsAfterLine_.clear();
    for (auto& [box, left, hspace] : after) PlaceFloat(std::move(box), left, hspace);
}

void Flow::LineBreak(int font)
{
    spacePending_ = false;
    // A break on an open line only flushes it; only a break on an empty line adds height.
    if (!line_.empty()) { FlushLine(); return; }
    StartLine();
    const int h = engine_.Info(font).height();
    if (!markers_.empty()) {
        // An item with only a marker: the marker sits on the empty line.
        LineItem strut;
        strut.isText = false;
        strut.ascent = engine_.Info(font).ascent;
        strut.descent = engine_.Info(font).descent;
        strut.item.kind = ItemKind::Fill;
        strut.item.rect = QRect(0, 0, 0, 0);
        line_.push_back(std::move(strut));
        // A zero-sized fill is never painted; placing it positions the marker.
        FlushLine();
        return;
    }
    // The empty line is as high as the given font, and anchors waiting for a line point at its
    // top.
    for (const auto& name : lineAnchors_) engine_.AddAnchor(name, y_);
    lineAnchors_.clear();
    y_ += h;
}

void Flow::Clear(bool left, bool right)
{
    for (const auto& f : floats_)
        if ((f.left && left) || (!f.left && right)) y_ = std::max(y_, f.bottom);
}

void Flow::AddAnchor(const QString& upperName)
{
    // With no line open, the anchor points where the next content will start, counting pending
    // space exactly as ApplyPendingSpace will.
    if (line_.empty()) engine_.AddAnchor(upperName, y_ + ((atStart_ && suppressLeading_) ? 0 : pendingSpace_));
    else lineAnchors_.push_back(upperName);
}

void Flow::AddMarker(PendingMarker marker)
{
    // The marker belongs to the next line, so any open line is ended first.
    FlushLine();
    markers_.push_back(std::move(marker));
}

void Flow::BeginBlock(int space)
{
    FlushLine();
    spacePending_ = false;
    // Taking the maximum collapses neighbouring margins: EndBlock(8) followed by BeginBlock(12)
    // leaves 12 pixels, not 20.
    pendingSpace_ = std::max(pendingSpace_, space);
}

void Flow::EndBlock(int space)
{
    FlushLine();
    // A list item that produced no line still gets an empty line so its marker is placed.
    if (!markers_.empty()) LineBreak(0);
    spacePending_ = false;
    pendingSpace_ = std::max(pendingSpace_, space);
}

void Flow::PushIndent(int left, int right)
{
    // Flushing first lets the open line keep the indent it started with.
    FlushLine();
    indentLeft_ += left;
    indentRight_ += right;
}

void Flow::PopIndent(int left, int right)
{
    FlushLine();
    indentLeft_ -= left;
    indentRight_ -= right;
}

std::pair<int, int> Flow::BlockBand()
{
    FlushLine();
    if (!markers_.empty()) {
        // A list item that starts with a block: its marker goes on the block's first line.
        for (auto& m : markers_) {
            ApplyPendingSpace();
            const FontInfo& fi = engine_.Info(m.item.font >= 0 ? m.item.font : 0);
            if (m.isText) {
                // A number's baseline lies one ascent below the block's top; a bullet's top lies
                // half an ascent below it.
                m.item.baseline = y_ + fi.ascent;
                m.item.rect.moveTop(y_);
                m.item.rect.setHeight(fi.height());
            } else {
                m.item.rect.moveTop(y_ + fi.ascent / 2);
            }
            if (!measuring_) engine_.Emit(std::move(m.item));
        }
        markers_.clear();
    }
    spacePending_ = false;
    ApplyPendingSpace();
    return BandAt(y_);
}

void Flow::MeasureBlock(int minWidth, int maxWidth)
{
    // Callers measure blocks without the indents, which are added here.
    minWidth_ = std::max(minWidth_, minWidth + indentLeft_ + indentRight_);
    maxWidth_ = std::max(maxWidth_, maxWidth + indentLeft_ + indentRight_);
}

int Flow::Finish()
{
    FlushLine();
    if (!markers_.empty()) LineBreak(0);
    // Floats still held back are placed before the height is taken, and the height counts floats
    // that reach below the last line.
    for (auto& [box, left, hspace] : floatsAfterLine_) PlaceFloat(std::move(box), left, hspace);
    floatsAfterLine_.clear();
    return std::max(y_, floatBottom_) - top_;
}

} // namespace vantor::layout
