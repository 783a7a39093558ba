/*
 * Reads and writes the style file as a 32-bit count followed, for each style, by seven strings:
 * the name, the background picture and five colour texts in a fixed order. Colour texts are either
 * names from the named-colour table or integers in decimal or "$" hex. The same style records
 * become BODY start tags, either for a page built from a style or as a replacement for a page's
 * own BODY tag. FindStyleEntry maps a style name to its position in the list box, where "[None]"
 * is entry 0.
 */
#include "styles/StyleList.h"

#include "platform/SafeFile.h"
#include "core/BinaryIO.h"
#include "core/StringTable.h"
#include "core/Strings.h"
#include "core/Files.h"
#include "core/Colours.h"

#include <array>
#include <cstdio>

namespace vantor {

namespace {

constexpr int kNoStyleEntryText = 31; // "[None]"

// A value between double quotes: a quote inside it would end the value and start markup of
// the style file's choosing.
std::string quotedAttributeValue(std::string_view value)
{
    // Only double quotes are escaped; every other character passes through unchanged.
    return ReplaceAll(value, "\"", "&quot;");
}

// A style list of a thousand styles takes some 100 KB; a larger file is no style list.
constexpr std::uintmax_t kMaxStylesFileBytes = 16ULL << 20;

struct NamedColour {
    const char* name;
    TColor value;
};

// Builds the 0x00BBGGRR layout from separate channels, with red in the low byte.
constexpr TColor rgb(unsigned r, unsigned g, unsigned b) { return TColor(b << 16 | g << 8 | r); }
// System colours have the top bit set, so none of them equals a plain RGB value from rgb().
constexpr TColor systemColour(unsigned n) { return 0x80000000u + n; }

// Plain colours first, then the system colours, then clNone; a value is written with the first
// name that has it.
constexpr std::array<NamedColour, 42> kNamedColours{{
    {"clBlack", rgb(0, 0, 0)},          {"clMaroon", rgb(128, 0, 0)},
    {"clGreen", rgb(0, 128, 0)},        {"clOlive", rgb(128, 128, 0)},
    {"clNavy", rgb(0, 0, 128)},         {"clPurple", rgb(128, 0, 128)},
    {"clTeal", rgb(0, 128, 128)},       {"clGray", rgb(128, 128, 128)},
    {"clSilver", rgb(192, 192, 192)},   {"clRed", rgb(255, 0, 0)},
    {"clLime", rgb(0, 255, 0)},         {"clYellow", rgb(255, 255, 0)},
    {"clBlue", rgb(0, 0, 255)},         {"clFuchsia", rgb(255, 0, 255)},
    {"clAqua", rgb(0, 255, 255)},       {"clWhite", rgb(255, 255, 255)},
    {"clScrollBar", systemColour(0)},   {"clBackground", systemColour(1)},
    {"clActiveCaption", systemColour(2)}, {"clInactiveCaption", systemColour(3)},
    {"clMenu", systemColour(4)},        {"clWindow", systemColour(5)},
    {"clWindowFrame", systemColour(6)}, {"clMenuText", systemColour(7)},
    {"clWindowText", systemColour(8)},  {"clCaptionText", systemColour(9)},
    {"clActiveBorder", systemColour(10)}, {"clInactiveBorder", systemColour(11)},
    {"clAppWorkSpace", systemColour(12)}, {"clHighlight", systemColour(13)},
    {"clHighlightText", systemColour(14)}, {"clBtnFace", systemColour(15)},
    {"clBtnShadow", systemColour(16)},  {"clGrayText", systemColour(17)},
    {"clBtnText", systemColour(18)},    {"clInactiveCaptionText", systemColour(19)},
    {"clBtnHighlight", systemColour(20)}, {"cl3DDkShadow", systemColour(21)},
    {"cl3DLight", systemColour(22)},    {"clInfoText", systemColour(23)},
    {"clInfoBk", systemColour(24)},     {"clNone", 0x1FFFFFFFu},
}};

// -1 marks any character that is not a hex digit, and that rejects the whole text.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A 32-bit integer written in decimal (with an optional sign) or, after "$", in hexadecimal.
std::optional<TColor> parseInteger(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    if (text.front() == '$') {
        text.remove_prefix(1);
        // At most eight hex digits, so any value fits in 32 bits; a "$" alone is rejected.
        if (text.empty() || text.size() > 8) return std::nullopt;
        TColor value = 0;
        for (char c : text) {
            int d = hexDigit(c);
            if (d < 0) return std::nullopt;
            value = value << 4 | TColor(d);
        }
        return value;
    }
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so a long run of digits stops before long long can overflow;
        // 2147483648 is let through here for the negative limit.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    // Example: "-2147483648" passes as the lowest int32 and is stored as 0x80000000, while
    // "2147483648" is rejected; negative values keep their two's-complement bits.
    if (value > 2147483647LL) return std::nullopt;
    return TColor(static_cast<std::int32_t>(value));
}

std::string formatError(std::string_view text)
{
    // Message for a colour field that is neither a name nor an integer, e.g. 'abc' is not a valid
    // integer value.
    std::string message = "'";
    message.append(text);
    message.append("' is not a valid integer value");
    return message;
}

} // namespace

std::string ColourToText(TColor colour)
{
    for (const auto& named : kNamedColours)
        if (named.value == colour) return named.name;
    char buf[10];
    // A value with no name is written as "$" and eight upper-case hex digits, e.g. 0x00123456
    // gives "$00123456"; the buffer holds those nine characters and the terminator.
    std::snprintf(buf, sizeof buf, "$%08X", colour);
    return buf;
}

std::optional<TColor> TextToColour(std::string_view text)
{
    // Names are compared in lower case, so "CLSILVER" matches; only a text that is no name is
    // parsed as a number.
    std::string lower = LowerCase(text);
    for (const auto& named : kNamedColours)
        if (LowerCase(named.name) == lower) return named.value;
    return parseInteger(text);
}

StyleLoadResult ParseStyles(std::string_view bytes)
{
    StyleLoadResult result;
    ByteReader in(bytes);
    auto count = in.readInt32();
    // A missing, zero or negative count gives an empty list with no error.
    if (!count || *count <= 0) return result;

    // The count is only a promise: the read ends at the first record that is not whole.
    for (std::int32_t i = 0; i < *count; ++i) {
        TStyleChunk style;
        auto name = in.readString();
        auto image = in.readString();
        if (!name || !image) break;
        style.Name = *name;
        style.BackImage = *image;
        TColor* colours[] = {&style.BackColour, &style.DocTextColour, &style.StandardLinkColour,
                             &style.ActiveLinkColour, &style.VisitedLinkColour};
        bool whole = true;
        // Read in the order SerializeStyles writes them, background first.
        for (TColor* colour : colours) {
            auto text = in.readString();
            if (!text) { whole = false; break; }
            auto value = TextToColour(*text);
            if (!value) {
                // A string that reads whole but is no colour stops the entire read; the styles
                // completed before it stay in the result alongside the error.
                result.error = formatError(*text);
                return result;
            }
            *colour = *value;
        }
        if (!whole) break;
        result.styles.push_back(std::move(style));
    }
    return result;
}

std::string SerializeStyles(const StyleList& styles)
{
    ByteWriter out;
    out.writeInt32(static_cast<std::int32_t>(styles.size()));
    for (const auto& style : styles) {
        out.writeString(style.Name);
        out.writeString(style.BackImage);
        // This order must match the pointer array in ParseStyles, or rereading the file would swap
        // colours between fields.
        for (TColor colour : {style.BackColour, style.DocTextColour, style.StandardLinkColour,
                              style.ActiveLinkColour, style.VisitedLinkColour})
            out.writeString(ColourToText(colour));
    }
    return out.bytes();
}

StyleLoadResult LoadStyles(const std::string& stylesFile)
{
    // Only an ordinary file of style-list size is read: a pipe would wait for ever, a device
    // would never end.
    const OrdinaryFileRead read = ReadOrdinaryFile(stylesFile, kMaxStylesFileBytes);
    // A missing file gives an empty list with no error text.
    if (read.error == FileReadError::Missing) return {};
    // Any other failure sets notRead, so the caller can tell a file that was refused from one that
    // failed to parse.
    if (!read.bytes) {
        StyleLoadResult refused;
        refused.error = read.errorText;
        refused.notRead = true;
        return refused;
    }
    return ParseStyles(*read.bytes);
}

FileResult WriteStylesToFile(const std::string& stylesFile, const StyleList& styles)
{
    return WriteFileAtomically(stylesFile, SerializeStyles(styles));
}

std::string BodyTag(const TStyleChunk& colours, std::string_view background, std::string_view colourPrefix)
{
    std::string tag = "<BODY";
    // An empty background leaves out the attribute rather than writing an empty one.
    if (!background.empty()) {
        tag += " BACKGROUND=\"";
        tag += quotedAttributeValue(background);
        tag += "\"";
    }
    const std::pair<const char*, TColor> attributes[] = {
        {"BGCOLOR", colours.BackColour}, {"TEXT", colours.DocTextColour}, {"LINK", colours.StandardLinkColour},
        {"ALINK", colours.ActiveLinkColour}, {"VLINK", colours.VisitedLinkColour}};
    for (const auto& [name, colour] : attributes) {
        tag += " ";
        tag += name;
        tag += "=\"";
        // The prefix and the colour are escaped together as one value, so a prefix holding a quote
        // cannot end the attribute.
        tag += quotedAttributeValue(std::string(colourPrefix) + ColourToHTML(colour));
        tag += "\"";
    }
    tag += ">";
    return tag;
}

std::string BuildBodyWithStyle(const TStyleChunk& style)
{
    // Example: BackImage "Backgrnd\Clouds.JPG" becomes BACKGROUND="backgrnd/clouds.jpg", and the
    // colours get a "#" prefix.
    return BodyTag(style, ReplaceAll(LowerCase(style.BackImage), "\\", "/"), "#") + "\r\n";
}

std::size_t PageBodyTag(std::string_view html)
{
    // The page's own BODY tag is the first after the head, so that a title holding "<BODY" keeps
    // its text. As the program writes them, both tags are in capitals.
    const std::size_t headEnd = html.find("</HEAD>");
    return html.find("<BODY", headEnd == std::string_view::npos ? 0 : headEnd);
}

std::string ApplyBodyTag(std::string_view html, const TStyleChunk* style)
{
    // The built tag's CR LF is removed so the page keeps its own line breaks; no style gives a
    // bare BODY tag.
    std::string newTag = style ? ReplaceAll(BuildBodyWithStyle(*style), "\r\n", "") : "<BODY>";
    std::size_t start = PageBodyTag(html);
    // A page with no BODY tag is returned as it is.
    if (start == std::string_view::npos) return std::string(html);
    std::size_t close = html.find('>', start);
    std::string out(html.substr(0, start));
    out += newTag;
    if (close != std::string_view::npos) out += html.substr(close + 1);
    return out;
}

int FindStyleEntry(const StyleList& styles, std::string_view name)
{
    std::string wanted = LowerCase(name);
    // The "[None]" text is checked first, so a style with that name, in any letter case, is found
    // as entry 0 and never as its own entry.
    if (LowerCase(LoadStr(kNoStyleEntryText)) == wanted) return 0;
    // Example: with styles "Blue" and "Paper", the name "paper" gives 2, since entry 0 is
    // "[None]".
    for (std::size_t i = 0; i < styles.size(); ++i)
        if (LowerCase(styles[i].Name) == wanted) return int(i) + 1;
    return -1;
}

} // namespace vantor
