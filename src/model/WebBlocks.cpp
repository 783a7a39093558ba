/*
 * Builds new blocks from a kind code or a toolbox image name, each holding its kind's default
 * record, and derives small values from records: alignment words, and a heading's level or a
 * rule's size from the first character of its list text.
 */
#include "model/WebBlocks.h"

#include "core/StringTable.h"
#include "core/TextCodec.h"

#include <array>

namespace vantor {

namespace {

// String table entries of the alignment words.
constexpr int kAlignWordLeft = 13;

// Reached only with codes that CreateBlock has checked, so the default branch serves kind 5, the
// line.
BlockRecord defaultRecord(std::int32_t kind)
{
    switch (kind) {
    case kBlockPara: return TBlockPara{};
    case kBlockLink: return TBlockLink{};
    case kBlockImage: return TBlockImage{};
    case kBlockHeading: return TBlockHeading{};
    case kBlockEmail: return TBlockEmail{};
    default: return TBlockLine{};
    }
}

} // namespace

std::optional<TWebChunk> CreateBlock(std::int32_t kind)
{
    if (kind < 0 || kind >= kBlockKindCount) return std::nullopt;
    return TWebChunk(defaultRecord(kind));
}

std::optional<TWebChunk> CreateBlock(std::string_view toolImageName)
{
    return CreateBlock(BlockKindOfToolImage(toolImageName));
}

std::int32_t BlockKindOfToolImage(std::string_view toolImageName)
{
    for (std::size_t i = 0; i < kToolImageNames.size(); ++i)
        if (kToolImageNames[i] == toolImageName) return static_cast<std::int32_t>(i);
    return kNoBlockKind;
}

std::string AlignWord(AlignCode align)
{
    if (align < kAlignLeft || align > kAlignRight) return {};
    // Entries run in code order from kAlignWordLeft: center, code 2, loads entry 13 + 1 = 14.
    return LoadStr(kAlignWordLeft + (align - kAlignLeft));
}

std::string FirstCharacter(std::string_view text)
{
    const std::string utf8 = AsUtf8(text);
    if (utf8.empty()) return {};
    const auto lead = static_cast<unsigned char>(utf8.front());
    // A lead byte below 0x80 is a whole character; below 0xE0 it starts two bytes, below 0xF0
    // three, otherwise four.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return utf8.substr(0, length); // AsUtf8 gives valid UTF-8: the whole sequence is there
}

std::string HeadingLevel(const TBlockHeading& heading)
{
    return FirstCharacter(heading.Size.empty() ? kDefaultHeadingSize : heading.Size);
}

std::string RuleSize(const TBlockLine& line)
{
    return FirstCharacter(line.Thickness.empty() ? kDefaultLineThickness : line.Thickness);
}

int HeadingRank(const TBlockHeading& heading)
{
    const std::string level = HeadingLevel(heading);
    // "1 (Largest)" gives rank 1; "7" or a letter gives 0.
    return level.size() == 1 && level[0] >= '1' && level[0] <= '6' ? level[0] - '0' : 0;
}

} // namespace vantor
