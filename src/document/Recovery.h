#pragma once
// Copies of pages with unsaved changes, so that a crash or a power cut loses at most the last
// few seconds. Each running program keeps one page document in the recovery folder
// ($XDG_STATE_HOME/Vantor Express/recovery/, by default ~/.local/state), named
// "<process id>-<the original document's path, percent-encoded>.wpx" ("Untitled" for a page
// never saved). A copy whose process no longer runs was left behind by a crash; one the user
// declines goes to the "recovered" folder inside, never deleted behind the user's back.
//
// RecoveryStore does the file work; RecoveryWriter runs it on a worker thread of its own, in
// the order asked, so that the window never waits for the disk.

#include "core/Files.h"

#include <QThreadPool>

#include <optional>
#include <string>
#include <vector>

namespace vantor {

struct RecoveredPage {
    std::string file;         // the recovery copy
    std::string originalPath; // the document it is a copy of; empty for a page never saved
    long pid = 0;             // the process that wrote it
};

class RecoveryStore {
public:
    // `folder` empty: the default folder below $XDG_STATE_HOME.
    explicit RecoveryStore(std::string folder = {}, long pid = CurrentPid());
    static std::string DefaultFolder();
    static long CurrentPid();

    const std::string& Folder() const { return folder_; }
    std::string SetAsideFolder() const;
    // The name of this process's copy of the document at `documentPath`.
    std::string FileFor(const std::string& documentPath) const;
    // What a recovery file's name says; nothing for any other file (temporary files of a write
    // that did not finish among them).
    static std::optional<RecoveredPage> Parse(const std::string& folder, const std::string& fileName);

    // Writes this process's copy atomically (mode 0600); the copy written before under another
    // name (the page was saved under a new name or replaced) goes.
    FileResult Write(const std::string& documentPath, std::string_view bytes);
    // Removes this process's copy, if any.
    void Remove();
    // Copies left by processes that no longer run, oldest first.
    std::vector<RecoveredPage> LeftBehind() const;
    // Moves a copy into the "recovered" folder, keeping its name.
    FileResult SetAside(const RecoveredPage& page) const;

private:
    std::string folder_;
    long pid_;
    std::string written_; // this process's copy, empty when there is none
};

class RecoveryWriter {
public:
    explicit RecoveryWriter(RecoveryStore store);
    ~RecoveryWriter(); // waits for what was asked

    void Write(std::string documentPath, std::string bytes);
    void Remove();
    // Waits until everything asked has been done.
    void Flush();
    // The store, for use while nothing is pending (after Flush).
    RecoveryStore& Store() { return store_; }

private:
    RecoveryStore store_;
    QThreadPool pool_;
};

} // namespace vantor
