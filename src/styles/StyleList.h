#pragma once
// Styles: a name, an optional background picture and five colours, kept in "Styles.data" in the
// program folder, and the BODY tag a style gives a page.

#include "core/Files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// Colours are 0x00BBGGRR; 0x80000000 + n names the n-th system colour.
using TColor = std::uint32_t;

struct TStyleChunk {
    std::string Name;
    std::string BackImage; // relative to the HTMLFiles folder, e.g. "backgrnd\clouds.jpg"
    TColor BackColour = 0x00C0C0C0;          // silver
    TColor DocTextColour = 0x00000000;       // black
    TColor StandardLinkColour = 0x00FF0000;  // blue
    TColor ActiveLinkColour = 0x000000FF;    // red
    TColor VisitedLinkColour = 0x00FF00FF;   // fuchsia

    bool operator==(const TStyleChunk&) const = default;
};

using StyleList = std::vector<TStyleChunk>;

// Result of reading "Styles.data": the styles read completely, and the conversion error text
// ("'%s' is not a valid integer value") when a colour text stopped the read. A file that is not
// an ordinary file of style-list size is not read at all: `notRead` is set and `error` says why.
struct StyleLoadResult {
    StyleList styles;
    std::string error;
    bool notRead = false;
};

// Colour texts of the style file: a colour name ("clSilver", any letter case when read), else
// "$" and eight hex digits when written; decimal or "$" hex when read.
std::string ColourToText(TColor colour);
std::optional<TColor> TextToColour(std::string_view text);

StyleLoadResult ParseStyles(std::string_view bytes);
std::string SerializeStyles(const StyleList& styles);
StyleLoadResult LoadStyles(const std::string& stylesFile); // missing file: empty list
FileResult WriteStylesToFile(const std::string& stylesFile, const StyleList& styles);

// "<BODY BACKGROUND=... BGCOLOR=... TEXT=... LINK=... ALINK=... VLINK=...>" followed by CR LF.
std::string BuildBodyWithStyle(const TStyleChunk& style);

// The BODY start tag of a style's colours (no line end): BACKGROUND only when `background` is not
// empty, written as given; each colour RRGGBB, after "#" when `colourPrefix` says so.
std::string BodyTag(const TStyleChunk& colours, std::string_view background, std::string_view colourPrefix);

// Where the page's own BODY tag starts: the first "<BODY" after "</HEAD>" (anywhere when the text
// has no "</HEAD>"); npos when there is none.
std::size_t PageBodyTag(std::string_view html);
// The text rewrite of applying a style to the HTML text: the page's own BODY tag up to and
// including the next ">" (or to the end when none follows) becomes the style's tag; a text
// without a BODY tag is returned unchanged. `style` null means no style ("<BODY>").
std::string ApplyBodyTag(std::string_view html, const TStyleChunk* style);

// Index of the first style-list-box entry whose text equals `name` without regard to letter
// case, where entry 0 is "[None]" and entry i is styles[i - 1]; -1 when there is none.
int FindStyleEntry(const StyleList& styles, std::string_view name);

} // namespace vantor
