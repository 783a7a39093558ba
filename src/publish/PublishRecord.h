#pragma once
// What this computer published to one server, kept on this computer: every file we sent (its
// path below the server's directory, size, SHA-256 and the pages that use it), the names of
// temporary files a publish was busy with, the last publishes (to take them back) and the bytes
// of the files they changed, stored once per content. It knows nothing of how files travel, so
// that every way of publishing can keep one.
//
// Folder: $XDG_STATE_HOME/Vantor Express/published/<server>/ (by default ~/.local/state), with
// "record.json" and "objects/<sha256>". Every write goes to a temporary file renamed into place.

#include "core/Files.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vantor {

struct PublishedFile {
    long long size = 0;
    std::string sha256;          // lower-case hexadecimal
    std::set<std::string> pages; // the remote names of the published pages that use it

    bool operator==(const PublishedFile&) const = default;
};
// By remote path ("graphics/cat.gif", "MyPage.html").
using PublishedFiles = std::map<std::string, PublishedFile>;

// One file a publish changed: what we had sent there before (empty: nothing of ours) and what it
// holds after (empty: deleted).
struct PublishChange {
    std::string remote;
    std::string before, after; // SHA-256
    bool operator==(const PublishChange&) const = default;
};

struct PublishStep {
    std::string page;    // the remote name of the page published
    std::int64_t time = 0; // seconds since 1970
    std::vector<PublishChange> changes;
    PublishedFiles before; // the record's files before the publish
};

// A file replaced under a temporary name: where the new bytes go first, and where the old file
// is moved aside while a server that cannot replace in one rename swaps them.
struct PendingName {
    std::string final, temp, aside;
    bool operator==(const PendingName&) const = default;
};

class PublishRecord {
public:
    static constexpr size_t kKeptPublishes = 5;

    // The folder of the records of every server: $XDG_STATE_HOME/Vantor Express/published.
    static std::string DefaultRoot();
    // The folder name of a server's record: its name, made safe, and a short hash of what makes
    // it another server (address, directory, layout), so a renamed or moved server starts afresh.
    static std::string ServerFolderName(const std::string& name, const std::string& address, const std::string& directory,
                                        bool flat);

    // The record in `folder` (read by Load).
    explicit PublishRecord(std::string folder);

    // Reads the record; a missing one is empty, a damaged one is read as far as it is whole.
    void Load();
    // Writes the record whole; `durable`: synced to the disk before it replaces the old one (the
    // saves in the middle of a publish need not be: a lost one costs a file sent again).
    FileResult Save(bool durable = true) const;
    const std::string& Folder() const { return folder_; }

    PublishedFiles files;
    std::vector<PendingName> pending;
    std::vector<PublishStep> history; // oldest first, at most kKeptPublishes

    // The SHA-256 of a local file, taken from the record when its size, change time and inode
    // are those it had when it was hashed; -1 size and "" when it cannot be read.
    std::string Sha256Of(const std::string& localFile, long long& size);
    // Keeps the bytes of a local file under its SHA-256 (once per content).
    FileResult Keep(const std::string& localFile, const std::string& sha256);
    std::string ObjectPath(const std::string& sha256) const;
    bool HasObject(const std::string& sha256) const;
    // Adds a publish to the history, drops those beyond kKeptPublishes and the bytes nobody
    // needs any more (neither the files as they are now nor a kept publish).
    void AddStep(PublishStep step);
    void Prune();

private:
    struct LocalHash {
        long long size = 0;
        std::int64_t changed = 0; // nanoseconds
        std::uint64_t inode = 0;
        std::string sha256;
    };
    std::string folder_;
    std::map<std::string, LocalHash> hashes_; // by local path
};

// The SHA-256 of bytes, in lower-case hexadecimal.
std::string Sha256Hex(std::string_view bytes);

} // namespace vantor
