#include "app/GitCommands.h"

#include "publish/GitAddress.h"
#include "publish/GitUploadSession.h"
#include "publish/LiveCheck.h"
#include "core/Strings.h"
#include "core/uRegistry.h"

namespace vantor {

namespace {

// Progress and failures of a git publish as lines on standard error; the questions are
// answered by the command line's options.
class StderrGitView : public UploadSessionView {
public:
    // Holds a reference to the arguments, so they must outlive the view; the session asks its
    // questions while the command runs.
    StderrGitView(std::ostream& err, const GitPublishArguments& arguments) : err_(err), arguments_(arguments) {}
    void ShowStatus(const std::string& text) override { err_ << "vantor-page:" << text << '\n'; }
    void ShowMessage(const std::string& text) override
    {
        // Every line of a multi-line message gets its own "vantor-page: " prefix, because each
        // CRLF is replaced by a newline plus the prefix.
        err_ << "vantor-page: " << ReplaceAll(text, "\r\n", "\nvantor-page: ") << '\n';
    }
    // Progress counts are dropped; only status lines, messages and failures are printed.
    void ShowProgress(int, int) override {}
    void FileFailed(const std::string& remote, const std::string& error) override
    {
        err_ << "vantor-page: " << remote << " not sent: " << error << '\n';
    }
    bool AskTrustKey(const std::string& question) override
    {
        // The question is kept on one line and always refused. ToldRefusedKey prints it after the
        // call, together with the fingerprint that --trust-fingerprint needs.
        refusedKey = ReplaceAll(question, "\r\n", " ");
        return false;
    }
    bool AskPlainFtp(const std::string&) override
    {
        if (!arguments_.allowPlainHttp)
            err_ << "vantor-page: the repository's address begins with http://, which sends the token and the page "
                    "unencrypted; nothing sent (give --allow-plain-ftp to send anyway)\n";
        // The answer is the command-line flag; a refusal is also explained, and nothing is sent.
        return arguments_.allowPlainHttp;
    }
    bool AskMakeBranch(const std::string&) override
    {
        if (!arguments_.makeBranch) err_ << "vantor-page: give --make-branch to make the branch\n";
        // Without --make-branch a missing branch is never made, and the user is told which flag
        // makes it.
        return arguments_.makeBranch;
    }
    // Empty until AskTrustKey is called; a non-empty value means the session met a key it was not
    // allowed to trust.
    std::string refusedKey;

private:
    std::ostream& err_;
    const GitPublishArguments& arguments_;
};

// Keeps what the user agreed to during the call in the server's record.
void StoreLearnt(const tWWWServerType& before, const tWWWServerType& after, std::ostream& err)
{
    // Only fields that changed between the record before the call and the session's copy after it
    // are written. The second store is placed first in the && so that it still runs when the first
    // store failed.
    TVantorReg reg;
    bool stored = true;
    if (after.Fingerprint != before.Fingerprint) stored = StoreServerFingerprint(reg, after.Name, after.Fingerprint);
    if (after.AllowPlainHttp && !before.AllowPlainHttp) stored = StoreServerAllowPlainHttp(reg, after.Name) && stored;
    if (!stored) err << "vantor-page: cannot write the settings file " << reg.SettingsFile() << "\n";
}

// A host key not trusted yet ends the command: said, with how to trust it.
bool ToldRefusedKey(const GitUploadSession& session, const StderrGitView& view, std::ostream& err)
{
    // When no key was refused this returns false, so the caller goes on to judge success.
    if (view.refusedKey.empty()) return false;
    err << "vantor-page: " << view.refusedKey << "\n"
        << "vantor-page: nothing sent. To trust this server, run again with --trust-fingerprint "
        << session.Outcome().failure.seenKey << "\n";
    return true;
}

// The session for the server with what the command line gives it.
void Aim(GitUploadSession& session, const tWWWServerType& server, const GitPublishArguments& arguments)
{
    // The session works on its own copy of the record. A fingerprint from --trust-fingerprint
    // replaces the stored one only in that copy, and StoreLearnt saves it only after a successful
    // call.
    session.Server = server;
    if (!arguments.trustFingerprint.empty()) session.Server.Fingerprint = arguments.trustFingerprint;
    session.DocumentPath = arguments.documentPath;
    session.HtmlFolder = arguments.htmlFolder;
    session.PageText = arguments.pageText;
    session.Files = arguments.files;
}

int Finish(GitUploadSession& session, const tWWWServerType& server, StderrGitView& view, bool ok, std::ostream& err)
{
    // A refused key decides the status before success is looked at, so nothing learnt is stored in
    // that case.
    if (ToldRefusedKey(session, view, err)) return 1;
    if (ok) StoreLearnt(server, session.Server, err);
    // A publish that went out but whose undo record could not be saved still exits 0; the user
    // only gets a warning.
    if (ok && !session.Outcome().recordSaved)
        err << "vantor-page: the record of this publish could not be written: it cannot be undone from this computer\n";
    return ok ? 0 : 1;
}

} // namespace

std::string MakeGitServer(const GitServerArguments& arguments, std::istream& in, tWWWServerType& server)
{
    const std::optional<GitAddress> address = ParseGitAddress(arguments.address);
    if (arguments.name.empty() || !address) return "servers add --protocol git needs a name and --address REPOSITORY";
    if (address->scheme != GitScheme::Ssh && arguments.user.empty()) return "an https:// repository needs --user LOGIN";
    if (address->scheme != GitScheme::Ssh && !arguments.sshKey.empty()) return "--key is for ssh:// repositories";
    // The record is reset, so no field of an earlier server survives. Branch and web address fall
    // back to the values suggested for the host.
    server = {};
    server.Name = arguments.name;
    server.Protocol = ConnectionTypeValue(ConnectionType::Git);
    server.Repository = arguments.address;
    server.Branch = !arguments.branch.empty() ? arguments.branch : SuggestedBranch(address->host, address->path);
    server.UserName = arguments.user;
    server.Directory = arguments.directory;
    server.URL = !arguments.url.empty() ? arguments.url : SuggestedWebAddress(*address, arguments.user);
    server.FlatDir = arguments.flat;
    server.SshKey = arguments.sshKey;
    // The token is the first input line, with a trailing CR removed for CRLF input. Absent or
    // empty input leaves the token empty, as an SSH key without a passphrase needs.
    std::getline(in, server.Token);
    if (!server.Token.empty() && server.Token.back() == '\r') server.Token.pop_back();
    return {};
}

int GitPublishCommand(const tWWWServerType& server, const GitPublishArguments& arguments, std::ostream& err)
{
    StderrGitView view(err, arguments);
    GitUploadSession session(view);
    Aim(session, server, arguments);
    session.RunUpload();
    const GitOutcome& outcome = session.Outcome();
    if (session.UploadSucceeded) {
        // The commit and web-address lines appear only when the upload succeeded and made a
        // commit; a publish with nothing new to commit prints neither.
        if (outcome.committed) err << "vantor-page: the branch " << server.Branch << " now holds commit " << outcome.commit << "\n";
        const PublishedPage page = PublishedPageOf(server, arguments.htmlFolder, arguments.documentPath);
        if (!page.address.empty() && outcome.committed)
            err << "vantor-page: Your page will be on the web at " << page.address << " in a few minutes\n";
    }
    return Finish(session, server, view, session.UploadSucceeded, err);
}

int GitPlanCommand(const tWWWServerType& server, const GitPublishArguments& arguments, std::optional<PublishPlan>& plan,
                   std::ostream& err)
{
    StderrGitView view(err, arguments);
    GitUploadSession session(view);
    Aim(session, server, arguments);
    plan = session.PlanUpload();
    if (ToldRefusedKey(session, view, err)) return 1;
    return plan ? 0 : 1; // a dry run keeps nothing, not even a trust given for it
}

int GitRollbackCommand(const tWWWServerType& server, const GitPublishArguments& arguments, std::ostream& err)
{
    StderrGitView view(err, arguments);
    GitUploadSession session(view);
    Aim(session, server, arguments);
    const bool ok = session.Undo();
    // A rollback reports a commit only when Undo made one. Finish then stores what was learnt, as
    // it does after a publish.
    if (ok && session.Outcome().committed)
        err << "vantor-page: the branch " << server.Branch << " now holds commit " << session.Outcome().commit << "\n";
    return Finish(session, server, view, ok, err);
}

} // namespace vantor
