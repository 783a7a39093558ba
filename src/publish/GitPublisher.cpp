#include "publish/GitPublisher.h"

#include "publish/GitAddress.h"
#include "core/Strings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLockFile>
#include <QObject>
#include <QThread>

#include <git2.h>

#include <filesystem>
#include <thread>

namespace vantor {

namespace {

std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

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

std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

} // namespace

// One call's state: the target, the working copy, its lock and record.
struct GitPublisher::Run {
    GitTarget target;
    GitAddress address;
    std::string folder;
    std::unique_ptr<QLockFile> lock;
    GitWorkingCopy copy;
    GitPublishRecord record;
    std::string recordFile;
    GitCallbackState state;
};

GitPublisher::GitPublisher(GitPublishView& view) : view_(view), caller_(std::make_unique<QObject>()) {}

GitPublisher::~GitPublisher() = default;

void GitPublisher::Cancel()
{
    cancel_ = true;
    if (GitWorkingCopy* copy = copy_.load()) copy->Stop();
}

template <typename Work>
void GitPublisher::OffThread(Work&& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work();
        finished = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    if (!finished) Cancel(); // the loop was ended from outside (the program quits): stop the work
    worker.join();
}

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

GitOutcome& GitPublisher::Fail(GitOutcome& outcome, const Run& run, GitFailure kind, std::string detail)
{
    GitFailureInfo& info = outcome.failure;
    info.kind = kind;
    info.detail = std::move(detail);
    info.address = run.target.address;
    info.host = run.address.host;
    info.port = run.address.port;
    info.branch = run.target.branch;
    info.keyFile = run.address.scheme == GitScheme::Ssh ? run.target.sshKey : std::string();
    info.workFolder = run.target.workFolder;
    return outcome;
}

bool GitPublisher::Prepare(const GitTarget& target, Run& run, GitOutcome& outcome)
{
    run.target = target;
    std::optional<GitAddress> address = ParseGitAddress(target.address);
    if (!address) {
        Fail(outcome, run, GitFailure::BadAddress);
        return false;
    }
    run.address = *address;
    std::optional<std::string> folder = CleanFolder(target.folder);
    if (!folder) {
        Fail(outcome, run, GitFailure::BadFolder, target.folder);
        return false;
    }
    run.folder = *folder;
    int validBranch = 0;
    InitialiseGit();
    if (target.branch.empty() || git_reference_name_is_valid(&validBranch, ("refs/heads/" + target.branch).c_str()) != 0 ||
        !validBranch) {
        Fail(outcome, run, GitFailure::BadBranch, target.branch);
        return false;
    }
    if (run.target.workFolder.empty()) run.target.workFolder = GitWorkFolder(run.address.host, target.address, target.branch);
    if (run.address.scheme == GitScheme::Http && !target.plainHttpAllowed) {
        if (!view_.GitSendUnencrypted(target.address)) {
            Fail(outcome, run, GitFailure::Cancelled);
            return false;
        }
        outcome.plainHttpAllowed = true;
    }

    // One publish at a time per repository and branch, from this program or vantor-page.
    std::error_code made;
    std::filesystem::create_directories(run.target.workFolder, made);
    run.lock = std::make_unique<QLockFile>(QString::fromStdString(run.target.workFolder + ".lock"));
    run.lock->setStaleLockTime(0); // a lock whose process is gone is taken over at once
    if (!run.lock->tryLock(0)) {
        Fail(outcome, run, run.lock->error() == QLockFile::LockFailedError ? GitFailure::Busy : GitFailure::WorkingCopy,
             made.message());
        return false;
    }
    std::string error;
    if (!run.copy.Open(run.target.workFolder, target.address, error)) {
        Fail(outcome, run, GitFailure::WorkingCopy, error);
        return false;
    }
    run.recordFile = run.target.workFolder + "/published.json";
    std::optional<GitPublishRecord> record = LoadGitRecord(run.recordFile);
    if (!record) {
        Fail(outcome, run, GitFailure::WorkingCopy, run.recordFile + " is damaged");
        return false;
    }
    run.record = std::move(*record);

    GitCallbackState& state = run.state;
    state.login = target.login;
    state.token = target.token;
    state.sshUser = run.address.user;
    state.sshKey = target.sshKey;
    state.trusted = target.fingerprint;
    state.cancel = &cancel_;
    state.pushProgress = [this](unsigned current, unsigned total) {
        // The worker waits until the window has shown it (and perhaps been cancelled).
        QMetaObject::invokeMethod(caller_.get(), [this, current, total] { view_.GitProgress(current, total); },
                                  QThread::currentThread() == caller_->thread() ? Qt::DirectConnection
                                                                                : Qt::BlockingQueuedConnection);
    };
    return true;
}

GitFailure GitPublisher::Connect(Run& run, GitOutcome& outcome, bool push, std::optional<git_oid>& tip)
{
    view_.GitStatus("Connecting to " + run.address.host);
    for (;;) {
        GitCallbackState& state = run.state;
        state.failure = GitFailure::None;
        state.detail.clear();
        state.passwordAttempts = state.keyAttempts = 0;
        GitFailure failure = GitFailure::None;
        OffThread([&] {
            switch (CheckHostAnswers(run.address.host, run.address.port, kReachSeconds, &cancel_)) {
            case Reachability::NotFound: failure = GitFailure::HostNotFound; return;
            case Reachability::Silent:
            case Reachability::Refused: failure = GitFailure::HostUnreachable; return;
            case Reachability::Cancelled: failure = GitFailure::Cancelled; return;
            case Reachability::Answers: break;
            }
            failure = run.copy.Look(run.target.branch, state, tip, push);
        });
        if (cancel_) failure = GitFailure::Cancelled;
        if (failure == GitFailure::UntrustedHostKey && state.trusted.empty() && !state.seenFingerprint.empty()) {
            if (!view_.GitTrustHostKey(run.address.host, state.seenFingerprint)) return GitFailure::Cancelled;
            state.trusted = outcome.trustedFingerprint = state.seenFingerprint;
            continue;
        }
        if (failure != GitFailure::None) {
            if (failure == GitFailure::UntrustedHostKey || failure == GitFailure::ChangedHostKey)
                state.detail = state.seenFingerprint;
            return failure;
        }
        return GitFailure::None;
    }
}

GitFailure GitPublisher::PushWithRetries(Run& run, GitOutcome& outcome, std::optional<git_oid>& tip,
                                         const std::function<GitBuild(const std::optional<git_oid>&)>& build,
                                         GitBuild& made)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        OffThread([&] { made = build(tip); });
        if (made.failure != GitFailure::None) {
            run.state.detail = made.detail;
            return made.failure;
        }
        if (!made.changed) return GitFailure::None;
        const std::size_t changed = made.written.size() + made.removed.size();
        view_.GitStatus("Sending " + Plural(changed, "changed file", "changed files") + " (" +
                        std::to_string(made.unchanged.size()) + " unchanged)");
        GitFailure failure = GitFailure::None;
        OffThread([&] { failure = run.copy.Push(run.target.branch, made.commit, run.state); });
        if (cancel_) return GitFailure::Cancelled;
        if (failure != GitFailure::BranchMoved) return failure;
        // Someone else moved the branch: fetch it and make the commit again on top.
        view_.GitStatus("The branch " + run.target.branch + " changed on the host: sending on top of it");
        if (const GitFailure again = Connect(run, outcome, false, tip); again != GitFailure::None) return again;
    }
    run.state.detail.clear();
    return GitFailure::BranchMoved;
}

GitOutcome GitPublisher::Publish(const GitTarget& target, const GitPage& page)
{
    GitOutcome outcome;
    if (busy_) { // asked again from an event handler while a call waits
        outcome.failure.kind = GitFailure::Busy;
        return outcome;
    }
    busy_ = true;
    cancel_ = false;
    struct Done {
        GitPublisher& self;
        ~Done()
        {
            self.copy_ = nullptr;
            self.busy_ = false;
        }
    } done{*this};
    Run run;
    if (!Prepare(target, run, outcome)) return outcome;
    copy_ = &run.copy;

    std::vector<GitFile> files;
    const std::string pagePath = InFolder(run.folder, page.name);
    for (const auto& [local, name] : page.pictures) {
        const std::optional<std::string> path = CleanFolder(InFolder(run.folder, name));
        if (!path) return Fail(outcome, run, GitFailure::BadFolder, name);
        files.push_back({*path, local, std::nullopt});
    }
    files.push_back({pagePath, {}, page.bytes});

    std::optional<git_oid> tip;
    if (GitFailure failure = Connect(run, outcome, false, tip); failure != GitFailure::None)
        return Fail(outcome, run, failure, run.state.detail);
    if (!tip) {
        if (!view_.GitMakeBranch(run.target.branch)) return Fail(outcome, run, GitFailure::BranchMissing);
        outcome.branchMade = true;
    }
    GitBuild made;
    const std::string message = PublishMessage(page.name);
    const auto build = [&](const std::optional<git_oid>& base) {
        return run.copy.BuildPublish(base, pagePath, files, run.record, message, target.authorName, target.authorEmail);
    };
    if (GitFailure failure = PushWithRetries(run, outcome, tip, build, made); failure != GitFailure::None)
        return Fail(outcome, run, failure, run.state.detail);
    outcome.written = made.written;
    outcome.unchanged = made.unchanged;
    outcome.removed = made.removed;
    outcome.committed = made.changed;
    if (made.changed) {
        char hex[GIT_OID_HEXSZ + 1] = {};
        git_oid_tostr(hex, sizeof hex, &made.commit);
        outcome.commit = hex;
    } else {
        view_.GitStatus("Nothing changed: the branch " + run.target.branch + " already holds this page");
    }
    outcome.recordSaved = SaveGitRecord(run.recordFile, made.record);
    return outcome;
}

GitOutcome GitPublisher::Undo(const GitTarget& target)
{
    GitOutcome outcome;
    if (busy_) { // asked again from an event handler while a call waits
        outcome.failure.kind = GitFailure::Busy;
        return outcome;
    }
    busy_ = true;
    cancel_ = false;
    struct Done {
        GitPublisher& self;
        ~Done()
        {
            self.copy_ = nullptr;
            self.busy_ = false;
        }
    } done{*this};
    Run run;
    if (!Prepare(target, run, outcome)) return outcome;
    if (run.record.publishes.empty()) return Fail(outcome, run, GitFailure::NothingToUndo);
    copy_ = &run.copy;

    std::optional<git_oid> tip;
    if (GitFailure failure = Connect(run, outcome, false, tip); failure != GitFailure::None)
        return Fail(outcome, run, failure, run.state.detail);
    if (!tip) return Fail(outcome, run, GitFailure::BranchMissing);
    GitBuild made;
    const std::string message = UndoMessage(run.record.publishes.back().commit);
    const auto build = [&](const std::optional<git_oid>& base) {
        return run.copy.BuildUndo(*base, run.record, message, target.authorName, target.authorEmail);
    };
    if (GitFailure failure = PushWithRetries(run, outcome, tip, build, made); failure != GitFailure::None)
        return Fail(outcome, run, failure, run.state.detail);
    outcome.written = made.written;
    outcome.removed = made.removed;
    outcome.committed = made.changed;
    if (made.changed) {
        char hex[GIT_OID_HEXSZ + 1] = {};
        git_oid_tostr(hex, sizeof hex, &made.commit);
        outcome.commit = hex;
    }
    outcome.recordSaved = SaveGitRecord(run.recordFile, made.record);
    return outcome;
}

GitOutcome GitPublisher::Test(const GitTarget& target)
{
    GitOutcome outcome;
    if (busy_) { // asked again from an event handler while a call waits
        outcome.failure.kind = GitFailure::Busy;
        return outcome;
    }
    busy_ = true;
    cancel_ = false;
    struct Done {
        GitPublisher& self;
        ~Done()
        {
            self.copy_ = nullptr;
            self.busy_ = false;
        }
    } done{*this};
    Run run;
    if (!Prepare(target, run, outcome)) return outcome;
    copy_ = &run.copy;
    std::optional<git_oid> tip;
    if (GitFailure failure = Connect(run, outcome, true, tip); failure != GitFailure::None)
        return Fail(outcome, run, failure, run.state.detail);
    outcome.branchExists = tip.has_value();
    return outcome;
}

} // namespace vantor
