#pragma once
// Colours are 0x00BBGGRR; the HTML form is RRGGBB in upper-case hex without "#".

#include <cstdint>
#include <string>

namespace vantor {

std::string ColourToHTML(std::uint32_t colour);

} // namespace vantor
