/*
 * Builds the element tree from the tokenizer's stream. TreeBuilder is the TokenSink: each node is
 * appended to doc_.nodes and linked to its parent through parent, firstChild, lastChild and next
 * indices. stack_ holds the indices of the open elements, with the root at the bottom. Start tags
 * close what HTML leaves open and push, end tags pop back to a matching element within scope, and
 * table tags are handled apart so that text met between cells gets a cell of its own. ParseHtml
 * runs the tokenizer into a builder and then calls Finish once; DecodeHtmlBytes chooses the text
 * encoding and DumpTree prints the result.
 */
#include "viewer/ReadhtmlTree.h"

#include "core/TextCodec.h"

#include <algorithm>

namespace vantor {
namespace {

bool IsScopeBoundary(Tag tag)
{
    // Searches for an element to close stop at these, so an end tag inside a cell cannot close an
    // element opened outside its table.
    return tag == Tag::Root || tag == Tag::Table || tag == Tag::Td || tag == Tag::Th ||
           tag == Tag::Caption;
}

bool IsTableStructure(Tag tag)
{
    return tag == Tag::Tr || tag == Tag::Td || tag == Tag::Th || tag == Tag::Caption;
}

bool IsWhitespace(const QString& text)
{
    // The tokenizer has already turned tabs and CRs into spaces and "\n", so these are the only
    // blanks left.
    for (QChar c : text)
        if (c != u' ' && c != u'\n') return false;
    return true;
}

// Inline containers that may be opened between TABLE and TR: they wrap nothing there and are
// dropped, as is FORM.
bool IsDroppedInTableContext(Tag tag)
{
    switch (tag) {
    case Tag::B: case Tag::I: case Tag::Em: case Tag::Strong: case Tag::U: case Tag::Cite:
    case Tag::Var: case Tag::Tt: case Tag::Code: case Tag::Kbd: case Tag::Samp: case Tag::A:
    case Tag::Font: case Tag::Sub: case Tag::Sup: case Tag::Big: case Tag::Small: case Tag::Form:
    case Tag::Center: case Tag::Map: case Tag::Area: case Tag::Base: case Tag::Basefont:
        return true;
    default:
        return false;
    }
}

int ClampedSpan(const QString* value)
{
    // A COLSPAN of "3" counts 3 columns and "40" counts 30. A missing, zero, negative or
    // non-numeric value counts 1. Only the first six characters are read, so the number always
    // fits an int.
    if (!value) return 1;
    bool ok = false;
    int n = value->trimmed().left(6).toInt(&ok);
    return ok ? std::clamp(n, 1, kMaxTableColumns) : 1;
}

class TreeBuilder final : public TokenSink {
public:
    TreeBuilder()
    {
        // Node 0 is the root and stays at the bottom of stack_, so stack_.back() always names a
        // node that content can be added to.
        doc_.nodes.push_back(Node{});
        stack_.push_back(0);
    }

    HtmlDocument Finish(QString error)
    {
        // An error found by the builder (too many columns) wins over the tokenizer's. doc_ is
        // moved out, so the builder is not used again.
        if (doc_.error.isEmpty()) doc_.error = std::move(error);
        doc_.nodes.shrink_to_fit();
        return std::move(doc_);
    }

    void OnText(const QString& text) override
    {
        // Text inside TITLE goes only to the title, which may be built from several runs.
        if (inTitle_) { doc_.title += text; return; }
        // Inside a FRAMESET with no open NOFRAMES, all content is dropped.
        if (InFramesOnly()) return;
        QString t = text;
        // Only the first text after a PRE start loses one leading "\n". Any tag in between clears
        // the flag, and a run that was just that "\n" adds nothing.
        if (dropLeadingNewline_) {
            dropLeadingNewline_ = false;
            if (t.startsWith(u'\n')) t.remove(0, 1);
            if (t.isEmpty()) return;
        }
        if (InTableContext()) {
            // Blank text between table, row and cell tags is dropped. Other text there gets an
            // implicit cell, so it shows inside the table.
            if (IsWhitespace(t)) return;
            OpenImplicitCell();
        }
        AppendText(t);
    }

    void OnStartTag(Tag tag, Attributes&& attrs) override
    {
        dropLeadingNewline_ = false;
        // An unclosed TITLE ends at the next start tag.
        if (inTitle_) inTitle_ = false;
        switch (tag) {
        case Tag::Html: case Tag::Head: return;
        case Tag::Body:
            // Only the first BODY's attributes are kept. BODY adds no node, so its content
            // attaches to whatever element is open.
            if (!bodySeen_) { doc_.body = std::move(attrs); bodySeen_ = true; }
            return;
        case Tag::Title: inTitle_ = true; return;
        // Frame containers only count their depth; they add no nodes either.
        case Tag::Frameset: ++framesetDepth_; return;
        case Tag::Noframes: ++noframesDepth_; return;
        case Tag::Frame: return;
        default: break;
        }
        if (InFramesOnly()) return;
        // Inside a dropped table, nested TABLE starts are counted so that their end tags pair up.
        // Row and cell tags are ignored, so the content flows into the surrounding element.
        if (droppedTables_ > 0 && (tag == Tag::Table)) { ++droppedTables_; return; }
        if (droppedTables_ > 0 && IsTableStructure(tag)) return;

        switch (tag) {
        case Tag::Table: StartTable(std::move(attrs)); return;
        case Tag::Tr: StartRow(std::move(attrs)); return;
        case Tag::Td: case Tag::Th: StartCell(tag, std::move(attrs)); return;
        case Tag::Caption: StartCaption(std::move(attrs)); return;
        default: break;
        }

        if (InTableContext()) {
            // Inline tags between a TABLE and its rows are skipped rather than given an implicit
            // cell; text inside them still opens one.
            if (IsDroppedInTableContext(tag)) return;
            OpenImplicitCell();
        }
        // Implied closing: a block tag closes an open P in scope, and a heading closes an open
        // heading. LI closes the nearest LI of the same list, and DT or DD the nearest item of the
        // same DL. OPTION closes an OPTION only when it is on top, and A closes any open A, so
        // links never nest.
        if (IsBlockTag(tag)) CloseOpen(Tag::P);
        if (IsHeading(tag)) CloseOpenHeading();
        if (tag == Tag::Li) CloseListItem({Tag::Li}, true);
        if (tag == Tag::Dt || tag == Tag::Dd) CloseListItem({Tag::Dt, Tag::Dd}, false);
        if (tag == Tag::Option && doc_.nodes[stack_.back()].tag == Tag::Option) stack_.pop_back();
        if (tag == Tag::A) CloseOpen(Tag::A);

        // Void tags become leaves and are not pushed.
        if (IsVoidTag(tag)) { AppendElement(tag, std::move(attrs)); return; }
        // Past the depth limit the start tag is dropped, and its content joins the current
        // element.
        if (int(stack_.size()) >= kMaxNestingDepth) return;
        int node = AppendElement(tag, std::move(attrs));
        stack_.push_back(node);
        if (tag == Tag::Pre) dropLeadingNewline_ = true;
    }

    void OnEndTag(Tag tag) override
    {
        dropLeadingNewline_ = false;
        switch (tag) {
        // These end tags add or close nothing in the tree.
        case Tag::Title: inTitle_ = false; return;
        case Tag::Html: case Tag::Head: case Tag::Body: case Tag::Frame: return;
        case Tag::Frameset: if (framesetDepth_ > 0) --framesetDepth_; return;
        case Tag::Noframes: if (noframesDepth_ > 0) --noframesDepth_; return;
        default: break;
        }
        // While TITLE is open, other end tags are ignored.
        if (inTitle_) return;
        if (InFramesOnly()) return;
        // In a dropped table, only TABLE and table-structure end tags are consumed. Once the count
        // is back to zero, the next TABLE end tag closes a real table.
        if (droppedTables_ > 0) {
            if (tag == Tag::Table) --droppedTables_;
            if (IsTableStructure(tag) || tag == Tag::Table) return;
        }
        switch (tag) {
        case Tag::Table: {
            // TABLE closes across scopes, so an unclosed cell, row or inline element inside the
            // table closes with it.
            int t = NearestIndex(Tag::Table, false);
            if (t >= 0) PopTo(t);
            return;
        }
        case Tag::Tr: case Tag::Td: case Tag::Th: case Tag::Caption: {
            int t = NearestIndex(Tag::Table, false);
            if (t < 0) return;
            // TR, TD, TH and CAPTION end tags match only above the nearest open table and are
            // ignored otherwise; for example, </TD> with only a TR open closes nothing.
            for (int k = int(stack_.size()) - 1; k > t; --k)
                if (doc_.nodes[stack_[k]].tag == tag) { PopTo(k); return; }
            return;
        }
        default: break;
        }
        // Any heading end tag closes the nearest heading of any level, so <H1>...</H3> closes the
        // H1.
        if (IsHeading(tag)) { CloseOpenHeading(); return; }
        // Other end tags pop to the nearest match within scope. An end tag with no open match is
        // ignored.
        CloseOpen(tag);
    }

    HtmlDocument doc_;

private:
    // NOFRAMES content is read even inside a FRAMESET.
    bool InFramesOnly() const { return framesetDepth_ > 0 && noframesDepth_ == 0; }

    bool InTableContext() const
    {
        // True when a node would land directly in a TABLE or TR, where only rows and cells belong.
        Tag top = doc_.nodes[stack_.back()].tag;
        return top == Tag::Table || top == Tag::Tr;
    }

    int AppendElement(Tag tag, Attributes&& attrs)
    {
        Node node;
        node.tag = tag;
        node.attrs = std::move(attrs);
        return Link(std::move(node));
    }

    void AppendText(const QString& text)
    {
        Node& parent = doc_.nodes[stack_.back()];
        // Consecutive text under one parent joins into a single node, for example text split by a
        // tag that added no node, such as HTML or FRAME.
        if (parent.lastChild >= 0 && doc_.nodes[parent.lastChild].tag == Tag::Text) {
            doc_.nodes[parent.lastChild].text += text;
            return;
        }
        Node node;
        node.tag = Tag::Text;
        node.text = text;
        Link(std::move(node));
    }

    int Link(Node&& node)
    {
        // Appends at the end of the top element's children; lastChild makes this constant time.
        // Nodes are only ever appended, so indices stay valid, but references into nodes do not
        // survive the push_back.
        int parent = stack_.back();
        int index = int(doc_.nodes.size());
        node.parent = parent;
        doc_.nodes.push_back(std::move(node));
        Node& p = doc_.nodes[parent];
        if (p.lastChild >= 0) doc_.nodes[p.lastChild].next = index;
        else p.firstChild = index;
        p.lastChild = index;
        return index;
    }

    // Index in the stack of the nearest open `tag`, searching down to the nearest scope boundary
    // (or through every level when `withinScope` is false); -1 when there is none.
    int NearestIndex(Tag tag, bool withinScope) const
    {
        // k stops above 0, so the root is never returned and never popped.
        for (int k = int(stack_.size()) - 1; k > 0; --k) {
            Tag t = doc_.nodes[stack_[k]].tag;
            if (t == tag) return k;
            if (withinScope && IsScopeBoundary(t)) return -1;
        }
        return -1;
    }

    // Keeps stack_[0..k-1], which closes the element at k and everything above it: with [root, UL,
    // LI, B], PopTo(2) leaves [root, UL]. The stack never shrinks below the root.
    void PopTo(int k) { stack_.resize(std::size_t(std::max(k, 1))); }

    void CloseOpen(Tag tag)
    {
        int k = NearestIndex(tag, true);
        if (k > 0) PopTo(k);
    }

    void CloseOpenHeading()
    {
        for (int k = int(stack_.size()) - 1; k > 0; --k) {
            Tag t = doc_.nodes[stack_[k]].tag;
            if (IsHeading(t)) { PopTo(k); return; }
            if (IsScopeBoundary(t)) return;
        }
    }

    // Closes an open item (LI, or DT/DD) of the nearest list before a new one starts.
    void CloseListItem(std::initializer_list<Tag> items, bool lists)
    {
        for (int k = int(stack_.size()) - 1; k > 0; --k) {
            Tag t = doc_.nodes[stack_[k]].tag;
            if (std::find(items.begin(), items.end(), t) != items.end()) { PopTo(k); return; }
            // With lists true, a UL, OL, DIR or MENU stops the search, so an LI in a nested list
            // does not close the outer list's LI. With false, only DL stops it.
            if (IsScopeBoundary(t) || (lists ? IsListTag(t) : t == Tag::Dl)) return;
        }
    }

    int TableNesting() const
    {
        int n = 0;
        // Counts every open TABLE on the stack, not only those in scope.
        for (int index : stack_)
            if (doc_.nodes[index].tag == Tag::Table) ++n;
        return n;
    }

    void StartTable(Attributes&& attrs)
    {
        // A table met between rows is put into an implicit cell first, so the nested table sits in
        // a cell.
        if (InTableContext()) OpenImplicitCell();
        CloseOpen(Tag::P);
        // An over-deep table is dropped but counted. Its rows and cells are then ignored, and its
        // content flows into the current element.
        if (TableNesting() >= kMaxTableNesting || int(stack_.size()) >= kMaxNestingDepth) {
            ++droppedTables_;
            return;
        }
        stack_.push_back(AppendElement(Tag::Table, std::move(attrs)));
    }

    // Makes the nearest table's open row the top of the stack, opening one if needed. Returns
    // false when no table is open.
    bool EnsureRow()
    {
        int t = NearestIndex(Tag::Table, false);
        if (t < 0) return false;
        // If the element right above the table is a row, whatever is open above that row (such as
        // a cell) is closed. Otherwise, for instance after a CAPTION, that element is closed and a
        // new row is opened.
        if (t + 1 < int(stack_.size()) && doc_.nodes[stack_[t + 1]].tag == Tag::Tr) {
            PopTo(t + 2);
            return true;
        }
        PopTo(t + 1);
        stack_.push_back(AppendElement(Tag::Tr, {}));
        // rowColumns_ counts the columns of the current row only.
        rowColumns_ = 0;
        return true;
    }

    void StartRow(Attributes&& attrs)
    {
        int t = NearestIndex(Tag::Table, false);
        if (t < 0) return;
        PopTo(t + 1);
        stack_.push_back(AppendElement(Tag::Tr, std::move(attrs)));
        rowColumns_ = 0;
    }

    void StartCell(Tag tag, Attributes&& attrs)
    {
        // A cell with no open table is dropped, and its content goes to the current element.
        if (!EnsureRow()) return;
        rowColumns_ += ClampedSpan(FindAttr(attrs, Attr::Colspan));
        // The error is set the first time any row passes 30 columns, and the cell is still added.
        // Spans of 12, 12 and 12 give 12, 24 and 36, so the error is set at the third cell.
        if (rowColumns_ > kMaxTableColumns && doc_.error.isEmpty()) doc_.error = kTooManyColumnsError;
        stack_.push_back(AppendElement(tag, std::move(attrs)));
    }

    void StartCaption(Attributes&& attrs)
    {
        int t = NearestIndex(Tag::Table, false);
        if (t < 0) return;
        // A caption closes everything open inside the table, including an open row.
        PopTo(t + 1);
        stack_.push_back(AppendElement(Tag::Caption, std::move(attrs)));
    }

    void OpenImplicitCell()
    {
        if (EnsureRow()) {
            // An implicit cell counts as one column.
            ++rowColumns_;
            if (rowColumns_ > kMaxTableColumns && doc_.error.isEmpty())
                doc_.error = kTooManyColumnsError;
            stack_.push_back(AppendElement(Tag::Td, {}));
        }
    }

    // Indices into doc_.nodes of the open elements, root first.
    std::vector<int> stack_;
    bool bodySeen_ = false;
    bool inTitle_ = false;
    bool dropLeadingNewline_ = false;
    int framesetDepth_ = 0;
    int noframesDepth_ = 0;
    // Number of open TABLE tags kept out of the tree; nonzero while inside one.
    int droppedTables_ = 0;
    int rowColumns_ = 0;
};

void DumpNode(const HtmlDocument& doc, int index, int depth, QString& out)
{
    const Node& node = doc.nodes[std::size_t(index)];
    // Two spaces per level. Text is quoted with newlines shown as "\n", and attributes follow in
    // stored order.
    out += QString(depth * 2, u' ');
    if (node.tag == Tag::Text) {
        QString t = node.text;
        t.replace(u'\n', QStringLiteral("\\n"));
        out += QStringLiteral("\"") + t + QStringLiteral("\"\n");
        return;
    }
    out += QString::fromLatin1(TagName(node.tag));
    for (const auto& a : node.attrs)
        out += QStringLiteral(" ") + QString::fromLatin1(AttrName(a.name)) + QStringLiteral("=\"") + a.value + QStringLiteral("\"");
    out += u'\n';
    for (int c = node.firstChild; c >= 0; c = doc.nodes[std::size_t(c)].next)
        DumpNode(doc, c, depth + 1, out);
}

} // namespace

HtmlDocument ParseHtml(const QString& source)
{
    TreeBuilder builder;
    // The tree built so far is kept even when the tokenizer stops at an unclosed comment.
    QString error = TokenizeHtml(source, builder);
    return builder.Finish(std::move(error));
}

QString DecodeHtmlBytes(std::string_view bytes)
{
    // The character set a page names in its head ("charset=UTF-8" in a META line) decides;
    // without one, UTF-8 when the bytes are UTF-8, else Windows-1252.
    const std::string_view head = bytes.substr(0, std::min<std::size_t>(bytes.size(), 4096));
    // Only the first 4096 bytes are searched. They are ASCII-lowercased, so "CHARSET=" and "UTF-8"
    // match too.
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    // Only the first "charset=" decides. For example, content="text/html; charset=ISO-8859-1"
    // yields "iso-8859-1" and Windows-1252 decoding.
    const std::size_t at = lower.find("charset=");
    if (at != std::string::npos) {
        std::size_t start = at + 8;
        // Quotes and spaces before the name are skipped, so charset="utf-8" also matches.
        while (start < lower.size() && (lower[start] == '"' || lower[start] == '\'' || lower[start] == ' '))
            ++start;
        std::size_t end = start;
        while (end < lower.size() && (std::isalnum(static_cast<unsigned char>(lower[end])) || lower[end] == '-' || lower[end] == '_'))
            ++end;
        const std::string name = lower.substr(start, end - start);
        if (name == "utf-8" || name == "utf8")
            return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (name == "windows-1252" || name == "iso-8859-1" || name == "latin1" || name == "us-ascii")
            return DecodeWindows1252(bytes);
    }
    // An unlisted name, such as "shift_jis", is handled like a page that names no character set.
    return ToDisplayText(bytes);
}

HtmlDocument ParseHtmlBytes(const QByteArray& bytes)
{
    return ParseHtml(DecodeHtmlBytes(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
}

QString DumpTree(const HtmlDocument& doc)
{
    QString out;
    // The root itself is not printed; its children start at depth 0.
    for (int c = doc.root().firstChild; c >= 0; c = doc.nodes[std::size_t(c)].next)
        DumpNode(doc, c, 0, out);
    return out;
}

} // namespace vantor
