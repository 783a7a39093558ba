#include "platform/RegistryStore.h"

#include "platform/SafeFile.h"

#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor::platform {

namespace {

// How long a write waits for another instance to release the lock before it gives up.
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr auto kLockPoll = std::chrono::milliseconds(5);

std::string folderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

// The program's settings take a few kilobytes; a settings file larger than this was not
// written by it and is left alone rather than read into memory.
constexpr std::size_t kMaxSettingsBytes = 16 * 1024 * 1024;

enum class FileState { Missing, Unreadable, Read };

// Reads an ordinary file of at most kMaxSettingsBytes. Anything else at the path (a device, a
// pipe, a folder, a file too large) is Unreadable: it is not read and never replaced.
FileState readFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    // Without O_NONBLOCK, opening a pipe that nobody writes would wait for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::uintmax_t(st.st_size) > kMaxSettingsBytes) {
        ::close(fd);
        qWarning("The settings file \"%s\" is not an ordinary file of settings; it is left as it is.",
                 path.c_str());
        return FileState::Unreadable;
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || bytes.size() + std::size_t(n) > kMaxSettingsBytes) { // also a file that grows
            ::close(fd);
            bytes.clear();
            return FileState::Unreadable;
        }
        if (n == 0) break;
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return FileState::Read;
}

// Creates the folder and its missing parents; new folders are private to the user.
bool makeFolders(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string parent = folderOf(folder);
    if (parent != folder && !makeFolders(parent)) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Temporary file beside the target, synced, then renamed over it: the old file stays whole
// until the new one is complete. A new settings file is private to the user.
bool writeFileAtomically(const std::string& path, std::string_view bytes)
{
    return ReplaceFileAtomically(path, bytes, 0600);
}

std::string freeBackupName(const std::string& path)
{
    std::string base = path + ".damaged";
    std::string candidate = base;
    struct stat st {};
    for (int n = 2; ::lstat(candidate.c_str(), &st) == 0; ++n)
        candidate = base + "." + std::to_string(n);
    return candidate;
}

} // namespace

// ---- the store -------------------------------------------------------------------------------

std::string RegistryStore::DefaultFilePath()
{
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    else
        config = homeFolder() + "/.config";
    if (config.size() > 1 && config.back() == '/') config.pop_back();
    return config + "/Marlow/Vantor Express.reg";
}

RegistryStore::RegistryStore(std::string filePath) : filePath_(std::move(filePath)) {}

RegistryTree RegistryStore::Read() const
{
    // Writes replace the file by renaming, so a reader always sees a whole file: no lock.
    std::string bytes;
    if (readFile(filePath_, bytes) != FileState::Read) return {};
    return ParseRegistryText(bytes).tree;
}

bool RegistryStore::Update(const std::function<RegistryChange(RegistryTree&)>& change)
{
    RegistryTransaction transaction(*this);
    switch (change(transaction.Tree())) {
    case RegistryChange::Failed: return false;
    case RegistryChange::Unchanged: return true;
    case RegistryChange::Changed: break;
    }
    transaction.MarkChanged();
    return transaction.Commit();
}

// ---- transactions ----------------------------------------------------------------------------

RegistryTransaction::RegistryTransaction(const RegistryStore& store) : filePath_(store.FilePath())
{
    if (makeFolders(folderOf(filePath_))) {
        std::string lockPath = filePath_ + ".lock";
        lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }
    if (lockFd_ >= 0) {
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        for (;;) {
            if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                break;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(kLockPoll);
        }
    }

    FileState state = readFile(filePath_, original_);
    existed_ = state != FileState::Missing;
    readable_ = state != FileState::Unreadable;
    if (state == FileState::Read) {
        RegistryParseResult parsed = ParseRegistryText(original_);
        tree_ = std::move(parsed.tree);
        damaged_ = parsed.damaged;
    }
    if (!damaged_) original_.clear();
}

RegistryTransaction::~RegistryTransaction()
{
    if (lockFd_ < 0) return;
    if (locked_) ::flock(lockFd_, LOCK_UN);
    ::close(lockFd_);
}

bool RegistryTransaction::Commit()
{
    if (!changed_) return true;
    if (!locked_) return false;
    if (existed_ && !readable_) return false; // replacing it would lose what it holds

    if (damaged_ && damagedBackup_.empty()) {
        std::string backup = freeBackupName(filePath_);
        if (!writeFileAtomically(backup, original_)) return false;
        damagedBackup_ = backup;
        qWarning("The settings file \"%s\" was damaged; it was read as far as it was sound and "
                 "kept as \"%s\".", filePath_.c_str(), backup.c_str());
    }
    if (!writeFileAtomically(filePath_, SerialiseRegistryTree(tree_))) return false;
    existed_ = true;
    damaged_ = false;
    original_.clear();
    changed_ = false;
    return true;
}

} // namespace vantor::platform
