#pragma once
// Path rules: paths use the platform separator "/", and a path that came from a file or from the
// user may use "\\" as well.

#include <string>
#include <string_view>

namespace vantor {

std::string JoinPath(std::string_view folder, std::string_view name);
std::string JoinUrl(std::string_view base, std::string_view name);
std::string StripExtension(std::string_view fileName);
std::string ExtractFileName(std::string_view path);   // text after the last separator
std::string ExtractFileDir(std::string_view path);    // text before the last separator
std::string MakeRelativePath(std::string_view fromPath, std::string_view toPath);
std::string ResolveRelativePath(std::string_view baseFile, std::string_view reference);
std::string ToNativeSeparators(std::string_view path); // every "\\" becomes "/"

// Looks up `relative` below `baseFolder`: as written if it exists, else component by component
// without regard to letter case. Returns the existing path, or the path as written when nothing
// matches.
std::string FindFileNoCase(std::string_view baseFolder, std::string_view relative);

} // namespace vantor
