#pragma once
// The reader's symbol tables: the tags and attributes the viewer knows, the character names, and
// the colour values it accepts. Everything outside these tables is skipped by the reader.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace vantor {

enum class Tag : std::uint8_t {
    Unknown, Root, Text,
    Html, Title, Body, Head, B, I, H1, H2, H3, H4, H5, H6, Em, Strong, U, Cite, Var, Tt, Code,
    Kbd, Samp, Ol, Ul, Dir, Menu, Dl, A, Address, Blockquote, Pre, Center, Table, Td, Th, Caption,
    Form, Textarea, Select, Option, Font, Sub, Sup, Big, Small, P, Map, Frameset, Noframes, Li, Br,
    Hr, Dd, Dt, Img, Base, Tr, Button, Input, Selected, Basefont, Area, Frame, Page
};

enum class Attr : std::uint8_t {
    Href, Name, Src, Alt, Align, Text, Bgcolor, Link, Background, Colspan, Rowspan, Border,
    Cellpadding, Cellspacing, Valign, Width, Start, Value, Type, Checkbox, Radio, Method, Action,
    Checked, Size, Maxlength, Cols, Rows, Multiple, Selected, Face, Color, Transp, Clear, Ismap,
    Bordercolor, Usemap, Shape, Coords, Nohref, Height, Plain, Target, Noresize, Scrolling, Hspace,
    Nowrap // table cells: no wrapping
};

// Looks a tag or attribute name up without regard to letter case; nullopt when it is not known.
std::optional<Tag> LookupTag(QStringView name);
std::optional<Attr> LookupAttr(QStringView name);
const char* TagName(Tag tag);
const char* AttrName(Attr attr);

// The character a name of the HTML 3.2 list stands for ("amp", "nbsp" ... "yuml"); 0 if unknown.
char16_t LookupCharacterName(QStringView name);

// A colour attribute: one of the sixteen names, or RRGGBB with or without "#". Returns the
// colour as 0xRRGGBB, or nullopt when the value is neither.
std::optional<std::uint32_t> ParseHtmlColour(QStringView value);

bool IsHeading(Tag tag);
int HeadingLevel(Tag tag); // 1-6, 0 for other tags
bool IsBlockTag(Tag tag);  // starts on a new line and ends an open paragraph
bool IsVoidTag(Tag tag);   // has no content and no end tag
bool IsListTag(Tag tag);   // UL, OL, DIR, MENU

} // namespace vantor
