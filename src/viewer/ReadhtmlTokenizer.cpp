/*
 * Turns page text into sink calls in one forward pass. Run walks the source, hands each "<" to
 * ReadMarkup and everything else to the text buffer text_. The buffer is flushed as one OnText
 * call just before a known tag is reported, so text on both sides of an unknown tag or a comment
 * reaches the sink as a single run. DecodeReference serves both page text and attribute values, so
 * both accept the same references. The Tokenizer holds a reference to the source and must not
 * outlive it.
 */
#include "viewer/ReadhtmlTokenizer.h"

#include "core/TextCodec.h"

namespace vantor {
namespace {

bool IsAsciiLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char16_t c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }
bool IsSpace(char16_t c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f'; }

// Appends the character a reference at text[i] (text[i] == '&') stands for and returns the index
// after it, or returns i when the reference stays as written.
qsizetype DecodeReference(QStringView text, qsizetype i, QString& out)
{
    const qsizetype n = text.size();
    qsizetype j = i + 1;
    if (j < n && text[j] == u'#') {
        qsizetype k = j + 1;
        long value = 0;
        // Up to eight digits are read (k runs to j + 8); a ninth digit right after them leaves the
        // whole reference as written, so no long number is ever built.
        while (k < n && IsAsciiDigit(text[k].unicode()) && k - j <= 8) {
            value = value * 10 + (text[k].unicode() - '0');
            ++k;
        }
        // "&#" with no digit, or with a number that is too long, stays plain text.
        if (k == j + 1 || (k < n && IsAsciiDigit(text[k].unicode()))) return i;
        char16_t c;
        // Code 9 becomes a space, as a tab in the text does. Codes 10 and 32-255 go through the
        // Windows-1252 table, so "&#65;" gives the same character as byte 65 would. Any other
        // number, such as "&#13;" or "&#300;", stays as written.
        if (value == 9) c = u' ';
        else if (value == 10 || (value >= 32 && value <= 255)) c = Windows1252Char((unsigned char)value);
        else return i;
        out += QChar(c);
        // The closing ";" is optional and is consumed only when present, so "&#65x" yields the
        // character and leaves "x".
        if (k < n && text[k] == u';') ++k;
        return k;
    }
    qsizetype k = j;
    while (k < n && IsNameChar(text[k].unicode()) && k - j <= 8) ++k;
    if (k == j || (k < n && IsNameChar(text[k].unicode()))) return i;
    char16_t c = LookupCharacterName(text.mid(j, k - j));
    // For an unknown name the "&" stays, and the caller appends it as an ordinary character.
    if (!c) return i;
    out += QChar(c);
    if (k < n && text[k] == u';') ++k;
    return k;
}

class Tokenizer {
public:
    Tokenizer(const QString& source, TokenSink& sink) : src_(source), sink_(sink) {}

    QString Run()
    {
        const qsizetype n = src_.size();
        qsizetype i = 0;
        while (i < n) {
            char16_t c = src_[i].unicode();
            // A "<" as the last character cannot start markup and is kept as text.
            if (c == '<' && i + 1 < n) {
                qsizetype next = ReadMarkup(i);
                // An unclosed comment ends the whole read. Text gathered before it is still
                // delivered, the rest of the source is dropped, and the error text is returned.
                if (next < 0) { FlushText(); return kOpenCommentError; }
                // When next == i the "<" is plain text. It falls through to the text path below,
                // which appends it as one character because the run loop stops on it at once.
                if (next > i) { i = next; continue; }
            }
            qsizetype run = i;
            while (run < n) {
                char16_t d = src_[run].unicode();
                // Plain characters are copied as one run. These five need the per-character
                // handling of AppendTextChar.
                if (d == '<' || d == '&' || d == '\r' || d == '\n' || d == '\t') break;
                ++run;
            }
            if (run > i) { text_.append(QStringView(src_).mid(i, run - i)); i = run; continue; }
            i = AppendTextChar(i);
        }
        // Text after the last tag is delivered here.
        FlushText();
        return {};
    }

private:
    // Appends the character at i (line ends, tabs and references handled) and returns the next
    // index.
    qsizetype AppendTextChar(qsizetype i)
    {
        const qsizetype n = src_.size();
        char16_t c = src_[i].unicode();
        if (c == '\r' || c == '\n') {
            text_ += u'\n';
            if (i + 1 < n) {
                char16_t d = src_[i + 1].unicode();
                // A CR LF or LF CR pair gives one "\n". Two equal breaks (CR CR, LF LF) give two,
                // so blank lines survive.
                if ((d == '\r' || d == '\n') && d != c) return i + 2;
            }
            return i + 1;
        }
        if (c == '\t') { text_ += u' '; return i + 1; }
        if (c == '&') {
            qsizetype next = DecodeReference(src_, i, text_);
            // When the reference stays as written, the "&" is appended like any other character.
            if (next > i) return next;
        }
        text_ += QChar(c);
        return i + 1;
    }

    void FlushText()
    {
        // The sink never receives an empty run.
        if (text_.isEmpty()) return;
        sink_.OnText(text_);
        text_.clear();
    }

    // Reads a tag, comment or declaration starting at i. Returns the index after it, i when the
    // "<" is plain text, or -1 for a comment that is never closed.
    qsizetype ReadMarkup(qsizetype i)
    {
        const qsizetype n = src_.size();
        char16_t c = src_[i + 1].unicode();
        if (c == '!') {
            if (QStringView(src_).mid(i + 2, 2) == u"--") {
                // The search for "-->" starts after "<!--", so "<!-->" does not close itself.
                qsizetype end = src_.indexOf(QLatin1StringView("-->"), i + 4);
                if (end < 0) return -1;
                return end + 3;
            }
            // A declaration without ">" consumes the rest of the source, and no error is reported.
            qsizetype end = src_.indexOf(u'>', i + 2);
            return end < 0 ? n : end + 1;
        }
        bool closing = c == '/';
        qsizetype j = closing ? i + 2 : i + 1;
        // A "<" followed by a non-letter, as in "a < b" or "</ >", is text.
        if (j >= n || !IsAsciiLetter(src_[j].unicode())) return i;
        qsizetype nameStart = j;
        while (j < n && IsNameChar(src_[j].unicode())) ++j;
        const QStringView name = QStringView(src_).mid(nameStart, j - nameStart);
        std::optional<Tag> tag = LookupTag(name);
        Attributes attrs;
        // Attributes of unknown tags and of end tags are parsed only to find where the tag ends;
        // they are not kept.
        j = ReadAttributes(j, tag && !closing ? &attrs : nullptr);
        // This check comes before the tag lookup, so STYLE and SCRIPT content is skipped even
        // though neither is a Tag value.
        if (!closing && IsRawTextElement(name)) return SkipRawText(j, name);
        if (tag) {
            // Text is flushed only for known tags. An unknown tag leaves text_ intact, so the text
            // around it joins up.
            FlushText();
            if (closing) sink_.OnEndTag(*tag);
            else sink_.OnStartTag(*tag, std::move(attrs));
        }
        return j;
    }

    // A style sheet or script is for other browsers: its content is never page text.
    static bool IsRawTextElement(QStringView name)
    {
        return name.compare(u"STYLE", Qt::CaseInsensitive) == 0 || name.compare(u"SCRIPT", Qt::CaseInsensitive) == 0;
    }

    // Skips the content of a raw-text element through its end tag; an element never closed
    // runs to the end of the text.
    qsizetype SkipRawText(qsizetype j, QStringView name)
    {
        const qsizetype n = src_.size();
        const QString endTag = QStringLiteral("</") + name.toString();
        qsizetype end = src_.indexOf(endTag, j, Qt::CaseInsensitive);
        // A match followed by a letter or digit, such as "</scripts", is not the end tag, and the
        // search resumes one character later.
        while (end >= 0 && end + endTag.size() < n && IsNameChar(src_[end + endTag.size()].unicode()))
            end = src_.indexOf(endTag, end + 1, Qt::CaseInsensitive);
        if (end < 0) return n;
        const qsizetype close = src_.indexOf(u'>', end + endTag.size());
        return close < 0 ? n : close + 1;
    }

    // Reads attributes up to and including ">" and returns the index after the tag.
    qsizetype ReadAttributes(qsizetype j, Attributes* attrs)
    {
        const qsizetype n = src_.size();
        while (j < n) {
            char16_t c = src_[j].unicode();
            if (c == '>') return j + 1;
            // Stray quotes, slashes and "=" signs between attributes are skipped one at a time.
            if (IsSpace(c) || c == '/' || c == '"' || c == '\'' || c == '=') { ++j; continue; }
            qsizetype nameStart = j;
            while (j < n) {
                char16_t d = src_[j].unicode();
                // A name ends only at a space, "=" or ">". It may therefore hold quotes or "/",
                // and such a name simply fails the lookup.
                if (IsSpace(d) || d == '=' || d == '>') break;
                ++j;
            }
            QStringView name = QStringView(src_).mid(nameStart, j - nameStart);
            qsizetype k = j;
            while (k < n && IsSpace(src_[k].unicode())) ++k;
            QStringView rawValue;
            bool hasValue = false;
            if (k < n && src_[k] == u'=') {
                ++k;
                while (k < n && IsSpace(src_[k].unicode())) ++k;
                hasValue = true;
                if (k < n && (src_[k] == u'"' || src_[k] == u'\'')) {
                    QChar quote = src_[k];
                    qsizetype end = src_.indexOf(quote, k + 1);
                    // A quoted value may contain ">". A quote that is never closed makes the
                    // value, and the tag, run to the end of the source.
                    if (end < 0) end = n;
                    rawValue = QStringView(src_).mid(k + 1, end - k - 1);
                    j = end < n ? end + 1 : n;
                } else {
                    qsizetype vs = k;
                    while (k < n && !IsSpace(src_[k].unicode()) && src_[k] != u'>') ++k;
                    rawValue = QStringView(src_).mid(vs, k - vs);
                    j = k;
                }
            }
            // Only known attributes count toward the limit of 64; later ones are dropped, and
            // unknown ones are never stored. Repeated attributes are all kept in order, and
            // FindAttr returns the first.
            if (attrs && int(attrs->size()) < kMaxAttributesPerTag) {
                if (auto attr = LookupAttr(name)) {
                    QString value;
                    // An attribute written without "=", such as NOWRAP, is stored with an empty
                    // value, so HasAttr still reports it.
                    if (hasValue) {
                        // The value is cut to 4096 characters before references are decoded. Line
                        // breaks and tabs then become spaces; no trimming is done.
                        value = DecodeCharacterReferences(rawValue.left(kMaxAttributeLength));
                        value.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
                    }
                    attrs->push_back({*attr, std::move(value)});
                }
            }
        }
        // A tag without ">" consumes the rest of the source.
        return n;
    }

    const QString& src_;
    TokenSink& sink_;
    // Text gathered since the last flush.
    QString text_;
};

} // namespace

const QString* FindAttr(const Attributes& attrs, Attr name)
{
    // Linear search; the first of repeated attributes wins. The pointer refers into attrs and
    // becomes invalid once that vector changes.
    for (const auto& a : attrs)
        if (a.name == name) return &a.value;
    return nullptr;
}

bool HasAttr(const Attributes& attrs, Attr name) { return FindAttr(attrs, name) != nullptr; }

QString DecodeCharacterReferences(QStringView text)
{
    // Unlike page text, line breaks and tabs are left as they are here; only references change.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'&') {
            qsizetype next = DecodeReference(text, i, out);
            if (next > i) { i = next; continue; }
        }
        out += text[i];
        ++i;
    }
    return out;
}

QString TokenizeHtml(const QString& source, TokenSink& sink)
{
    // The Tokenizer is a temporary, so the source is referenced only for the length of this call.
    return Tokenizer(source, sink).Run();
}

} // namespace vantor
