// Feeds arbitrary bytes to the "Styles.data" reader and writes back what it kept.
#include "styles/StyleList.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto result = vantor::ParseStyles(std::string_view(reinterpret_cast<const char*>(data), size));
    auto again = vantor::ParseStyles(vantor::SerializeStyles(result.styles));
    if (again.styles != result.styles) __builtin_trap();
    for (const auto& style : result.styles) (void)vantor::BuildBodyWithStyle(style);
    return 0;
}
