/*
 * Keeps one server's publish record on disk as record.json beside a folder of objects named by
 * their SHA-256. Load rebuilds the record from JSON and drops entries whose paths or hashes fail
 * the checks. Save writes the record back whole through a temporary file, synced or not. Sha256Of
 * caches hashes by local path, keyed on size, change time and inode, and the cache is saved with
 * the record. Keep copies a file's bytes into objects/ once its hash matches, AddStep trims the
 * history, and Prune deletes objects that nothing still names. BackgroundKeeper feeds Keep from a
 * queue on one worker thread.
 */
#include "publish/PublishRecord.h"

#include "core/Folders.h"
#include "core/Paths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace vantor {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
// A value that is not a string gives "".
std::string S(const QJsonValue& value) { return value.toString().toStdString(); }

bool IsSha256(const std::string& text)
{
    // Exactly 64 lower-case hexadecimal digits; upper case is rejected, which matches the
    // lower-case output of Sha256Hex.
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A remote path as the record may hold it: relative, no "..", no control characters.
bool IsRemotePath(const std::string& path)
{
    // An empty path or one that starts at the root is refused.
    if (path.empty() || path.front() == '/') return false;
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F) return false;
    // Wrapping the path in slashes also catches ".." at the start or end: ".." becomes "/../" and
    // "a/../b" holds it, while "a..b" passes.
    return ("/" + path + "/").find("/../") == std::string::npos;
}

QJsonObject FilesToJson(const PublishedFiles& files)
{
    QJsonObject object;
    for (const auto& [remote, file] : files) {
        QJsonArray pages;
        for (const std::string& page : file.pages) pages.append(Q(page));
        // Sizes are stored as JSON numbers, that is doubles, which are exact up to 2^53.
        object.insert(Q(remote), QJsonObject{{"size", static_cast<double>(file.size)},
                                             {"sha256", Q(file.sha256)},
                                             {"pages", pages}});
    }
    return object;
}

PublishedFiles FilesFromJson(const QJsonObject& object)
{
    PublishedFiles files;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string remote = it.key().toStdString();
        const QJsonObject entry = it.value().toObject();
        PublishedFile file;
        // A missing size reads as -1, so the check below drops the entry.
        file.size = static_cast<long long>(entry.value("size").toDouble(-1));
        file.sha256 = S(entry.value("sha256"));
        // A page name that fails the path check is dropped on its own, and the file is kept.
        for (const QJsonValue page : entry.value("pages").toArray())
            if (IsRemotePath(S(page))) file.pages.insert(S(page));
        // A file is kept only when its path, hash and size all pass; one left with no pages is
        // still kept.
        if (IsRemotePath(remote) && IsSha256(file.sha256) && file.size >= 0) files[remote] = std::move(file);
    }
    return files;
}

} // namespace

std::string Sha256Hex(std::string_view bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

std::string PublishRecord::DefaultRoot()
{
    // One subfolder per server goes below this, named by ServerFolderName.
    return ProgramStateFolder() + "/published";
}

std::string PublishRecord::ServerFolderName(const std::string& name, const std::string& address,
                                            const std::string& directory, bool flat)
{
    std::string safe;
    for (unsigned char c : name)
        safe += (c < 0x20 || c == '/' || c == '\\' || c == 0x7F) ? '_' : static_cast<char>(c);
    // An empty name or one starting with a dot gets a leading '_': ".site" gives "_.site". This
    // keeps the folder from being hidden, "." or "..".
    if (safe.empty() || safe.front() == '.') safe.insert(safe.begin(), '_');
    // The readable part is capped at 60 bytes; the hash suffix below keeps cut names apart.
    if (safe.size() > 60) safe.resize(60);
    // The hash is taken over the raw name, not the safe one, so two names that map to the same
    // safe text still get different folders. Newlines separate the parts.
    const std::string identity = name + '\n' + address + '\n' + directory + '\n' + (flat ? "flat" : "folders");
    // 12 hexadecimal digits of the hash follow a '-', for example "My_Site-" and 12 digits.
    return safe + "-" + Sha256Hex(identity).substr(0, 12);
}

PublishRecord::PublishRecord(std::string folder) : folder_(std::move(folder)) {}

std::string PublishRecord::ObjectPath(const std::string& sha256) const
{
    return folder_ + "/objects/" + sha256;
}

bool PublishRecord::HasObject(const std::string& sha256) const
{
    std::error_code error;
    // The hash shape is checked first, so ObjectPath is never given something path-like.
    return IsSha256(sha256) && fs::is_regular_file(ObjectPath(sha256), error);
}

void PublishRecord::Load()
{
    // Everything is cleared before reading, so a missing or unreadable file leaves an empty record
    // and never the old contents.
    files.clear();
    pending.clear();
    history.clear();
    hashes_.clear();
    const std::optional<std::string> text = ReadWholeFile(folder_ + "/record.json");
    if (!text) return;
    // Text that is not a JSON object gives an empty object, and every part below then reads as
    // empty.
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object();
    files = FilesFromJson(root.value("files").toObject());
    for (const QJsonValue value : root.value("pending").toArray()) {
        const QJsonObject entry = value.toObject();
        PendingName name{S(entry.value("final")), S(entry.value("temp")), S(entry.value("aside"))};
        // A pending entry is kept only when all three of its names pass the path check.
        if (IsRemotePath(name.final) && IsRemotePath(name.temp) && IsRemotePath(name.aside)) pending.push_back(name);
    }
    for (const QJsonValue value : root.value("history").toArray()) {
        const QJsonObject entry = value.toObject();
        PublishStep step;
        step.page = S(entry.value("page"));
        // A missing time reads as 0.
        step.time = static_cast<std::int64_t>(entry.value("time").toDouble());
        step.before = FilesFromJson(entry.value("before").toObject());
        for (const QJsonValue change : entry.value("changes").toArray()) {
            const QJsonObject c = change.toObject();
            PublishChange item{S(c.value("remote")), S(c.value("before")), S(c.value("after"))};
            // An empty before means nothing of ours was there, and an empty after means the file
            // was deleted; anything else must be a SHA-256.
            const bool shas = (item.before.empty() || IsSha256(item.before)) && (item.after.empty() || IsSha256(item.after));
            if (IsRemotePath(item.remote) && shas) step.changes.push_back(item);
        }
        // A step is kept even when all of its changes were dropped.
        history.push_back(std::move(step));
    }
    const QJsonObject hashes = root.value("hashes").toObject();
    for (auto it = hashes.begin(); it != hashes.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        LocalHash hash;
        hash.size = static_cast<long long>(entry.value("size").toDouble(-1));
        // The change time and inode are stored as strings, because nanosecond times and 64-bit
        // inodes do not fit exactly in a JSON double.
        hash.changed = entry.value("changed").toString().toLongLong();
        hash.inode = entry.value("inode").toString().toULongLong();
        hash.sha256 = S(entry.value("sha256"));
        // Cache entries without a valid hash are dropped, so Sha256Of hashes those files again.
        if (IsSha256(hash.sha256)) hashes_[it.key().toStdString()] = hash;
    }
}

namespace {

// A temporary file renamed over `path`, not synced: for what can be made again.
FileResult WriteReplacing(const std::string& path, std::string_view bytes)
{
    // The temporary file sits beside the target, so the rename stays on one file system.
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A file that failed to open leaves the stream bad, so this check catches that case too.
        if (!out.flush()) return FileResult::Failure("cannot write " + temporary);
    }
    std::error_code error;
    // On POSIX the rename replaces an existing target in one step, so readers see the old record
    // or the new one.
    fs::rename(temporary, path, error);
    if (error) return FileResult::Failure(error.message());
    ::chmod(path.c_str(), 0600);
    return FileResult::Success();
}

} // namespace

FileResult PublishRecord::Save(bool durable) const
{
    std::error_code error;
    // Creates the server's folder on the first save.
    fs::create_directories(folder_, error);
    if (error) return FileResult::Failure(error.message());
    QJsonArray pendingJson;
    for (const PendingName& name : pending)
        pendingJson.append(QJsonObject{{"final", Q(name.final)}, {"temp", Q(name.temp)}, {"aside", Q(name.aside)}});
    QJsonArray historyJson;
    for (const PublishStep& step : history) {
        QJsonArray changes;
        for (const PublishChange& change : step.changes)
            changes.append(QJsonObject{{"remote", Q(change.remote)}, {"before", Q(change.before)}, {"after", Q(change.after)}});
        historyJson.append(QJsonObject{{"page", Q(step.page)},
                                       {"time", static_cast<double>(step.time)},
                                       {"changes", changes},
                                       {"before", FilesToJson(step.before)}});
    }
    QJsonObject hashes;
    for (const auto& [path, hash] : hashes_)
        hashes.insert(Q(path), QJsonObject{{"size", static_cast<double>(hash.size)},
                                           {"changed", QString::number(hash.changed)},
                                           {"inode", QString::number(hash.inode)},
                                           {"sha256", Q(hash.sha256)}});
    const QJsonObject root{{"version", 1},
                           {"files", FilesToJson(files)},
                           {"pending", pendingJson},
                           {"history", historyJson},
                           {"hashes", hashes}};
    // The compact form keeps the file small, because the hash cache and the history are saved with
    // every write.
    const std::string text = QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
    // The non-durable path renames without syncing; the durable one goes through
    // WriteFileAtomically with mode 0600.
    if (!durable) return WriteReplacing(folder_ + "/record.json", text);
    return WriteFileAtomically(folder_ + "/record.json", text, 0600);
}

std::string PublishRecord::Sha256Of(const std::string& localFile, long long& size)
{
    // Every failure returns "" with size -1.
    size = -1;
    struct stat info {};
    // Only regular files are hashed; a missing path or a folder gives "".
    if (::stat(localFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
    const std::int64_t changed = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    const auto known = hashes_.find(localFile);
    // All three must match the cached values; a file replaced by a rename gets a new inode and is
    // hashed again.
    if (known != hashes_.end() && known->second.size == info.st_size && known->second.changed == changed &&
        known->second.inode == static_cast<std::uint64_t>(info.st_ino)) {
        size = info.st_size;
        return known->second.sha256;
    }
    QFile file(Q(localFile));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // If the file cannot be opened or read, the return happens before size is set, so it stays -1.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) return {};
    size = file.size();
    const std::string sha256 = hash.result().toHex().toStdString();
    // The cached time and inode come from the stat taken before reading, so a write during the
    // read changes them and the next call hashes again.
    hashes_[localFile] = LocalHash{size, changed, static_cast<std::uint64_t>(info.st_ino), sha256};
    return sha256;
}

FileResult PublishRecord::Keep(const std::string& localFile, const std::string& sha256)
{
    // Names that are not hashes never reach ObjectPath.
    if (!IsSha256(sha256)) return FileResult::Failure("not a SHA-256: " + sha256);
    // Content that is already stored is not read again.
    if (HasObject(sha256)) return FileResult::Success();
    std::error_code error;
    fs::create_directories(folder_ + "/objects", error);
    if (error) return FileResult::Failure(error.message());
    const std::optional<std::string> bytes = ReadWholeFile(localFile);
    if (!bytes) return FileResult::Failure("cannot read " + localFile);
    // The bytes read now are hashed again; if the file changed since its hash was taken, nothing
    // is stored.
    if (Sha256Hex(*bytes) != sha256) return FileResult::Failure(localFile + " changed while it was sent");
    return WriteReplacing(ObjectPath(sha256), *bytes); // named by its content: a damaged one is seen by its hash
}

void PublishRecord::AddStep(PublishStep step)
{
    history.push_back(std::move(step));
    while (history.size() > kKeptPublishes) history.erase(history.begin());
    // Prune runs after the trim, so objects used only by the dropped step are deleted as well.
    Prune();
}

void PublishRecord::Prune()
{
    std::set<std::string> needed;
    // Needed are the hashes of the files as they are now and both sides of every kept change.
    for (const auto& [remote, file] : files) needed.insert(file.sha256);
    for (const PublishStep& step : history)
        for (const PublishChange& change : step.changes) {
            needed.insert(change.before);
            needed.insert(change.after);
        }
    std::error_code error;
    // Iteration stops at the first error; with no objects folder, nothing is done.
    for (fs::directory_iterator it(folder_ + "/objects", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code notRemoved; // one that cannot go stays; the others still go
        // Any file not named in needed is removed, including names that are not hashes.
        if (!needed.count(name)) fs::remove(it->path(), notRemoved);
    }
}

// The worker starts at once and waits in Run until Keep or Finish wakes it.
BackgroundKeeper::BackgroundKeeper(PublishRecord& record) : record_(record), thread_([this] { Run(); }) {}

// The destructor waits for every queued file to be kept.
BackgroundKeeper::~BackgroundKeeper() { Finish(); }

void BackgroundKeeper::Keep(std::string localFile, std::string sha256)
{
    std::lock_guard lock(mutex_);
    // The push and the notify happen under the mutex, so the worker cannot miss the new file
    // between its check and its wait.
    queue_.emplace_back(std::move(localFile), std::move(sha256));
    wake_.notify_one();
}

void BackgroundKeeper::Finish()
{
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the lock for the same reason; the queue is not cleared, so queued
        // files are still kept.
        finishing_ = true;
        wake_.notify_one();
    }
    // The joinable check makes a second Finish, such as the one in the destructor, do nothing.
    if (thread_.joinable()) thread_.join();
}

void BackgroundKeeper::Run()
{
    for (;;) {
        std::pair<std::string, std::string> file;
        {
            std::unique_lock lock(mutex_);
            // The predicate guards against spurious wakeups: the worker sleeps only while there is
            // no work and finishing is not set.
            wake_.wait(lock, [this] { return finishing_ || !queue_.empty(); });
            // When finishing with files still queued, the loop goes on until the queue is empty.
            if (queue_.empty()) return; // finishing, and all is kept
            file = std::move(queue_.front());
            queue_.pop_front();
        }
        // Keep runs outside the lock, so Keep calls from other threads are not blocked while a
        // file is copied.
        static_cast<void>(record_.Keep(file.first, file.second)); // at worst this file's undo is lost
    }
}

} // namespace vantor
