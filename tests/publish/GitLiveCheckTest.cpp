// The live check after a publish to a git host: the page appears on the web some time after the
// push, and the check waits for it, saying so once.
#include "FtpServerFixture.h"

#include "publish/LiveCheck.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using namespace vantor;

TEST(GitLiveCheck, WaitsUntilTheHostShowsThePageAndSaysSoOnce)
{
    QTemporaryDir root;
    vantor::test::HttpServer web(root.path().toStdString());
    ASSERT_GT(web.Port(), 0);
    const std::string address = web.Url() + "MyPage.html";
    int waited = 0;
    const auto appear = [&] { // the host publishes the branch after our first look
        ++waited;
        std::ofstream(root.path().toStdString() + "/MyPage.html", std::ios::binary) << "<HTML>page</HTML>";
    };
    const LiveCheck check = WaitForPageLive(address, "<HTML>page</HTML>", 60, 1, nullptr, appear);
    EXPECT_EQ(check.state, LiveState::Live);
    EXPECT_EQ(waited, 1);
    EXPECT_EQ(GitLiveCheckText(check, "main"), "Your page is on the web at " + address);
    EXPECT_EQ(LiveWaitText(address), "Your page will be on the web at " + address + " in a few minutes");

    // Another page there stays another page until the time is up; stopping ends it at once.
    std::atomic<bool> stop{false};
    const LiveCheck other = WaitForPageLive(address, "<HTML>new</HTML>", 1, 1, &stop, [&] { stop = true; });
    EXPECT_EQ(other.state, LiveState::Differs);
    EXPECT_NE(GitLiveCheckText(other, "main").find("check that the host publishes the branch \"main\""), std::string::npos);
}
