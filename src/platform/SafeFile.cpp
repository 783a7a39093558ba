/*
 * Low-level file helpers built on POSIX calls: bounded reading of ordinary files, following
 * symbolic links to their final target, replacing a file through a temporary beside it, and
 * clearing leftovers. ReplaceFileAtomically resolves the link chain with FinalLinkTarget, creates
 * a randomly named temporary with createUnfinishedFile, copies the old file's group and mode onto
 * it, writes and syncs it, renames it over the target and syncs the folder. Temporaries are named
 * with kUnfinishedWriteMarker and six letters, the pattern RemoveStaleUnfinishedWrites looks for;
 * RemoveStaleWorkFolders clears old folders named by a prefix and six characters.
 */
#include "platform/SafeFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor {

namespace {

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // A file in the root folder, such as "/x", has "/" as its folder, not the empty string.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string megabytes(std::uintmax_t bytes)
{
    // Rounds up to whole megabytes: 1 byte gives "1 MB", 16 * 2^20 bytes give "16 MB", 0 gives "0
    // MB".
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

bool writeAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 for a non-empty request counts as a failure, so the loop cannot
        // spin for ever.
        if (n <= 0) return false;
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

void syncFolder(const std::string& folder)
{
    // Syncing the folder makes the rename itself durable; errors are ignored because the file is
    // already in place by then.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Creates a new temporary file beside `target` with the given mode (the umask applies).
int createUnfinishedFile(const std::string& target, unsigned mode, std::string& name)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    // sizeof counts the terminating '\0', so 0 to sizeof - 2 covers exactly the 62 letters and
    // digits.
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters) - 2);
    // The temporary sits in the target's own folder, so the later rename stays on one file system;
    // "/a/b.reg" gives "/a/.b.reg" plus the marker and six random letters.
    const std::string stem = folderOf(target) + "/." + nameOf(target) + std::string(kUnfinishedWriteMarker);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem;
        for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // O_EXCL never opens an existing file; only a name collision is retried, and any other
        // error returns at once.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

OrdinaryFileRead ReadOrdinaryFile(const std::string& path, std::uintmax_t maxBytes)
{
    OrdinaryFileRead result;
    // Each failure returns the result with bytes cleared and the error and its text set.
    auto fail = [&](FileReadError error, std::string text) {
        result.bytes.reset();
        result.error = error;
        result.errorText = std::move(text);
        return result;
    };
    // Without O_NONBLOCK, opening a pipe that nobody writes would wait for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return fail(FileReadError::Missing, "The file \"" + path + "\" is not there.");
        return fail(FileReadError::Unreadable, "The file \"" + path + "\" cannot be read: " + std::strerror(errno) + ".");
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(FileReadError::NotOrdinary, "\"" + path + "\" is not an ordinary file and was not read.");
    }
    const std::string tooLarge = "The file \"" + path + "\" is larger than " + megabytes(maxBytes) + " and was not read.";
    if (std::uintmax_t(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(FileReadError::TooLarge, tooLarge);
    }
    std::string bytes;
    // The reserve uses the size from fstat; the loop below reads whatever is there, which may
    // differ.
    bytes.reserve(std::size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            return fail(FileReadError::Unreadable, "The file \"" + path + "\" cannot be read: " + why + ".");
        }
        if (n == 0) break;
        // Checked before appending, so bytes never exceed maxBytes.
        if (bytes.size() + std::size_t(n) > maxBytes) { // a file that grows while it is read
            ::close(fd);
            return fail(FileReadError::TooLarge, tooLarge);
        }
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    result.bytes = std::move(bytes);
    return result;
}

std::optional<std::string> FinalLinkTarget(const std::string& path)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // Stops at the first path that is not a link, or that does not exist, so a dangling link
        // yields the missing target, where a new file will then be made. More than 40 hops, as in
        // a loop, gives nullopt.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n < 0) return std::nullopt;
        target[n] = '\0';
        // A relative target is resolved against the folder of the link: link "/a/b" to "c/d" gives
        // "/a/c/d".
        current = target[0] == '/' ? std::string(target) : folderOf(current) + "/" + target;
    }
    return std::nullopt;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode)
{
    const std::optional<std::string> target = FinalLinkTarget(path);
    if (!target) {
        errno = ELOOP;
        return false;
    }
    struct stat old {};
    const bool replacing = ::stat(target->c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) { // never put a file in place of a folder or device
        errno = S_ISDIR(old.st_mode) ? EISDIR : EPERM;
        return false;
    }

    std::string temporary;
    // A replacement starts at 0600 and takes the old file's mode below; a new file gets
    // newFileMode, less the umask.
    const int fd = createUnfinishedFile(*target, replacing ? 0600 : newFileMode, temporary);
    if (fd < 0) return false;
    int error = 0;
    auto check = [&error](bool ok) {
        // Only the first errno is kept, EIO when errno is zero, so later steps of the cleanup do
        // not hide the real reason.
        if (!ok && error == 0) error = errno ? errno : EIO;
        return ok;
    };
    bool ok = true;
    if (replacing) {
        // The group first: changing it may clear mode bits that the mode then puts back.
        if (old.st_gid != ::getegid() && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
            // not a group of this user: the new file keeps the user's own
        }
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type
        // bits.
        ok = check(::fchmod(fd, old.st_mode & 07777) == 0);
    }
    // The data is synced before the rename, so after a crash the name holds either the old
    // contents or all of the new.
    ok = ok && check(writeAll(fd, bytes)) && check(::fsync(fd) == 0);
    // close runs even after an earlier failure, and its own failure counts as well.
    ok = check(::close(fd) == 0) && ok;
    ok = ok && check(::rename(temporary.c_str(), target->c_str()) == 0);
    if (!ok) {
        ::unlink(temporary.c_str());
        errno = error; // why it failed, for the caller's message
        return false;
    }
    syncFolder(folderOf(*target));
    return true;
}

int RemoveStaleUnfinishedWrites(const std::string& folder, std::chrono::seconds age)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const auto now = std::chrono::system_clock::now();
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        const std::size_t marker = name.rfind(kUnfinishedWriteMarker);
        // Accepts exactly the names createUnfinishedFile makes: a leading dot, at least one
        // character of the target's name, the marker, and six more characters.
        if (name.empty() || name.front() != '.' || marker == std::string_view::npos || marker < 2 ||
            name.size() != marker + kUnfinishedWriteMarker.size() + 6)
            continue;
        const std::string full = folder + "/" + std::string(name);
        struct stat st {};
        // lstat so that links are never followed; only regular files are removed.
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const auto changed = std::chrono::system_clock::from_time_t(st.st_mtime);
        // Younger files may be writes still in progress in another instance, so they are left.
        if (now - changed < age) continue;
        if (::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

int RemoveStaleWorkFolders(const std::string& folder, std::string_view prefix, std::chrono::seconds age)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const auto now = std::chrono::system_clock::now();
    // Paths are collected first and removed after closedir, so removal does not disturb readdir.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
        const std::string full = folder + "/" + std::string(name);
        struct stat st {};
        // Only real folders, not links to them, owned by the effective user are taken.
        if (::lstat(full.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (now - std::chrono::system_clock::from_time_t(st.st_mtime) < age) continue;
        stale.push_back(full);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& path : stale) {
        std::error_code ec;
        // remove_all returns -1 on an error; a folder counts only when it went without any error.
        if (std::filesystem::remove_all(path, ec) != static_cast<std::uintmax_t>(-1) && !ec) ++removed;
    }
    return removed;
}

} // namespace vantor
