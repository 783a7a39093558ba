#include "core/Colours.h"

#include <cstdio>

namespace vantor {

std::string ColourToHTML(std::uint32_t colour)
{
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", colour);
    // hex holds 00BBGGRR; the HTML form is RR GG BB.
    return std::string{hex[6], hex[7], hex[4], hex[5], hex[2], hex[3]};
}

} // namespace vantor
