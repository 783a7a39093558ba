// "Test the connection": what an upload needs, tried without sending the page, against real
// loopback servers of each connection type.
#include "FtpServerFixture.h"
#include "publish/UploadSession.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

using namespace vantor;
using vantor::test::FtpServer;
using vantor::test::FtpServerOptions;
using vantor::test::ServerKind;

namespace {

// A view that records every question and message. It answers the trust and plain-FTP questions
// from its two fields, which default to yes. Status and progress are ignored.
struct AnsweringView : UploadSessionView {
    bool trust = true;
    bool plain = true;
    std::vector<std::string> questions, messages;
    void ShowStatus(const std::string&) override {}
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowProgress(int, int) override {}
    bool AskTrustKey(const std::string& question) override
    {
        questions.push_back(question);
        return trust;
    }
    bool AskPlainFtp(const std::string& question) override
    {
        questions.push_back(question);
        return plain;
    }
};

// Builds a server record with the fixture's login name and password. Tests override Password,
// Protocol or URL afterwards where a case needs it.
tWWWServerType ServerFor(const std::string& address, const std::string& protocol, const std::string& directory)
{
    tWWWServerType server;
    server.Name = "Test";
    server.Address = address;
    server.UserName = FtpServer::kUser;
    server.Password = FtpServer::kPassword;
    server.Directory = directory;
    server.Protocol = protocol;
    return server;
}

// Each line ends in a newline. The result serves both for searching and for printing all the lines
// on a failure.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// The lines are joined with newlines, so a part that has no newline can only match inside one
// line.
bool Contains(const std::vector<std::string>& lines, const std::string& part)
{
    return Joined(lines).find(part) != std::string::npos;
}

} // namespace

// Each case runs against its own server, so files and command counts never carry over between
// cases. The said parts only need to appear somewhere in the result, not in a set order.
TEST(ConnectionTest, EachStepSaysWhatWorkedAndLeavesNothingBehind)
{
    struct Case {
        const char* what;
        FtpServerOptions options;
        std::string protocol, directory, password;
        bool works;
        std::vector<std::string> said; // parts of the lines, in any order
    };
    // The fixture refuses writes in the "ro" directory and refuses entry to the "locked"
    // directory.
    FtpServerOptions readOnly;
    readOnly.readOnly = {"ro"};
    FtpServerOptions locked;
    locked.locked = {"locked"};
    FtpServerOptions sftp;
    sftp.kind = ServerKind::Sftp;
    sftp.readOnly = {"ro"};
    FtpServerOptions tls;
    tls.kind = ServerKind::Tls;
    // Only "www" is created in the server root. That is what makes "new" a missing directory that
    // the test must create, as an upload would.
    const Case cases[] = {
        {"a directory that exists", {}, "ftp", "www", FtpServer::kPassword, true,
         {"The connection works.", "over Plain FTP and logged in as user.", "Entered the directory \"www\".",
          "and deleted it again"}},
        {"a missing directory is made, as the upload would", {}, "ftp", "new", FtpServer::kPassword, true,
         {"The directory \"new\" was missing: it was created"}},
        {"the login directory", {}, "ftp", "", FtpServer::kPassword, true, {"The page goes to the login directory."}},
        {"a read-only directory", readOnly, "ftp", "ro", FtpServer::kPassword, false,
         {"The connection does not work yet.", "Entered the directory \"ro\".",
          "Could not store a small test file in the directory \"ro\".",
          "The server refused the file \"vantor-connection-test.txt\""}},
        {"a directory that cannot be entered", locked, "ftp", "locked", FtpServer::kPassword, false,
         {"Could not enter the directory \"locked\".", "check the directory on the Advanced page"}},
        {"a wrong password", {}, "ftp", "www", "wrong", false,
         {"Could not connect and log in to", "refused the login name or password"}},
        {"SFTP", sftp, "sftp", "www", FtpServer::kPassword, true, {"over SFTP and logged in", "and deleted it again"}},
        {"SFTP, read-only", sftp, "sftp", "ro", FtpServer::kPassword, false,
         {"Could not store a small test file in the directory \"ro\"."}},
        {"FTP with TLS found by Automatic", tls, "auto", "www", FtpServer::kPassword, true,
         {"over FTP with TLS", "Automatic found FTP with TLS: it is used from now on."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FtpServer server(c.options);
        ASSERT_TRUE(server.Running());
        std::filesystem::create_directories(server.Root() + "/www");
        FtpClient ftp;
        AnsweringView view;
        UploadSession session(ftp, view);
        session.Server = ServerFor(server.Address(), c.protocol, c.directory);
        // The password is set after ServerFor so the wrong-password case can replace the fixture's
        // one.
        session.Server.Password = c.password;
        const ConnectionTestResult result = session.TestConnection();
        EXPECT_EQ(result.works, c.works) << Joined(result.lines);
        EXPECT_FALSE(result.cancelled);
        // Even a failed test must report only through its result lines, never through ShowMessage.
        EXPECT_TRUE(view.messages.empty()) << "the test reports in its lines, not in message boxes";
        for (const std::string& part : c.said) EXPECT_TRUE(Contains(result.lines, part)) << part << "\n" << Joined(result.lines);
        // rfind with position 0 is a starts-with test, so this finds the first line that begins
        // with "Could not".
        if (!c.works) {
            // A failed step is followed by the line that says what to try.
            const auto failed = std::find_if(result.lines.begin(), result.lines.end(),
                                             [](const std::string& line) { return line.rfind("Could not", 0) == 0; });
            ASSERT_NE(failed, result.lines.end());
            // The failed line must not be the last line: the advice that follows it has to be
            // there.
            EXPECT_NE(failed + 1, result.lines.end());
        }
        // With no directory, the probe file sits in the login directory, which is the server root.
        const std::string probeDir = c.directory.empty() ? "" : c.directory + "/";
        // Checked in every case, including the failing ones, so a failed step must not leave the
        // probe file behind either.
        EXPECT_FALSE(server.Exists(probeDir + "vantor-connection-test.txt")) << "the test file is deleted again";
        EXPECT_FALSE(ftp.Connected());
        // Under Automatic against a TLS server, the test must store "ftps" as the protocol and the
        // certificate fingerprint, and set TrustChanged. It must ask exactly one question, and
        // that question speaks of testing rather than sending a page.
        if (c.protocol == "auto") {
            EXPECT_EQ(session.Server.Protocol, "ftps");
            EXPECT_EQ(session.Server.Fingerprint, server.Fingerprint()) << "trusted after the question";
            EXPECT_TRUE(session.TrustChanged);
            ASSERT_EQ(view.questions.size(), 1u);
            EXPECT_NE(view.questions[0].find("Trust it from now on and test the connection?"), std::string::npos)
                << "a test sends no page";
        }
    }
}

TEST(ConnectionTest, SayingNoOrCancellingEndsItWithNothingToReport)
{
    // The TLS server has a certificate the client has never seen, so the client asks the trust
    // question.
    FtpServer tls({.kind = ServerKind::Tls, .hostKeyFile = {}, .readOnly = {}, .locked = {}});
    FtpServer plain;
    ASSERT_TRUE(tls.Running() && plain.Running());
    {
        SCOPED_TRACE("a new certificate not trusted");
        FtpClient ftp;
        AnsweringView view;
        view.trust = false;
        UploadSession session(ftp, view);
        session.Server = ServerFor(tls.Address(), "ftps", "www");
        const ConnectionTestResult result = session.TestConnection();
        EXPECT_TRUE(result.cancelled);
        EXPECT_TRUE(result.lines.empty());
        EXPECT_EQ(view.questions.size(), 1u);
        // No PASS command reached the server, so refusing the certificate stops the test before
        // the password is sent. The fingerprint also stays unstored.
        EXPECT_EQ(tls.CountCommands("PASS"), 0);
        EXPECT_TRUE(session.Server.Fingerprint.empty());
    }
    {
        SCOPED_TRACE("plain FTP refused under Automatic");
        FtpClient ftp;
        AnsweringView view;
        view.plain = false;
        UploadSession session(ftp, view);
        session.Server = ServerFor(plain.Address(), "auto", "www");
        const ConnectionTestResult result = session.TestConnection();
        EXPECT_TRUE(result.cancelled);
        EXPECT_EQ(plain.CountCommands("PASS"), 0) << "no password in clear text without a yes";
        // Refusing plain FTP cancels without a password on the wire and leaves the protocol at
        // Automatic.
        EXPECT_EQ(session.Server.Protocol, "auto");
    }
    {
        SCOPED_TRACE("Cancel while a silent server keeps the login waiting");
        vantor::test::SilentServer silent;
        // The silent server accepts connections but never answers, so only Cancel can end the
        // login before the 30-second timeout. The 10-second bound shows that the cancel ended it,
        // and the single shot can only fire if TestConnection runs the Qt event loop while it
        // waits.
        for (const char* protocol : {"ftps", "sftp"}) {
            SCOPED_TRACE(protocol);
            FtpClient ftp;
            ftp.TimeoutSeconds = 30;
            AnsweringView view;
            UploadSession session(ftp, view);
            session.Server = ServerFor("127.0.0.1:" + std::to_string(silent.Port()), protocol, "www");
            QTimer::singleShot(300, [&] { session.Cancel(); });
            QElapsedTimer timer;
            timer.start();
            const ConnectionTestResult result = session.TestConnection();
            EXPECT_LT(timer.elapsed(), 10000);
            EXPECT_TRUE(result.cancelled);
            EXPECT_TRUE(view.messages.empty());
        }
    }
}

// Once the user said yes to plain FTP for a server, a retest does not ask again, also when the
// login then failed.
TEST(ConnectionTest, APlainFtpYesIsNotAskedAgain)
{
    FtpServer plain;
    ASSERT_TRUE(plain.Running());
    tWWWServerType server = ServerFor(plain.Address(), "auto", "www");
    server.Password = "wrong";
    // Two runs share one server record. The first asks the plain-FTP question once. The second
    // receives the record the first run changed and must ask nothing.
    for (const size_t questions : {1u, 0u}) {
        FtpClient ftp;
        AnsweringView view;
        UploadSession session(ftp, view);
        session.Server = server;
        const ConnectionTestResult result = session.TestConnection();
        EXPECT_FALSE(result.works);
        EXPECT_TRUE(Contains(result.lines, "refused the login name or password")) << Joined(result.lines);
        EXPECT_EQ(view.questions.size(), questions);
        // The protocol becomes "ftp" after the yes, even though the login then fails with the
        // wrong password.
        EXPECT_EQ(session.Server.Protocol, "ftp");
        server = session.Server; // what the wizard keeps of a test
    }
}

// The test fetches the web address, when there is one, and says what answered there.
TEST(ConnectionTest, TheWebAddressIsFetched)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    std::filesystem::create_directories(server.Root() + "/www");
    // The web server serves the FTP server's root, so "www" exists on both while "missing" exists
    // on neither.
    vantor::test::HttpServer web(server.Root());
    ASSERT_GT(web.Port(), 0);
    // The port is closed, so nothing can answer this address.
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(vantor::test::ClosedPort()) + "/~user/";
    struct Case {
        std::string url, said;
    } cases[] = {
        {web.Url() + "www/", "The web address " + web.Url() + "www/ answers."},
        {web.Url() + "missing", "The web address " + web.Url() +
                                    "missing/ answers, but shows nothing there yet: the page will be there once it is sent."},
        {nowhere, "Could not check " + nowhere + ": nothing answers there. Check the web address on the Advanced page."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        FtpClient ftp;
        AnsweringView view;
        UploadSession session(ftp, view);
        session.Server = ServerFor(server.Address(), "ftp", "www");
        session.Server.URL = c.url;
        const ConnectionTestResult result = session.TestConnection();
        // Each case also requires the web line to be the last line, after all the transfer steps.
        EXPECT_TRUE(result.works) << "the transfer works whatever the web address shows";
        ASSERT_FALSE(result.lines.empty());
        EXPECT_EQ(result.lines.back(), c.said) << Joined(result.lines);
    }
}
