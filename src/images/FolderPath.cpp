/*
 * Checks for folders and creates a folder path by first creating each missing parent recursively,
 * accepting either separator.
 */
#include "images/FolderPath.h"

#include "core/Paths.h"

#include <filesystem>

namespace vantor {

namespace fs = std::filesystem;

bool FolderExists(std::string_view path)
{
    if (path.empty()) return false;
    std::error_code ec;
    return fs::is_directory(fs::path(ToNativeSeparators(path)), ec);
}

bool MakeFolderPath(std::string_view path)
{
    if (path.empty()) return false;
    std::string folder = ToNativeSeparators(path);
    // The trailing slash goes so that rfind finds the parent's separator.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();

    if (!FolderExists(folder)) {
        const auto slash = folder.rfind('/');
        if (slash != std::string::npos && slash > 0) {
            const std::string parent = folder.substr(0, slash + 1);
            // For "/a/b/": "/a/b" has parent "/a/", which becomes "/a", and the slash at 0 stops
            // there. A failed parent is not an error here; the final check decides.
            if (parent != folder) MakeFolderPath(parent);
        }
        std::error_code ec;
        fs::create_directory(folder, ec);
    }
    return FolderExists(folder);
}

} // namespace vantor
