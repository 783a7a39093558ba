/*
 * ASCII-only string helpers with 1-based positions: searching, replacing, splicing between
 * markers, trimming, quoting and reading one attribute from an HTML tag. The case-blind operations
 * lower-case copies and search those, which works because ASCII lowering keeps every byte at its
 * place.
 */
#include "core/Strings.h"

#include <algorithm>

namespace vantor {

namespace {

char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char upperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Every byte up to the space counts, so UTF-8 bytes above 0x7F are never trimmed.
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

} // namespace

std::string TextBefore(std::string_view text, std::string_view delimiter)
{
    long p = Pos(delimiter, text);
    // A delimiter found at position 1 leaves nothing before it, so the whole text is returned, as
    // when it is absent.
    if (p <= 1) return std::string(text);
    return std::string(text.substr(0, std::size_t(p - 1)));
}

long Pos(std::string_view sub, std::string_view text)
{
    if (sub.empty()) return 0;
    std::size_t p = text.find(sub);
    return p == std::string_view::npos ? 0 : long(p) + 1;
}

long LastPos(std::string_view text, std::string_view sub, long from)
{
    if (sub.empty()) return 0;
    if (from == 0) from = long(text.size()) - long(sub.size());
    // Tries each 1-based start from `from` down to 1, and skips starts where `sub` would run past
    // the end.
    for (long p = from; p >= 1; --p) {
        std::size_t i = std::size_t(p - 1);
        if (i + sub.size() <= text.size() && text.compare(i, sub.size(), sub) == 0) return p;
    }
    return 0;
}

namespace {

// Searches `haystack` but copies from `text`, so both must have the same length. Matches are
// replaced left to right without overlap: replacing "aa" in "aaa" makes one replacement and keeps
// the last "a".
std::string replaceWith(std::string_view text, std::string_view find, std::string_view replacement,
                        std::string_view haystack)
{
    if (find.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (true) {
        std::size_t hit = haystack.find(find, at);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(at, hit - at));
        out.append(replacement);
        at = hit + find.size();
    }
    out.append(text.substr(at));
    return out;
}

} // namespace

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement)
{
    return replaceWith(text, find, replacement, text);
}

std::string ReplaceAllNoCase(std::string_view text, std::string_view find, std::string_view replacement)
{
    std::string lowerText = LowerCase(text);
    std::string lowerFind = LowerCase(find);
    return replaceWith(text, lowerFind, replacement, lowerText);
}

std::string ReplaceBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker, std::string_view insert)
{
    // With no end marker, the text before the start marker is kept and `insert` is appended; by
    // TextBefore's rule, the whole text is kept when the marker is absent or at position 1.
    if (endMarker.empty()) return TextBefore(text, startMarker) + std::string(insert);
    std::size_t start = startMarker.empty() ? std::string_view::npos : text.find(startMarker);
    if (start == std::string_view::npos) return std::string(text);
    std::string_view before = text.substr(0, start);
    std::string_view rest = text.substr(start + startMarker.size());
    std::size_t end = rest.find(endMarker);
    // Both markers are dropped: ReplaceBetween("a<!--x-->b", "<!--", "-->", "Y") gives "aYb". A
    // missing end marker drops everything after the start marker.
    std::string_view after = end == std::string_view::npos ? std::string_view() : rest.substr(end + endMarker.size());
    std::string out(before);
    out += insert;
    out += after;
    return out;
}

std::string Trim(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isBlankOrControl(text[b])) ++b;
    while (e > b && isBlankOrControl(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

std::string StripQuotes(std::string_view text)
{
    std::string s = Trim(text);
    // A leading quote removes the first and last characters, so "\"cat.gif\"" becomes cat.gif and
    // a lone quote becomes empty.
    if (!s.empty() && s.front() == '"') s = s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string();
    if (!s.empty() && s.back() == '"') s.pop_back();
    return s;
}

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted.append(text);
    quoted += '"';
    return quoted;
}

std::string ExtractAttribute(std::string_view tagText, std::string_view attributeName)
{
    std::string lowerTag = LowerCase(tagText);
    // The name is matched in a lower-cased copy with "=" appended, so SRC= and src= both match,
    // but a blank around the = does not.
    std::string wanted = LowerCase(attributeName) + "=";
    std::size_t hit = lowerTag.find(wanted);
    if (hit == std::string::npos) return {};
    std::size_t start = hit + wanted.size();
    if (start >= tagText.size()) return {};

    // The value ends after its closing quote, before a '>', or, when unquoted, after a space, CR
    // or LF; StripQuotes then drops the quotes and blank. For <img SRC="cat.gif" width=10>, "src"
    // gives cat.gif and "width" gives 10.
    bool quoted = tagText[start] == '"';
    std::size_t end = start + 1;
    for (; end < tagText.size(); ++end) {
        char c = tagText[end];
        if (c == '"') { ++end; break; }
        if (c == '>') break;
        if (!quoted && (c == ' ' || c == '\r' || c == '\n')) { ++end; break; }
    }
    return StripQuotes(tagText.substr(start, end - start));
}

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = lowerChar(c);
    return out;
}

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = upperChar(c);
    return out;
}

} // namespace vantor
