/*
 * Tests the pure rules behind the Send screen, with no window involved. These rules cover the
 * server combo's names and selection, the list of files to send, the page's web address, adding
 * and removing the logo, and the frame counters for the rotating web pictures and the upload
 * animation.
 */
#include "publish/SendScreenRules.h"

#include <gtest/gtest.h>

using namespace vantor;

TEST(SendScreenRules, ServersAndFiles)
{
    TServerList servers(3);
    servers[0].Name = "Home";
    servers[2].Name = "Work";
    // The unnamed middle server is left out, so "Work" sits at combo index 1, not 2.
    const auto names = ServerComboNames(servers);
    EXPECT_EQ(names, (std::vector<std::string>{"Home", "Work"}));
    // The lookup ignores case: "work" finds "Work". An unknown or empty name falls back to the
    // first entry, and an empty combo gives -1.
    EXPECT_EQ(SelectServerIndex(names, "work"), 1);
    EXPECT_EQ(SelectServerIndex(names, "Gone"), 0);
    EXPECT_EQ(SelectServerIndex(names, ""), 0);
    EXPECT_EQ(SelectServerIndex({}, "Home"), -1);
    EXPECT_EQ(ServerNamed(servers, "Work"), &servers[2]);
    EXPECT_EQ(ServerNamed(servers, ""), nullptr);

    const UploadList files{{"/s/graphics/a.gif", "graphics/a.gif"}, {"/s/backgrnd/b.jpg", "backgrnd/b.jpg"}};
    // The page goes last, as its save name with ".html" in place of ".wpx". Pictures keep their
    // folder-relative paths.
    EXPECT_EQ(SendFileListEntries(files, "/p/save/My Page.wpx"),
              (std::vector<std::string>{"graphics/a.gif", "backgrnd/b.jpg", "My Page.html"}));
    EXPECT_EQ(SendFileListEntries({}, ""), std::vector<std::string>{});
    // Spaces are dropped from the address, a missing slash is added, and "Index" becomes lower
    // case.
    EXPECT_EQ(YourPageAddress("http://host.test/~me/", "/p/save/My Page.wpx"), "http://host.test/~me/MyPage.html");
    EXPECT_EQ(YourPageAddress("http://host.test", "/p/save/a b.wpx"), "http://host.test/ab.html");
    EXPECT_EQ(YourPageAddress("http://host.test/~me/", "/p/save/Index.wpx"), "http://host.test/~me/index.html");
}

TEST(SendScreenRules, LogoToggle)
{
    const std::string logo = LogoFragment("http://maker.example/");
    const std::string plain = "<HTML>\r\n<BODY>\r\n<P>x</P>\r\n</BODY>\r\n</HTML>\r\n";
    const std::string withLogo = "<HTML>\r\n<BODY>\r\n<P>x</P>\r\n<CENTER>" + logo +
                                 "</CENTER>\r\n</BODY>\r\n</HTML>\r\n";
    // The line break after "</HTML>" stays behind the new one.
    EXPECT_EQ(ToggleLogo(plain, true, logo), withLogo + "\r\n");
    EXPECT_EQ(ToggleLogo(withLogo, false, logo), "<HTML>\r\n<BODY>\r\n<P>x</P>\r\n\r\n</BODY>\r\n</HTML>\r\n");
    EXPECT_EQ(ToggleLogo("no body", true, logo), "no body");
    // Everything from "</BODY>" onward is replaced by a fresh ending, so " tail" is lost.
    EXPECT_EQ(ToggleLogo("a</BODY> tail", true, logo), "a<CENTER>" + logo + "</CENTER>\r\n</BODY>\r\n</HTML>\r\n");
    EXPECT_EQ(ToggleLogo(plain, false, logo), plain);
    // "</body>" in lower case does not match, so the page is returned unchanged.
    EXPECT_EQ(ToggleLogo("<html></body></html>", true, logo), "<html></body></html>") << "markers match case";
}

TEST(SendScreenRules, MagnifierAndRotation)
{
    SendScreenRules r;
    r.WebPosition = 0; // LookSmart
    std::vector<int> shown;
    for (int turn = 0; turn < 4; ++turn) {
        WebFrame frame;
        int ticks = 0;
        do {
            frame = r.RotateTick();
            ++ticks;
            if (ticks == 1) {
                EXPECT_TRUE(frame.hidePartners);
            }
        } while (!frame.finished);
        // Each turn takes five ticks, and the partner pictures hide on the first one.
        EXPECT_EQ(ticks, 5);
        shown.push_back(static_cast<int>(r.DisplayMagnifier()));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 0})) << "the user's page is skipped before an upload";

    r.Enter();
    r.RotateLeft = true;
    while (!r.RotateTick().finished) {}
    // After Enter, turning left from the reset position wraps round to the user's page.
    EXPECT_EQ(r.DisplayMagnifier(), MagnifierPicture::YourPage) << "-2 wraps to the user's page";

    r.UploadSucceeded();
    EXPECT_EQ(r.DisplayMagnifier(), MagnifierPicture::YourPage);
    r.WebPosition = 3;
    r.RotateLeft = false;
    while (!r.RotateTick().finished) {}
    EXPECT_EQ(r.DisplayMagnifier(), MagnifierPicture::YourPage) << "after an upload it comes after Xoom";

    SendScreenRules u;
    std::vector<std::string> pictures;
    WebFrame f;
    while (!(f = u.UploadTick()).finished) pictures.push_back(f.picture);
    // The upload animation shows nine frames in order, then resets its step to zero for the next
    // upload.
    ASSERT_EQ(pictures.size(), 9u);
    EXPECT_EQ(pictures.front(), "Web_Upload1");
    EXPECT_EQ(pictures.back(), "Web_Upload9");
    EXPECT_EQ(u.UploadStep, 0);
}
