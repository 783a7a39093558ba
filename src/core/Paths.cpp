/*
 * String helpers for file paths that accept "/" and "\" as separators and write "/". Joining,
 * splitting and making or resolving relative paths work on the text alone; only FindFileNoCase
 * looks at the disk, to find a path whose letter case differs from the one stored.
 */
#include "core/Paths.h"

#include "core/Strings.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace vantor {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Index of the last separator of either kind, or npos.
std::size_t lastSeparator(std::string_view path)
{
    for (std::size_t i = path.size(); i > 0; --i)
        if (isSeparator(path[i - 1])) return i - 1;
    return std::string_view::npos;
}

} // namespace

std::string JoinPath(std::string_view folder, std::string_view name)
{
    // Only one leading separator is dropped: JoinPath("a", "/b") gives "a/b", JoinPath("a/", "")
    // gives "a/", and an empty folder gives "/" plus the name.
    if (!name.empty() && isSeparator(name.front())) name.remove_prefix(1);
    std::string out(folder);
    if (out.empty() || !isSeparator(out.back())) out += '/';
    out += name;
    return out;
}

std::string JoinUrl(std::string_view base, std::string_view name)
{
    std::string out(base);
    // Only "/" counts here, and the name is appended as is.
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
    // "site.v2/index" keeps its dot, because the separator comes after it.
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
    // A bare file name has no folder and yields the empty text.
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
    // When either path is under two characters or their first two characters differ, no relative
    // path is made and the target comes back with "/" separators.
    if (from.size() < 2 || to.size() < 2 || from.compare(0, 2, to, 0, 2) != 0) return to;

    // Cut each leading folder that both paths share, then climb one level for every folder
    // that remains of the from path.
    std::string_view f(from), t(to);
    std::size_t i = 0;
    // From "/a/b/page.html" to "/a/d/pic.png": the shared "/" and "a/" are cut, leaving
    // "b/page.html" and "d/pic.png"; the one "/" left in the from path gives "../d/pic.png".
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
    // A reference with ":" as its second character or a leading "/" is returned as it stands,
    // after its quotes are stripped.
    if ((ref.size() >= 2 && ref[1] == ':') || (!ref.empty() && ref[0] == '/')) return ref;

    std::size_t sep = ref.rfind('/');
    // refFolder keeps its trailing "/": "../img/a.png" splits into "../img/" and "a.png".
    std::string refFolder = sep == std::string::npos ? std::string() : ref.substr(0, sep + 1);
    std::string fileName = sep == std::string::npos ? ref : ref.substr(sep + 1);

    std::string baseFolder = ExtractFileDir(ToNativeSeparators(baseFile));

    // Each leading ".." is removed together with its "/", and the base folder is cut back at its
    // last "/"; without one, the base becomes empty.
    while (refFolder.rfind("..", 0) == 0) {
        refFolder.erase(0, std::min<std::size_t>(3, refFolder.size()));
        long p = LastPos(baseFolder, "/", 0);
        baseFolder = p > 0 ? baseFolder.substr(0, std::size_t(p - 1)) : std::string();
    }
    // Joining puts "/" between the parts even where refFolder is empty or already ends in "/"; the
    // doubled separators are then merged.
    return ReplaceAll(baseFolder + "/" + refFolder + "/" + fileName, "//", "/");
}

std::string FindFileNoCase(std::string_view baseFolder, std::string_view relative)
{
    std::string asWritten = JoinPath(baseFolder, ToNativeSeparators(relative));
    std::error_code ec;
    // The path as written wins when it exists, which spares the directory scans.
    if (fs::exists(asWritten, ec)) return asWritten;

    std::string current(baseFolder);
    std::string rel = ToNativeSeparators(relative);
    std::size_t start = 0;
    while (start <= rel.size()) {
        std::size_t end = rel.find('/', start);
        std::string part = rel.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? rel.size() + 1 : end + 1;
        // Empty parts from doubled or trailing "/" and "." parts are passed over.
        if (part.empty() || part == ".") continue;
        std::string exact = JoinPath(current, part);
        // ".." and parts that exist as written are taken without a scan.
        if (part == ".." || fs::exists(exact, ec)) { current = exact; continue; }
        std::string wanted = LowerCase(part);
        std::vector<std::string> matches;
        // An unreadable folder ends the scan with no matches.
        for (fs::directory_iterator it(current, ec), endIt; !ec && it != endIt; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (LowerCase(name) == wanted) matches.push_back(name);
        }
        // With nothing matching, the whole path as written is returned even though it does not
        // exist.
        if (matches.empty()) return asWritten;
        // When several names differ only in case, sorting makes the choice repeatable: the first
        // in byte order.
        std::sort(matches.begin(), matches.end());
        current = JoinPath(current, matches.front());
    }
    return current;
}

// ---- strings ---------------------------------------------------------------------------------

} // namespace vantor
