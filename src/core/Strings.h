#pragma once
// String rules of the program. Positions are 1-based, as the program's string rules are written;
// letter case is ASCII only.

#include <string>
#include <string_view>

namespace vantor {

std::string TextBefore(std::string_view text, std::string_view delimiter); // whole text when absent or at 1
long Pos(std::string_view sub, std::string_view text);                      // 1-based, 0 when absent
// Searches leftwards from `from` (0: from length(text) - length(sub)); 0 when absent.
long LastPos(std::string_view text, std::string_view sub, long from);
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);
std::string ReplaceAllNoCase(std::string_view text, std::string_view find, std::string_view replacement);
std::string ReplaceBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker, std::string_view insert);
std::string StripQuotes(std::string_view text);
std::string Quoted(std::string_view text); // between double quotes, as messages name a file: "cat.gif"
std::string ExtractAttribute(std::string_view tagText, std::string_view attributeName);
std::string LowerCase(std::string_view text); // ASCII letters only
std::string UpperCase(std::string_view text);
std::string Trim(std::string_view text);      // spaces and control characters at both ends

} // namespace vantor
