/*
 * Holds the program's file helpers: a per-user temporary folder, whole-file reading, CR LF line
 * ends, atomic replacing writes, copying and removing. The write, copy and remove helpers turn
 * errno into a FileResult carrying the strerror text.
 */
#include "core/Files.h"

#include "core/Paths.h"

#include "platform/SafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vantor {

std::string TempFolder()
{
    // Computed once per process and cached. Later changes to the environment or the folders do not
    // change the result.
    static const std::string folder = [] {
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
            struct stat st {};
            // The runtime folder is used only if it is a directory owned by this user.
            if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
                return JoinPath(runtime, "");
        }
        std::string tmp = fs::temp_directory_path().string();
        std::string own = JoinPath(tmp, "vantor-express-" + std::to_string(::getuid()));
        ::mkdir(own.c_str(), 0700);
        struct stat st {};
        // lstat does not follow a link, so a link placed under this name fails the check. The
        // folder must also be owned by the user and have no group or other permission bits.
        if (::lstat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
            && (st.st_mode & 0077) == 0)
            return JoinPath(own, "");
        // Someone else holds that name: take a fresh private folder instead.
        std::string templ = JoinPath(tmp, "vantor-express-XXXXXX");
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) return JoinPath(buf.data(), "");
        // If even mkdtemp fails, the shared temporary folder itself is returned.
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
    // A file that cannot be opened, or whose read breaks, gives nullopt. An empty file gives an
    // empty string.
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::string LoadTextFile(const std::string& fileName)
{
    // Only an ordinary file of text size: a pipe would wait for ever, a device never ends.
    auto read = ReadOrdinaryFile(fileName, kMaxTextFileBytes);
    // A file that is missing, not ordinary or too large reads as empty text.
    if (!read.bytes) return {};
    return WithCrLfLineEnds(*read.bytes);
}

std::string WithCrLfLineEnds(std::string_view s)
{
    // Lines end at CR LF, LF or a lone CR; each line comes back followed by CR LF.
    std::string out;
    out.reserve(s.size() + s.size() / 32);
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i;
        while (j < s.size() && s[j] != '\r' && s[j] != '\n') ++j;
        out.append(s, i, j - i);
        // Every line gets CR LF, including a last line that had no line end: "a\rb" becomes
        // "a\r\nb\r\n". Empty input stays empty.
        out += "\r\n";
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
    return fs::is_regular_file(path, ec);
}

FileResult FileResult::FromErrno(int code)
{
    return Failure(std::strerror(code));
}

FileResult WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode)
{
    // Beside the file, or beside the target of a link; the replaced file's mode and group stay.
    errno = 0;
    if (ReplaceFileAtomically(path, bytes, mode)) return FileResult::Success();
    return FileResult::FromErrno(errno ? errno : EIO);
}

FileResult CopyFileReplacing(const std::string& from, const std::string& to)
{
    if (!FileExists(from)) return FileResult::FromErrno(ENOENT);
    auto bytes = ReadWholeFile(from);
    if (!bytes) return FileResult::FromErrno(errno ? errno : EIO);
    return WriteFileAtomically(to, *bytes);
}

FileResult RemoveFile(const std::string& path)
{
    // A file that is already missing counts as removed.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return FileResult::Success();
    return FileResult::FromErrno(errno);
}

} // namespace vantor
