#pragma once
// The program's numbered string table (resources/strings.txt, built into the program). Every
// text the user sees is looked up here by its number.

#include <string>

namespace vantor {

// The text of entry `id`; an empty text for an unknown number.
const std::string& LoadStr(int id);
bool HasStr(int id);

} // namespace vantor
