// A sample of the numbered texts, exactly as the screens and messages show them: spaces at
// either end, doubled spaces, apostrophes, escapes and ampersands kept.

#include "core/StringTable.h"

#include <gtest/gtest.h>

using namespace vantor;

// Each id must exist and load byte for byte: "&" markers, edge spaces, doubled spaces, quotes and
// backslashes are kept raw.
TEST(StringTable, SampleOfTheNumberedTexts)
{
    const struct { int id; const char* text; } cases[] = {
        {0, "Next >&>"},
        {9, "&Delete"},
        {17, "6 (Thickest)"},
        {28, "6 (Smallest)"},
        {30, "Don't show this screen again."},
        {32, "Arial"},
        {35, "You need to choose a Web Server to upload your files to."},
        {102, "You have made changes to your HTML. If you go back now, you will lose these changes. Do you want to go back?"},
        {204, "Connecting to "},
        {212, "Couldn't log in.  Please check that the Login and Password are correct."},
        {601, "A Server is a computer that is connected to the internet. This is the computer that you 'Logon' to when you are surfing. Apart from this, there is nothing all that special about a Server. "},
        {614, "To edit a server in the list below, select  the server and then click the Next button. The order of the servers in the list below, will be the same as the Server List in \"Upload to Host\""},
        {615, "To delete a server in the list below, select  the server and then click on the DELETE button. The order of the servers in the list below, will be the same as the Server List in \"Upload to Host\""},
        {625, "'Please enter the name of your GeoCities neighbourhood: (e.g. SoHo/Studios)"},
        {1000, "Upload Successful"},
        {1103, "Don't show this screen again."},
        {1200, "Vantor Express"},
        {5002, " WWW Server to Upload to:"},
        {5013, "Drag Web Blocks over, then up/down to create your page layout."},
        {5023, "Start new line for next block"},
        {5043, "People often use H1 (the biggest size) headings at the start, then smaller ones for the rest.  But you can use different sizes for any effects you want, anywhere you want."},
        {5052, " Web Blocks"},
        {5059, "Click here to toggle your preview size from normal to full screen."},
        {5065, "Save &As"},
        {5077, "Click the logo to visit "},
        {5079, "There has been an error previewing this site with your Web Browser."},
        {5082, "A Web Page name cannot contain any of the following characters : \\/:*?\"<>|"},
        {5084, "Vantor Express was unable to communicate with Vantor Professional 4. Please re-start both programs."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(HasStr(c.id));
        EXPECT_EQ(LoadStr(c.id), c.text);
    }
}

// Every id in the list must exist and load a non-empty text.
TEST(StringTable, EveryTextTheMainWindowLoadsIsThere)
{
    // The captions, hints and menu texts loaded at the main window's creation, and the
    // messages kept for later.
    std::vector<int> ids = {13, 14, 15, 31, 33, 34, 35, 100, 101, 102, 103, 5000, 5054, 5055, 5056, 5057,
                            5058, 5059, 5073, 5074, 5076, 5077, 5078, 5079, 5080, 5081, 5082, 5084};
    // The ranges 17–28, 5001–5053 and 5061–5070 fill in between the single ids above without
    // overlapping them.
    for (int id = 17; id <= 28; ++id) ids.push_back(id);
    for (int id = 5001; id <= 5053; ++id) ids.push_back(id);
    for (int id = 5061; id <= 5070; ++id) ids.push_back(id);
    ids.push_back(5072);
    for (int id : ids) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(HasStr(id));
        EXPECT_FALSE(LoadStr(id).empty());
    }
    // 5071 is a gap in the numbering: HasStr is false, and LoadStr gives an empty string instead
    // of failing.
    EXPECT_FALSE(HasStr(5071));
    EXPECT_EQ(LoadStr(5071), "");
}
