#pragma once

#include <string_view>
// The second stage of the reader: the element tree. The builder closes what HTML 3.2 leaves
// open (paragraphs, list items, table cells), ignores end tags that close nothing, and keeps the
// tree shallow enough for the layout: nesting deeper than kMaxNestingDepth and tables nested
// deeper than kMaxTableNesting are flattened into the surrounding content.

#include "viewer/ReadhtmlTokenizer.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace vantor {

inline constexpr int kMaxNestingDepth = 96;
inline constexpr int kMaxTableNesting = 12;
inline constexpr int kMaxTableColumns = 30;
inline const QString kTooManyColumnsError = QStringLiteral("Table has too many Columns");

struct Node {
    Tag tag = Tag::Root;
    int parent = -1;
    int firstChild = -1;
    int lastChild = -1;
    int next = -1;
    QString text; // text nodes only
    Attributes attrs;

    const QString* attr(Attr name) const { return FindAttr(attrs, name); }
    bool has(Attr name) const { return FindAttr(attrs, name) != nullptr; }
};

struct HtmlDocument {
    std::vector<Node> nodes;   // nodes[0] is the root
    Attributes body;           // attributes of the page's BODY tag
    QString title;
    QString error;             // the reader's error text, empty when none

    const Node& root() const { return nodes[0]; }
};

HtmlDocument ParseHtml(const QString& source);
// Bytes as read from a file: UTF-8, or Windows-1252 when they are not valid UTF-8.
// The text of a page's bytes: the character set its head names ("charset=UTF-8"), else UTF-8
// when the bytes are UTF-8, else Windows-1252.
QString DecodeHtmlBytes(std::string_view bytes);
HtmlDocument ParseHtmlBytes(const QByteArray& bytes);

// An indented outline of the tree, one node a line, for tests and debugging.
QString DumpTree(const HtmlDocument& doc);

} // namespace vantor
