#pragma once
// Publishing a page to a git host (GitHub Pages, Codeberg Pages, any server that publishes a
// branch), without the git command: libgit2 keeps a copy of the repository in the program's state
// folder, fetches the published branch, commits the page and its pictures on top of it (only
// when something changed) and pushes without force. When the branch moved on the host meanwhile,
// the commit is made again on top of the new tip, keeping every file we did not write. Files an
// earlier publish from this computer wrote and no page uses any more are removed; a file changed
// by someone else is never touched.
//
// Every call blocks, but the network steps run on a worker thread while the caller's Qt event
// loop keeps running, so a window stays responsive and Cancel is handled. Questions (a host key
// seen for the first time, an unencrypted http:// address, a branch that does not exist) are put
// to the view on the caller's thread before anything is sent.

#include "publish/FailureText.h"
#include "publish/GitWorkingCopy.h"

#include <atomic>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QObject;

namespace vantor {

struct GitTarget {
    std::string address;     // the repository: https://..., ssh://... or user@host:path
    std::string branch;      // the branch the host publishes
    std::string login;       // HTTPS login (and SSH login when the address names none)
    std::string token;       // HTTPS access token; SSH: the key's passphrase, if it has one
    std::string sshKey;      // SSH private key file; empty: the SSH agent
    std::string folder;      // the folder in the repository that receives the page; empty: the top
    std::string fingerprint; // the trusted SSH host key, "SHA256:..."; empty: none yet
    std::string authorName;  // the commit's author
    std::string authorEmail;
    bool plainHttpAllowed = false; // the user already agreed to send over http://
    std::string workFolder;        // the working copy; empty: GitWorkFolder() of the address
};

// What a publish sends: the page (its bytes as they are to be served) and its pictures.
struct GitPage {
    std::string name;  // the page's name in the folder ("MyPage.html")
    std::string bytes; // the page as sent
    std::vector<std::pair<std::string, std::string>> pictures; // local file, name in the folder
};

class GitPublishView {
public:
    virtual ~GitPublishView() = default;
    virtual void GitStatus(const std::string& text) { (void)text; }
    // Objects sent by a push so far; called on the caller's thread while the push waits.
    virtual void GitProgress(unsigned current, unsigned total) { (void)current, (void)total; }
    // The questions; no by default.
    virtual bool GitTrustHostKey(const std::string& host, const std::string& fingerprint)
    {
        (void)host, (void)fingerprint;
        return false;
    }
    virtual bool GitSendUnencrypted(const std::string& address) { (void)address; return false; }
    virtual bool GitMakeBranch(const std::string& branch) { (void)branch; return false; }
};

struct GitOutcome {
    TransferResult failure;      // done: it worked
    FailurePlace place;          // where a failure happened, for its second line (ExplainFailure)
    bool committed = false;      // a commit went to the host
    std::string commit;          // its hash
    bool branchMade = false;     // the branch was made by this publish
    bool branchExists = false;   // Test: the host has the branch
    std::vector<std::string> written, unchanged, removed; // paths in the repository
    std::vector<std::string> replaced; // of `written`, those the branch held before
    std::string trustedFingerprint; // a host key the user trusted during the call
    bool plainHttpAllowed = false;  // the user agreed to http:// during the call
    bool recordSaved = true;        // false: published, but this computer's record could not be written

    bool ok() const { return failure.Done(); }
};

class GitPublisher {
public:
    explicit GitPublisher(GitPublishView& view);
    ~GitPublisher();
    GitPublisher(const GitPublisher&) = delete;
    GitPublisher& operator=(const GitPublisher&) = delete;

    static constexpr int kReachSeconds = 5; // how long the host may take to accept a connection
    static constexpr int kAttempts = 3;     // commits redone on a moved branch before giving up

    GitOutcome Publish(const GitTarget& target, const GitPage& page);
    // What Publish would write, replace, remove and keep (the outcome's lists), changing
    // nothing: the branch is fetched into the copy on this computer, no commit is made and
    // nothing is pushed. branchMade: the host has no such branch, which the publish would make.
    GitOutcome Plan(const GitTarget& target, const GitPage& page);
    // "Undo this publish": a new commit that gives back what the last publish from this
    // computer changed; undoing again goes one publish further back.
    GitOutcome Undo(const GitTarget& target);
    // Connects as a push would, logs in and looks for the branch; sends nothing.
    GitOutcome Test(const GitTarget& target);
    // Stops what runs; safe from any thread and from an event handler while a call waits.
    void Cancel();
    bool Busy() const { return busy_; }

    // The folder in the repository, cleaned ("site/" -> "site", "\\" -> "/"); nothing when it
    // climbs out of the repository or names ".git".
    static std::optional<std::string> CleanFolder(const std::string& folder);
    // The commit message of a publish, and of an undo.
    static std::string PublishMessage(const std::string& pageName);
    static std::string UndoMessage(const std::string& commit);

private:
    struct Run;
    // One call: refused while another waits; the target checked and the working copy opened,
    // locked and read; then `work` (run, outcome).
    template <typename Work>
    GitOutcome Call(const GitTarget& target, Work&& work);
    bool Prepare(const GitTarget& target, Run& run, GitOutcome& outcome);
    // The files of the page in the repository, the page last.
    bool FilesOf(const Run& run, const GitPage& page, std::vector<GitFile>& files, GitOutcome& outcome);
    TransferFailure Connect(Run& run, GitOutcome& outcome, bool push, std::optional<git_oid>& tip);
    // Connect, with a failure put in the outcome; whether it worked.
    bool Reach(Run& run, GitOutcome& outcome, bool push, std::optional<git_oid>& tip);
    // Builds the commit on the tip, pushes it, and on a branch moved meanwhile fetches it and
    // builds again on top; `made` is what went to the host.
    TransferFailure PushWithRetries(Run& run, GitOutcome& outcome, std::optional<git_oid>& tip,
                                    const std::function<GitBuild(const std::optional<git_oid>&)>& build, GitBuild& made);
    // What a pushed build changed, in the outcome, and the record kept.
    void Finish(const Run& run, const GitBuild& made, GitOutcome& outcome);
    GitOutcome& Fail(GitOutcome& outcome, const Run& run, TransferFailure kind, std::string detail = {});
    template <typename Work>
    void OffThread(Work&& work);

    GitPublishView& view_;
    std::unique_ptr<QObject> caller_; // lives on the caller's thread: progress goes there
    std::atomic<bool> cancel_{false};
    std::atomic<GitWorkingCopy*> copy_{nullptr};
    bool busy_ = false;
};

} // namespace vantor
