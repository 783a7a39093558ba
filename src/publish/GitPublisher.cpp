/*
 * Drives one publish, plan, undo or test against a git repository. Call refuses to start while
 * another call waits. Prepare checks the target, then locks and opens the local working copy and
 * loads its record. The call's work then connects (Reach, Connect), builds and pushes
 * (PushWithRetries), and reports what changed (Finish). Every failure goes through Fail, which
 * fills the outcome with the kind and the address, host, branch and key its message needs. Network
 * and disk steps run through OffThread, while questions go to the view on the caller's thread;
 * cancel_ and copy_ are shared with Cancel, which may come from another thread.
 */
#include "publish/GitPublisher.h"

#include "publish/GitAddress.h"
#include "core/Strings.h"

#include "publish/WaitingWork.h"

#include <QLockFile>
#include <QThread>
#include <QObject>

#include <git2.h>

#include <filesystem>

namespace vantor {

namespace {

// Joins a count with the singular or plural noun. For example, (1, "changed file", "changed
// files") gives "1 changed file", and a count of 0 gives "0 changed files".
std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Splits at every slash and keeps the empty pieces: "a//b/" gives "a", "", "b", "". An empty path
// gives one empty piece. CleanFolder then drops the empty pieces, which removes doubled and
// trailing slashes.
std::vector<std::string> SplitAtSlashes(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

// Adds the folder in front only when one is set, so a file at the repository's top gets no leading
// slash.
std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// What a build writes, replaces, keeps and removes, as the outcome tells it.
void TakeFileLists(const GitBuild& made, GitOutcome& outcome)
{
    outcome.written = made.written;
    outcome.replaced = made.replaced;
    outcome.unchanged = made.unchanged;
    outcome.removed = made.removed;
}

} // namespace

// One call's state: the target, the working copy, its lock and record.
struct GitPublisher::Run {
    GitTarget target;
    GitAddress address;
    std::string folder;
    // Held for the whole call, so that only one process works in this working copy at a time.
    std::unique_ptr<QLockFile> lock;
    GitWorkingCopy copy;
    GitPublishRecord record;
    std::string recordFile;
    // Carries the login, token, key, trusted fingerprint, cancel flag and progress callback into
    // the working copy's network steps. It brings back the host key that was seen and the host's
    // detail on a failure.
    GitCallbackState state;
};

// caller_ is made on the constructing thread, so progress calls queued to it run on that thread.
GitPublisher::GitPublisher(GitPublishView& view) : view_(view), caller_(std::make_unique<QObject>()) {}

GitPublisher::~GitPublisher() = default;

void GitPublisher::Cancel()
{
    // Sets the flag that the reachability check and the callbacks read. It then stops the working
    // copy directly if a call has one open; copy_ is atomic because this may run on a thread other
    // than the call's.
    cancel_ = true;
    if (GitWorkingCopy* copy = copy_.load()) copy->Stop();
}

template <typename Work>
void GitPublisher::OffThread(Work&& work)
{
    RunKeepingEventsGoing(std::forward<Work>(work), [this] { Cancel(); }); // the program quits: stop the work
}

template <typename Work>
GitOutcome GitPublisher::Call(const GitTarget& target, Work&& work)
{
    GitOutcome outcome;
    if (busy_) { // asked again from an event handler while a call waits
        outcome.failure = TransferResult::Failure(TransferFailure::Busy, "Another publish is in progress.");
        return outcome;
    }
    // Both flags are set before Prepare. A view question asked during Prepare therefore already
    // sees the publisher as busy, and a Cancel left over from an earlier call does not stop this
    // one.
    busy_ = true;
    cancel_ = false;
    // Resets copy_ and busy_ on every way out of Call, the early returns included.
    struct Over {
        GitPublisher& self;
        ~Over()
        {
            self.copy_ = nullptr;
            self.busy_ = false;
        }
    } over{*this};
    Run run;
    if (!Prepare(target, run, outcome)) return outcome;
    // Cancel reaches the copy only after Prepare has succeeded; before that, only the cancel_ flag
    // stops the work.
    copy_ = &run.copy;
    work(run, outcome);
    return outcome;
}

// Backslashes become slashes first. Empty and "." pieces are dropped, while "..", ".git" in any
// case, or any control character or DEL rejects the whole path. For example, "site\\img/./" gives
// "site/img", "a/../b" gives nothing, and "" gives an empty string, meaning the top.
std::optional<std::string> GitPublisher::CleanFolder(const std::string& folder)
{
    std::string cleaned;
    for (const std::string& part : SplitAtSlashes(ReplaceAll(folder, "\\", "/"))) {
        if (part.empty() || part == ".") continue;
        if (part == ".." || LowerCase(part) == ".git") return std::nullopt;
        for (unsigned char c : part)
            if (c < ' ' || c == 0x7f) return std::nullopt;
        cleaned += (cleaned.empty() ? "" : "/") + part;
    }
    return cleaned;
}

std::string GitPublisher::PublishMessage(const std::string& pageName)
{
    return "Publish My Page from Vantor Express\n\n" + pageName + " and the pictures it uses.\n";
}

std::string GitPublisher::UndoMessage(const std::string& commit)
{
    return "Undo a publish from Vantor Express\n\nThe files of the page are as they were before " + commit + ".\n";
}

// Only a Directory failure uses its detail as the subject, the folder or picture name shown in the
// message. The fingerprint seen during the call is copied over, and hostKey tells whether one was
// shown. The key file is kept only for SSH addresses. Returns the outcome, so calls can be
// chained.
GitOutcome& GitPublisher::Fail(GitOutcome& outcome, const Run& run, TransferFailure kind, std::string detail)
{
    // A folder that cannot be used is named in the message; so is a host key that was shown.
    std::string subject = kind == TransferFailure::Directory ? detail : std::string();
    outcome.failure = TransferResult::Failure(kind, std::move(detail), std::move(subject));
    outcome.failure.seenKey = run.state.seenFingerprint;
    outcome.failure.hostKey = !run.state.seenFingerprint.empty();
    FailurePlace& place = outcome.place;
    place.git = true;
    place.address = run.target.address;
    place.host = run.address.host;
    place.port = run.address.port;
    place.branch = run.target.branch;
    place.keyFile = run.address.scheme == GitScheme::Ssh ? run.target.sshKey : std::string();
    place.workFolder = run.target.workFolder;
    return outcome;
}

// The cheap checks come first and change nothing: address, folder and branch. Only after them come
// the default working folder, the plain-http question, the directories, the lock, the copy and the
// record.
bool GitPublisher::Prepare(const GitTarget& target, Run& run, GitOutcome& outcome)
{
    run.target = target;
    std::optional<GitAddress> address = ParseGitAddress(target.address);
    if (!address) {
        Fail(outcome, run, TransferFailure::BadAddress);
        return false;
    }
    run.address = *address;
    std::optional<std::string> folder = CleanFolder(target.folder);
    if (!folder) {
        Fail(outcome, run, TransferFailure::Directory, target.folder);
        return false;
    }
    run.folder = *folder;
    int validBranch = 0;
    InitialiseGit();
    // The branch is checked as a full reference name under refs/heads, so "main" passes while ""
    // or "a..b" fails. An error return from the check also counts as invalid.
    if (target.branch.empty() || git_reference_name_is_valid(&validBranch, ("refs/heads/" + target.branch).c_str()) != 0 ||
        !validBranch) {
        Fail(outcome, run, TransferFailure::BadBranch, target.branch);
        return false;
    }
    // An empty work folder is derived from the host, the address and the branch, so each
    // repository and branch gets its own copy and its own lock.
    if (run.target.workFolder.empty()) run.target.workFolder = GitWorkFolder(run.address.host, target.address, target.branch);
    if (run.address.scheme == GitScheme::Http && !target.plainHttpAllowed) {
        if (!view_.GitSendUnencrypted(target.address)) {
            Fail(outcome, run, TransferFailure::Cancelled);
            return false;
        }
        outcome.plainHttpAllowed = true;
    }

    // One publish at a time per repository and branch, from this program or vantor-page.
    std::error_code made;
    // The directories are made before locking because the lock file sits beside the work folder.
    // The error code keeps a failure here from throwing.
    std::filesystem::create_directories(run.target.workFolder, made);
    run.lock = std::make_unique<QLockFile>(QString::fromStdString(run.target.workFolder + ".lock"));
    run.lock->setStaleLockTime(0); // a lock whose process is gone is taken over at once
    // tryLock(0) returns at once. LockFailedError means another holder has the lock and is
    // reported as Busy; any other lock error counts as a working-copy failure.
    if (!run.lock->tryLock(0)) {
        Fail(outcome, run, run.lock->error() == QLockFile::LockFailedError ? TransferFailure::Busy : TransferFailure::WorkingCopy,
             made.message());
        return false;
    }
    std::string error;
    if (!run.copy.Open(run.target.workFolder, target.address, error)) {
        Fail(outcome, run, TransferFailure::WorkingCopy, error);
        return false;
    }
    run.recordFile = GitRecordFile(run.target.workFolder);
    // When LoadGitRecord gives nothing back, the file could not be read as a record, and this is
    // reported as damage to the working copy.
    std::optional<GitPublishRecord> record = LoadGitRecord(run.recordFile);
    if (!record) {
        Fail(outcome, run, TransferFailure::WorkingCopy, run.recordFile + " is damaged");
        return false;
    }
    run.record = std::move(*record);

    GitCallbackState& state = run.state;
    state.login = target.login;
    state.token = target.token;
    state.sshUser = run.address.user;
    state.sshKey = target.sshKey;
    state.trusted = target.fingerprint;
    // Points at the publisher's own flag, so a Cancel from another thread is seen by the network
    // callbacks.
    state.cancel = &cancel_;
    // From the worker, the blocking queued connection runs the view on caller_'s thread and waits
    // for it to finish. When the call is already on that thread, a direct call is made instead,
    // since blocking on its own thread would never return.
    state.pushProgress = [this](unsigned current, unsigned total) {
        // The worker waits until the window has shown it (and perhaps been cancelled).
        QMetaObject::invokeMethod(caller_.get(), [this, current, total] { view_.GitProgress(current, total); },
                                  QThread::currentThread() == caller_->thread() ? Qt::DirectConnection
                                                                                : Qt::BlockingQueuedConnection);
    };
    return true;
}

// Loops so that a host key seen for the first time can be trusted and the connection tried again;
// the failure and the detail are reset on each round. A reachability check limited to
// kReachSeconds runs before libgit2 is used, and each of its answers maps to a failure. Only an
// answering host goes on to Look, which sets tip.
TransferFailure GitPublisher::Connect(Run& run, GitOutcome& outcome, bool push, std::optional<git_oid>& tip)
{
    view_.GitStatus("Connecting to " + run.address.host);
    for (;;) {
        GitCallbackState& state = run.state;
        state.failure = TransferFailure::None;
        state.detail.clear();
        TransferFailure failure = TransferFailure::None;
        OffThread([&] {
            switch (CheckHostAnswers(run.address.host, run.address.port, kReachSeconds, &cancel_)) {
            case Reachability::NotFound: failure = TransferFailure::HostNotFound; return;
            case Reachability::Silent: failure = TransferFailure::TimedOut; return;
            case Reachability::Refused: failure = TransferFailure::ConnectionRefused; return;
            case Reachability::Cancelled: failure = TransferFailure::Cancelled; return;
            case Reachability::Answers: break;
            }
            failure = run.copy.Look(run.target.branch, state, tip, push);
        });
        // A cancel wins over whatever the worker returned.
        if (cancel_) failure = TransferFailure::Cancelled;
        // The view is asked only when no fingerprint was trusted yet and one was seen; with a
        // trusted one set, the failure is returned as it is. A yes stores the fingerprint in the
        // state for the retry and in the outcome for the caller; a no ends in Cancelled.
        if (failure == TransferFailure::KeyNotTrusted && state.trusted.empty() && !state.seenFingerprint.empty()) {
            if (!view_.GitTrustHostKey(run.address.host, state.seenFingerprint)) return TransferFailure::Cancelled;
            state.trusted = outcome.trustedFingerprint = state.seenFingerprint;
            continue;
        }
        return failure;
    }
}

// Runs up to kAttempts rounds: build on the tip, stop if the build failed or nothing changed,
// push, and reconnect only on BranchMoved. With kAttempts at 3, three moved pushes in a row end in
// BranchMoved with the detail cleared.
TransferFailure GitPublisher::PushWithRetries(Run& run, GitOutcome& outcome, std::optional<git_oid>& tip,
                                              const std::function<GitBuild(const std::optional<git_oid>&)>& build,
                                              GitBuild& made)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        OffThread([&] { made = build(tip); });
        if (made.failure != TransferFailure::None) {
            // Copies the build's detail into the state, where the callers read it as they do for
            // other failures.
            run.state.detail = made.detail;
            return made.failure;
        }
        // With nothing changed, the function returns success without pushing, and made holds the
        // build that Finish reports.
        if (!made.changed) return TransferFailure::None;
        const std::size_t changed = made.written.size() + made.removed.size();
        view_.GitStatus("Sending " + Plural(changed, "changed file", "changed files") + " (" +
                        std::to_string(made.unchanged.size()) + " unchanged)");
        TransferFailure failure = TransferFailure::None;
        OffThread([&] { failure = run.copy.Push(run.target.branch, made.commit, run.state); });
        if (cancel_) return TransferFailure::Cancelled;
        if (failure != TransferFailure::BranchMoved) return failure;
        // Someone else moved the branch: fetch it and make the commit again on top.
        view_.GitStatus("The branch " + run.target.branch + " changed on the host: sending on top of it");
        // Reconnects without push, so tip is refreshed to the moved branch's head before the next
        // build.
        if (const TransferFailure again = Connect(run, outcome, false, tip); again != TransferFailure::None) return again;
    }
    run.state.detail.clear();
    return TransferFailure::BranchMoved;
}

// The hash is set only when a commit was made; the buffer holds GIT_OID_HEXSZ characters plus the
// terminating zero. The record is saved after the push, and a failed save only clears recordSaved.
void GitPublisher::Finish(const Run& run, const GitBuild& made, GitOutcome& outcome)
{
    TakeFileLists(made, outcome);
    outcome.committed = made.changed;
    if (made.changed) {
        char hex[GIT_OID_HEXSZ + 1] = {};
        git_oid_tostr(hex, sizeof hex, &made.commit);
        outcome.commit = hex;
    }
    outcome.recordSaved = SaveGitRecord(run.recordFile, made.record);
}

bool GitPublisher::Reach(Run& run, GitOutcome& outcome, bool push, std::optional<git_oid>& tip)
{
    const TransferFailure failure = Connect(run, outcome, push, tip);
    if (failure != TransferFailure::None) Fail(outcome, run, failure, run.state.detail);
    return failure == TransferFailure::None;
}

// Each picture name is put into the folder and cleaned again, so a name holding ".." or ".git"
// fails under that name. Pictures carry a local file to read and the page carries its bytes. The
// page goes last because callers take files.back().path as the page's path.
bool GitPublisher::FilesOf(const Run& run, const GitPage& page, std::vector<GitFile>& files, GitOutcome& outcome)
{
    for (const auto& [local, name] : page.pictures) {
        const std::optional<std::string> path = CleanFolder(InFolder(run.folder, name));
        if (!path) {
            Fail(outcome, run, TransferFailure::Directory, name);
            return false;
        }
        files.push_back({*path, local, std::nullopt});
    }
    files.push_back({InFolder(run.folder, page.name), {}, page.bytes});
    return true;
}

GitOutcome GitPublisher::Publish(const GitTarget& target, const GitPage& page)
{
    return Call(target, [&](Run& run, GitOutcome& outcome) {
        std::vector<GitFile> files;
        std::optional<git_oid> tip;
        // The file names are checked before any connection is made.
        if (!FilesOf(run, page, files, outcome) || !Reach(run, outcome, false, tip)) return;
        if (!tip) {
            // No tip means the host has no such branch, and the view is asked before one is made.
            if (!view_.GitMakeBranch(run.target.branch)) {
                Fail(outcome, run, TransferFailure::BranchMissing);
                return;
            }
            outcome.branchMade = true;
        }
        GitBuild made;
        const std::string message = PublishMessage(page.name);
        const auto build = [&](const std::optional<git_oid>& base) {
            return run.copy.BuildPublish(base, files.back().path, files, run.record, message, target.authorName,
                                         target.authorEmail);
        };
        if (TransferFailure failure = PushWithRetries(run, outcome, tip, build, made); failure != TransferFailure::None) {
            Fail(outcome, run, failure, run.state.detail);
            return;
        }
        if (!made.changed) view_.GitStatus("Nothing changed: the branch " + run.target.branch + " already holds this page");
        Finish(run, made, outcome);
    });
}

GitOutcome GitPublisher::Plan(const GitTarget& target, const GitPage& page)
{
    return Call(target, [&](Run& run, GitOutcome& outcome) {
        std::vector<GitFile> files;
        std::optional<git_oid> tip;
        if (!FilesOf(run, page, files, outcome) || !Reach(run, outcome, false, tip)) return;
        outcome.branchMade = !tip; // the publish would make the branch, holding just this page
        GitBuild made;
        // Builds the file lists on the worker without committing or pushing; only the lists reach
        // the outcome.
        OffThread([&] { made = run.copy.PlanPublish(tip, files.back().path, files, run.record); });
        if (made.failure != TransferFailure::None) {
            Fail(outcome, run, made.failure, made.detail);
            return;
        }
        TakeFileLists(made, outcome);
    });
}

GitOutcome GitPublisher::Undo(const GitTarget& target)
{
    return Call(target, [&](Run& run, GitOutcome& outcome) {
        // An empty record fails before any connection is made.
        if (run.record.publishes.empty()) {
            Fail(outcome, run, TransferFailure::NothingToUndo);
            return;
        }
        std::optional<git_oid> tip;
        if (!Reach(run, outcome, false, tip)) return;
        if (!tip) {
            Fail(outcome, run, TransferFailure::BranchMissing);
            return;
        }
        GitBuild made;
        // The message names the commit of the last publish in the record, the one this undo gives
        // back.
        const std::string message = UndoMessage(run.record.publishes.back().commit);
        const auto build = [&](const std::optional<git_oid>& base) {
            return run.copy.BuildUndo(*base, run.record, message, target.authorName, target.authorEmail);
        };
        if (TransferFailure failure = PushWithRetries(run, outcome, tip, build, made); failure != TransferFailure::None) {
            Fail(outcome, run, failure, run.state.detail);
            return;
        }
        Finish(run, made, outcome);
    });
}

GitOutcome GitPublisher::Test(const GitTarget& target)
{
    return Call(target, [&](Run& run, GitOutcome& outcome) {
        std::optional<git_oid> tip;
        // Connects with push set, so the check is made as a push would make it; branchExists
        // reports whether a tip was found.
        if (!Reach(run, outcome, true, tip)) return;
        outcome.branchExists = tip.has_value();
    });
}

} // namespace vantor
