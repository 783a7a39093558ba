#pragma once
// Folder checks and creation used when pictures are copied into the site folder and when the
// professional editor's folders are prepared.

#include <string_view>

namespace vantor {

// The text of the one error that MakeFolderPath knows: an empty path.
inline constexpr std::string_view kUnableToCreateDirectory = "Unable to create directory";

// True when the path names an existing folder (a link to a folder counts).
bool FolderExists(std::string_view path);

// Creates the folder and every missing parent folder; "/" and "\" both separate. Returns false
// for an empty path (kUnableToCreateDirectory); a folder that cannot be created is otherwise
// not an error, and the result says whether the folder exists afterwards.
bool MakeFolderPath(std::string_view path);

} // namespace vantor
