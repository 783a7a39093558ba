#pragma once
// The per-user settings store: the key tree below the program's key, kept in one text file
// (see RegistryTree.h for its form).
//
// Nothing is cached: every read loads the file anew, so a change made by another instance is
// seen at the next read. Every write loads the file under an exclusive advisory lock (flock on
// "<file>.lock"), changes the tree and replaces the file atomically (temporary file in the same
// folder, fsync, rename), with mode 0600. A damaged file is read as far as it is sound; before
// a write replaces it, the damaged file is kept as "<file>.damaged" (or "<file>.damaged.N" when
// that name is taken), so nothing is thrown away silently. Anything at the path that is not an
// ordinary file of at most 16 MB (a device, a pipe, a folder) is neither read nor replaced.

#include "platform/RegistryTree.h"

#include <functional>
#include <memory>
#include <string>

namespace vantor::platform {

// What a change made of the tree: nothing it could do, nothing needed, or a change to write.
enum class RegistryChange { Failed, Unchanged, Changed };

class RegistryStore {
public:
    // "$XDG_CONFIG_HOME/Marlow/Vantor Express.reg"; "~/.config" when XDG_CONFIG_HOME is unset
    // or not absolute. Read from the environment at each call.
    static std::string DefaultFilePath();

    explicit RegistryStore(std::string filePath = DefaultFilePath());

    const std::string& FilePath() const { return filePath_; }

    // One read. A missing or unreadable file reads as an empty tree.
    RegistryTree Read() const;

    // One read-change-write under the lock; the file is written only when `change` reports a
    // change. Returns false when the change failed or the write failed.
    bool Update(const std::function<RegistryChange(RegistryTree&)>& change);

private:
    std::string filePath_;
};

// Several changes written at once: holds the store's lock from construction to destruction, so
// no other instance changes the file in between. Commit writes the changed tree.
// While a transaction is open, every other write to the same file waits for it, including
// writes from this process: finish it before another instance writes.
class RegistryTransaction {
public:
    explicit RegistryTransaction(const RegistryStore& store);
    ~RegistryTransaction();
    RegistryTransaction(const RegistryTransaction&) = delete;
    RegistryTransaction& operator=(const RegistryTransaction&) = delete;

    RegistryTree& Tree() { return tree_; }
    void MarkChanged() { changed_ = true; }
    bool Changed() const { return changed_; }

    // Writes the tree if it was changed. False when it was changed and could not be written
    // (no lock, a file that exists but cannot be read, a failed write or backup).
    bool Commit();

    // The backup made of a damaged file by the last commit, empty when there was none.
    const std::string& DamagedBackup() const { return damagedBackup_; }

private:
    std::string filePath_;
    int lockFd_ = -1;
    bool locked_ = false;
    bool existed_ = false;     // the file was there when the transaction began
    bool readable_ = true;     // ... and could be read
    bool damaged_ = false;     // ... and was not sound
    std::string original_;     // its bytes, kept for the backup of a damaged file
    RegistryTree tree_;
    bool changed_ = false;
    std::string damagedBackup_;
};

} // namespace vantor::platform
