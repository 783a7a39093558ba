#pragma once
// The upload of a page and its files to a git server (connection type Git): what the upload
// window, "Test the connection" and `vantor-page` do with such a server, over GitPublisher. It
// speaks to the same UploadSessionView as the FTP upload, in the same two-line messages.
//
// The files land in the same layout as over FTP: the page in the server's folder under its name
// without spaces, the pictures below it under their relative paths in lower case; with the flat
// layout every file in the folder itself and the page's copy without "graphics/" and "backgrnd/".

#include "publish/GitPublisher.h"
#include "publish/Upload.h"
#include "publish/UploadSession.h"
#include "publish/WWWServer.h"

#include <optional>
#include <string>

namespace vantor {

// The settings that name the commits' author (asked once, by the server wizard).
inline constexpr std::string_view kGitAuthorNameSetting = "GitAuthorName";
inline constexpr std::string_view kGitAuthorEmailSetting = "GitAuthorEmail";

struct GitAuthor {
    std::string name, email;
};
// The author as the settings hold it (empty where they hold none).
GitAuthor GitAuthorSettings();
// The author from the settings; where they hold none, the login and the host's private address
// (or LOGIN@HOST on a host we do not know).
GitAuthor GitAuthorFor(const tWWWServerType& server);

// The last publish from this computer to the git server that can be undone: its page, below the
// server's folder ("" when there is none), and the bytes `remote` (below the folder) held before
// it ("" when it was not there). Read from this computer's copy alone.
std::string LastGitPublishOf(const tWWWServerType& server);
std::string GitBytesBeforeLastPublish(const tWWWServerType& server, const std::string& remote);

class GitUploadSession : public UploadJob, private GitPublishView {
public:
    explicit GitUploadSession(UploadSessionView& view);

    GitAuthor Author;       // the commit's author; empty: GitAuthorFor(Server)
    std::string WorkFolder; // the working copy; empty: the one in the state folder

    // Publishes the page; UploadSucceeded tells whether the branch now holds it.
    void RunUpload();
    // What a publish would send, replace, delete and keep, in the FTP upload's terms (paths below
    // the server's folder); changes nothing but the copy of the branch on this computer. Nothing
    // when it could not be worked out (the message was shown) or was cancelled.
    std::optional<PublishPlan> PlanUpload();
    // "Undo this publish": the branch gets the files of the publish before the last one back.
    bool Undo();
    // Connects as a publish would, logs in and looks for the branch; sends nothing.
    ConnectionTestResult TestConnection();
    // The Cancel button: stops what runs; never a success.
    void Cancel();

    const GitOutcome& Outcome() const { return outcome_; }
    GitTarget Target() const;

private:
    // The page and its pictures as they are to be sent; nothing when a file is missing (said).
    std::optional<GitPage> PageToSend();
    void SetStatus(std::string_view text);
    void Learn(const GitOutcome& outcome);
    void Report(const GitOutcome& outcome);

    // GitPublishView
    void GitStatus(const std::string& text) override { SetStatus(text); }
    void GitProgress(unsigned current, unsigned total) override;
    bool GitTrustHostKey(const std::string& host, const std::string& fingerprint) override;
    bool GitSendUnencrypted(const std::string& address) override;
    bool GitMakeBranch(const std::string& branch) override;

    UploadSessionView& view_;
    GitPublisher publisher_{*this};
    GitOutcome outcome_;
    bool testing_ = false;
};

} // namespace vantor
