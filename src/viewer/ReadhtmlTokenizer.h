#pragma once
// The first stage of the reader: HTML text in, a stream of text runs, start tags and end tags out.
// Line ends (CR, LF, CR LF, LF CR) become one "\n", a tab becomes a space, character names and
// "&#" numbers are replaced, comments and declarations (a doctype) are dropped, the content of
// STYLE and SCRIPT elements is dropped with them, and tags or attributes that the viewer does
// not know are left out of the stream (the text around an unknown tag flows on).

#include "viewer/ReadhtmlSymbols.h"

#include <QString>
#include <vector>

namespace vantor {

struct Attribute {
    Attr name;
    QString value;
};
using Attributes = std::vector<Attribute>;

// The value of an attribute, or nullptr when the tag does not carry it.
const QString* FindAttr(const Attributes& attrs, Attr name);
bool HasAttr(const Attributes& attrs, Attr name);

class TokenSink {
public:
    virtual ~TokenSink() = default;
    virtual void OnText(const QString& text) = 0;
    virtual void OnStartTag(Tag tag, Attributes&& attrs) = 0;
    virtual void OnEndTag(Tag tag) = 0;
};

inline constexpr int kMaxAttributeLength = 4096;   // longer values are cut
inline constexpr int kMaxAttributesPerTag = 64;    // further attributes are dropped

// Reads the whole text into the sink. Returns the reader's error text, or an empty string.
QString TokenizeHtml(const QString& source, TokenSink& sink);

// Replaces the character names and "&#" numbers of a piece of text.
QString DecodeCharacterReferences(QStringView text);

inline const QString kOpenCommentError = QStringLiteral("Open Comment at End of HTML File");

} // namespace vantor
