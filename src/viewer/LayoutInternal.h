#pragma once
// Private to the layout: the inherited text style, the flow that fills lines inside a column,
// and the engine that walks the tree.

#include "viewer/LayoutEngine.h"

#include <QHash>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantor::layout {

enum class Align : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Bottom, Top, Middle };

struct Style {
    QString face;             // FONT FACE; empty for the default family
    bool fixed = false;       // TT, CODE, KBD, SAMP, PRE
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool pre = false;         // white space kept, no wrapping
    bool nowrap = false;      // no wrapping (table cells with NOWRAP)
    int sizeIndex = 0;        // 1..7 once FONT SIZE, BIG or SMALL set it; 0 for the default
    int headingPoints = 0;    // inside a heading without a FONT SIZE
    int shift = 0;            // SUB/SUP baseline offset in pixels, down is positive
    std::uint32_t colour = 0;
    int link = -1;
};

struct FontInfo {
    int ascent = 0;
    int descent = 0;
    int space = 0;
    int space64 = 0;          // in 64ths of a pixel
    int height() const { return ascent + descent; }
};

class Engine;

// One piece of a line being built.
struct LineItem {
    bool isText = true;
    int leading = 0;          // gap before the item (a collapsed space)
    int width = 0;
    int width64 = 0;          // text: the run's exact width in 64ths of a pixel
    int ascent = 0;
    int descent = 0;
    VAlign valign = VAlign::Bottom;
    int hspace = 0;
    int shift = 0;
    DisplayItem item;         // text run or box; positions filled in when the line is placed
};

struct FloatBox {
    bool left = true;
    int x0 = 0;
    int x1 = 0;
    int bottom = 0;
};

struct PendingMarker {
    DisplayItem item;         // Marker, or Text holding the number; x set, y set at placement
    bool isText = false;
};

// Fills lines within a column [left, left + width) from top downwards. In measuring mode the
// column is unbounded, nothing is emitted, and the narrowest and widest widths the content can
// take are recorded instead.
class Flow {
public:
    Flow(Engine& engine, int left, int top, int width, bool measuring, bool suppressLeadingSpace);

    bool measuring() const { return measuring_; }
    int left() const { return left_; }
    int width() const { return width_; }

    void AddText(const QString& text, const Style& style, int font);
    void AddBox(LineItem box);                // image or control in the line
    void AddFloat(DisplayItem box, bool left, int hspace);
    void LineBreak(int font);                 // BR: ends the line, or adds an empty one
    void Clear(bool left, bool right);        // moves below floats
    void AddAnchor(const QString& upperName);
    void AddMarker(PendingMarker marker);

    void BeginBlock(int space);
    void EndBlock(int space);
    void PushIndent(int left, int right);
    void PopIndent(int left, int right);
    void PushAlign(Align align) { aligns_.push_back(align); }
    void PopAlign() { if (aligns_.size() > 1) aligns_.pop_back(); }
    Align align() const { return aligns_.back(); }
    int contentLeft() const { return left_ + indentLeft_; }

    // A block object (rule, table): ends the line and returns the free band at the current
    // height as (x0, x1); the caller places its object and calls AdvanceTo.
    std::pair<int, int> BlockBand();
    int y() const { return y_; }
    void AdvanceTo(int y) { y_ = std::max(y_, y); }
    void MeasureBlock(int minWidth, int maxWidth);

    // Ends the flow and returns the height used.
    int Finish();
    int minWidth() const { return minWidth_; }
    int maxWidth() const { return maxWidth_; }

    bool lineEmpty() const { return line_.empty(); }
    void FlushLineIfAny() { FlushLine(); }

private:
    void StartLine();
    void FlushLine();
    void ApplyPendingSpace();
    std::pair<int, int> BandAt(int y) const;
    void PlaceFloat(DisplayItem box, bool left, int hspace);
    void AddWord(QStringView word, const Style& style, int font, bool breakable);
    int BlankWidth() const;
    bool BlankEndsUnderlinedRun() const;
    void AppendBlankToLastRun();
    void NoteMinWidth(int w) { minWidth_ = std::max(minWidth_, w + indentLeft_ + indentRight_); }

    Engine& engine_;
    int left_;
    int top_;
    int width_;
    bool measuring_;
    bool suppressLeading_;
    bool atStart_ = true;
    int y_;
    int pendingSpace_ = 0;
    int indentLeft_ = 0;
    int indentRight_ = 0;
    std::vector<Align> aligns_{Align::Left};

    std::vector<LineItem> line_;
    int lineWidth_ = 0;
    int lineLeft_ = 0;
    int lineRight_ = 0;
    bool spacePending_ = false;
    // The style of the pending blank: the first blank of a collapsed run of white space.
    struct Blank {
        int font = 0;
        std::uint32_t colour = 0;
        int link = -1;
        int shift = 0;
        bool SameRunAs(const LineItem& item) const
        {
            return item.isText && item.item.font == font && item.item.colour == colour &&
                   item.item.link == link && item.shift == shift;
        }
    } blank_;
    std::vector<QString> lineAnchors_;
    std::vector<PendingMarker> markers_;
    std::vector<FloatBox> floats_;
    std::vector<std::tuple<DisplayItem, bool, int>> floatsAfterLine_;
    int floatBottom_ = 0;

    int minWidth_ = 0;
    int maxWidth_ = 0;
};

struct ListContext {
    bool ordered = false;
    QString type;
    int counter = 1;
    int level = 0;
};

class Engine {
public:
    explicit Engine(const LayoutRequest& request);
    LaidOutPage Run();

    // Fonts
    int FontFor(const Style& style);
    int FontId(const FontSpec& fontSpec);
    const FontInfo& Info(int font) const { return fontInfo_[std::size_t(font)]; }
    const FontSpec& Font(int font) const { return page_.fonts[std::size_t(font)]; }
    int WordWidth(int font, QStringView word) { return (WordWidth64(font, word) + 32) / 64; }
    int WordWidth64(int font, QStringView word);
    int PixelSize(const Style& style) const;

    // Output
    LaidOutPage& page() { return page_; }
    int Emit(DisplayItem item);
    void AddAnchor(const QString& upperName, int y);
    int ImageIndex(const QString& path);
    int LinkIndex(const QString& href);

    // Tree walk
    void WalkChildren(int node, Flow& flow, const Style& style);
    void Walk(int node, Flow& flow, const Style& style);
    const Node& node(int index) const { return doc_.nodes[std::size_t(index)]; }
    const LayoutSettings& settings() const { return req_.settings; }
    int baseEm() const { return PointsToPixels(req_.settings.defFontSize); }

    // Tables (LayoutTable.cpp)
    void LayoutTable(int table, Flow& flow, const Style& style);
    std::pair<int, int> MeasureTable(int table, const Style& style);
    std::pair<int, int> MeasureContent(int node, const Style& style, Align align);

private:
    void WalkElement(int index, Flow& flow, Style style);
    void WalkHeading(int index, Flow& flow, Style style);
    void WalkList(int index, Flow& flow, const Style& style);
    void WalkListItem(int index, Flow& flow, const Style& style);
    void WalkRule(int index, Flow& flow, const Style& style);
    void WalkImage(int index, Flow& flow, const Style& style);
    void WalkControl(int index, Flow& flow, const Style& style);
    void WalkWithAlign(int index, Flow& flow, const Style& style);
    void ApplyFont(const Node& n, Style& style);
    void ApplyRelativeSize(Style& style, int delta);
    int ControlFont();
    QString CollectText(int index) const;

    const LayoutRequest& req_;
    const HtmlDocument& doc_;
    LaidOutPage page_;
    std::vector<FontInfo> fontInfo_;
    std::vector<QHash<QString, int>> wordWidths_;
    QHash<QString, int> imageIndex_;
    QHash<QString, int> linkIndex_;
    std::vector<std::pair<QString, int>> anchors_;
    std::vector<ListContext> lists_;
    std::unordered_map<int, std::pair<int, int>> measureMemo_;
    int baseFont_ = 3;
    int depth_ = 0;

    friend class TableLayout;
    friend class Flow;
public:
    std::vector<std::pair<QString, int>>& anchors() { return anchors_; }
};

// Numbers of attributes: pixels, or a percentage when `percent` is set. Values are clamped.
struct Length {
    int value = 0;
    bool percent = false;
    bool valid = false;
};
inline constexpr int kMaxLength = 16384;
Length ParseLength(const QString* text);
int ParseInt(const QString* text, int fallback, int lo, int hi);
Align ParseAlign(const QString* text, Align fallback);

} // namespace vantor::layout
