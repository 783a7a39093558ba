#include "model/WebBlocks.h"

#include "core/StringTable.h"

#include <array>

namespace vantor {

namespace {

// String table entries of the alignment words.
constexpr int kAlignWordLeft = 13;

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
    return LoadStr(kAlignWordLeft + (align - kAlignLeft));
}

char HeadingLevel(const TBlockHeading& heading)
{
    return heading.Size.empty() ? kDefaultHeadingSize.front() : heading.Size.front();
}

char RuleSize(const TBlockLine& line)
{
    return line.Thickness.empty() ? kDefaultLineThickness.front() : line.Thickness.front();
}

} // namespace vantor
