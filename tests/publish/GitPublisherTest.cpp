// Publishing to a real git server on loopback (lighttpd with git-http-backend, and sshd), checked
// with the git command as a visitor of the repository would.

#include "GitServerFixture.h"

#include "publish/GitPublisher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

using namespace vantor;
using vantor::test::GitServer;
using vantor::test::GitServerOptions;

namespace {

// Answers the publisher's questions as told and keeps what it said.
class View : public GitPublishView {
public:
    // Each flag is the answer the matching callback returns. All start as yes, so a test flips
    // only the question it wants refused.
    bool trustKey = true, sendUnencrypted = true, makeBranch = true;
    // asked records questions in order as "trust <fingerprint>", "http" or "branch <name>", so a
    // test can compare the exact sequence.
    std::vector<std::string> statuses, asked;
    // Lets a test act at a given status, for example moving the branch on the host when sending
    // starts.
    std::function<void(const std::string&)> onStatus;
    // Runs on each progress report. The cancel test uses it to call Cancel in the middle of the
    // push.
    std::function<void()> onProgress;

    void GitStatus(const std::string& text) override
    {
        // Stored before the hook runs, so a hook that reads statuses already sees this text.
        statuses.push_back(text);
        if (onStatus) onStatus(text);
    }
    void GitProgress(unsigned, unsigned) override
    {
        if (onProgress) onProgress();
    }
    bool GitTrustHostKey(const std::string&, const std::string& fingerprint) override
    {
        // Only the fingerprint is recorded, so the SSH test can compare it with
        // server.HostKeyFingerprint().
        asked.push_back("trust " + fingerprint);
        return trustKey;
    }
    bool GitSendUnencrypted(const std::string&) override
    {
        asked.push_back("http");
        return sendUnencrypted;
    }
    bool GitMakeBranch(const std::string& branch) override
    {
        asked.push_back("branch " + branch);
        return makeBranch;
    }
};

// Owns one temporary folder that holds both the picture files given to the publisher and its work
// folder, so each test starts with no local clone.
class GitPublisherTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    std::string Folder() const { return dir.path().toStdString(); }

    // Writes the bytes to site/<name>, making subfolders such as site/graphics, and returns the
    // local path. Truncating means a second call with the same name replaces the content.
    std::string Picture(const std::string& name, const std::string& bytes)
    {
        const QString path = dir.path() + "/site/" + QString::fromStdString(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), qint64(bytes.size()));
        return path.toStdString();
    }

    // Points at the fixture's HTTP server with its fixed login and token. plainHttpAllowed is set,
    // so no "http" question comes up unless a test clears it.
    GitTarget HttpTarget(const GitServer& server, const std::string& branch = "main")
    {
        GitTarget target;
        target.address = server.HttpUrl();
        target.branch = branch;
        target.login = GitServer::kLogin;
        target.token = GitServer::kToken;
        target.authorName = "Ann Example";
        target.authorEmail = "ann@users.noreply.example";
        target.plainHttpAllowed = true;
        target.workFolder = Folder() + "/work";
        return target;
    }

    // A page with its pictures (name in the folder -> bytes).
    GitPage Page(const std::string& html, const std::map<std::string, std::string>& pictures, const std::string& name = "MyPage.html")
    {
        GitPage page;
        page.name = name;
        page.bytes = html;
        // Each picture pairs the local file with its name in the repository. For example,
        // "graphics/cat.jpg" is read from site/graphics and published as graphics/cat.jpg.
        for (const auto& [remote, bytes] : pictures) page.pictures.emplace_back(Picture(remote, bytes), remote);
        return page;
    }

    static std::string RandomBytes(std::size_t size, unsigned seed)
    {
        // A fixed seed gives the same bytes on every run, and random() & 0xff keeps the low byte.
        // Such data hardly compresses, so the push stays large.
        std::mt19937 random(seed);
        std::string bytes(size, '\0');
        for (char& c : bytes) c = char(random() & 0xff);
        return bytes;
    }
};

// The cat holds CR LF and control bytes, so a byte-for-byte comparison catches any line-ending or
// text conversion.
const std::map<std::string, std::string> kPictures = {{"graphics/cat.jpg", "JPEG cat \r\n\x01\x02"},
                                                      {"backgrnd/sky.gif", "GIF89a sky"}};

TEST_F(GitPublisherTest, FirstPublishMakesTheBranchHoldingExactlyThePageAndItsPictures)
{
    GitServer server;
    ASSERT_TRUE(server.Running());
    View view;
    GitPublisher publisher(view);
    // The new server has no branch, so the publisher has to ask before making main.
    const GitOutcome outcome = publisher.Publish(HttpTarget(server), Page("<HTML>page</HTML>\r\n", kPictures));
    ASSERT_TRUE(outcome.ok()) << ExplainFailure(outcome.failure, outcome.place);
    EXPECT_TRUE(outcome.committed);
    EXPECT_TRUE(outcome.branchMade);
    // With plain HTTP allowed and no host key involved, the branch question is the only one asked.
    EXPECT_EQ(view.asked, (std::vector<std::string>{"branch main"}));

    std::map<std::string, std::string> expected = kPictures;
    expected["MyPage.html"] = "<HTML>page</HTML>\r\n";
    // BranchFiles reads a full clone, so equality also shows that no extra file was added.
    EXPECT_EQ(server.BranchFiles("main"), expected);
    const std::vector<std::string> log = server.Log("main");
    ASSERT_EQ(log.size(), 1u);
    // Each log line is the hash and then the subject, so this ties the returned commit to the
    // branch head.
    EXPECT_EQ(log[0], outcome.commit + " Publish My Page from Vantor Express");
    // Author and committer must both come from the target, not from the identity the fixture sets
    // for its own git runs.
    EXPECT_EQ(server.Git({"log", "-1", "--format=%an <%ae>|%cn <%ce>", "main"}),
              "Ann Example <ann@users.noreply.example>|Ann Example <ann@users.noreply.example>\n");
}

TEST_F(GitPublisherTest, RepublishingSendsOnlyWhatChangedAndNothingWhenNothingDid)
{
    GitServer server;
    ASSERT_TRUE(server.Running());
    View view;
    GitPublisher publisher(view);
    const GitTarget target = HttpTarget(server);
    ASSERT_TRUE(publisher.Publish(target, Page("<HTML>page</HTML>", kPictures)).ok());

    // One picture changed (same size), the page not.
    std::map<std::string, std::string> changed = kPictures;
    // Same length as the old bytes, so a check by size alone would miss the change. written must
    // list only this file.
    changed["graphics/cat.jpg"] = "JPEG dog \r\n\x01\x02";
    const GitOutcome second = publisher.Publish(target, Page("<HTML>page</HTML>", changed));
    ASSERT_TRUE(second.ok()) << ExplainFailure(second.failure, second.place);
    EXPECT_EQ(second.written, (std::vector<std::string>{"graphics/cat.jpg"}));
    EXPECT_EQ(server.Log("main").size(), 2u);
    // The newest commit touches only the picture.
    EXPECT_EQ(server.Git({"diff", "--name-only", "main~1", "main"}), "graphics/cat.jpg\n");

    // The same again: no commit.
    const std::string head = server.Head("main");
    const GitOutcome third = publisher.Publish(target, Page("<HTML>page</HTML>", changed));
    ASSERT_TRUE(third.ok()) << ExplainFailure(third.failure, third.place);
    EXPECT_FALSE(third.committed);
    EXPECT_EQ(server.Head("main"), head);
    EXPECT_EQ(view.statuses.back(), "Nothing changed: the branch main already holds this page");
}

TEST_F(GitPublisherTest, ABranchMovedOnTheHostIsPublishedOnTopKeepingItsFiles)
{
    GitServerOptions options;
    options.seedBranch = "main";
    options.seedFiles = {{"README.md", "made on the host\n"}};
    GitServer server(options);
    ASSERT_TRUE(server.Running());
    View view;
    GitPublisher publisher(view);
    const GitTarget target = HttpTarget(server);
    ASSERT_TRUE(publisher.Publish(target, Page("v1", kPictures)).ok());
    // The seeded branch already exists, so no branch question is asked.
    EXPECT_TRUE(view.asked.empty()); // the branch was there

    // Moved before we look (found by the fetch) ...
    const std::string cname = server.CommitFromElsewhere("main", {{"CNAME", "www.example.org\n"}});
    ASSERT_FALSE(cname.empty());
    // ... and again between our commit and our push (found by the push, which is not forced).
    std::string moved;
    view.onStatus = [&](const std::string& text) {
        // rfind(..., 0) == 0 is a prefix test. moved.empty() makes the host move only once, so the
        // publisher's retry can succeed.
        if (text.rfind("Sending", 0) == 0 && moved.empty())
            moved = server.CommitFromElsewhere("main", {{"notes.txt", "a note\n"}}, "Note from another computer");
    };
    const GitOutcome outcome = publisher.Publish(target, Page("v2", kPictures));
    ASSERT_TRUE(outcome.ok()) << ExplainFailure(outcome.failure, outcome.place);
    ASSERT_FALSE(moved.empty());
    EXPECT_NE(std::find(view.statuses.begin(), view.statuses.end(), "The branch main changed on the host: sending on top of it"),
              view.statuses.end());

    const std::map<std::string, std::string> files = server.BranchFiles("main");
    EXPECT_EQ(files.at("MyPage.html"), "v2");
    EXPECT_EQ(files.at("CNAME"), "www.example.org\n");
    EXPECT_EQ(files.at("notes.txt"), "a note\n");
    EXPECT_EQ(files.at("README.md"), "made on the host\n");
    // No merge commits: the publisher places its commit on top of the host's commits instead of
    // merging.
    EXPECT_TRUE(server.Linear("main"));
    const std::vector<std::string> log = server.Log("main");
    // Five commits, newest first: ours, the note, CNAME, v1 and the seed.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], outcome.commit + " Publish My Page from Vantor Express");
    EXPECT_EQ(log[1], moved + " Note from another computer");
    EXPECT_EQ(log[2], cname + " Edited on the host");
}

TEST_F(GitPublisherTest, OnlyOurFilesThatNoPageUsesAreRemoved)
{
    GitServer server;
    ASSERT_TRUE(server.Running());
    View view;
    GitPublisher publisher(view);
    const GitTarget target = HttpTarget(server);
    // Two pages share the cat; the first also uses the sky.
    ASSERT_TRUE(publisher.Publish(target, Page("one", kPictures, "one.html")).ok());
    // The second page uses only the cat, so the cat has two users and the sky only one.
    ASSERT_TRUE(publisher.Publish(target, Page("two", {{"graphics/cat.jpg", kPictures.at("graphics/cat.jpg")}}, "two.html")).ok());
    // A file the publisher never wrote, which must survive the clean-up.
    server.CommitFromElsewhere("main", {{"graphics/mine.png", "put there by hand"}});

    // The first page drops both pictures: the cat stays for the second page, the sky goes, the
    // file put there by hand stays.
    const GitOutcome outcome = publisher.Publish(target, Page("one, no pictures", {}, "one.html"));
    ASSERT_TRUE(outcome.ok()) << ExplainFailure(outcome.failure, outcome.place);
    // Only the sky is removed: the cat is still used by two.html, and mine.png was never ours.
    EXPECT_EQ(outcome.removed, (std::vector<std::string>{"backgrnd/sky.gif"}));
    const std::map<std::string, std::string> files = server.BranchFiles("main");
    EXPECT_EQ(files.count("backgrnd/sky.gif"), 0u);
    EXPECT_EQ(files.count("graphics/cat.jpg"), 1u);
    EXPECT_EQ(files.count("graphics/mine.png"), 1u);
}

TEST_F(GitPublisherTest, UndoGivesBackThePreviousFilesByteForByteStepByStep)
{
    GitServerOptions options;
    options.seedBranch = "pages";
    options.seedFiles = {{"site/index.txt", "host's file\n"}};
    GitServer server(options);
    ASSERT_TRUE(server.Running());
    View view;
    GitPublisher publisher(view);
    GitTarget target = HttpTarget(server, "pages");
    // Published files go under site/ in the repository, next to the host's site/index.txt.
    target.folder = "site/";
    ASSERT_TRUE(publisher.Publish(target, Page("first", kPictures)).ok());
    const std::map<std::string, std::string> afterFirst = server.BranchFiles("pages");
    // The cat becomes 3000 random bytes and a new picture is added, so the undo has to restore one
    // file and delete another.
    std::map<std::string, std::string> second = {{"graphics/cat.jpg", RandomBytes(3000, 1)}, {"graphics/new.png", "new"}};
    ASSERT_TRUE(publisher.Publish(target, Page("second", second)).ok());
    ASSERT_NE(server.BranchFiles("pages"), afterFirst);

    // The undo is a new commit on top, because the server refuses history rewrites and Linear is
    // checked at the end.
    const GitOutcome undo = publisher.Undo(target);
    ASSERT_TRUE(undo.ok()) << ExplainFailure(undo.failure, undo.place);
    EXPECT_TRUE(undo.committed);
    EXPECT_EQ(server.BranchFiles("pages"), afterFirst);

    // A second undo goes back to the host's seed only.
    ASSERT_TRUE(publisher.Undo(target).ok());
    EXPECT_EQ(server.BranchFiles("pages"), (std::map<std::string, std::string>{{"site/index.txt", "host's file\n"}}));
    // Nothing of ours is left to take back.
    EXPECT_EQ(publisher.Undo(target).failure.failure, TransferFailure::NothingToUndo);
    EXPECT_TRUE(server.Linear("pages"));
    // 1 seed + 2 publishes + 2 undoings = 5.
    EXPECT_EQ(server.Log("pages").size(), 5u); // the host's, two publishes, two undoings
}

TEST_F(GitPublisherTest, FailuresSayWhatToDoAndSendNothing)
{
    GitServerOptions options;
    options.seedBranch = "main";
    // The hook declines pushes to main, so the case with no change fails only at the push.
    options.protectedBranch = "main";
    GitServer server(options);
    ASSERT_TRUE(server.Running());
    // Every case must leave main at this commit and must never create gh-pages.
    const std::string head = server.Head("main");
    struct Case {
        const char* name;
        std::function<void(GitTarget&, View&)> change;
        TransferFailure kind;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"wrong token", [](GitTarget& t, View&) { t.token = "wrong"; }, TransferFailure::LoginRefused,
         "Personal access tokens, with \"Contents: Read and write\""},
        {"missing repository", [&](GitTarget& t, View&) { t.address = server.HttpUrl("missing.git"); },
         TransferFailure::RepositoryNotFound, "The host has no repository at"},
        {"missing branch, not to be made", [](GitTarget& t, View& v) { t.branch = "gh-pages"; v.makeBranch = false; },
         TransferFailure::BranchMissing, "The repository has no branch \"gh-pages\": nothing was sent."},
        {"protected branch", [](GitTarget&, View&) {}, TransferFailure::PushRefused, "the branch may be protected"},
        {"plain http refused", [](GitTarget& t, View& v) { t.plainHttpAllowed = false; v.sendUnencrypted = false; },
         TransferFailure::Cancelled, "cancelled"},
        {"nothing listens", [](GitTarget& t, View&) { t.address = "http://127.0.0.1:1/git/site.git"; },
         TransferFailure::ConnectionRefused, "did not answer on port 1"},
        {"unknown host", [](GitTarget& t, View&) { t.address = "https://no-such-host.invalid/site.git"; },
         TransferFailure::HostNotFound, "No host called \"no-such-host.invalid\""},
        {"folder out of the repository", [](GitTarget& t, View&) { t.folder = "site/../.."; }, TransferFailure::Directory,
         "cannot be used"},
        {"no branch named", [](GitTarget& t, View&) { t.branch = ""; }, TransferFailure::BadBranch, "The branch name \"\" cannot be used"},
        {"branch name with a space", [](GitTarget& t, View&) { t.branch = "my pages"; }, TransferFailure::BadBranch,
         "such as main, gh-pages or pages"},
    };
    // A new View and publisher for each case, so answers and state never carry over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View view;
        GitPublisher publisher(view);
        GitTarget target = HttpTarget(server);
        // Each case changes the target, the answers or both, before publishing.
        c.change(target, view);
        const GitOutcome outcome = publisher.Publish(target, Page("page", kPictures));
        EXPECT_EQ(outcome.failure.failure, c.kind) << outcome.failure.text;
        EXPECT_NE(ExplainFailure(outcome.failure, outcome.place).find(c.says), std::string::npos) << ExplainFailure(outcome.failure, outcome.place);
        EXPECT_EQ(server.Head("main"), head);
        EXPECT_EQ(server.Head("gh-pages"), "");
    }
}

TEST_F(GitPublisherTest, CancelDuringThePushLeavesTheBranchAsItWas)
{
    GitServerOptions options;
    options.seedBranch = "main";
    GitServer server(options);
    ASSERT_TRUE(server.Running());
    const std::string head = server.Head("main");
    View view;
    GitPublisher publisher(view);
    int progress = 0;
    view.onProgress = [&] {
        // Cancels at the first progress report. The random picture keeps the push going long
        // enough to report progress.
        if (++progress == 1) publisher.Cancel();
    };
    const GitTarget target = HttpTarget(server);
    // 4 << 20 = 4,194,304 random bytes.
    const GitOutcome outcome = publisher.Publish(target, Page("page", {{"graphics/big.jpg", RandomBytes(4 << 20, 7)}}));
    EXPECT_EQ(outcome.failure.failure, TransferFailure::Cancelled);
    EXPECT_GE(progress, 1);
    // The branch must still be at the commit from before the cancelled push.
    EXPECT_EQ(server.Head("main"), head);

    // The next publish is not troubled by the cancelled one.
    view.onProgress = nullptr;
    // Same work folder as the cancelled run, so anything it left behind there is met here.
    const GitOutcome again = publisher.Publish(target, Page("page", {{"graphics/big.jpg", "small now"}}));
    ASSERT_TRUE(again.ok()) << ExplainFailure(again.failure, again.place);
    EXPECT_EQ(server.BranchFiles("main").at("graphics/big.jpg"), "small now");
}

// Same target as over HTTP, but with an SSH address, no token and its own work folder.
class GitOverSshTest : public GitPublisherTest {
protected:
    GitTarget SshTarget(const GitServer& server, const std::string& key)
    {
        GitTarget target = HttpTarget(server);
        target.address = server.SshUrl();
        // With the token gone, only the key can log in.
        target.token.clear();
        target.sshKey = key;
        target.workFolder = Folder() + "/ssh-work";
        return target;
    }
};

TEST_F(GitOverSshTest, PublishesWithAnEd25519KeyTrustingTheHostKeyOnFirstUse)
{
    GitServerOptions options;
    options.http = false;
    options.ssh = true;
    GitServer server(options);
    ASSERT_TRUE(server.Running());
    View view;
    GitPublisher publisher(view);
    // The target has no fingerprint yet, so the publisher has to ask whether to trust the host
    // key.
    GitTarget target = SshTarget(server, server.Ed25519Key());
    const GitOutcome outcome = publisher.Publish(target, Page("over ssh", kPictures));
    ASSERT_TRUE(outcome.ok()) << ExplainFailure(outcome.failure, outcome.place);
    EXPECT_EQ(outcome.trustedFingerprint, server.HostKeyFingerprint());
    // The trust question comes before the branch question.
    EXPECT_EQ(view.asked, (std::vector<std::string>{"trust " + server.HostKeyFingerprint(), "branch main"}));
    std::map<std::string, std::string> expected = kPictures;
    expected["MyPage.html"] = "over ssh";
    EXPECT_EQ(server.BranchFiles("main"), expected);

    // Trusted from now on: no question; a changed key is refused before anything is sent.
    target.fingerprint = outcome.trustedFingerprint;
    View quiet;
    GitPublisher again(quiet);
    EXPECT_TRUE(again.Publish(target, Page("over ssh", kPictures)).ok());
    EXPECT_TRUE(quiet.asked.empty());
    // Any fingerprint other than the server's real one counts as a changed key.
    target.fingerprint = "SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    const GitOutcome changed = again.Publish(target, Page("changed key", kPictures));
    EXPECT_EQ(changed.failure.failure, TransferFailure::KeyChanged);
    // The refused publish left the page from the first SSH publish in place.
    EXPECT_EQ(server.BranchFiles("main").at("MyPage.html"), "over ssh");
}

TEST_F(GitOverSshTest, KeyFailuresNameTheKeyAndRsaGetsItsOwnAdvice)
{
    GitServerOptions options;
    options.http = false;
    options.ssh = true;
    GitServer server(options);
    ASSERT_TRUE(server.Running());
    struct Case {
        std::string key;
        TransferFailure kind;
        const char* says;
    };
    const std::vector<Case> cases = {
        {server.RsaKey(), TransferFailure::RsaKeyRefused, "Debian's libssh2 cannot sign with RSA the way current servers require"},
        {Folder() + "/no-such-key", TransferFailure::KeyUnreadable, "cannot be read"},
        {"", TransferFailure::NoAgent, "No SSH agent is running"},
    };
    // With no agent socket, the case with an empty key finds no agent, and the tester's own agent
    // cannot answer for any case.
    qunsetenv("SSH_AUTH_SOCK");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        View view;
        GitPublisher publisher(view);
        GitTarget target = SshTarget(server, c.key);
        // The fingerprint is set in advance, so no trust question comes before the key failure.
        target.fingerprint = server.HostKeyFingerprint();
        const GitOutcome outcome = publisher.Publish(target, Page("page", kPictures));
        EXPECT_EQ(outcome.failure.failure, c.kind) << outcome.failure.text;
        EXPECT_NE(ExplainFailure(outcome.failure, outcome.place).find(c.says), std::string::npos) << ExplainFailure(outcome.failure, outcome.place);
        // This server has no seed and every case fails, so main must never come to exist.
        EXPECT_EQ(server.Head("main"), "");
    }
}

} // namespace
