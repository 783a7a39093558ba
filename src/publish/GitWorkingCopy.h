#pragma once
// The copy of a host's repository on this computer, over libgit2: a bare repository in the
// program's state folder whose remote "origin" is the host's. It fetches the published branch,
// builds a publish (or the undoing of one) as a commit on top of it, and pushes that commit
// without force. Used by GitPublisher, which runs the network steps off the window's thread.

#include "publish/GitRecord.h"
#include "publish/TransferResult.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <git2/oid.h>

struct git_commit;
struct git_index;
struct git_repository;
struct git_remote;

namespace vantor {

// What the callbacks of one network step need and what they found out.
struct GitCallbackState {
    std::string login;       // HTTPS login, and the SSH login when the address names none
    std::string token;       // HTTPS token; SSH: the key's passphrase, if any
    std::string sshUser;     // the login the SSH address names
    std::string sshKey;      // SSH private key file; empty: the SSH agent
    std::string trusted;     // the trusted SSH host key, "SHA256:..."
    const std::atomic<bool>* cancel = nullptr;
    // Called on the working thread while a push sends its objects; may set `cancel`.
    std::function<void(unsigned current, unsigned total)> pushProgress;

    TransferFailure failure = TransferFailure::None; // set by a callback that refused to go on
    std::string detail;
    std::string seenFingerprint; // the host key the host showed
    int passwordAttempts = 0;
    int keyAttempts = 0;
    std::vector<std::string> rejections; // "refs/heads/x: reason" for each refused update
    std::string hostMessages;            // what the host said on its side band
};

// One file to put into the branch: its bytes, or a local file to read them from.
struct GitFile {
    std::string path;  // inside the repository, "/"-separated
    std::string local; // read from here when `bytes` is not set
    std::optional<std::string> bytes;
};

// A commit built on the branch.
struct GitBuild {
    TransferFailure failure = TransferFailure::None;
    std::string detail;
    bool changed = false; // false: the tree is the branch's own; nothing to commit
    git_oid commit{};
    std::vector<std::string> written;   // paths whose contents change
    std::vector<std::string> replaced;  // of those, the paths the branch holds now
    std::vector<std::string> unchanged; // paths of ours that already held our bytes
    std::vector<std::string> removed;   // paths removed
    GitPublishRecord record;            // the record once this commit is on the branch
};

class GitWorkingCopy {
public:
    GitWorkingCopy();
    ~GitWorkingCopy();
    GitWorkingCopy(const GitWorkingCopy&) = delete;
    GitWorkingCopy& operator=(const GitWorkingCopy&) = delete;

    // Opens (or makes) the copy in `folder` with `address` as its remote.
    bool Open(const std::string& folder, const std::string& address, std::string& error);

    // Connects, looks for the branch and fetches its newest commit; `tip` is empty when the
    // host has no such branch. `push` connects as a push would (the login's right to write
    // is checked by the host) and fetches nothing.
    TransferFailure Look(const std::string& branch, GitCallbackState& state, std::optional<git_oid>& tip, bool push = false);
    // Sends the commit as the branch's new tip; never forced. BranchMoved when the host's
    // branch is no longer the commit's parent.
    TransferFailure Push(const std::string& branch, const git_oid& commit, GitCallbackState& state);
    // Stops the network step in progress; safe from any thread.
    void Stop();

    // The files of a publish of the page `pagePath` on top of `base` (none: a new branch),
    // removing what earlier publishes wrote that no page uses any more.
    GitBuild BuildPublish(const std::optional<git_oid>& base, const std::string& pagePath, const std::vector<GitFile>& files,
                          const GitPublishRecord& record, const std::string& message, const std::string& authorName,
                          const std::string& authorEmail);
    // What BuildPublish would write, replace, remove and keep, without writing anything: no
    // object is stored and no commit made.
    GitBuild PlanPublish(const std::optional<git_oid>& base, const std::string& pagePath, const std::vector<GitFile>& files,
                         const GitPublishRecord& record);
    // A commit on top of `tip` that gives the files the last recorded publish changed their
    // earlier contents back (files changed since by someone else are left alone).
    GitBuild BuildUndo(const git_oid& tip, const GitPublishRecord& record, const std::string& message,
                       const std::string& authorName, const std::string& authorEmail);

private:
    // Runs a network step over the remote "origin", which Stop() can stop meanwhile.
    template <typename Step>
    TransferFailure OnRemote(GitCallbackState& state, Step&& step);
    TransferFailure Fetch(git_remote* remote, const std::string& branch, GitCallbackState& state,
                          std::optional<git_oid>& tip, bool push);
    TransferFailure Send(git_remote* remote, const std::string& branch, GitCallbackState& state);
    // The index of a publish on top of `base` (its commit in `parent`), and in `build` what it
    // changes and the record after it; `write` stores the files' bytes in the copy.
    bool StagePublish(const std::optional<git_oid>& base, const std::string& pagePath, const std::vector<GitFile>& files,
                      const GitPublishRecord& record, bool write, git_commit** parent, git_index** staged, GitBuild& build);

    git_repository* repo_ = nullptr;
    std::mutex remoteMutex_;
    git_remote* remote_ = nullptr; // the remote of the network step in progress
};

// Makes libgit2 ready once: HTTPS checks certificates against the system's trust store.
void InitialiseGit();
// "SHA256:<base64 without padding>" of 32 hash bytes.
std::string Sha256Fingerprint(const unsigned char* hash);
// The bytes `path` held in the parent of `commit`, read from the copy in `folder` alone (nothing
// is fetched); nothing when it was not there or cannot be read.
std::optional<std::string> FileBeforeCommit(const std::string& folder, const std::string& commit, const std::string& path);
// Whether a private key file (or the ".pub" beside it) holds an RSA key.
bool IsRsaKeyFile(const std::string& keyFile);

} // namespace vantor
