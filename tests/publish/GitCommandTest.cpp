// vantor-page with git servers: servers add --protocol git, publish and rollback, against the
// loopback git server over HTTP and SSH, with the settings and state in temporary folders.
#include "GitServerFixture.h"
#include "PageToolFixture.h"
#include "publish/WWWServer.h"
#include "core/StringTable.h"

#include <QProcess>

#include <cstring>

using namespace vantor;
using vantor::test::GitServer;
using vantor::test::GitServerOptions;
namespace fs = std::filesystem;

namespace {

using GitCommandTest = vantor::test::PageToolTest;
using vantor::test::ToolRun;

TEST_F(GitCommandTest, PublishesOverHttpAndRollsBackByteForByte)
{
    GitServer server;
    ASSERT_TRUE(server.Running());
    const std::string doc = writeDocument("My Page.wpx");
    ToolRun r = run({"servers", "add", "Pages", "--protocol", "git", "--address", server.HttpUrl(), "--user",
                     GitServer::kLogin, "--branch", "pages", "--url", "http://127.0.0.1:1/"},
                    std::string(GitServer::kToken) + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run({"servers", "list"});
    EXPECT_EQ(r.out, "Pages\t" + server.HttpUrl() + "\t\t" + GitServer::kLogin + "\thttp://127.0.0.1:1/\tfolders\n");
    EXPECT_EQ(r.out.find(GitServer::kToken), std::string::npos);

    // http:// sends the token unencrypted: only with --allow-plain-ftp; a missing branch is made
    // only with --make-branch. Neither sends anything.
    r = run({"publish", doc, "--server", "Pages"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--allow-plain-ftp"), std::string::npos) << r.err;
    r = run({"publish", doc, "--server", "Pages", "--allow-plain-ftp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("The repository has no branch \"pages\": nothing was sent."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--make-branch"), std::string::npos) << r.err;
    EXPECT_EQ(server.Head("pages"), "");

    r = run({"publish", doc, "--server", "Pages", "--allow-plain-ftp", "--make-branch"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::map<std::string, std::string> first = server.BranchFiles("pages");
    EXPECT_EQ(first, (std::map<std::string, std::string>{{"MyPage.html", readFile("HTMLFiles/My Page.html")},
                                                          {"graphics/cat.gif", "GIF89a-cat"},
                                                          {"graphics/button.gif", "GIF89a-logo"},
                                                          {"backgrnd/clouds.jpg", "JFIF-clouds"}}));
    EXPECT_NE(r.err.find("Your page will be on the web at http://127.0.0.1:1/MyPage.html in a few minutes"), std::string::npos)
        << r.err;

    // The yes to http:// is remembered; a changed picture goes up; rollback brings back the
    // first publish exactly.
    writeFile("HTMLFiles/graphics/cat.gif", "GIF89a-dog");
    r = run({"publish", doc, "--server", "Pages"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(server.BranchFiles("pages").at("graphics/cat.gif"), "GIF89a-dog");
    r = run({"rollback", "--server", "Pages"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(server.BranchFiles("pages"), first);
    EXPECT_TRUE(server.Linear("pages"));
    EXPECT_EQ(server.Log("pages").size(), 3u);
    r = run({"rollback", "--server", "Pages"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(server.BranchFiles("pages"), (std::map<std::string, std::string>{}));
    r = run({"rollback", "--server", "Pages"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no publish from this computer to this repository left to undo"), std::string::npos) << r.err;
}

// --dry-run on a git server lists what the commit would send, replace, delete and keep, below
// the server's folder as over FTP, and neither commits nor pushes.
TEST_F(GitCommandTest, DryRunListsWhatTheCommitWouldChangeAndChangesNothing)
{
    GitServerOptions options;
    options.seedBranch = "main";
    options.seedFiles = {{"README.md", "the host's own\n"}};
    GitServer server(options);
    ASSERT_TRUE(server.Running());
    const std::string doc = writeDocument("My Page.wpx");
    ASSERT_EQ(run({"servers", "add", "Pages", "--protocol", "git", "--address", server.HttpUrl(), "--user", GitServer::kLogin,
                   "--branch", "main", "--directory", "site"},
                  std::string(GitServer::kToken) + "\n")
                  .status,
              0);
    const auto dryRun = [&] {
        const std::string head = server.Head("main");
        const ToolRun r = run({"publish", doc, "--server", "Pages", "--dry-run", "--allow-plain-ftp"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(server.Head("main"), head) << "a dry run neither commits nor pushes";
        return r;
    };

    ToolRun r = dryRun();
    EXPECT_EQ(r.out, "send\tgraphics/cat.gif\nsend\tgraphics/button.gif\nsend\tbackgrnd/clouds.jpg\nsend\tMyPage.html\n");
    EXPECT_NE(r.err.find("would send 4 changed files (0 unchanged) and delete 0; nothing was changed"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(root + "/HTMLFiles/My Page.html")) << "not even the page's HTML file is written";
    ASSERT_EQ(run({"publish", doc, "--server", "Pages", "--allow-plain-ftp"}).status, 0);

    writeFile("HTMLFiles/graphics/cat.gif", "GIF89a-dog"); // the same size
    r = dryRun();
    EXPECT_EQ(r.out, "replace\tgraphics/cat.gif\nkeep\tgraphics/button.gif\nkeep\tbackgrnd/clouds.jpg\nkeep\tMyPage.html\n");

    // The page without its picture: the page is replaced and the picture deleted.
    Page page;
    page.PageTitle = "My Page";
    ASSERT_TRUE(WritePageDocument(doc, page, "Clouds"));
    r = dryRun();
    EXPECT_EQ(r.out, "replace\tMyPage.html\ndelete\tgraphics/cat.gif\nkeep\tgraphics/button.gif\nkeep\tbackgrnd/clouds.jpg\n");
    EXPECT_EQ(server.BranchFiles("main").at("site/graphics/cat.gif"), "GIF89a-cat");
    EXPECT_EQ(server.Log("main").size(), 2u);
}

// Over HTTPS the system's trust store is what counts: a certificate it does not vouch for is
// refused with the certificate's line before anything is sent; one it holds is accepted.
TEST_F(GitCommandTest, HttpsTrustsWhatTheSystemsTrustStoreVouchesFor)
{
    GitServerOptions options;
    options.https = true;
    GitServer server(options);
    ASSERT_TRUE(server.Running());
    const std::string doc = writeDocument("My Page.wpx");
    ASSERT_EQ(run({"servers", "add", "Secure", "--protocol", "git", "--address", server.HttpUrl(), "--user",
                   GitServer::kLogin, "--branch", "main"},
                  std::string(GitServer::kToken) + "\n")
                  .status,
              0);
    ToolRun r = run({"publish", doc, "--server", "Secure", "--make-branch"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("vantor-page: " + LoadStr(212) + "\nvantor-page: The certificate of localhost could not be checked "
                         "against the certificates this computer trusts: check the repository's address, or ask your host.\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(server.HttpRequests(), 0) << "not even a request, let alone the token";
    EXPECT_EQ(server.Head("main"), "");

    // A trust store that holds the certificate, named as OpenSSL reads it (the program reads it
    // once, so it runs on its own here).
    QProcess publish;
    QProcessEnvironment environment = vantor::test::ToolEnvironmentWithLeakSuppressions(root);
    environment.insert("SSL_CERT_FILE", QString::fromStdString(server.Certificate()));
    publish.setProcessEnvironment(environment);
    publish.start(VANTOR_PAGE_TOOL, {"publish", QString::fromStdString(doc), "--server", "Secure", "--make-branch",
                                     "--program-folder", QString::fromStdString(root)});
    ASSERT_TRUE(publish.waitForFinished(60000));
    EXPECT_EQ(publish.exitCode(), 0) << publish.readAllStandardError().toStdString();
    EXPECT_EQ(server.BranchFiles("main").at("graphics/cat.gif"), "GIF89a-cat");
    EXPECT_GT(server.HttpRequests(), 0) << "the requests are counted";
}

TEST_F(GitCommandTest, PublishesTheFlatLayoutOverSshOnceTheHostKeyIsTrusted)
{
    GitServerOptions options;
    options.http = false;
    options.ssh = true;
    options.seedBranch = "main";
    GitServer server(options);
    ASSERT_TRUE(server.Running());
    const std::string doc = writeDocument("My Page.wpx");
    ToolRun r = run({"servers", "add", "Ssh", "--protocol", "git", "--address", server.SshUrl(), "--key",
                     server.Ed25519Key(), "--directory", "site", "--flat"},
                    "\n");
    ASSERT_EQ(r.status, 0) << r.err;

    r = run({"publish", doc, "--server", "Ssh"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--trust-fingerprint " + server.HostKeyFingerprint()), std::string::npos) << r.err;
    EXPECT_EQ(server.BranchFiles("main").size(), 0u);

    r = run({"publish", doc, "--server", "Ssh", "--trust-fingerprint", server.HostKeyFingerprint()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::map<std::string, std::string> files = server.BranchFiles("main");
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files.at("site/cat.gif"), "GIF89a-cat");
    EXPECT_EQ(files.at("site/clouds.jpg"), "JFIF-clouds");
    // The page refers to its pictures without their folders.
    std::string flat = readFile("HTMLFiles/My Page.html");
    for (const char* folder : {"graphics/", "backgrnd/"})
        for (std::size_t at; (at = flat.find(folder)) != std::string::npos;) flat.erase(at, std::strlen(folder));
    EXPECT_EQ(files.at("site/MyPage.html"), flat);
    EXPECT_NE(flat, readFile("HTMLFiles/My Page.html"));

    // The key is trusted from now on.
    TVantorReg reg;
    EXPECT_EQ(ReadServerEntry(reg, "Ssh").Fingerprint, server.HostKeyFingerprint());
    writeFile("HTMLFiles/graphics/cat.gif", "GIF89a-cat2");
    r = run({"publish", doc, "--server", "Ssh"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(server.BranchFiles("main").at("site/cat.gif"), "GIF89a-cat2");
}

} // namespace
