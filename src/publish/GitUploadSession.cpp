/*
 * Drives a page's publish, plan, undo and connection test against a git server for the upload
 * window, between the FTP-style upload session and GitPublisher. Each public action clears
 * Cancelled and calls the publisher with Target(). It then passes the outcome to Learn, which
 * stores it and copies any newly trusted host key or plain-HTTP consent into Server, and to
 * Report, which shows a failure. PageToSend gathers the page and its pictures first and stops a
 * publish or plan when any file is missing. The publisher calls back through the GitPublishView
 * overrides for status, progress and questions to the user.
 */
#include "publish/GitUploadSession.h"

#include "publish/GitAddress.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/uRegistry.h"

#include <algorithm>

namespace vantor {

namespace {

// String-table ids given to LoadStr for the first line of a message or the status line.
enum Text { kLoginFailedText = 212, kUploadErrorText = 208, kCompletedText = 211 };

// Whether a failure came before the host's repository was reached: the message then begins with
// the login's line, as over FTP.
bool BeforeTheRepository(TransferFailure kind)
{
    switch (kind) {
    case TransferFailure::BadAddress:
    case TransferFailure::HostNotFound:
    case TransferFailure::ConnectionRefused:
    case TransferFailure::TimedOut:
    case TransferFailure::LoginRefused:
    case TransferFailure::KeyRefused:
    case TransferFailure::RsaKeyRefused:
    case TransferFailure::KeyUnreadable:
    case TransferFailure::NoAgent:
    case TransferFailure::KeyNotTrusted:
    case TransferFailure::KeyChanged:
    case TransferFailure::Unverifiable: return true;
    default: return false;
    }
}

// A path in the repository as the server's folder `folder` ("" for the top) names it.
std::string BelowFolder(const std::string& folder, const std::string& path)
{
    // Strips a leading "folder/" only when the path starts with it; e.g. folder "site" and path
    // "site/graphics/a.png" give "graphics/a.png", while "siteold/a.png" stays whole because the
    // slash is part of the test.
    return !folder.empty() && path.rfind(folder + "/", 0) == 0 ? path.substr(folder.size() + 1) : path;
}

} // namespace

GitAuthor GitAuthorSettings()
{
    const auto setting = [](std::string_view name) {
        const std::string value = ReadSetting(kGeneralSection, name);
        return value == "ERROR" ? std::string() : value; // what a missing value reads as
    };
    return {setting(kGitAuthorNameSetting), setting(kGitAuthorEmailSetting)};
}

GitAuthor GitAuthorFor(const tWWWServerType& server)
{
    GitAuthor author = GitAuthorSettings();
    const std::optional<GitAddress> address = ParseGitAddress(server.Repository);
    // The login is the server's user name, else the user in the repository address, else empty.
    const std::string login = !server.UserName.empty() ? server.UserName : address ? address->user : std::string();
    if (author.name.empty()) author.name = login.empty() ? "Vantor Express" : login;
    // No email is made when the repository address does not parse, so the email can stay empty
    // then.
    if (author.email.empty() && address) {
        // When SuggestedNoReplyAddress gives nothing, the address is LOGIN@HOST, or publisher@HOST
        // without a login.
        author.email = SuggestedNoReplyAddress(address->host, login);
        if (author.email.empty()) author.email = (login.empty() ? std::string("publisher") : login) + "@" + address->host;
    }
    return author;
}

namespace {

// The copy of the server's repository on this computer and what it records.
struct GitCopyOf {
    std::string folder;
    std::string inRepository; // the server's folder in the repository, "" for its top
    GitPublishRecord record;

    explicit GitCopyOf(const tWWWServerType& server)
    {
        const std::optional<GitAddress> address = ParseGitAddress(server.Repository);
        // An unparsable address leaves folder and record empty, so the two readers below see no
        // publishes.
        if (!address) return;
        folder = GitWorkFolder(address->host, server.Repository, server.Branch);
        inRepository = GitPublisher::CleanFolder(server.Directory).value_or(std::string());
        // A damaged record reads as empty here too; these two readers never write it back.
        record = LoadGitRecord(GitRecordFile(folder)).value_or(GitPublishRecord{});
    }
    // The inverse of BelowFolder: e.g. inRepository "site" and "index.html" give
    // "site/index.html".
    std::string InFolder(const std::string& name) const { return inRepository.empty() ? name : inRepository + "/" + name; }
};

} // namespace

std::string LastGitPublishOf(const tWWWServerType& server)
{
    const GitCopyOf copy(server);
    if (copy.record.publishes.empty()) return {};
    std::string page = copy.record.publishes.back().page;
    // Older records hold no page per publish, so the first page in the map, by path order, is
    // taken.
    if (page.empty() && !copy.record.pages.empty()) page = copy.record.pages.begin()->first; // an older record
    return BelowFolder(copy.inRepository, page);
}

std::string GitBytesBeforeLastPublish(const tWWWServerType& server, const std::string& remote)
{
    const GitCopyOf copy(server);
    if (copy.record.publishes.empty()) return {};
    // The file as it was in the parent of the last publish's commit; empty when the file did not
    // exist there, the commit is gone, or the copy cannot be opened.
    return FileBeforeCommit(copy.folder, copy.record.publishes.back().commit, copy.InFolder(remote)).value_or(std::string());
}

GitUploadSession::GitUploadSession(UploadSessionView& view) : view_(view) {}

void GitUploadSession::SetStatus(std::string_view text)
{
    view_.ShowStatus(StatusLine(text));
}

GitTarget GitUploadSession::Target() const
{
    // Author is used only when both its name and its email are set; otherwise the whole author
    // comes from GitAuthorFor.
    const GitAuthor author = Author.name.empty() || Author.email.empty() ? GitAuthorFor(Server) : Author;
    GitTarget target;
    target.address = Server.Repository;
    target.branch = Server.Branch;
    target.login = Server.UserName;
    target.token = Server.Token;
    target.sshKey = Server.SshKey;
    target.folder = Server.Directory;
    target.fingerprint = Server.Fingerprint;
    target.authorName = author.name;
    target.authorEmail = author.email;
    target.plainHttpAllowed = Server.AllowPlainHttp;
    target.workFolder = WorkFolder;
    return target;
}

void GitUploadSession::Learn(const GitOutcome& outcome)
{
    // Kept for Outcome(). TrustChanged marks that this outcome changed Server's fingerprint or
    // plain-HTTP flag.
    outcome_ = outcome;
    if (!outcome.trustedFingerprint.empty()) {
        Server.Fingerprint = outcome.trustedFingerprint;
        TrustChanged = true;
    }
    if (outcome.plainHttpAllowed) {
        Server.AllowPlainHttp = true;
        TrustChanged = true;
    }
    // A cancel reported by the publisher sets Cancelled even when Cancel() was not called here, so
    // RunUpload does not report success.
    if (outcome.failure.Is(TransferFailure::Cancelled)) Cancelled = true;
}

void GitUploadSession::Report(const GitOutcome& outcome)
{
    // Successes and cancels show nothing; other failures get a message whose first line depends on
    // whether the repository was reached.
    if (outcome.ok() || outcome.failure.Is(TransferFailure::Cancelled)) return;
    const int first = BeforeTheRepository(outcome.failure.failure) ? kLoginFailedText : kUploadErrorText;
    view_.ShowMessage(LoadStr(first) + "\r\n" + ExplainFailure(outcome.failure, outcome.place));
}

std::optional<GitPage> GitUploadSession::PageToSend()
{
    // The page's HTML file is the document's name with its extension replaced by ".html", in
    // HtmlFolder; PageText, when set, is used instead of reading that file.
    const std::string name = StripExtension(ExtractFileName(DocumentPath)) + ".html";
    const std::string source = JoinPath(HtmlFolder, name);
    const std::optional<std::string> html = PageText ? PageText : ReadWholeFile(source);
    GitPage page;
    page.name = UploadSession::RemotePageName(name);
    std::vector<std::string> missing;
    // With the flat layout the page's text goes through FlatPageText, as over FTP.
    if (html) page.bytes = Server.FlatDir ? UploadSession::FlatPageText(*html) : *html;
    else missing.push_back(source);
    for (const ResourceDetail& entry : Files) {
        const std::string local = UploadLocalFile(HtmlFolder, entry);
        const std::string remote = UploadSession::RemoteFileName(entry, Server.FlatDir);
        // A link out of the site folder is never followed; a missing file is never half sent.
        if (PlaceOfFile(local, HtmlFolder) != FileInSite::Inside) {
            view_.FileFailed(remote, local + " is missing, or lies outside the site folder.");
            missing.push_back(local);
            continue;
        }
        // Two entries with the same remote name are sent once, from the first local file.
        if (std::none_of(page.pictures.begin(), page.pictures.end(), [&](const auto& p) { return p.second == remote; }))
            page.pictures.emplace_back(local, remote);
    }
    // Any missing file stops the whole send, and the message names only the first missing file.
    if (missing.empty()) return page;
    view_.ShowMessage(LoadStr(kUploadErrorText) + "\r\n" + "The file " + missing.front() +
                      " is missing from the site folder: nothing was sent. Place the picture again, save the page and publish it again.");
    return std::nullopt;
}

void GitUploadSession::RunUpload()
{
    // Both flags are reset first, so an earlier run's result cannot carry over into this one.
    UploadSucceeded = false;
    Cancelled = false;
    const std::optional<GitPage> page = PageToSend();
    if (!page) return;
    // Progress starts at 0 of 1; GitProgress may move it while the publisher runs.
    view_.ShowProgress(0, 1);
    const GitOutcome outcome = publisher_.Publish(Target(), *page);
    Learn(outcome);
    Report(outcome);
    if (!outcome.ok()) return;
    view_.ShowProgress(1, 1);
    SetStatus(LoadStr(kCompletedText));
    // A cancel that arrives after the publisher succeeded still leaves UploadSucceeded false.
    UploadSucceeded = !Cancelled;
}

std::optional<PublishPlan> GitUploadSession::PlanUpload()
{
    Cancelled = false;
    const std::optional<GitPage> page = PageToSend();
    if (!page) return std::nullopt;
    const GitOutcome outcome = publisher_.Plan(Target(), *page);
    Learn(outcome);
    Report(outcome);
    if (!outcome.ok()) return std::nullopt;
    // branchMade means the plan needs a new branch; the user is told on the status line, and this
    // is not a failure.
    if (outcome.branchMade)
        SetStatus("The repository has no branch \"" + Server.Branch + "\" yet: the publish would make it, holding just your page and its pictures.");
    // The paths below the server's folder, as an FTP upload names them.
    const std::string folder = GitPublisher::CleanFolder(Server.Directory).value_or(std::string());
    const auto below = [&](const std::string& path) { return BelowFolder(folder, path); };
    PublishPlan plan;
    // Written files carry only their remote path in the plan; no other field of SiteFile is set.
    for (const std::string& path : outcome.written) {
        SiteFile file;
        file.remote = below(path);
        plan.send.push_back(file);
    }
    // StagePublish adds a path to replaced only when it also adds it to written, so such a path is
    // in both send and replaced.
    for (const std::string& path : outcome.replaced) plan.replaced.insert(below(path));
    for (const std::string& path : outcome.removed) plan.remove.push_back(below(path));
    for (const std::string& path : outcome.unchanged) {
        SiteFile file;
        file.remote = below(path);
        plan.unchanged.push_back(file);
    }
    return plan;
}

bool GitUploadSession::Undo()
{
    Cancelled = false;
    const GitOutcome outcome = publisher_.Undo(Target());
    Learn(outcome);
    Report(outcome);
    // committed false means the undo had nothing to change: the branch already matched the earlier
    // state.
    if (outcome.ok()) SetStatus(outcome.committed ? "The publish was undone" : "The branch already held the files of before");
    return outcome.ok();
}

ConnectionTestResult GitUploadSession::TestConnection()
{
    ConnectionTestResult result;
    Cancelled = false;
    // testing_ lets GitTrustHostKey word its question for a test instead of a send; it is cleared
    // before Learn, on failure too.
    testing_ = true;
    const GitOutcome outcome = publisher_.Test(Target());
    testing_ = false;
    Learn(outcome);
    if (outcome.failure.Is(TransferFailure::Cancelled)) {
        result.cancelled = true;
        return result;
    }
    const std::optional<GitAddress> address = ParseGitAddress(Server.Repository);
    // The host for the messages is the parsed host, else the repository text as typed.
    const std::string host = address ? address->host : Server.Repository;
    if (!outcome.ok()) {
        result.lines = {"The connection does not work yet.", "Could not connect and log in to " + host + ".",
                        ExplainFailure(outcome.failure, outcome.place)};
        return result;
    }
    result.works = true;
    // Only an SSH address names the key in the message; other addresses name the user.
    const bool ssh = address && address->scheme == GitScheme::Ssh;
    result.lines.push_back("The connection works.");
    result.lines.push_back("Connected to " + host + " and logged in " +
                           (ssh ? (Server.SshKey.empty() ? std::string("with your SSH agent's key") : "with the SSH key " + Server.SshKey)
                                : "as " + Server.UserName) +
                           ": the repository lets you send to it.");
    result.lines.push_back(outcome.branchExists
                               ? "The branch \"" + Server.Branch + "\" is there: the page can be sent."
                               : "The repository has no branch \"" + Server.Branch + "\" yet: the first publish offers to make it.");
    return result;
}

void GitUploadSession::Cancel()
{
    Cancelled = true;
    UploadSucceeded = false;
    publisher_.Cancel();
    SetStatus(LoadStr(203));
}

void GitUploadSession::GitProgress(unsigned current, unsigned total)
{
    // current is clamped to total and total to at least 1, so a total of 0 shows as 0 of 1 and the
    // position never passes the end.
    view_.ShowProgress(int(std::min(current, total)), int(std::max(total, 1u)));
}

bool GitUploadSession::GitTrustHostKey(const std::string& host, const std::string& fingerprint)
{
    // The question ends differently while testing_ is set, because a test sends no page.
    return view_.AskTrustKey("The server " + host + " shows a host key this computer has not seen before:\r\n" + fingerprint +
                             (testing_ ? "\r\nTrust it from now on and test the connection?"
                                       : "\r\nTrust it from now on and send the page?"));
}

bool GitUploadSession::GitSendUnencrypted(const std::string& address)
{
    return view_.AskPlainFtp("The repository's address " + address +
                             " begins with http://, which is not encrypted: your access token and page will be sent "
                             "unencrypted. Send anyway?");
}

bool GitUploadSession::GitMakeBranch(const std::string& branch)
{
    return view_.AskMakeBranch("The repository has no branch \"" + branch +
                               "\" yet. Make it now, holding just your page and its pictures?");
}

} // namespace vantor
