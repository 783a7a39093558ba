// Repository addresses, the suggestions for known hosts, the folder in the repository and the
// record of what was published.

#include "publish/GitAddress.h"
#include "publish/GitPublisher.h"
#include "publish/GitRecord.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace vantor;

namespace {

TEST(GitAddressTest, ReadsTheFormsHostsShow)
{
    struct Case {
        const char* text;
        GitScheme scheme;
        const char* user;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"https://github.com/ann/ann.github.io.git", GitScheme::Https, "", "github.com", 443, "/ann/ann.github.io.git"},
        {"HTTP://127.0.0.1:8080/git/site.git", GitScheme::Http, "", "127.0.0.1", 8080, "/git/site.git"},
        {"https://ann@codeberg.org/ann/pages.git", GitScheme::Https, "ann", "codeberg.org", 443, "/ann/pages.git"},
        {"ssh://git@[::1]:2222/srv/site.git", GitScheme::Ssh, "git", "::1", 2222, "/srv/site.git"},
        {"git@github.com:ann/site.git", GitScheme::Ssh, "git", "github.com", 22, "ann/site.git"},
        {"host:site.git", GitScheme::Ssh, "", "host", 22, "site.git"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<GitAddress> address = ParseGitAddress(c.text);
        ASSERT_TRUE(address);
        EXPECT_EQ(address->scheme, c.scheme);
        EXPECT_EQ(address->user, c.user);
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
        EXPECT_EQ(address->path, c.path);
    }
    for (const char* bad : {"", "github.com", "ftp://host/site.git", "https://host", "https://host/", "https://ann:secret@host/x.git",
                            "https://host:99999/x.git", "https://ho st/x.git", "C:/Users/ann/site", "/srv/site.git",
                            ":path", "https://host/x\n.git"})
        EXPECT_FALSE(ParseGitAddress(bad)) << bad;
}

TEST(GitAddressTest, SuggestsTheBranchAndPrivateAddressOfKnownHosts)
{
    EXPECT_EQ(SuggestedBranch("github.com", "/ann/ann.github.io.git"), "main");
    EXPECT_EQ(SuggestedBranch("GitHub.com", "ann/recipes"), "gh-pages");
    EXPECT_EQ(SuggestedBranch("codeberg.org", "/ann/pages.git"), "main");
    EXPECT_EQ(SuggestedBranch("codeberg.org", "/ann/recipes.git"), "pages");
    EXPECT_EQ(SuggestedBranch("git.example.org", "/ann/site.git"), "main");
    EXPECT_EQ(SuggestedNoReplyAddress("github.com", "ann"), "ann@users.noreply.github.com");
    EXPECT_EQ(SuggestedNoReplyAddress("codeberg.org", "ann"), "ann@noreply.codeberg.org");
    EXPECT_EQ(SuggestedNoReplyAddress("git.example.org", "ann"), "");
    const auto web = [](const char* address) { return SuggestedWebAddress(*ParseGitAddress(address), "login"); };
    EXPECT_EQ(web("https://github.com/Ann/Ann.github.io.git"), "https://ann.github.io/");
    EXPECT_EQ(web("git@github.com:ann/recipes.git"), "https://ann.github.io/recipes/");
    EXPECT_EQ(web("https://codeberg.org/ann/pages"), "https://ann.codeberg.page/");
    EXPECT_EQ(web("https://codeberg.org/ann/recipes.git"), "https://ann.codeberg.page/recipes/");
    EXPECT_EQ(web("https://git.example.org/ann/site.git"), "");
}

TEST(GitAddressTest, TheFolderStaysInsideTheRepository)
{
    EXPECT_EQ(GitPublisher::CleanFolder(""), "");
    EXPECT_EQ(GitPublisher::CleanFolder("/site/"), "site");
    EXPECT_EQ(GitPublisher::CleanFolder("docs\\my site//./en"), "docs/my site/en");
    for (const char* bad : {"..", "site/../..", ".git", "site/.GIT/hooks", "a\tb"})
        EXPECT_FALSE(GitPublisher::CleanFolder(bad)) << bad;
}

TEST(GitRecordTest, RoundTripsAndRefusesADamagedFile)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("published.json").toStdString();
    ASSERT_EQ(LoadGitRecord(file), GitPublishRecord{}); // none yet: nothing of ours there

    GitPublishRecord record;
    record.pages["site/MyPage.html"] = {"site/graphics/a.jpg", "site/MyPage.html"};
    record.ours["site/graphics/a.jpg"] = "0123abcd";
    record.publishes.push_back({"feedbeef", "site/MyPage.html", {{"site/MyPage.html", {"site/MyPage.html"}}}, {{"site/MyPage.html", "99"}}});
    record.publishes.push_back({"decaf", "", {}, {}}); // a record written before publishes named their page
    ASSERT_TRUE(SaveGitRecord(file, record));
    EXPECT_EQ(LoadGitRecord(file), record);
    EXPECT_EQ(QFile::permissions(QString::fromStdString(file)) & (QFile::ReadOther | QFile::ReadGroup), 0);

    for (const char* damaged : {"{", "[]", "{\"pages\": {\"a\": \"b\"}}", "{\"publishes\": [{\"pages\": {}}]}"}) {
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(damaged);
        out.close();
        EXPECT_FALSE(LoadGitRecord(file)) << damaged;
    }
}

} // namespace
