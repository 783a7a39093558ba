/*
 * Path, file and string helpers; ViewScreen.cpp uses JoinPath, ReplaceAll, ReplaceBetween,
 * WriteFileAtomically and the name helpers. Path functions treat both "/" and "\" as separators
 * through lastSeparator, and string positions are 1-based with 0 meaning "not found" (Pos,
 * LastPos). ResolveRelativePath is built on StripQuotes, LastPos and ReplaceAll. ReplaceAll and
 * ReplaceAllNoCase share replaceWith, which searches one string and copies from another of the
 * same length. File reads and atomic writes go through ReadOrdinaryFile and ReplaceFileAtomically,
 * and TempFolder works out its folder on the first call and reuses it after that.
 */
#include "shell/Utils.h"

#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vantor {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Only ASCII A–Z change, and each byte maps to one byte, so the length never changes; UTF-8 bytes
// above 127 pass through untouched.
char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char upperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The unsigned cast keeps bytes above 127 (UTF-8) from counting as blank; everything up to and
// including the space, such as tab, CR and LF, counts.
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::size_t lastSeparator(std::string_view path)
{
    // Scans from the end, so "a/b\c" gives index 3, the backslash.
    for (std::size_t i = path.size(); i > 0; --i)
        if (isSeparator(path[i - 1])) return i - 1;
    return std::string_view::npos;
}

} // namespace

// ---- paths and files -------------------------------------------------------------------------

std::string JoinPath(std::string_view folder, std::string_view name)
{
    // Only one leading separator is dropped, so ("dir/", "/x") gives "dir/x". An empty name gives
    // the folder with a trailing "/", which TempFolder relies on; an empty folder gives "/name".
    if (!name.empty() && isSeparator(name.front())) name.remove_prefix(1);
    std::string out(folder);
    if (out.empty() || !isSeparator(out.back())) out += '/';
    out += name;
    return out;
}

std::string JoinUrl(std::string_view base, std::string_view name)
{
    std::string out(base);
    // Unlike JoinPath, only "/" counts here, and a leading "/" of the name is kept.
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string StripExtension(std::string_view fileName)
{
    // Only a dot in the last component starts an extension: a dot in a folder name does not.
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::string(fileName);
    std::size_t sep = lastSeparator(fileName);
    // A separator after the last dot means the dot belongs to a folder: "dir.v2/file" comes back
    // whole, while "a/b.txt" gives "a/b".
    if (sep != std::string_view::npos && sep > dot) return std::string(fileName);
    return std::string(fileName.substr(0, dot));
}

std::string ExtractFileName(std::string_view path)
{
    std::size_t sep = lastSeparator(path);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string ExtractFileDir(std::string_view path)
{
    std::size_t sep = lastSeparator(path);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep));
}

std::string ToNativeSeparators(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string MakeRelativePath(std::string_view fromPath, std::string_view toPath)
{
    if (toPath.empty()) return {};
    std::string from = ToNativeSeparators(fromPath);
    std::string to = ToNativeSeparators(toPath);
    // Paths whose first two characters differ, such as "C:" against "D:", share no root, so the
    // target comes back whole with "/" separators.
    if (from.size() < 2 || to.size() < 2 || from.compare(0, 2, to, 0, 2) != 0) return to;

    // Cut each leading folder that both paths share, then climb one level for every folder
    // that remains of the from path.
    std::string_view f(from), t(to);
    std::size_t i = 0;
    // Text is cut only at a "/", so only whole shared folders go. Example: "/a/b/c.txt" to
    // "/a/d/e.txt" leaves f "b/c.txt" and t "d/e.txt", and the one "/" in f gives "../d/e.txt".
    // The match is case-sensitive.
    while (i < f.size() && i < t.size() && f[i] == t[i]) {
        if (f[i] == '/') {
            f.remove_prefix(i + 1);
            t.remove_prefix(i + 1);
            i = 0;
            continue;
        }
        ++i;
    }
    std::string out;
    for (char c : f)
        if (c == '/') out += "../";
    out += t;
    return out;
}

std::string ResolveRelativePath(std::string_view baseFile, std::string_view reference)
{
    std::string ref = StripQuotes(ToNativeSeparators(reference));
    // A drive-letter form or a leading "/" is already absolute and is returned as it stands.
    if ((ref.size() >= 2 && ref[1] == ':') || (!ref.empty() && ref[0] == '/')) return ref;

    std::size_t sep = ref.rfind('/');
    std::string refFolder = sep == std::string::npos ? std::string() : ref.substr(0, sep + 1);
    std::string fileName = sep == std::string::npos ? ref : ref.substr(sep + 1);

    std::string baseFolder = ExtractFileDir(ToNativeSeparators(baseFile));

    // Each leading ".." drops up to three characters ("../") and the last folder of the base.
    // Example: base "/site/pages/a.html" and reference "../img/x.png" give baseFolder "/site", so
    // the join "/site/img//x.png" becomes "/site/img/x.png".
    while (refFolder.rfind("..", 0) == 0) {
        refFolder.erase(0, std::min<std::size_t>(3, refFolder.size()));
        long p = LastPos(baseFolder, "/", 0);
        // LastPos gives the 1-based position p of the last "/", so substr(0, p-1) keeps the text
        // before it; when there is no "/" (p is 0) the base becomes empty.
        baseFolder = p > 0 ? baseFolder.substr(0, std::size_t(p - 1)) : std::string();
    }
    return ReplaceAll(baseFolder + "/" + refFolder + "/" + fileName, "//", "/");
}

std::string TempFolder()
{
    // A function-local static, so it is worked out once, at the first call, even with several
    // threads.
    static const std::string folder = [] {
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
            struct stat st {};
            // The runtime folder is used only when it is a directory owned by the calling user.
            if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
                return JoinPath(runtime, "");
        }
        std::string tmp = fs::temp_directory_path().string();
        std::string own = JoinPath(tmp, "vantor-express-" + std::to_string(::getuid()));
        ::mkdir(own.c_str(), 0700);
        struct stat st {};
        if (::lstat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
            && (st.st_mode & 0077) == 0)
            return JoinPath(own, "");
        // Someone else holds that name: take a fresh private folder instead.
        std::string templ = JoinPath(tmp, "vantor-express-XXXXXX");
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        // mkdtemp needs a writable, NUL-terminated buffer; it replaces the XXXXXX and makes the
        // folder with mode 0700.
        if (::mkdtemp(buf.data())) return JoinPath(buf.data(), "");
        return JoinPath(tmp, "");
    }();
    return folder;
}

std::string TempPreviewFile()
{
    return JoinPath(TempFolder(), "~pgxpreview.html");
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file gives an empty string, while a failed open or a read error gives nullopt.
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::string LoadTextFile(const std::string& fileName)
{
    // Only an ordinary file of text size: a pipe would wait for ever, a device never ends.
    auto read = ReadOrdinaryFile(fileName, kMaxTextFileBytes);
    // A missing, unreadable, non-ordinary or oversized file gives "", the same as an empty file.
    if (!read.bytes) return {};
    return WithCrLfLineEnds(*read.bytes);
}

std::string WithCrLfLineEnds(std::string_view s)
{
    // Lines end at CR LF, LF or a lone CR; each line comes back followed by CR LF.
    std::string out;
    // The extra 1/32 is room for added CRs; the string still grows if more are needed.
    out.reserve(s.size() + s.size() / 32);
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i;
        while (j < s.size() && s[j] != '\r' && s[j] != '\n') ++j;
        out.append(s, i, j - i);
        out += "\r\n";
        // Example: "a\rb\r\nc" becomes "a\r\nb\r\nc\r\n". A last line with no end gets one, "\n\n"
        // becomes "\r\n\r\n", and "" stays "".
        if (j < s.size() && s[j] == '\r') {
            ++j;
            if (j < s.size() && s[j] == '\n') ++j;
        } else if (j < s.size() && s[j] == '\n') {
            ++j;
        }
        i = j;
    }
    return out;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    // The error_code form gives false instead of throwing; directories and missing paths are false
    // as well.
    return fs::is_regular_file(path, ec);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode)
{
    return ReplaceFileAtomically(path, bytes, mode);
}

bool CopyFileReplacing(const std::string& from, const std::string& to)
{
    auto bytes = ReadWholeFile(from);
    // The copy goes ahead only from a regular file that could be read whole; the target gets the
    // default mode 0644.
    if (!bytes || !FileExists(from)) return false;
    return WriteFileAtomically(to, *bytes);
}

std::string FindFileNoCase(std::string_view baseFolder, std::string_view relative)
{
    std::string asWritten = JoinPath(baseFolder, ToNativeSeparators(relative));
    std::error_code ec;
    // An exact hit skips the scan of folders.
    if (fs::exists(asWritten, ec)) return asWritten;

    std::string current(baseFolder);
    std::string rel = ToNativeSeparators(relative);
    std::size_t start = 0;
    while (start <= rel.size()) {
        std::size_t end = rel.find('/', start);
        std::string part = rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // After the last part, start moves past the end so the loop stops; empty parts from "//"
        // or a trailing "/", and ".", are skipped.
        start = end == std::string::npos ? rel.size() + 1 : end + 1;
        if (part.empty() || part == ".") continue;
        std::string exact = JoinPath(current, part);
        if (part == ".." || fs::exists(exact, ec)) { current = exact; continue; }
        std::string wanted = LowerCase(part);
        std::vector<std::string> matches;
        // An error opening or stepping through the folder ends the scan, which then counts as no
        // match.
        for (fs::directory_iterator it(current, ec), endIt; !ec && it != endIt; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (LowerCase(name) == wanted) matches.push_back(name);
        }
        // One component with no match gives the whole path as written, not a partial one.
        if (matches.empty()) return asWritten;
        // Names that differ only in case are sorted and the first in byte order is taken, so "Img"
        // wins over "img" and the choice is repeatable.
        std::sort(matches.begin(), matches.end());
        current = JoinPath(current, matches.front());
    }
    return current;
}

// ---- strings ---------------------------------------------------------------------------------

std::string LeftStr(std::string_view text, long count)
{
    if (count <= 0) return {};
    // substr clamps a count larger than the text.
    return std::string(text.substr(0, std::size_t(count)));
}

std::string RightStr(std::string_view text, long count)
{
    if (count <= 0) return {};
    std::size_t n = std::min<std::size_t>(std::size_t(count), text.size());
    return std::string(text.substr(text.size() - n));
}

std::string MidStr(std::string_view text, long start, long count)
{
    if (start < 1) {
        // A start below 1 shortens the count by the missing positions: MidStr("abcdef", -1, 4)
        // gives count 2 from position 1, "ab".
        count += start - 1;
        start = 1;
    }
    if (count <= 0 || std::size_t(start) > text.size()) return {};
    return std::string(text.substr(std::size_t(start - 1), std::size_t(count)));
}

std::string DropRight(std::string_view text, long n)
{
    if (n < 0) n = 0;
    // Dropping as many characters as the text holds, or more, gives "".
    if (std::size_t(n) >= text.size()) return {};
    return std::string(text.substr(0, text.size() - std::size_t(n)));
}

std::string TextBefore(std::string_view text, std::string_view delimiter)
{
    long p = Pos(delimiter, text);
    // A delimiter that is absent or at position 1 leaves the text whole: "a<b" gives "a", but "<b"
    // stays "<b".
    if (p <= 1) return std::string(text);
    return std::string(text.substr(0, std::size_t(p - 1)));
}

long Pos(std::string_view sub, std::string_view text)
{
    // An empty sub is reported as absent.
    if (sub.empty()) return 0;
    std::size_t p = text.find(sub);
    return p == std::string_view::npos ? 0 : long(p) + 1;
}

long LastPos(std::string_view text, std::string_view sub, long from)
{
    if (sub.empty()) return 0;
    // A from of 0 starts the scan at position text size minus sub size: for "/site/pages" and "/"
    // that is 10, and the scan finds the "/" at 6.
    if (from == 0) from = long(text.size()) - long(sub.size());
    for (long p = from; p >= 1; --p) {
        std::size_t i = std::size_t(p - 1);
        if (i + sub.size() <= text.size() && text.compare(i, sub.size(), sub) == 0) return p;
    }
    return 0;
}

namespace {

std::string replaceWith(std::string_view text, std::string_view find, std::string_view replacement,
                        std::string_view haystack)
{
    // An empty pattern would match forever, so the text comes back unchanged.
    if (find.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (true) {
        // Hits are found in haystack but the text is copied from text, so both must be the same
        // length; LowerCase keeps that.
        std::size_t hit = haystack.find(find, at);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(at, hit - at));
        out.append(replacement);
        // Searching resumes after each hit, so hits never overlap: ("aaa", "aa", "b") gives "ba".
        at = hit + find.size();
    }
    out.append(text.substr(at));
    return out;
}

} // namespace

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement)
{
    return replaceWith(text, find, replacement, text);
}

std::string ReplaceAllNoCase(std::string_view text, std::string_view find, std::string_view replacement)
{
    std::string lowerText = LowerCase(text);
    std::string lowerFind = LowerCase(find);
    // Matching ignores case, but text outside the matches keeps its own case.
    return replaceWith(text, lowerFind, replacement, lowerText);
}

std::string ReplaceBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker, std::string_view insert)
{
    // With no end marker, the text before startMarker is followed by insert; if startMarker is
    // absent or opens the text, the whole text is kept and insert appended.
    if (endMarker.empty()) return TextBefore(text, startMarker) + std::string(insert);
    std::size_t start = startMarker.empty() ? std::string_view::npos : text.find(startMarker);
    if (start == std::string_view::npos) return std::string(text);
    std::string_view before = text.substr(0, start);
    std::string_view rest = text.substr(start + startMarker.size());
    std::size_t end = rest.find(endMarker);
    // The markers themselves are replaced as well, so insert must bring them back. With no end
    // marker after the start, everything after startMarker is dropped.
    std::string_view after = end == std::string_view::npos ? std::string_view() : rest.substr(end + endMarker.size());
    std::string out(before);
    out += insert;
    out += after;
    return out;
}

std::string Trim(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isBlankOrControl(text[b])) ++b;
    while (e > b && isBlankOrControl(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

std::string StripQuotes(std::string_view text)
{
    std::string s = Trim(text);
    if (!s.empty() && s.front() == '"') s = s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string();
    // Runs after trimming, so quotes inside surrounding blanks count; a trailing quote is removed
    // even when there is no leading one.
    if (!s.empty() && s.back() == '"') s.pop_back();
    return s;
}

std::string ExtractAttribute(std::string_view tagText, std::string_view attributeName)
{
    std::string lowerTag = LowerCase(tagText);
    std::string wanted = LowerCase(attributeName) + "=";
    // The name is found regardless of case, and the positions match tagText because LowerCase
    // keeps the length.
    std::size_t hit = lowerTag.find(wanted);
    if (hit == std::string::npos) return {};
    std::size_t start = hit + wanted.size();
    if (start >= tagText.size()) return {};

    bool quoted = tagText[start] == '"';
    // A quoted value runs through its closing quote; an unquoted one ends at a space, CR, LF or
    // ">". `src=a.png width=3>` gives "a.png ", which StripQuotes trims to "a.png".
    std::size_t end = start + 1;
    for (; end < tagText.size(); ++end) {
        char c = tagText[end];
        if (c == '"') { ++end; break; }
        if (c == '>') break;
        if (!quoted && (c == ' ' || c == '\r' || c == '\n')) { ++end; break; }
    }
    return StripQuotes(tagText.substr(start, end - start));
}

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = lowerChar(c);
    return out;
}

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = upperChar(c);
    return out;
}

std::string ColourToHTML(std::uint32_t colour)
{
    char hex[9];
    // hex holds eight upper-case digits and the NUL. For 0x00336699, "00336699" becomes "996633";
    // the top byte is ignored.
    std::snprintf(hex, sizeof hex, "%08X", colour);
    // hex holds 00BBGGRR; the HTML form is RR GG BB.
    return std::string{hex[6], hex[7], hex[4], hex[5], hex[2], hex[3]};
}

} // namespace vantor
