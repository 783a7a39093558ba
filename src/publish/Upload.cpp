#include "publish/Upload.h"

#include "platform/SafeFile.h"
#include "core/Strings.h"
#include "core/Paths.h"
#include "core/Files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unordered_set>

#include <sys/stat.h>

namespace vantor {

namespace {

// Resolves "." and ".." and doubled separators without touching the disk.
std::string normalisePath(std::string_view path)
{
    const std::string native = ToNativeSeparators(path);
    const bool absolute = !native.empty() && native.front() == '/';
    std::vector<std::string_view> parts;
    std::string_view rest(native);
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
            continue;
        }
        if (part == ".." && absolute) continue;
        parts.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    return out;
}

// The rest of `path` below `folder` (both normalised), or nothing when it is not below it.
std::optional<std::string> pathBelow(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.size() <= folder.size() + 1) return std::nullopt;
    if (path.compare(0, folder.size(), folder) != 0) return std::nullopt;
    if (folder.back() != '/' && path[folder.size()] != '/') return std::nullopt;
    return path.substr(folder.back() == '/' ? folder.size() : folder.size() + 1);
}

// The real path of a folder or file with every link followed, or nothing when it cannot be resolved.
std::optional<std::string> realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return std::nullopt;
    return std::string(resolved);
}

// Whether the file that the upload would read for `path` may be sent: a name where nothing is
// (not even a broken link) is kept, so that the upload can say the file is missing; anything
// there must resolve, links followed, to an ordinary file inside the real site folder.
bool mayBeSent(const std::string& path, const std::string& siteFolder)
{
    struct stat link {};
    const bool there = ::lstat(path.c_str(), &link) == 0;
    if (!there && errno != ENOENT) return false;
    const auto site = realPath(siteFolder);
    // Without a site folder nothing is there to send; the name is kept as the text allows.
    if (!site) return !there && ::lstat(siteFolder.c_str(), &link) != 0 && errno == ENOENT;
    if (!there) {
        // Missing: the nearest folder above it that is there must lie inside the site.
        std::string folder = path;
        do {
            const std::size_t slash = folder.find_last_of('/');
            if (slash == std::string::npos || slash == 0) return false;
            folder.erase(slash);
        } while (::lstat(folder.c_str(), &link) != 0);
        const auto realFolder = realPath(folder);
        return realFolder && (*realFolder == *site || pathBelow(*realFolder, *site));
    }
    const auto real = realPath(path);
    if (!real) return false;
    struct stat target {};
    if (::stat(real->c_str(), &target) != 0 || !S_ISREG(target.st_mode)) return false;
    return pathBelow(*real, *site).has_value();
}

// Adds references of one HTML file to a list, remembering the local paths already listed.
class Collector {
public:
    Collector(std::string_view htmlFile, std::string_view htmlFolder, UploadList& list)
        : htmlFile_(htmlFile), siteFolder_(normalisePath(htmlFolder)), list_(list)
    {
        for (const ResourceDetail& entry : list_) listed_.insert(entry.LocalPath);
    }

    bool Add(std::string_view reference)
    {
        std::string localPath;
        std::string relativePath;
        if (reference.find("file:///") != std::string_view::npos) {
            localPath = normalisePath(FileUrlToPath(reference));
            std::optional<std::string> below = pathBelow(localPath, siteFolder_);
            if (!below) return false;
            relativePath = *below;
        } else {
            localPath = normalisePath(ResolveRelativePath(htmlFile_, reference));
            relativePath = std::string(reference);
            if (!pathBelow(localPath, siteFolder_)) return false;
        }
        if (!IsSafeRelativeReference(relativePath)) return false;
        if (!mayBeSent(UploadLocalFile(siteFolder_, ResourceDetail{localPath, relativePath}), siteFolder_)) return false;
        if (!listed_.insert(localPath).second) return false;
        list_.push_back(ResourceDetail{std::move(localPath), std::move(relativePath)});
        return true;
    }

private:
    std::string htmlFile_;
    std::string siteFolder_;
    UploadList& list_;
    std::unordered_set<std::string> listed_;
};

// The value of an attribute whose "=" stands just before `start`, read as ExtractAttribute
// reads it: a quoted value runs to its closing quote, an unquoted one to a blank or line end;
// both stop before ">".
std::string attributeValueAt(std::string_view text, std::size_t start)
{
    if (start >= text.size()) return {};
    const bool quoted = text[start] == '"';
    std::size_t end = start + 1;
    for (; end < text.size(); ++end) {
        char c = text[end];
        if (c == '"') { ++end; break; }
        if (c == '>') break;
        if (!quoted && (c == ' ' || c == '\r' || c == '\n')) { ++end; break; }
    }
    return StripQuotes(text.substr(start, end - start));
}

void scanAttribute(std::string_view text, std::string_view attributeName, Collector& collector)
{
    const std::string lower = LowerCase(text);
    const std::string name = LowerCase(attributeName);
    const std::string nameWithEquals = name + "=";

    // The first "name=" at or after the scan position, and its value. Positions only grow, so
    // it stays the first one until the scan passes it.
    bool haveAssignment = false;
    std::size_t assignment = std::string::npos;
    std::string value;
    std::size_t lastAdded = std::string::npos;

    std::size_t offset = 0;
    while (offset <= lower.size()) {
        std::size_t found = lower.find(name, offset);
        if (found == std::string::npos) break;
        if (!haveAssignment || (assignment != std::string::npos && assignment < offset)) {
            haveAssignment = true;
            assignment = lower.find(nameWithEquals, offset);
            value = assignment == std::string::npos ? std::string()
                                                    : attributeValueAt(text, assignment + nameWithEquals.size());
        }
        // The same assignment met again (the name also stands before it) adds nothing new.
        if (!value.empty() && assignment != lastAdded) {
            lastAdded = assignment;
            if (value.find("http://") == std::string::npos) collector.Add(value);
        }
        offset = found + 1 + name.size() + value.size();
    }
}

} // namespace

std::string FileUrlToPath(std::string_view address)
{
    std::size_t slashes = address.find("///");
    std::string path(slashes == std::string_view::npos ? address : address.substr(slashes + 3));
    std::size_t bar = path.find('|');
    if (bar != std::string::npos) path.replace(bar, bar + 1 < path.size() ? 2 : 1, ":/");
    path = ToNativeSeparators(path);
    // Without a drive the address names a path from the root of this system's files.
    if (path.size() >= 2 && path[1] == ':') return path;
    std::string fromRoot = "/";
    fromRoot += path;
    return fromRoot;
}

bool IsSafeRelativeReference(std::string_view relativePath)
{
    if (relativePath.empty()) return false;
    for (char c : relativePath)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    const std::string path = ToNativeSeparators(relativePath);
    if (path.front() == '/' || path.front() == '~') return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string RemoveTagComments(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t kept = 0;   // text before this position has been dealt with
    std::size_t search = 0;
    for (;;) {
        std::size_t open = text.find("!--", search);
        if (open == std::string_view::npos) break;
        std::size_t close = text.find("-->", open + 3);
        if (close == std::string_view::npos) break;
        std::string_view inner = text.substr(open + 3, close - open - 3);
        if (inner.find('<') != std::string_view::npos && inner.find('>') != std::string_view::npos) {
            // Cut from the character before "!--" (normally the comment's "<") through "-->".
            if (open > kept) {
                out.append(text.substr(kept, open - 1 - kept));
            } else if (!out.empty()) {
                out.pop_back();
            }
            kept = close + 3;
        }
        search = close + 3;
    }
    out.append(text.substr(kept));
    return out;
}

void ScanAttribute(std::string_view text, std::string_view name, std::string_view htmlFile,
                   std::string_view htmlFolder, UploadList& list)
{
    Collector collector(htmlFile, htmlFolder, list);
    scanAttribute(text, name, collector);
}

bool AddReference(std::string_view reference, std::string_view htmlFile, std::string_view htmlFolder,
                  UploadList& list)
{
    Collector collector(htmlFile, htmlFolder, list);
    return collector.Add(reference);
}

UploadList CollectUploadFiles(std::string_view documentPath, std::string_view htmlFolder, std::string* problem)
{
    UploadList list;
    if (documentPath.empty()) return list;
    const std::string htmlFile =
        JoinPath(htmlFolder, StripExtension(ExtractFileName(documentPath)) + ".html");
    const OrdinaryFileRead html = ReadOrdinaryFile(htmlFile, kMaxTextFileBytes);
    if (!html.bytes) {
        if (problem && html.error != FileReadError::Missing) *problem = html.errorText;
        return list;
    }
    return CollectUploadFilesOf(*html.bytes, htmlFile, htmlFolder);
}

UploadList CollectUploadFilesOf(std::string_view html, std::string_view htmlFile, std::string_view htmlFolder)
{
    UploadList list;
    const std::string text = RemoveTagComments(WithCrLfLineEnds(html));
    Collector collector(std::string(htmlFile), htmlFolder, list);
    scanAttribute(text, "src", collector);
    scanAttribute(text, "background", collector);
    return list;
}

std::string UploadRemoteName(const ResourceDetail& entry)
{
    return LowerCase(ToNativeSeparators(entry.RelativePath));
}

std::string UploadLocalFile(std::string_view htmlFolder, const ResourceDetail& entry)
{
    return FindFileNoCase(htmlFolder, LowerCase(ToNativeSeparators(entry.RelativePath)));
}

} // namespace vantor
