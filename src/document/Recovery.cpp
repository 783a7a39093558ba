/*
 * Keeps one recovery copy of an unsaved page per process and finds the copies that crashed
 * processes left behind. Each file is named from the process id and the percent-encoded document
 * path; Parse and Decode read such a name back. RecoveryStore remembers in written_ the file it
 * last wrote, so that a later Write under a new name, or Remove, deletes it. RecoveryWriter queues
 * these store calls on a single-thread pool so that they run in the order asked. Its destructor
 * waits for them, and Store() is meant for use only after Flush.
 */
#include "document/Recovery.h"

#include "core/Folders.h"


#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor {

namespace {

constexpr const char* kUntitled = "Untitled";
constexpr const char* kExtension = ".wpx";
// Longer names than this would not fit a file name once encoded.
constexpr std::size_t kLongestName = 240;

// Bytes kept as they are in an encoded name. Every other byte, '/' and '%' among them, is escaped,
// so an encoded name has no slash and a '%' always starts an escape.
bool Plain(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-' || c == ' ';
}

// Each byte that is not Plain becomes '%' and the two upper-case hex digits of its high and low
// four bits; "/a b" gives "%2Fa b".
std::string Encode(const std::string& path)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (Plain(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Undoes Encode and also accepts lower-case hex. Returns nothing when a '%' is not followed by two
// hex digits, as in a trailing "%2".
std::optional<std::string> Decode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const std::string hex = text.substr(i + 1, 2);
        if (hex.size() != 2 || !std::isxdigit(static_cast<unsigned char>(hex[0])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[1])))
            return std::nullopt;
        out += static_cast<char>(std::stoi(hex, nullptr, 16));
        i += 2;
    }
    return out;
}

// Signal 0 only checks that the process exists. EPERM means it exists but belongs to someone else,
// so it counts as running. A pid of zero or less never runs.
bool ProcessRuns(long pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

} // namespace

RecoveryStore::RecoveryStore(std::string folder, long pid)
    : folder_(folder.empty() ? DefaultFolder() : std::move(folder)), pid_(pid)
{
}

std::string RecoveryStore::DefaultFolder()
{
    return ProgramStateFolder() + "/recovery";
}

long RecoveryStore::CurrentPid()
{
    return static_cast<long>(::getpid());
}

std::string RecoveryStore::SetAsideFolder() const
{
    return folder_ + "/recovered";
}

std::string RecoveryStore::FileFor(const std::string& documentPath) const
{
    // An unsaved page is named kUntitled.
    std::string name = documentPath.empty() ? std::string(kUntitled) : Encode(documentPath);
    // Encoding can triple a byte, so a 100-byte path can already exceed 240 characters. The last
    // 80 raw bytes (240 / 3) then encode to at most 240 characters behind "...". Parse gives such
    // names no original path.
    if (name.size() > kLongestName) {
        // Too long to name in full: the end of the path, which holds the document's own name,
        // stays; the start is dropped.
        name = "..." + Encode(documentPath.substr(documentPath.size() - kLongestName / 3));
    }
    // With pid 4242 and "/home/u/a.wpx" this gives "<folder>/4242-%2Fhome%2Fu%2Fa.wpx.wpx".
    return folder_ + "/" + std::to_string(pid_) + "-" + name + kExtension;
}

std::optional<RecoveredPage> RecoveryStore::Parse(const std::string& folder, const std::string& fileName)
{
    // The first dash ends the pid, because digits hold no dash. The size test leaves room for the
    // 4-character extension after it.
    const std::size_t dash = fileName.find('-');
    if (dash == 0 || dash == std::string::npos || fileName.size() < dash + 1 + 4 ||
        !fileName.ends_with(kExtension))
        return std::nullopt;
    // At most 9 digits, so the pid fits a long in stol below.
    if (!std::all_of(fileName.begin(), fileName.begin() + static_cast<long>(dash),
                     [](char c) { return c >= '0' && c <= '9'; }) || dash > 9)
        return std::nullopt;
    const std::string encoded = fileName.substr(dash + 1, fileName.size() - dash - 1 - 4);
    RecoveredPage page;
    page.file = folder + "/" + fileName;
    page.pid = std::stol(fileName.substr(0, dash));
    // An untitled or shortened name leaves originalPath empty rather than failing.
    if (encoded != kUntitled && !encoded.starts_with("...")) {
        const std::optional<std::string> original = Decode(encoded);
        if (!original)
            return std::nullopt;
        page.originalPath = *original;
    }
    return page;
}

FileResult RecoveryStore::Write(const std::string& documentPath, std::string_view bytes)
{
    std::error_code error;
    // The folder is created on every write and limited to its owner. The chmod result is not
    // checked.
    std::filesystem::create_directories(folder_, error);
    if (error)
        return FileResult::Failure(error.message());
    ::chmod(folder_.c_str(), 0700);
    const std::string file = FileFor(documentPath);
    FileResult written = WriteFileAtomically(file, bytes, 0600);
    if (!written)
        return written;
    // The old copy goes only after the new one was written, so a failed write keeps the last good
    // copy.
    if (!written_.empty() && written_ != file)
        static_cast<void>(RemoveFile(written_));
    written_ = file;
    return written;
}

void RecoveryStore::Remove()
{
    // Nothing was written, or it was already removed.
    if (written_.empty())
        return;
    static_cast<void>(RemoveFile(written_));
    written_.clear();
}

std::vector<RecoveredPage> RecoveryStore::LeftBehind() const
{
    std::vector<std::pair<std::filesystem::file_time_type, RecoveredPage>> found;
    std::error_code error;
    // With the error_code overload, an unreadable or missing folder simply yields no entries.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        if (!entry.is_regular_file(error))
            continue;
        std::optional<RecoveredPage> page = Parse(folder_, entry.path().filename().string());
        // Skips files that are not recovery names, this process's own copy and copies of processes
        // still running.
        if (!page || page->pid == pid_ || ProcessRuns(page->pid))
            continue;
        found.emplace_back(entry.last_write_time(error), std::move(*page));
    }
    // Oldest modification time first.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RecoveredPage> pages;
    for (auto& [time, page] : found)
        pages.push_back(std::move(page));
    return pages;
}

FileResult RecoveryStore::SetAside(const RecoveredPage& page) const
{
    const std::string target = SetAsideFolder();
    std::error_code error;
    std::filesystem::create_directories(target, error);
    if (error)
        return FileResult::Failure(error.message());
    // For example, when "4242-Untitled.wpx" already exists there, the copy becomes "4242-Untitled
    // (2).wpx", then " (3)", and so on. name.size() - 4 strips the extension.
    const std::string name = std::filesystem::path(page.file).filename().string();
    std::string destination = target + "/" + name;
    // A copy of the same name set aside before stays too.
    for (int n = 2; std::filesystem::exists(destination, error); ++n)
        destination = target + "/" + name.substr(0, name.size() - 4) + " (" + std::to_string(n) + ")" + kExtension;
    // On failure the copy stays where it was and the error text is returned.
    std::filesystem::rename(page.file, destination, error);
    if (error)
        return FileResult::Failure(error.message());
    return FileResult::Success();
}

// ---- The worker ----------------------------------------------------------------------------

RecoveryWriter::RecoveryWriter(RecoveryStore store) : store_(std::move(store))
{
    // One thread: the writes and removals happen in the order asked.
    pool_.setMaxThreadCount(1);
}

// Waits before store_ and pool_ go away, since queued tasks use this object.
RecoveryWriter::~RecoveryWriter()
{
    Flush();
}

void RecoveryWriter::Write(std::string documentPath, std::string bytes)
{
    // The path and bytes move into the task, so the caller may change its own buffers at once.
    pool_.start([this, path = std::move(documentPath), bytes = std::move(bytes)] {
        // A copy that cannot be written leaves the one before; the next change tries again.
        static_cast<void>(store_.Write(path, bytes));
    });
}

void RecoveryWriter::Remove()
{
    pool_.start([this] { store_.Remove(); });
}

// Blocks until every queued write and removal has run.
void RecoveryWriter::Flush()
{
    pool_.waitForDone();
}

} // namespace vantor
