#pragma once
// Small shared utilities: paths, files, strings and colours. Positions are 1-based, as the
// program's string rules are written; paths use the platform separator "/", and a path that
// came from a file or from the user may use "\" as well.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

// Paths and files
std::string JoinPath(std::string_view folder, std::string_view name);
std::string JoinUrl(std::string_view base, std::string_view name);
std::string StripExtension(std::string_view fileName);
std::string ExtractFileName(std::string_view path);   // text after the last separator
std::string ExtractFileDir(std::string_view path);    // text before the last separator
std::string MakeRelativePath(std::string_view fromPath, std::string_view toPath);
std::string ResolveRelativePath(std::string_view baseFile, std::string_view reference);
std::string ToNativeSeparators(std::string_view path); // every "\" becomes "/"
std::string TempFolder();                              // private per-user folder, trailing "/"
std::string TempPreviewFile();                         // TempFolder + "~pgxpreview.html"
std::string LoadTextFile(const std::string& fileName); // lines each ended by CR LF; "" if missing
std::string WithCrLfLineEnds(std::string_view text);   // the same for text already read
inline constexpr std::uintmax_t kMaxTextFileBytes = 64ULL << 20; // larger text files are not read

// Whole-file helpers. WriteFileAtomically writes to a temporary file in the same folder, syncs
// it and renames it over the target, so a failed write leaves the old file whole.
std::optional<std::string> ReadWholeFile(const std::string& path);
bool WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0644);
bool FileExists(const std::string& path);
bool CopyFileReplacing(const std::string& from, const std::string& to);

// Looks up `relative` below `baseFolder`: as written if it exists, else component by component
// without regard to letter case. Returns the existing path, or the path as written when nothing
// matches.
std::string FindFileNoCase(std::string_view baseFolder, std::string_view relative);

// Strings
std::string LeftStr(std::string_view text, long count);
std::string RightStr(std::string_view text, long count);
std::string MidStr(std::string_view text, long start, long count);
std::string DropRight(std::string_view text, long n);
std::string TextBefore(std::string_view text, std::string_view delimiter);
long LastPos(std::string_view text, std::string_view sub, long from);
long Pos(std::string_view sub, std::string_view text); // 1-based, 0 when absent
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);
std::string ReplaceAllNoCase(std::string_view text, std::string_view find, std::string_view replacement);
std::string ReplaceBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker, std::string_view insert);
std::string StripQuotes(std::string_view text);
std::string ExtractAttribute(std::string_view tagText, std::string_view attributeName);
std::string LowerCase(std::string_view text); // ASCII letters only
std::string UpperCase(std::string_view text);
std::string Trim(std::string_view text);      // spaces and control characters at both ends

// Colours are 0x00BBGGRR; the HTML form is RRGGBB in upper-case hex without "#".
std::string ColourToHTML(std::uint32_t colour);

} // namespace vantor
