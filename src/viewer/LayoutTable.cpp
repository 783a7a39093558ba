/*
 * Lays out an HTML TABLE into the page's display list. TableLayout reads the table's metrics and
 * builds a grid of cells from its TR/TD/TH children in the constructor. Measure and Layout each
 * first measure every cell's content and derive minimum and maximum widths per column; Measure
 * stops there. Layout then picks the table width, shares it among the columns, lays out the
 * caption and the rows through nested Flows, and finally sizes the reserved background and bevel
 * items and shifts each cell's items for vertical alignment. The Engine entry points memoize
 * measurements by node index.
 */
#include "viewer/LayoutInternal.h"

#include <algorithm>
#include <cstdint>

namespace vantor::layout {
namespace {

// One TD or TH placed on the grid. row and col are its top-left slot. The item and anchor ranges
// record what its content added during layout, so FinishCell can move it. An item index of -1
// means no fill or bevel was reserved.
struct Cell {
    int node = -1;
    int row = 0;
    int col = 0;
    int rowspan = 1;
    int colspan = 1;
    int minW = 0;
    int maxW = 0;
    Length width;
    std::optional<std::uint32_t> background;
    VAlign valign = VAlign::Middle;
    Align align = Align::Left;
    int contentHeight = 0;
    int itemBegin = 0;
    int itemEnd = 0;
    int anchorBegin = 0;
    int anchorEnd = 0;
    int backgroundItem = -1;
    int bevelItem = -1;
    int x = 0;
    int w = 0;
};

// caption stays -1 when the table has no CAPTION child. columns is the furthest extent any cell
// reaches.
struct Grid {
    std::vector<int> rows;        // TR nodes
    std::vector<Cell> cells;      // in row order
    int columns = 0;
    int caption = -1;
};

// Null when BGCOLOR is absent or ParseHtmlColour rejects it, which lets callers fall back to an
// outer colour.
std::optional<std::uint32_t> Colour(const Node& n)
{
    const QString* v = n.attr(Attr::Bgcolor);
    return v ? ParseHtmlColour(*v) : std::nullopt;
}

// BASELINE is treated as TOP and CENTER as MIDDLE. A missing or unrecognised value yields the
// caller's fallback, which lets a TD inherit its TR's VALIGN.
VAlign ParseVAlign(const QString* v, VAlign fallback)
{
    if (!v) return fallback;
    QString u = v->trimmed().toUpper();
    if (u == u"TOP" || u == u"BASELINE") return VAlign::Top;
    if (u == u"BOTTOM") return VAlign::Bottom;
    if (u == u"MIDDLE" || u == u"CENTER") return VAlign::Middle;
    return fallback;
}

struct TableMetrics {
    int border = 0;
    int cellBorder = 0;
    int spacing = 2;
    int padding = 1;
};

TableMetrics ReadMetrics(const Node& table)
{
    TableMetrics m;
    if (const QString* b = table.attr(Attr::Border)) m.border = ParseInt(b, 1, 0, 100);
    // cellBorder is 1 exactly when the table border is positive, so cells get one-pixel sunken
    // bevels only in bordered tables.
    m.cellBorder = m.border > 0 ? 1 : 0;
    m.spacing = ParseInt(table.attr(Attr::Cellspacing), 2, 0, 200);
    m.padding = ParseInt(table.attr(Attr::Cellpadding), 1, 0, 200);
    return m;
}

} // namespace

class TableLayout {
public:
    // The grid is built once here, and both Measure and Layout reuse it.
    TableLayout(Engine& engine, int table, const Style& style)
        : e_(engine), table_(table), style_(style), m_(ReadMetrics(engine.node(table)))
    {
        BuildGrid();
    }

    // The narrowest and widest the table can be.
    std::pair<int, int> Measure()
    {
        MeasureCells();
        ColumnLimits();
        int overhead = Overhead();
        int mn = overhead, mx = overhead;
        for (int c = 0; c < g_.columns; ++c) { mn += colMin_[c]; mx += colMax_[c]; }
        Length width = ParseLength(e_.node(table_).attr(Attr::Width));
        // An absolute WIDTH sets both bounds to max(content minimum, WIDTH), so WIDTH can widen
        // the table but never squeeze it. A percentage is ignored here because it needs the
        // available width, which only Layout has.
        if (width.valid && !width.percent) mn = mx = std::max(mn, width.value);
        return {mn, std::max(mn, mx)};
    }

    void Layout(Flow& flow)
    {
        MeasureCells();
        ColumnLimits();
        auto [x0, x1] = flow.BlockBand();
        const int avail = x1 - x0;
        const int tableWidth = TargetWidth(avail);
        // Columns share what remains after spacing and borders.
        DistributeColumns(tableWidth - Overhead(), tableWidth);
        int x = x0;
        const Node& table = e_.node(table_);
        // Inside CENTER a table without ALIGN is centred; an ALIGN other than CENTER or RIGHT
        // gives the left.
        const QString* alignText = table.attr(Attr::Align);
        Align align = alignText ? ParseAlign(alignText, Align::Left) : flow.align();
        if (alignText && alignText->trimmed().toUpper() == u"MIDDLE") align = Align::Left;
        // Example: avail 600 and tableWidth 400 put a centred table at x0+100 and a right-aligned
        // one at x0+200. A table wider than the band stays at x0.
        if (align == Align::Center && tableWidth < avail) x += (avail - tableWidth) / 2;
        if (align == Align::Right && tableWidth < avail) x += avail - tableWidth;

        int y = flow.y();
        // Only CAPTION ALIGN=BOTTOM puts the caption below the rows. Any other value keeps it
        // above and is passed on as the caption's text alignment.
        const bool captionBelow = g_.caption >= 0 && e_.node(g_.caption).attr(Attr::Align) &&
                                  e_.node(g_.caption).attr(Attr::Align)->trimmed().toUpper() == u"BOTTOM";
        if (g_.caption >= 0 && !captionBelow) y += LayoutCaption(x, y, tableWidth);

        // The outer bevel is reserved before any cell item, so it gets a lower index and is
        // painted beneath the cells. Its rectangle is set once LayoutRows knows the bottom edge.
        const int outerBevel = m_.border > 0 ? ReserveItem() : -1;
        const int top = y;
        const int bottom = LayoutRows(x, top);
        if (outerBevel >= 0) {
            DisplayItem& bevel = e_.page().items[std::size_t(outerBevel)];
            bevel.kind = ItemKind::Bevel;
            bevel.raised = true;
            bevel.border = m_.border;
            bevel.rect = QRect(x, top, tableWidth, bottom - top);
        }
        y = bottom;
        if (g_.caption >= 0 && captionBelow) y += LayoutCaption(x, y, tableWidth);
        flow.AdvanceTo(y);
    }

private:
    void BuildGrid()
    {
        const Node& table = e_.node(table_);
        for (int c = table.firstChild; c >= 0; c = e_.node(c).next) {
            Tag t = e_.node(c).tag;
            // Only direct TR children become rows. Any other child is ignored, and so is every
            // CAPTION after the first.
            if (t == Tag::Tr) g_.rows.push_back(c);
            else if (t == Tag::Caption && g_.caption < 0) g_.caption = c;
        }
        const int rows = int(g_.rows.size());
        // One bit per column for each row. A bit is set by cells from rows above whose ROWSPAN
        // reaches into that row, and also by cells already placed in it.
        std::vector<std::uint32_t> taken(std::size_t(rows), 0);
        for (int r = 0; r < rows; ++r) {
            const Node& tr = e_.node(g_.rows[std::size_t(r)]);
            auto rowColour = Colour(tr);
            VAlign rowVAlign = ParseVAlign(tr.attr(Attr::Valign), VAlign::Middle);
            const QString* rowAlign = tr.attr(Attr::Align);
            int col = 0;
            for (int c = tr.firstChild; c >= 0; c = e_.node(c).next) {
                const Node& td = e_.node(c);
                if (td.tag != Tag::Td && td.tag != Tag::Th) continue;
                while (col < kMaxTableColumns && (taken[std::size_t(r)] >> col & 1u)) ++col;
                // When a row has more cells than kMaxTableColumns allows, the rest of that row's
                // cells are dropped.
                if (col >= kMaxTableColumns) break;
                Cell cell;
                cell.node = c;
                cell.row = r;
                cell.col = col;
                // COLSPAN is trimmed so the cell never reaches past the last allowed column.
                cell.colspan = std::min(ParseInt(td.attr(Attr::Colspan), 1, 1, kMaxTableColumns),
                                        kMaxTableColumns - col);
                int rowspan = ParseInt(td.attr(Attr::Rowspan), 1, 0, 1 << 20);
                // ROWSPAN=0 spans to the last row, and other values are clamped to the rows that
                // remain. Example: with 5 rows, a cell in row 3 (0-based) with ROWSPAN=4 gets 2.
                cell.rowspan = rowspan == 0 ? rows - r : std::clamp(rowspan, 1, rows - r);
                cell.width = ParseLength(td.attr(Attr::Width));
                cell.background = Colour(td);
                // The background falls back from the cell to its row, then to the table.
                if (!cell.background) cell.background = rowColour;
                if (!cell.background) cell.background = Colour(e_.node(table_));
                cell.valign = ParseVAlign(td.attr(Attr::Valign), rowVAlign);
                // A TH is centred and a TD is left-aligned by default. A row ALIGN overrides that
                // default, and the cell's own ALIGN wins over both.
                Align fallback = td.tag == Tag::Th ? Align::Center : Align::Left;
                cell.align = ParseAlign(td.attr(Attr::Align), ParseAlign(rowAlign, fallback));
                std::uint32_t mask = 0;
                for (int k = 0; k < cell.colspan; ++k) mask |= 1u << (col + k);
                // Mark the spanned columns in every spanned row, including this one, so later
                // cells skip them.
                for (int rr = r; rr < r + cell.rowspan; ++rr) taken[std::size_t(rr)] |= mask;
                g_.columns = std::max(g_.columns, col + cell.colspan);
                col += cell.colspan;
                // Cells are appended row by row, and LayoutRows relies on that order.
                g_.cells.push_back(cell);
            }
        }
    }

    Style CellStyle(const Cell& cell) const
    {
        const Node& td = e_.node(cell.node);
        Style s = style_;
        // Cell content never inherits preformatted mode. NOWRAP comes only from the cell's own
        // attribute, and TH text is bold.
        s.pre = false;
        s.nowrap = td.has(Attr::Nowrap);
        if (td.tag == Tag::Th) s.bold = true;
        return s;
    }

    void MeasureCells()
    {
        // Measure and Layout both call this, and the flag makes it run once per TableLayout.
        if (measured_) return;
        measured_ = true;
        // Padding plus cell border on both sides. Example: padding 1 and cellBorder 1 give an
        // inset of 4.
        const int inset = 2 * (m_.padding + m_.cellBorder);
        for (auto& cell : g_.cells) {
            auto [mn, mx] = e_.MeasureContent(cell.node, CellStyle(cell), cell.align);
            cell.minW = mn + inset;
            cell.maxW = std::max(mx, mn) + inset;
            // An absolute cell WIDTH replaces the preferred width but never goes under the
            // minimum, so it can make maxW smaller than the content's natural width.
            if (cell.width.valid && !cell.width.percent) {
                cell.maxW = std::max(cell.minW, cell.width.value);
            }
        }
    }

    void ColumnLimits()
    {
        // Either the limits are already computed, or there is nothing to compute for an empty
        // table.
        if (!colMin_.empty() || g_.columns == 0) return;
        colMin_.assign(std::size_t(g_.columns), 0);
        colMax_.assign(std::size_t(g_.columns), 0);
        colPercent_.assign(std::size_t(g_.columns), 0);
        // Single-column cells set the column limits first, so spanning cells are then spread only
        // over what those columns still lack.
        for (const auto& cell : g_.cells) {
            if (cell.colspan != 1) continue;
            auto c = std::size_t(cell.col);
            colMin_[c] = std::max(colMin_[c], cell.minW);
            colMax_[c] = std::max(colMax_[c], cell.maxW);
            // Only single-column cells contribute percentages, and each is capped at 100.
            if (cell.width.valid && cell.width.percent)
                colPercent_[c] = std::max(colPercent_[c], std::min(cell.width.value, 100));
        }
        for (const auto& cell : g_.cells) {
            if (cell.colspan == 1) continue;
            Spread(cell, colMin_, cell.minW);
            Spread(cell, colMax_, cell.maxW);
        }
        // A spanning cell can raise a column's minimum above its maximum; this restores colMax >=
        // colMin.
        for (int c = 0; c < g_.columns; ++c)
            colMax_[std::size_t(c)] = std::max(colMax_[std::size_t(c)], colMin_[std::size_t(c)]);
    }

    // Widens the spanned columns evenly until they hold `need` (spacing between them counts).
    void Spread(const Cell& cell, std::vector<int>& cols, int need) const
    {
        // Example: colspan 3, spacing 2, columns [10,10,10] and need 50 give have = 4+30 = 34 and
        // extra 16. The shares are 5, 5 and 6, giving [15,15,16], which with the spacing totals
        // 50.
        int have = (cell.colspan - 1) * m_.spacing;
        for (int k = 0; k < cell.colspan; ++k) have += cols[std::size_t(cell.col + k)];
        if (have >= need) return;
        int extra = need - have;
        for (int k = 0; k < cell.colspan; ++k) {
            int share = extra / (cell.colspan - k);
            cols[std::size_t(cell.col + k)] += share;
            extra -= share;
        }
    }

    // Spacing sits before every column and after the last one, plus the border on both sides.
    // Example: 3 columns, spacing 2 and border 1 give 4×2+2 = 10.
    int Overhead() const { return (g_.columns + 1) * m_.spacing + 2 * m_.border; }

    int TargetWidth(int avail)
    {
        const int overhead = Overhead();
        // Percentage columns get a preferred width taken from the available width, never below
        // their minimum. Example: avail 600 at 25% gives 150. This overwrites colMax_, and
        // DistributeColumns uses the changed maxima.
        for (int c = 0; c < g_.columns; ++c)
            if (colPercent_[std::size_t(c)] > 0)
                colMax_[std::size_t(c)] = std::max(colMin_[std::size_t(c)],
                                                   avail * colPercent_[std::size_t(c)] / 100);
        long sumMin = overhead, sumMax = overhead;
        for (int c = 0; c < g_.columns; ++c) { sumMin += colMin_[std::size_t(c)]; sumMax += colMax_[std::size_t(c)]; }
        Length width = ParseLength(e_.node(table_).attr(Attr::Width));
        long target;
        // Example: avail 600 with WIDTH=50% gives 300, and WIDTH=800 gives 800 even when the band
        // is narrower. Without WIDTH the table takes its preferred width, up to the band.
        if (width.valid && width.value > 0)
            target = width.percent ? long(avail) * std::min(width.value, 100) / 100 : width.value;
        else
            target = std::min<long>(sumMax, std::max(avail, 0));
        // Tells DistributeColumns whether surplus width must be handed out to the columns.
        fixedWidth_ = width.valid && width.value > 0;
        // The result never goes below the column minimums plus overhead, and is clamped to [0, 4 ×
        // kMaxLength].
        return int(std::clamp<long>(std::max(target, sumMin), 0, kMaxLength * 4));
    }

    void DistributeColumns(int inner, int)
    {
        colWidth_.assign(std::size_t(g_.columns), 0);
        long sumMin = 0, sumMax = 0;
        for (int c = 0; c < g_.columns; ++c) { sumMin += colMin_[std::size_t(c)]; sumMax += colMax_[std::size_t(c)]; }
        if (g_.columns == 0) return;
        // When there is room for every maximum, columns take their maxima. With a fixed table
        // width, the surplus is shared in proportion to each maximum, or evenly when every maximum
        // is zero. Rounding leftovers go to the last column.
        if (inner >= sumMax) {
            long extra = inner - sumMax;
            long given = 0;
            for (int c = 0; c < g_.columns; ++c) {
                long share = sumMax > 0 ? extra * colMax_[std::size_t(c)] / sumMax : extra / g_.columns;
                if (!fixedWidth_) share = 0;
                colWidth_[std::size_t(c)] = int(colMax_[std::size_t(c)] + share);
                given += share;
            }
            if (fixedWidth_) colWidth_.back() += int(extra - given);
        } else if (inner <= sumMin || sumMax == sumMin) {
            for (int c = 0; c < g_.columns; ++c) colWidth_[std::size_t(c)] = colMin_[std::size_t(c)];
        } else {
            // Between the bounds, each column gets its minimum plus a share of the room, in
            // proportion to how much it could grow. Example: mins [10,20], maxes [30,60] and inner
            // 60 give room 30 and span 60, so the widths are 20 and 40.
            long room = inner - sumMin, span = sumMax - sumMin, given = 0;
            for (int c = 0; c < g_.columns; ++c) {
                long share = (colMax_[std::size_t(c)] - colMin_[std::size_t(c)]) * room / span;
                colWidth_[std::size_t(c)] = int(colMin_[std::size_t(c)] + share);
                given += share;
            }
            colWidth_.back() += int(room - given);
        }
    }

    int ReserveItem()
    {
        // Appends a placeholder Fill so its index precedes everything laid out after it. The index
        // is returned rather than a reference because later push_backs can reallocate the vector.
        e_.page().items.push_back(DisplayItem{});
        DisplayItem& item = e_.page().items.back();
        item.kind = ItemKind::Fill;
        return int(e_.page().items.size() - 1);
    }

    int LayoutCaption(int x, int y, int width)
    {
        Flow flow(e_, x, y, width, false, true);
        flow.PushAlign(ParseAlign(e_.node(g_.caption).attr(Attr::Align), Align::Center));
        e_.WalkChildren(g_.caption, flow, style_);
        // Finish's result is added to y by Layout as the height the caption occupies.
        return flow.Finish();
    }

    // Lays out every row from `top`; returns the table's bottom edge.
    int LayoutRows(int tableX, int top)
    {
        const int rows = int(g_.rows.size());
        // colX[c] is the left edge of column c, and colX[columns] lies one spacing past the last
        // column, so a cell's right edge is read from the edge after its span.
        std::vector<int> colX(std::size_t(g_.columns + 1), 0);
        int cx = tableX + m_.border + m_.spacing;
        for (int c = 0; c < g_.columns; ++c) {
            colX[std::size_t(c)] = cx;
            cx += colWidth_[std::size_t(c)] + m_.spacing;
        }
        colX[std::size_t(g_.columns)] = cx;

        std::vector<int> rowTop(std::size_t(rows + 1), 0), rowHeight(std::size_t(rows), 0);
        const int inset = m_.padding + m_.cellBorder;
        // The cells whose last row each row is, so that a row's height looks only at its own
        // cells and the layout stays linear in the number of rows.
        std::vector<std::vector<int>> endingAt(static_cast<std::size_t>(rows));
        for (std::size_t i = 0; i < g_.cells.size(); ++i) {
            const Cell& cell = g_.cells[i];
            endingAt[std::size_t(cell.row + cell.rowspan - 1)].push_back(int(i));
        }
        std::size_t next = 0;
        int y = top + m_.border + m_.spacing;
        for (int r = 0; r < rows; ++r) {
            rowTop[std::size_t(r)] = y;
            // Cells are in row order, so next visits each cell once, when its starting row is
            // reached.
            for (; next < g_.cells.size() && g_.cells[next].row == r; ++next) {
                Cell& cell = g_.cells[next];
                cell.x = colX[std::size_t(cell.col)];
                // A spanning cell's width includes the spacing between its columns. Example:
                // border 1, spacing 2, widths [40,60] and tableX 0 give colX 3, 45, 107; a cell
                // over both columns gets 107-2-3 = 102.
                cell.w = colX[std::size_t(cell.col + cell.colspan)] - m_.spacing - cell.x;
                // Fill and bevel are reserved before the content so they paint beneath it.
                if (cell.background) cell.backgroundItem = ReserveItem();
                if (m_.cellBorder) cell.bevelItem = ReserveItem();
                // Record where the cell's items and anchors begin and end, so FinishCell can shift
                // exactly these.
                cell.itemBegin = int(e_.page().items.size());
                cell.anchorBegin = int(e_.anchors().size());
                Flow flow(e_, cell.x + inset, y + inset, cell.w - 2 * inset, false, true);
                flow.PushAlign(cell.align);
                e_.WalkChildren(cell.node, flow, CellStyle(cell));
                cell.contentHeight = flow.Finish();
                cell.itemEnd = int(e_.page().items.size());
                cell.anchorEnd = int(e_.anchors().size());
                const Node& td = e_.node(cell.node);
                Length h = ParseLength(td.attr(Attr::Height));
                int outer = cell.contentHeight + 2 * inset;
                // An absolute HEIGHT can raise the cell's outer height, and the increase is folded
                // into contentHeight.
                if (h.valid && !h.percent) outer = std::max(outer, h.value);
                cell.contentHeight = std::max(cell.contentHeight, outer - 2 * inset);
            }
            int height = 0;
            for (const int i : endingAt[std::size_t(r)]) {
                const Cell& cell = g_.cells[std::size_t(i)];
                int outer = cell.contentHeight + 2 * inset;
                // A spanning cell asks only its last row for the height still missing after its
                // earlier rows and the spacing between them. Example: a cell whose first row began
                // 30 pixels above this row, needing 50 outer, asks for 20.
                height = std::max(height, outer - (y - rowTop[std::size_t(cell.row)]));
            }
            rowHeight[std::size_t(r)] = height;
            y += height + m_.spacing;
        }
        rowTop[std::size_t(rows)] = y;
        for (auto& cell : g_.cells) FinishCell(cell, rowTop, rowHeight);
        // y already includes the spacing after the last row, so only the border is added.
        return y + m_.border;
    }

    void FinishCell(Cell& cell, const std::vector<int>& rowTop, const std::vector<int>& rowHeight)
    {
        const int last = cell.row + cell.rowspan - 1;
        const int top = rowTop[std::size_t(cell.row)];
        // The rectangle runs from the first row's top to the last row's bottom, covering the
        // spacing between spanned rows.
        const int height = rowTop[std::size_t(last)] + rowHeight[std::size_t(last)] - top;
        const QRect rect(cell.x, top, cell.w, height);
        auto& items = e_.page().items;
        if (cell.backgroundItem >= 0) {
            DisplayItem& fill = items[std::size_t(cell.backgroundItem)];
            fill.rect = rect;
            fill.colour = *cell.background;
        }
        if (cell.bevelItem >= 0) {
            DisplayItem& bevel = items[std::size_t(cell.bevelItem)];
            bevel.kind = ItemKind::Bevel;
            bevel.border = 1;
            bevel.raised = false;
            bevel.rect = rect;
        }
        const int inset = m_.padding + m_.cellBorder;
        // Example: height 60, inset 2 and content 40 leave room 16. MIDDLE moves the content down
        // 8, BOTTOM moves it 16, and TOP leaves it in place.
        const int room = height - 2 * inset - cell.contentHeight;
        int dy = 0;
        if (room > 0 && cell.valign == VAlign::Middle) dy = room / 2;
        if (room > 0 && cell.valign == VAlign::Bottom) dy = room;
        if (dy == 0) return;
        for (int i = cell.itemBegin; i < cell.itemEnd; ++i) {
            items[std::size_t(i)].rect.translate(0, dy);
            items[std::size_t(i)].baseline += dy;
        }
        // Anchors keep their vertical position in .second and move with the cell's content.
        for (int i = cell.anchorBegin; i < cell.anchorEnd; ++i) e_.anchors()[std::size_t(i)].second += dy;
    }

    Engine& e_;
    int table_;
    Style style_;
    TableMetrics m_;
    Grid g_;
    bool measured_ = false;
    bool fixedWidth_ = false;
    std::vector<int> colMin_, colMax_, colPercent_, colWidth_;
};

std::pair<int, int> Engine::MeasureContent(int index, const Style& style, Align align)
{
    // Results are memoized by node index alone, so a node's first measurement is reused whatever
    // style or alignment later calls pass.
    auto it = measureMemo_.find(index);
    if (it != measureMemo_.end()) return it->second;
    // Walking the content can change baseFont_. Restoring it keeps a measuring pass from affecting
    // the layout that follows.
    const int savedBaseFont = baseFont_;
    Flow flow(*this, 0, 0, 0, true, true);
    flow.PushAlign(align);
    WalkChildren(index, flow, style);
    flow.Finish();
    baseFont_ = savedBaseFont;
    auto result = std::make_pair(flow.minWidth(), flow.maxWidth());
    measureMemo_.emplace(index, result);
    return result;
}

std::pair<int, int> Engine::MeasureTable(int table, const Style& style)
{
    auto it = measureMemo_.find(table);
    if (it != measureMemo_.end()) return it->second;
    // Shares the memo with MeasureContent and is keyed by the table's node index.
    auto result = TableLayout(*this, table, style).Measure();
    measureMemo_.emplace(table, result);
    return result;
}

void Engine::LayoutTable(int table, Flow& flow, const Style& style)
{
    // Each call builds a fresh TableLayout and so rebuilds the grid, while cell measurements come
    // from MeasureContent's memo.
    TableLayout(*this, table, style).Layout(flow);
}

} // namespace vantor::layout
