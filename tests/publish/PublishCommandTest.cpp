// vantor-page servers add/list/remove and publish, against the loopback FTP server, with the
// settings file in a temporary XDG_CONFIG_HOME.
#include "FtpServerFixture.h"
#include "TempSettings.h"
#include "app/PageTool.h"
#include "document/PageDocument.h"
#include "model/WebBlocks.h"
#include "publish/UploadSession.h"
#include "publish/WWWServer.h"
#include "core/StringTable.h"
#include "styles/StyleList.h"

#include <gtest/gtest.h>

#include <QString>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace vantor;
using vantor::test::FtpServer;
namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status;
    std::string out, err;
};

// Fixture giving each test its own program folder in a temporary directory: the site folder with a
// picture, a logo and a background, the style "Clouds", a "save" folder for documents and a
// "servers" folder holding one provider description.
class PublishCommandTest : public testing::Test {
protected:
    // Declared before root, so it exists when root reads its path; members are initialised in
    // declaration order, and swapping the two would read the path of an unconstructed directory.
    QTemporaryDir dir;
    std::string root = dir.path().toStdString();
    TempSettings settings{false}; // the user's settings file, empty as before the first start

    // Runs before every test, so each test starts with no saved servers and the same three site
    // files.
    void SetUp() override
    {
        fs::create_directories(root + "/HTMLFiles/graphics");
        fs::create_directories(root + "/HTMLFiles/backgrnd");
        fs::create_directories(root + "/save");
        fs::create_directories(root + "/servers");
        TStyleChunk clouds;
        clouds.Name = "Clouds";
        clouds.BackImage = "backgrnd\\Clouds.JPG";
        // ASSERT_TRUE inside SetUp ends only SetUp on failure, and the test body still runs
        // against an incomplete folder.
        ASSERT_TRUE(WriteStylesToFile(root + "/Styles.data", {clouds}));
        // Written in binary so the uploaded bytes can be compared exactly with these literals
        // later.
        std::ofstream(root + "/HTMLFiles/graphics/cat.gif", std::ios::binary) << "GIF89a-cat";
        std::ofstream(root + "/HTMLFiles/graphics/button.gif", std::ios::binary) << "GIF89a-logo";
        std::ofstream(root + "/HTMLFiles/backgrnd/clouds.jpg", std::ios::binary) << "JFIF-clouds";
        // A provider description that "servers add --isp" looks up by its Name; its Address,
        // Directory and URL template, with %LOGIN% replaced by the user, show up in the list test
        // as the "Isp" entry.
        std::ofstream(root + "/servers/example.inf") << "[Server Options]\nCreateDir=0\nLogin=1\n"
                                                         "[Server Details]\nName=Example ISP\nAddress=ftp.example.net\n"
                                                         "Directory=htdocs\nURL=http://example.net/~%LOGIN%/\n";
    }

    // Saves a one-picture page titled "My Page" in the style "Clouds" under save/ and returns the
    // full path, which is passed to "publish" as the document.
    std::string writeDocument(const std::string& name)
    {
        Page page;
        page.PageTitle = "My Page";
        auto image = CreateBlock(kBlockImage);
        image->As<TBlockImage>().FileName = "graphics\\cat.gif";
        page.AppendBlock(std::move(*image));
        const std::string path = root + "/save/" + name;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; a failed save is still reported.
        EXPECT_TRUE(WritePageDocument(path, page, "Clouds"));
        return path;
    }

    // Runs the tool in this process with root as the program folder and `input` as standard input,
    // which is how passwords reach "servers add" without appearing among the arguments.
    ToolRun run(std::vector<std::string> args, const std::string& input = "")
    {
        std::istringstream in(input);
        std::ostringstream out, err;
        const int status = RunPageTool(args, root, in, out, err);
        return {status, out.str(), err.str()};
    }
};

} // namespace

TEST_F(PublishCommandTest, ServersAddListRemove)
{
    // The password "pw" comes on standard input, followed by a newline.
    ToolRun r = run({"servers", "add", "Home", "--address", "ftp.home.test:2121", "--user", "me"}, "pw\n");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run({"servers", "add", "Work", "--address", "[::1]:21", "--user", "w", "--directory", "www", "--url",
             "http://w.test/", "--flat"},
            "p2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // --isp takes the address and directory from the provider file written in SetUp, so only the
    // user name is given.
    r = run({"servers", "add", "Isp", "--isp", "Example ISP", "--user", "joe"}, "x\n");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run({"servers", "list"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The web address made for a server carries no transfer port.
    EXPECT_EQ(r.out, "Home\tftp.home.test:2121\t\tme\thttp://ftp.home.test/~me/\tfolders\n"
                     "Work\t[::1]:21\twww\tw\thttp://w.test/\tflat\n"
                     "Isp\tftp.example.net\thtdocs\tjoe\thttp://example.net/~joe/\tflat\n");
    // The typed password never appears in the listing.
    EXPECT_EQ(r.out.find("pw"), std::string::npos);

    // The same name replaces the server in its place; the password stays off the command line.
    r = run({"servers", "add", "Home", "--address", "h2", "--user", "me2"}, "pw2\r\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Status 2 marks a rejected command line: here --password, which would put the password among
    // the arguments.
    EXPECT_EQ(run({"servers", "add", "X", "--address", "h", "--user", "u", "--password", "p"}).status, 2);
    // 99999 is above the largest TCP port, 65535.
    EXPECT_EQ(run({"servers", "add", "X", "--address", "h:99999", "--user", "u"}).status, 2);
    // No --address and no --isp, so there is nothing to connect to.
    EXPECT_EQ(run({"servers", "add", "X", "--user", "u"}).status, 2);
    r = run({"servers", "remove", "Work"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Removing a name that is no longer there is a failure (1), not a usage error (2).
    EXPECT_EQ(run({"servers", "remove", "Work"}).status, 1);
    r = run({"servers", "list"});
    // Home keeps first place after being replaced, and Work is gone.
    EXPECT_EQ(r.out, "Home\th2\t\tme2\thttp://h2/~me2/\tfolders\n"
                     "Isp\tftp.example.net\thtdocs\tjoe\thttp://example.net/~joe/\tflat\n");
    // A fresh settings reader sees what the runs above wrote to the temporary settings file.
    TVantorReg reg;
    EXPECT_EQ(ReadServerEntry(reg, "Home").Password, "pw2");
}

TEST_F(PublishCommandTest, PublishSendsThePageAndItsFiles)
{
    // The default fixture server speaks plain FTP on loopback, so no fingerprint step comes first.
    FtpServer server;
    ASSERT_TRUE(server.Running());
    const std::string doc = writeDocument("My Page.wpx");
    ASSERT_EQ(run({"servers", "add", "Loop", "--address", server.Address(), "--user", FtpServer::kUser,
                   "--directory", "site"},
                  std::string(FtpServer::kPassword) + "\n")
                  .status,
              0);
    // The lower-case "loop" still selects the entry added as "Loop".
    ToolRun r = run({"publish", doc, "--server", "loop"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The picture is reported first, counted against four files: picture, logo, background and
    // page.
    EXPECT_NE(r.err.find("[1/4] graphics/cat.gif"), std::string::npos) << r.err;
    // The page is sent after all the files it refers to, and its uploaded name has no space,
    // although the local one does.
    EXPECT_NE(r.err.find("[4/4] MyPage.html"), std::string::npos) << "the page last: " << r.err;
    EXPECT_NE(r.err.find(LoadStr(211)), std::string::npos) << r.err;
    const std::string connecting = "vantor-page: " + LoadStr(204) + server.Address() + "\n";
    ASSERT_NE(r.err.find(connecting), std::string::npos) << r.err;
    // Searching again from just past the first match proves the connecting line is printed only
    // once.
    EXPECT_EQ(r.err.find(connecting, r.err.find(connecting) + 1), std::string::npos) << "said once: " << r.err;
    // The HTML is also written locally next to the site files, under the document's name with its
    // space.
    std::ifstream page(root + "/HTMLFiles/My Page.html", std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("graphics/cat.gif"), std::string::npos);
    // The uploaded page is byte-for-byte the local one, and it refers to the picture with forward
    // slashes, although the block stored a backslash path.
    EXPECT_EQ(server.FileBytes("site/MyPage.html"), html);
    EXPECT_EQ(server.FileBytes("site/graphics/cat.gif"), "GIF89a-cat");
    // The logo is sent even though the page has no block for it; --no-logo below is what leaves it
    // out.
    EXPECT_EQ(server.FileBytes("site/graphics/button.gif"), "GIF89a-logo");
    EXPECT_EQ(server.FileBytes("site/backgrnd/clouds.jpg"), "JFIF-clouds");

    r = run({"publish", doc, "--server", "loop", "--no-logo"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the page is checked, because the logo file sent by the first run stays on the server.
    EXPECT_EQ(server.FileBytes("site/MyPage.html").find("button.gif"), std::string::npos);

    // Failures: the upload's own message and exit status 1.
    ASSERT_EQ(run({"servers", "add", "Bad", "--address", server.Address(), "--user", "user"}, "wrong\n").status, 0);
    r = run({"publish", doc, "--server", "Bad"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(LoadStr(212)), std::string::npos) << r.err;
    // An unknown server name fails with 1, not the usage status 2.
    r = run({"publish", doc, "--server", "Nobody"});
    EXPECT_EQ(r.status, 1);
    // With the picture deleted, the page still refers to it, so the upload has a file it cannot
    // read.
    fs::remove(root + "/HTMLFiles/graphics/cat.gif");
    r = run({"publish", doc, "--server", "Loop"});
    EXPECT_EQ(r.status, 1) << "a file that was not sent fails the publish";
    EXPECT_NE(r.err.find("graphics/cat.gif not sent: The file \"graphics/cat.gif\" could not be read on this computer"),
              std::string::npos)
        << r.err;
}

namespace {

// The line of standard error that follows the one holding `first`.
std::string LineAfter(const std::string& err, const std::string& first)
{
    // Example: err "a X\nsecond\nthird" with first "X" gives at 2, start 3, end 10, so the result
    // is substr(4, 6), "second".
    const size_t at = err.find(first);
    // Returns empty when `first` is not in err, or when the line holding it is the last one.
    if (at == std::string::npos) return {};
    const size_t start = err.find('\n', at);
    if (start == std::string::npos) return {};
    const size_t end = err.find('\n', start + 1);
    // When the following line has no newline after it, end is npos and the rest of err is
    // returned.
    return err.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

} // namespace

// One document published over plain FTP, FTPS and SFTP, each on its own new server, must put
// identical files in place.
TEST_F(PublishCommandTest, TheSamePageOverEveryConnectionType)
{
    using vantor::test::ServerKind;
    const std::string doc = writeDocument("My Page.wpx");
    std::string firstHtml;
    for (const auto& [kind, protocol] : {std::pair{ServerKind::Plain, "ftp"}, std::pair{ServerKind::Tls, "ftps"},
                                         std::pair{ServerKind::Sftp, "sftp"}}) {
        SCOPED_TRACE(protocol);
        // Every field is named, so designated initialisers leave nothing to a default.
        FtpServer server({.kind = kind, .hostKeyFile = {}, .readOnly = {}, .locked = {}});
        ASSERT_TRUE(server.Running());
        // Each round adds "Loop" again; the same name replaces the entry from the previous round.
        ASSERT_EQ(run({"servers", "add", "Loop", "--address", server.Address(), "--user", FtpServer::kUser,
                       "--directory", "site", "--protocol", protocol},
                      std::string(FtpServer::kPassword) + "\n")
                      .status,
                  0);
        TVantorReg reg;
        // The protocol given on the command line is stored as typed.
        EXPECT_EQ(ReadServerEntry(reg, "Loop").Protocol, protocol);

        ToolRun r = run({"publish", doc, "--server", "Loop"});
        // Plain FTP has no key to confirm, so only the encrypted kinds fail on the first attempt.
        if (kind != ServerKind::Plain) {
            // Not trusted yet: nothing sent, and the fingerprint in the form the option takes: a
            // certificate's own, in hexadecimal pairs, a host key's "SHA256:...".
            const std::string shown = kind == ServerKind::Tls ? server.CertificateFingerprint() : server.Fingerprint();
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("--trust-fingerprint " + shown + "\n"), std::string::npos) << r.err;
            EXPECT_FALSE(server.Exists("site"));
            // Neither the FTP password command nor the SFTP login was sent before the key was
            // accepted, so the credentials never reach an unconfirmed server.
            EXPECT_EQ(server.CountCommands("PASS") + server.CountCommands("LOGIN"), 0);
            std::string typed = shown; // a certificate's pairs typed without colons, in lower case
            // Example: "AB:CD:..." becomes "abcd...", which shows that colons and case do not
            // matter when the fingerprint is given back.
            if (kind == ServerKind::Tls) typed = QString::fromStdString(shown).remove(':').toLower().toStdString();
            r = run({"publish", doc, "--server", "Loop", "--trust-fingerprint", typed});
        }
        ASSERT_EQ(r.status, 0) << r.err;
        // After a successful publish the entry holds exactly what the server reports in both
        // fields.
        EXPECT_EQ(ReadServerEntry(reg, "Loop").Fingerprint, server.Fingerprint());
        EXPECT_EQ(ReadServerEntry(reg, "Loop").Certificate, server.CertificateFingerprint());
        // The fingerprint stored by the run above is now accepted without the option.
        if (kind != ServerKind::Plain) { // trusted from then on, without the option
            r = run({"publish", doc, "--server", "Loop"});
            EXPECT_EQ(r.status, 0) << r.err;
        }
        const std::string html = server.FileBytes("site/MyPage.html");
        EXPECT_FALSE(html.empty());
        // The first round's page becomes the reference that the later protocols must match.
        if (firstHtml.empty()) firstHtml = html;
        EXPECT_EQ(html, firstHtml);
        EXPECT_EQ(server.FileBytes("site/graphics/cat.gif"), "GIF89a-cat");
        EXPECT_EQ(server.FileBytes("site/graphics/button.gif"), "GIF89a-logo");
        EXPECT_EQ(server.FileBytes("site/backgrnd/clouds.jpg"), "JFIF-clouds");
    }
    // An unknown protocol name is rejected as a usage error.
    EXPECT_EQ(run({"servers", "add", "X", "--address", "h", "--user", "u", "--protocol", "gopher"}, "p\n").status, 2);
}

// The entry points at the second server while the fingerprint given belongs to the first, so the
// key offered does not match the one supplied.
TEST_F(PublishCommandTest, AChangedKeyOrAWrongFingerprintSendsNothing)
{
    using vantor::test::ServerKind;
    const std::string doc = writeDocument("My Page.wpx");
    FtpServer first({.kind = ServerKind::Sftp, .hostKeyFile = {}, .readOnly = {}, .locked = {}});
    FtpServer second({.kind = ServerKind::Sftp, .hostKeyFile = {}, .readOnly = {}, .locked = {}});
    ASSERT_TRUE(first.Running() && second.Running());
    ASSERT_EQ(run({"servers", "add", "S", "--address", second.Address(), "--user", FtpServer::kUser, "--protocol",
                   "sftp"},
                  std::string(FtpServer::kPassword) + "\n")
                  .status,
              0);
    // The first server's own fingerprint is well-formed but belongs to a different key.
    ToolRun r = run({"publish", doc, "--server", "S", "--trust-fingerprint", first.Fingerprint()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(LoadStr(212)), std::string::npos) << r.err;
    // The line after the upload's message explains the mismatch.
    EXPECT_NE(LineAfter(r.err, LoadStr(212)).find("has changed"), std::string::npos) << r.err;
    EXPECT_EQ(second.CountCommands("LOGIN"), 0);
    TVantorReg reg;
    // The refused key is not written to the entry, so the next run still asks for confirmation.
    EXPECT_EQ(ReadServerEntry(reg, "S").Fingerprint, "") << "a refused key is never stored";
    // A fingerprint that names no real key also fails, and still nothing is sent.
    EXPECT_EQ(run({"publish", doc, "--server", "S", "--trust-fingerprint", "SHA256:xyz"}).status, 1);
    EXPECT_EQ(second.CountCommands("LOGIN"), 0);
}

// Each failure prints a first line from the string table, followed by a line with a concrete hint
// for the user.
TEST_F(PublishCommandTest, EveryFailureSaysWhatToTry)
{
    using vantor::test::ClosedPort;
    using vantor::test::FtpServerOptions;
    const std::string doc = writeDocument("My Page.wpx");
    // One server with a read-only folder "ro" and a locked folder "locked", shared by the cases
    // that reach it.
    FtpServer server({.kind = vantor::test::ServerKind::Plain, .hostKeyFile = {}, .readOnly = {"ro"}, .locked = {"locked"}});
    ASSERT_TRUE(server.Running());
    // A port where nothing listens, so the connection is refused rather than timing out.
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
    struct Case {
        const char* name;
        std::string address, user, password, directory;
        std::string first; // the first line
        std::string hint;  // a part of the second line
    } cases[] = {
        {"no such host", "no-such-host.invalid", "user", "secret", "", LoadStr(212), "check the spelling of the address"},
        {"refused", closed, "user", "secret", "", LoadStr(212), "on port " + closed.substr(10)},
        {"login", server.Address(), "user", "wrong", "", LoadStr(212), "refused the login name or password"},
        {"directory", server.Address(), "user", "secret", "locked/inner", LoadStr(206), "\"locked/inner\""},
        {"read-only", server.Address(), "user", "secret", "ro", LoadStr(208), "\"graphics/cat.gif\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the name "C", replacing the previous case's entry.
        std::vector<std::string> args{"servers", "add", "C", "--address", c.address, "--user", c.user};
        // --directory is added only when the case has one; otherwise the server root is used.
        if (!c.directory.empty()) args.insert(args.end(), {"--directory", c.directory});
        ASSERT_EQ(run(args, c.password + "\n").status, 0);
        const ToolRun r = run({"publish", doc, "--server", "C"});
        EXPECT_EQ(r.status, 1);
        // The hint is looked for only on the line right after the expected first line, not
        // anywhere in the output.
        const std::string second = LineAfter(r.err, c.first);
        EXPECT_NE(second.find(c.hint), std::string::npos) << r.err;
    }
}

// With protocol "auto" the tool tries the kinds itself, stores the one that worked, and will not
// send a password over plain FTP without --allow-plain-ftp.
TEST_F(PublishCommandTest, AutomaticFindsTheTypeAndAsksBeforePlainFtp)
{
    using vantor::test::ServerKind;
    const std::string doc = writeDocument("My Page.wpx");
    // Each kind in turn, each on a new server, reusing the entry name "A".
    for (const auto& [kind, found] : {std::pair{ServerKind::Sftp, "sftp"}, std::pair{ServerKind::Tls, "ftps"},
                                      std::pair{ServerKind::Plain, "ftp"}}) {
        SCOPED_TRACE(found);
        FtpServer server({.kind = kind, .hostKeyFile = {}, .readOnly = {}, .locked = {}});
        ASSERT_TRUE(server.Running());
        ASSERT_EQ(run({"servers", "add", "A", "--address", server.Address(), "--user", FtpServer::kUser, "--protocol",
                       "auto"},
                      std::string(FtpServer::kPassword) + "\n")
                      .status,
                  0);
        ToolRun r;
        if (kind == ServerKind::Plain) {
            r = run({"publish", doc, "--server", "A"});
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("--allow-plain-ftp"), std::string::npos) << r.err;
            // Zero PASS commands shows the run stopped before sending credentials in clear text.
            EXPECT_EQ(server.CountCommands("PASS"), 0) << "no password in clear text without a yes";
            r = run({"publish", doc, "--server", "A", "--allow-plain-ftp"});
        } else {
            // Untrusted: ends, showing the fingerprint in the form --trust-fingerprint takes back.
            r = run({"publish", doc, "--server", "A"});
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(kind == ServerKind::Tls ? server.CertificateFingerprint() : server.Fingerprint()),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(server.CountCommands("PASS") + server.CountCommands("LOGIN"), 0);
            r = run({"publish", doc, "--server", "A", "--trust-fingerprint", server.Fingerprint()});
        }
        ASSERT_EQ(r.status, 0) << r.err;
        // No --directory was given, so the files land at the server root.
        EXPECT_EQ(server.FileBytes("graphics/cat.gif"), "GIF89a-cat");
        TVantorReg reg;
        // "auto" is replaced in the entry by the kind that answered.
        EXPECT_EQ(ReadServerEntry(reg, "A").Protocol, found) << "what worked is remembered";
        // The stored protocol and trust let a plain run succeed with no option.
        EXPECT_EQ(run({"publish", doc, "--server", "A"}).status, 0) << "and used from then on without asking";
    }
}

TEST_F(PublishCommandTest, TheLiveCheckSaysWhatTheAddressShows)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    // The web server serves the FTP server's root, so a web address can be pointed at any uploaded
    // folder.
    vantor::test::HttpServer web(server.Root()); // the FTP root is the web root
    ASSERT_GT(web.Port(), 0);
    const std::string doc = writeDocument("My Page.wpx");
    // Re-adds entry "W" with the given directory and, when non-empty, web address; each call
    // replaces the previous entry.
    const auto add = [&](const std::string& directory, const std::string& url) {
        std::vector<std::string> args{"servers", "add", "W", "--address", server.Address(), "--user", FtpServer::kUser,
                                      "--directory", directory};
        if (!url.empty()) args.insert(args.end(), {"--url", url});
        // An ASSERT inside the lambda ends only the lambda, not the test.
        ASSERT_EQ(run(args, std::string(FtpServer::kPassword) + "\n").status, 0);
    };
    // Matching: the web address shows the folder the page went to.
    add("site", web.Url() + "site/");
    ToolRun r = run({"publish", doc, "--server", "W"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Your page is on the web at " + web.Url() + "site/MyPage.html"), std::string::npos) << r.err;
    // Missing: the web address points at a folder the page never went to.
    add("site", web.Url() + "elsewhere/");
    r = run({"publish", doc, "--server", "W"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("The upload worked, but " + web.Url() + "elsewhere/MyPage.html shows no page"), std::string::npos)
        << r.err;
    // Differing: an older page there.
    fs::create_directories(server.Root() + "/old");
    std::ofstream(server.Root() + "/old/MyPage.html") << "an old page";
    add("site", web.Url() + "old/");
    r = run({"publish", doc, "--server", "W"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("The upload worked, but " + web.Url() + "old/MyPage.html shows something else"), std::string::npos)
        << r.err;
    // No web server there: said so, with the reason and the address.
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(vantor::test::ClosedPort()) + "/";
    add("site", nowhere);
    r = run({"publish", doc, "--server", "W"});
    // A web check that cannot connect still leaves exit status 0; only the message differs.
    ASSERT_EQ(r.status, 0) << r.err;
    // Neither the mismatch message nor the success message appears when nothing answers.
    EXPECT_EQ(r.err.find("The upload worked, but"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("on the web at"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("vantor-page: Could not check " + nowhere +
                         "MyPage.html: nothing answers there. Check the web address on the Advanced page.\n"),
              std::string::npos)
        << r.err;
}

// --dry-run says what a publish would send, replace, delete and keep, and changes nothing;
// rollback takes the last publish back, and the one before it, then there is nothing to undo.
TEST_F(PublishCommandTest, DryRunAndRollback)
{
    // The web address points at "site", the folder published to, so rollback can report the page's
    // address.
    FtpServer server;
    ASSERT_TRUE(server.Running());
    vantor::test::HttpServer web(server.Root());
    const std::string doc = writeDocument("My Page.wpx");
    ASSERT_EQ(run({"servers", "add", "W", "--address", server.Address(), "--user", FtpServer::kUser, "--directory",
                   "site", "--url", web.Url() + "site/"},
                  std::string(FtpServer::kPassword) + "\n")
                  .status,
              0);
    ToolRun r = run({"publish", doc, "--server", "W", "--dry-run"});
    ASSERT_EQ(r.status, 0) << r.err;
    // One line per file, action then path, in the same order a real publish sends them, with the
    // page last.
    EXPECT_EQ(r.out, "send\tgraphics/cat.gif\nsend\tgraphics/button.gif\nsend\tbackgrnd/clouds.jpg\nsend\tMyPage.html\n");
    EXPECT_NE(r.err.find("would send 4 changed files (0 unchanged) and delete 0; nothing was changed"), std::string::npos)
        << r.err;
    EXPECT_FALSE(server.Exists("site")) << "a dry run makes nothing";
    // No upload and no folder creation reached the server.
    EXPECT_EQ(server.CountCommands("STOR") + server.CountCommands("MKD"), 0);

    // The first real publish, which is the one the second rollback undoes.
    ASSERT_EQ(run({"publish", doc, "--server", "W"}).status, 0);
    // Only the picture changes, so the plan replaces it and keeps the other three.
    std::ofstream(root + "/HTMLFiles/graphics/cat.gif", std::ios::binary | std::ios::trunc) << "GIF89a-new cat";
    r = run({"publish", doc, "--server", "W", "--dry-run"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "replace\tgraphics/cat.gif\nkeep\tgraphics/button.gif\nkeep\tbackgrnd/clouds.jpg\nkeep\tMyPage.html\n");
    // The dry run left the previously published picture in place.
    EXPECT_EQ(server.FileBytes("site/graphics/cat.gif"), "GIF89a-cat");

    r = run({"publish", doc, "--server", "W"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A singular "file" for a count of one.
    EXPECT_NE(r.err.find("vantor-page: Sending 1 changed file (3 unchanged)\n"), std::string::npos) << r.err;
    EXPECT_EQ(server.FileBytes("site/graphics/cat.gif"), "GIF89a-new cat");

    // Rollback restores the picture to its bytes from before the last publish.
    r = run({"rollback", "--server", "W"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(server.FileBytes("site/graphics/cat.gif"), "GIF89a-cat") << "the previous bytes back";
    EXPECT_NE(r.err.find("Your page is on the web at " + web.Url() + "site/MyPage.html"), std::string::npos) << r.err;
    r = run({"rollback", "--server", "W"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Undoing the first publish removes what it added, since nothing was there before it.
    EXPECT_FALSE(server.Exists("site/MyPage.html")) << "the first publish undone: what it added is gone";
    EXPECT_FALSE(server.Exists("site/graphics/cat.gif"));
    r = run({"rollback", "--server", "W"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("There is no publish to this server that can be undone."), std::string::npos) << r.err;
    // Status 2 as for any incomplete command line.
    EXPECT_EQ(run({"rollback"}).status, 2) << "rollback needs --server";
}

// The program killed in the middle of a publish: the final names hold nothing partial, and the
// next publish completes and leaves no temporary file.
TEST_F(PublishCommandTest, KilledInTheMiddleOfAPublish)
{
    QTemporaryDir served;
    const std::string site = served.path().toStdString() + "/root";
    const std::string doc = writeDocument("My Page.wpx");
    // One mebibyte, large enough that the throttled server is still receiving it when the process
    // is killed.
    std::string big(1 << 20, 'x'); // a picture that takes a few seconds at the slow server's pace
    // Varied bytes: i * 7 wraps into char, e.g. i = 37 gives 259, stored as 3, so a partial copy
    // can be told apart from the whole.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    std::ofstream(root + "/HTMLFiles/graphics/cat.gif", std::ios::binary | std::ios::trunc) << big;
    {
        vantor::test::FtpServerOptions slow;
        slow.root = site;
        slow.throttle = 200000;
        FtpServer server(slow);
        ASSERT_TRUE(server.Running());
        ASSERT_EQ(run({"servers", "add", "K", "--address", server.Address(), "--user", FtpServer::kUser,
                       "--directory", "www"},
                      std::string(FtpServer::kPassword) + "\n")
                      .status,
                  0);
        QProcess publish;
        // The child's standard error goes straight to the test's own, so its messages appear in
        // the test log.
        publish.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A separate process, so it can be killed mid-transfer; --program-folder points it at this
        // fixture's folder.
        publish.start(VANTOR_PAGE_TOOL, {"publish", QString::fromStdString(doc), "--server", "K", "--program-folder",
                                         QString::fromStdString(root)});
        ASSERT_TRUE(publish.waitForStarted());
        // Killed once the picture is on its way.
        const std::string temporary = site + "/www/graphics/.cat.gif.vantor-new";
        // Polls every 50 ms, giving up after 200 tries (10 seconds), until the temporary file
        // exists and has some bytes.
        for (int i = 0; i < 200 && !(fs::exists(temporary) && fs::file_size(temporary) > 0); ++i) QThread::msleep(50);
        ASSERT_TRUE(fs::exists(temporary)) << "the picture goes up under a temporary name";
        ::kill(static_cast<pid_t>(publish.processId()), SIGKILL);
        publish.waitForFinished();
        // The final name does not exist while the bytes are still under the temporary name.
        EXPECT_FALSE(fs::exists(site + "/www/graphics/cat.gif")) << "never part of a file under the final name";
        EXPECT_FALSE(fs::exists(site + "/www/MyPage.html")) << "the page last";
    }
    // A new server without the throttle on the same folder, standing in as the restarted server at
    // a new port.
    vantor::test::FtpServerOptions sound;
    sound.root = site;
    FtpServer server(sound);
    ASSERT_TRUE(server.Running());
    TVantorReg reg;
    tWWWServerType k = ReadServerEntry(reg, "K");
    TServerList list{k};
    // The new server listens on a different port, so the saved entry must be updated to its
    // address.
    list[0].Address = server.Address();
    ASSERT_TRUE(SaveServerList(reg, list));
    // The record belongs to the server's address: the one of the killed publish is read again.
    fs::rename(UploadSession::RecordFolderOf(k), UploadSession::RecordFolderOf(list[0]));
    const ToolRun r = run({"publish", doc, "--server", "K"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole picture arrives even though a partial copy of it was left behind by the killed
    // run.
    EXPECT_EQ(server.FileBytes("www/graphics/cat.gif"), big);
    // Temporary names start with a dot, so no dot-prefixed entry may remain anywhere under the
    // site.
    for (const auto& entry : fs::recursive_directory_iterator(site))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}
