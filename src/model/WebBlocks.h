#pragma once
// The six kinds of Web Block, their records with their defaults, and one block of the page
// (TWebChunk). Plain data: the picture a block shows in the page column belongs to the build
// canvas, which keeps it beside the chunk by position.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantor {

// Kind codes, as stored in page documents. The order is the order of BlockRecord's alternatives.
enum BlockKind : std::int32_t {
    kBlockPara = 0,
    kBlockLink = 1,
    kBlockImage = 2,
    kBlockHeading = 3,
    kBlockEmail = 4,
    kBlockLine = 5,
};
constexpr std::int32_t kNoBlockKind = -1;
constexpr int kBlockKindCount = 6;

// Alignment code: 0 none, 1 left, 2 center, 3 right.
using AlignCode = std::uint8_t;
constexpr AlignCode kAlignNone = 0;
constexpr AlignCode kAlignLeft = 1;
constexpr AlignCode kAlignCenter = 2;
constexpr AlignCode kAlignRight = 3;

// Any other code (a damaged file may hold one) means no alignment.
constexpr AlignCode KnownAlign(std::int64_t code)
{
    return code >= kAlignLeft && code <= kAlignRight ? static_cast<AlignCode>(code) : kAlignNone;
}

// Default texts of new blocks.
inline constexpr std::string_view kNoLinkURL = "http://";
inline constexpr std::string_view kDefaultHeadingSize = "1 (Largest)";
inline constexpr std::string_view kDefaultLineThickness = "6 (Thickest)";

struct TBlockPara {
    std::string Text; // lines separated by CR LF
    AlignCode Align = kAlignNone;
    bool Return = false; // "Start new line for next block"
    bool operator==(const TBlockPara&) const = default;
};

struct TBlockLink {
    std::string PreText;
    std::string URL{kNoLinkURL};
    std::string LinkText;
    std::string PostText;
    AlignCode Align = kAlignNone;
    bool Return = false;
    bool operator==(const TBlockLink&) const = default;
};

struct TBlockImage {
    std::string FileName; // relative to the HTML folder when picked; any path or address when typed
    std::string Height;   // as typed, never parsed
    std::string Width;    // as typed, never parsed
    std::string AltText;
    std::string LinkURL{kNoLinkURL}; // "http://" (or empty) means no link
    AlignCode Align = kAlignNone;
    bool Return = false;
    // "This picture is only decoration": it needs no alternative text, and a phone-friendly page
    // says so with an empty ALT. Stored after the document's trailer (see PageDocument.h).
    bool Decorative = false;
    bool operator==(const TBlockImage&) const = default;
};

struct TBlockHeading {
    std::string Size{kDefaultHeadingSize}; // the chosen list text; its first character is the level
    std::string Text;
    AlignCode Align = kAlignNone;
    bool Return = false; // lives only while the program runs: neither stored nor written as HTML
    bool operator==(const TBlockHeading&) const = default;
};

struct TBlockEmail {
    std::string PreText;
    std::string Address;
    std::string LinkText;
    std::string PostText;
    AlignCode Align = kAlignNone;
    bool Return = false;
    bool operator==(const TBlockEmail&) const = default;
};

struct TBlockLine {
    std::string Width;                           // percent as typed; empty is the full width
    std::string Thickness{kDefaultLineThickness}; // the chosen list text; its first character is the size
    bool operator==(const TBlockLine&) const = default;
};

// One alternative per kind, in kind-code order: Record.index() is the kind code.
using BlockRecord = std::variant<TBlockPara, TBlockLink, TBlockImage, TBlockHeading, TBlockEmail, TBlockLine>;

// One block of the page. A chunk owns its kind record; blocks are never copied, only moved.
struct TWebChunk {
    explicit TWebChunk(BlockRecord record) : Record(std::move(record)) {}
    TWebChunk(TWebChunk&&) = default;
    TWebChunk& operator=(TWebChunk&&) = default;
    TWebChunk(const TWebChunk&) = delete;
    TWebChunk& operator=(const TWebChunk&) = delete;

    std::int32_t BlockType() const { return static_cast<std::int32_t>(Record.index()); }

    template <class R> R& As() { return std::get<R>(Record); }
    template <class R> const R& As() const { return std::get<R>(Record); }
    template <class R> R* If() { return std::get_if<R>(&Record); }
    template <class R> const R* If() const { return std::get_if<R>(&Record); }

    std::string HTML; // the block's HTML as last generated; empty until the page is first built
    BlockRecord Record;
};

// A new block of the given kind with the kind's default record; nothing for a code outside 0..5.
std::optional<TWebChunk> CreateBlock(std::int32_t kind);
// A new block of the kind of the toolbox image it was dragged from (BlockKindOfToolImage).
std::optional<TWebChunk> CreateBlock(std::string_view toolImageName);

// Names of the toolbox images a new block is dragged from, in kind-code order.
inline constexpr std::array<std::string_view, kBlockKindCount> kToolImageNames = {
    "imgBrPara", "imgBrLink", "imgBrImage", "imgBrHeading", "imgBrEmail", "imgBrLine",
};

// Kind code of a toolbox image name: "imgBrPara" 0 ... "imgBrLine" 5, any other name -1.
std::int32_t BlockKindOfToolImage(std::string_view toolImageName);

// "Left", "Center" or "Right" from the string table for codes 1 to 3; empty for any other code.
std::string AlignWord(AlignCode align);

// The heading level and the rule size are the first character of the chosen list text, as a
// whole character in UTF-8 (a damaged or hand-made document may hold any text there; one in
// Windows-1252 is read as such). An empty text (only a damaged file can give one) counts as the
// list's first entry: level "1", size "6".
std::string HeadingLevel(const TBlockHeading& heading);
std::string RuleSize(const TBlockLine& line);
// The heading level as a number, 1 to 6; 0 when the first character is not one of those digits.
int HeadingRank(const TBlockHeading& heading);

// The first character of a text as UTF-8 bytes; empty for an empty text.
std::string FirstCharacter(std::string_view text);

} // namespace vantor
