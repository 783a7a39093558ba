/*
 * Maps HTML tag, attribute, character-entity and colour names to the program's values. Tag and
 * attribute names are matched case-insensitively through hash maps built on first use from
 * constant tables, while entity names are matched with their case kept. Colours are either one of
 * sixteen names or six hex digits. The Is* predicates classify tags by enum value.
 */
#include "viewer/ReadhtmlSymbols.h"

#include <array>
#include <string>
#include <unordered_map>

namespace vantor {
namespace {

// TagName searches this table linearly, so a tag's name is the first entry holding it.
struct TagEntry { const char* name; Tag tag; };
constexpr TagEntry kTags[] = {
    {"HTML", Tag::Html}, {"TITLE", Tag::Title}, {"BODY", Tag::Body}, {"HEAD", Tag::Head},
    {"B", Tag::B}, {"I", Tag::I}, {"H1", Tag::H1}, {"H2", Tag::H2}, {"H3", Tag::H3},
    {"H4", Tag::H4}, {"H5", Tag::H5}, {"H6", Tag::H6}, {"EM", Tag::Em}, {"STRONG", Tag::Strong},
    {"U", Tag::U}, {"CITE", Tag::Cite}, {"VAR", Tag::Var}, {"TT", Tag::Tt}, {"CODE", Tag::Code},
    {"KBD", Tag::Kbd}, {"SAMP", Tag::Samp}, {"OL", Tag::Ol}, {"UL", Tag::Ul}, {"DIR", Tag::Dir},
    {"MENU", Tag::Menu}, {"DL", Tag::Dl}, {"A", Tag::A}, {"ADDRESS", Tag::Address},
    {"BLOCKQUOTE", Tag::Blockquote}, {"PRE", Tag::Pre}, {"CENTER", Tag::Center},
    {"TABLE", Tag::Table}, {"TD", Tag::Td}, {"TH", Tag::Th}, {"CAPTION", Tag::Caption},
    {"FORM", Tag::Form}, {"TEXTAREA", Tag::Textarea}, {"SELECT", Tag::Select},
    {"OPTION", Tag::Option}, {"FONT", Tag::Font}, {"SUB", Tag::Sub}, {"SUP", Tag::Sup},
    {"BIG", Tag::Big}, {"SMALL", Tag::Small}, {"P", Tag::P}, {"MAP", Tag::Map},
    {"FRAMESET", Tag::Frameset}, {"NOFRAMES", Tag::Noframes}, {"LI", Tag::Li}, {"BR", Tag::Br},
    {"HR", Tag::Hr}, {"DD", Tag::Dd}, {"DT", Tag::Dt}, {"IMG", Tag::Img}, {"BASE", Tag::Base},
    {"TR", Tag::Tr}, {"BUTTON", Tag::Button}, {"INPUT", Tag::Input}, {"SELECTED", Tag::Selected},
    {"BASEFONT", Tag::Basefont}, {"AREA", Tag::Area}, {"FRAME", Tag::Frame}, {"PAGE", Tag::Page},
};

// Each name's position is its Attr value: MakeAttrMap casts the index and AttrName indexes back.
// This order must therefore match the Attr enum.
constexpr const char* kAttrNames[] = {
    "HREF", "NAME", "SRC", "ALT", "ALIGN", "TEXT", "BGCOLOR", "LINK", "BACKGROUND", "COLSPAN",
    "ROWSPAN", "BORDER", "CELLPADDING", "CELLSPACING", "VALIGN", "WIDTH", "START", "VALUE", "TYPE",
    "CHECKBOX", "RADIO", "METHOD", "ACTION", "CHECKED", "SIZE", "MAXLENGTH", "COLS", "ROWS",
    "MULTIPLE", "SELECTED", "FACE", "COLOR", "TRANSP", "CLEAR", "ISMAP", "BORDERCOLOR", "USEMAP",
    "SHAPE", "COORDS", "NOHREF", "HEIGHT", "PLAIN", "TARGET", "NORESIZE", "SCROLLING", "HSPACE",
    "NOWRAP",
};

// Names for 160 to 255, in code order.
constexpr const char* kLatin1Names[96] = {
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf",
    "laquo", "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro",
    "para", "middot", "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute",
    "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute",
    "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute",
    "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
    "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth", "ntilde",
    "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute",
    "ucirc", "uuml", "yacute", "thorn", "yuml",
};

struct ColourEntry { const char* name; std::uint32_t rgb; };
constexpr ColourEntry kColours[] = {
    {"BLACK", 0x000000}, {"MAROON", 0x800000}, {"GREEN", 0x008000}, {"OLIVE", 0x808000},
    {"NAVY", 0x000080}, {"PURPLE", 0x800080}, {"TEAL", 0x008080}, {"GRAY", 0x808080},
    {"SILVER", 0xC0C0C0}, {"RED", 0xFF0000}, {"LIME", 0x00FF00}, {"YELLOW", 0xFFFF00},
    {"BLUE", 0x0000FF}, {"FUCHSIA", 0xFF00FF}, {"AQUA", 0x00FFFF}, {"WHITE", 0xFFFFFF},
};

// Upper-cased ASCII key of a name; empty when the name holds anything but ASCII letters/digits
// or is longer than any known name.
std::string UpperKey(QStringView name)
{
    std::string key;
    if (name.size() > 12) return key;
    key.reserve(std::size_t(name.size()));
    for (QChar c : name) {
        char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z') u = char16_t(u - 32);
        if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))) return {};
        // After the check every character is ASCII, so narrowing to char keeps it intact.
        key.push_back(char(u));
    }
    return key;
}

// The static exists once per Map type, not once per make function, so two makers returning the
// same map type would share whichever map was built first. C++ runs the initialisation of a
// function-local static once, even with concurrent callers.
template <typename Map>
const Map& BuildOnce(Map (*make)())
{
    static const Map map = make();
    return map;
}

std::unordered_map<std::string, Tag> MakeTagMap()
{
    std::unordered_map<std::string, Tag> map;
    for (const auto& e : kTags) map.emplace(e.name, e.tag);
    return map;
}

std::unordered_map<std::string, Attr> MakeAttrMap()
{
    std::unordered_map<std::string, Attr> map;
    // Example: "HREF" at index 0 becomes Attr(0).
    for (std::size_t i = 0; i < std::size(kAttrNames); ++i) map.emplace(kAttrNames[i], Attr(i));
    return map;
}

std::unordered_map<std::string, char16_t> MakeCharMap()
{
    // Besides the four markup characters, each of the 96 Latin-1 names maps to 160 plus its index,
    // so "nbsp" at index 0 maps to 160.
    std::unordered_map<std::string, char16_t> map{{"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'},
                                                   {"quot", u'"'}};
    for (int i = 0; i < 96; ++i) map.emplace(kLatin1Names[i], char16_t(160 + i));
    return map;
}

int HexDigit(char16_t c)
{
    // Returns -1 for anything that is not a hex digit, and ParseHtmlColour treats that as failure.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<Tag> LookupTag(QStringView name)
{
    const auto& map = BuildOnce(&MakeTagMap);
    // The lookup ignores case because UpperKey folds the name before the search.
    auto it = map.find(UpperKey(name));
    if (it == map.end()) return std::nullopt;
    return it->second;
}

std::optional<Attr> LookupAttr(QStringView name)
{
    const auto& map = BuildOnce(&MakeAttrMap);
    auto it = map.find(UpperKey(name));
    if (it == map.end()) return std::nullopt;
    return it->second;
}

const char* TagName(Tag tag)
{
    switch (tag) {
    // Root and Text do not appear in kTags, so they get their own names here.
    case Tag::Unknown: return "?";
    case Tag::Root: return "#root";
    case Tag::Text: return "#text";
    default: break;
    }
    for (const auto& e : kTags)
        if (e.tag == tag) return e.name;
    return "?";
}

const char* AttrName(Attr attr)
{
    auto i = std::size_t(attr);
    // Values past the array give "?" instead of reading beyond it.
    return i < std::size(kAttrNames) ? kAttrNames[i] : "?";
}

char16_t LookupCharacterName(QStringView name)
{
    // Unlike tags, entity names keep their case, so "AMP" and "amp" differ. Names longer than 8
    // characters, names with non-ASCII characters and unknown names all return 0, which callers
    // get as no match.
    if (name.isEmpty() || name.size() > 8) return 0;
    std::string key;
    for (QChar c : name) {
        if (c.unicode() > 127) return 0;
        key.push_back(char(c.unicode()));
    }
    const auto& map = BuildOnce(&MakeCharMap);
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

std::optional<std::uint32_t> ParseHtmlColour(QStringView value)
{
    QStringView v = value.trimmed();
    for (const auto& e : kColours)
        if (v.compare(QLatin1StringView(e.name), Qt::CaseInsensitive) == 0) return e.rgb;
    if (v.startsWith(u'#')) v = v.mid(1);
    // Exactly six hex digits are required, so any other length fails. Example: "#00ff80" gives
    // 0x00FF80.
    if (v.size() != 6) return std::nullopt;
    std::uint32_t rgb = 0;
    for (QChar c : v) {
        int d = HexDigit(c.unicode());
        if (d < 0) return std::nullopt;
        // Each digit shifts the value left by four bits, so the first pair of digits becomes the
        // high byte.
        rgb = rgb * 16 + std::uint32_t(d);
    }
    return rgb;
}

bool IsHeading(Tag tag) { return tag >= Tag::H1 && tag <= Tag::H6; }

// Relies on H1 to H6 being consecutive enum values. Example: H3 gives 3, and any non-heading gives
// 0.
int HeadingLevel(Tag tag) { return IsHeading(tag) ? int(tag) - int(Tag::H1) + 1 : 0; }

bool IsListTag(Tag tag)
{
    return tag == Tag::Ul || tag == Tag::Ol || tag == Tag::Dir || tag == Tag::Menu;
}

// Headings count as block tags through the default branch.
bool IsBlockTag(Tag tag)
{
    switch (tag) {
    case Tag::P: case Tag::Ul: case Tag::Ol: case Tag::Dir: case Tag::Menu: case Tag::Dl:
    case Tag::Pre: case Tag::Blockquote: case Tag::Address: case Tag::Center: case Tag::Table:
    case Tag::Hr: case Tag::Form: case Tag::Li: case Tag::Dt: case Tag::Dd:
        return true;
    default:
        return IsHeading(tag);
    }
}

bool IsVoidTag(Tag tag)
{
    switch (tag) {
    case Tag::Br: case Tag::Hr: case Tag::Img: case Tag::Input: case Tag::Base:
    case Tag::Basefont: case Tag::Area: case Tag::Frame: case Tag::Selected: case Tag::Page:
        return true;
    default:
        return false;
    }
}

} // namespace vantor
