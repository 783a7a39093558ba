/*
 * Checks how CollectUploadFiles, given a page document and its site folder, reads the page's HTML
 * file and returns the resources to upload, each as a local path inside the site folder and a
 * relative path. The fixture writes the page into a temporary program folder and returns just the
 * relative paths, in order. The tests cover attribute parsing, references that leave the site,
 * links and special files, and the helpers the collection builds on.
 */
#include "publish/Upload.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

using namespace vantor;
namespace fs = std::filesystem;

namespace {

// A program folder with its site folder; the page document "save/page.wpx" has the HTML file
// "HTMLFiles/page.html".
class UploadTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so dir must stay first: the three paths below
    // are built from its path. The folder and its contents go away with the fixture, so each test
    // starts empty.
    QTemporaryDir dir;
    std::string programFolder = dir.path().toStdString() + "/";
    std::string htmlFolder = programFolder + "HTMLFiles";
    // This document file is never created; the tests still get results, so only the HTML file has
    // to exist.
    std::string documentPath = programFolder + "save/page.wpx";

    std::vector<std::string> collect(const std::string& html)
    {
        fs::create_directories(htmlFolder);
        // trunc makes each case replace the previous page, and binary keeps the "\r\n" in the
        // cases unchanged.
        std::ofstream(htmlFolder + "/page.html", std::ios::binary | std::ios::trunc) << html;
        std::vector<std::string> names;
        for (const ResourceDetail& entry : CollectUploadFiles(documentPath, htmlFolder)) {
            // rfind with position 0 returns 0 only when the site folder plus a slash is a prefix,
            // so each entry must point inside the site.
            EXPECT_EQ(entry.LocalPath.rfind(htmlFolder + "/", 0), 0u) << entry.LocalPath;
            names.push_back(entry.RelativePath);
        }
        // The names keep the order they were returned in, so the expected lists also check order.
        return names;
    }
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(UploadTest, ReferencesOfAPage)
{
    // Among these cases, src references come before background references whatever their place in
    // the page, a commented-out tag is skipped while a comment holding no tag is still scanned,
    // and a space before "=" stops a match.
    struct Case {
        const char* what;
        std::string html;
        Names expected;
    } cases[] = {
        {"quoted", "<IMG SRC=\"graphics/cat.gif\">", {"graphics/cat.gif"}},
        {"unquoted", "<img src=graphics/cat.gif>", {"graphics/cat.gif"}},
        {"unquoted before another attribute", "<img src=graphics/cat.gif width=10>", {"graphics/cat.gif"}},
        {"background after every src",
         "<BODY BACKGROUND=\"backgrnd/clouds.jpg\">\r\n<img src=\"graphics/a.gif\"><img src=\"graphics/b.gif\">",
         {"graphics/a.gif", "graphics/b.gif", "backgrnd/clouds.jpg"}},
        {"web addresses", "<img src=\"http://x.example/a.gif\"><img src=\"HTTP://x.example/b.gif\">",
         {"HTTP://x.example/b.gif"}},
        {"duplicates", "<img src=\"graphics/cat.gif\"><p>text</p><IMG SRC=graphics/cat.gif>", {"graphics/cat.gif"}},
        {"same file by another path", "<img src=\"graphics/cat.gif\"><img src=\"./graphics//cat.gif\">",
         {"graphics/cat.gif"}},
        {"commented-out tag", "<!-- <img src=\"graphics/old.gif\"> --><img src=\"graphics/new.gif\">",
         {"graphics/new.gif"}},
        {"comment without a tag still counts", "<!-- remember src=graphics/note.gif -->", {"graphics/note.gif"}},
        {"space before =", "<img src =\"graphics/x.gif\">", {}},
        {"no images", "<html><body><p>Hello</p></body></html>", {}},
        {"src inside another word", "<img data-src=\"graphics/lazy.gif\">", {"graphics/lazy.gif"}},
        {"empty value", "<img src=\"\"><img src=\"\" alt=x>", {}},
        {"name without a value, then a value", "<p>the src of</p><img src=\"graphics/a.gif\">", {"graphics/a.gif"}},
        {"logo and photos",
         "<img src=\"graphics/button.gif\" alt=\"src\"><img src=\"graphics/photo one.jpg\"><img src=graphics/Photo2.JPG>",
         {"graphics/button.gif", "graphics/photo one.jpg", "graphics/Photo2.JPG"}},
    };
    // Each case calls collect again, which overwrites page.html, so no case sees another's
    // references.
    for (const Case& c : cases) EXPECT_EQ(collect(c.html), c.expected) << c.what;
}

TEST_F(UploadTest, ReferencesOutsideTheSiteAreLeftOut)
{
    // This absolute file address points into the site, so it is listed by its relative path; the
    // plain reference after it names the same file, so only one entry is expected.
    const std::string inside = "file://" + htmlFolder + "/graphics/f.gif";
    struct Case {
        const char* what;
        std::string html;
        Names expected;
    } cases[] = {
        {"climbing", "<img src=\"../secret.gif\"><img src=\"graphics/../../x.gif\">", {}},
        {"climbing inside the site", "<img src=\"graphics/../cat.gif\">", {}},
        {"absolute path", "<img src=\"/etc/passwd\"><img src=\"\\etc\\passwd\">", {}},
        {"drive letter", "<img src=\"C:\\Pics\\cat.gif\"><img src=\"c:/pics/cat.gif\">", {}},
        {"file address of another system", "<img src=\"file:///C|/My Pictures/cat.gif\">", {}},
        {"file address outside", "<img src=\"file:///etc/passwd\">", {}},
        {"file address inside", "<img src=\"" + inside + "\"><img src=\"graphics/f.gif\">", {"graphics/f.gif"}},
        {"home folder", "<img src=\"~/x.gif\"><img src=\"~root/x.gif\">", {}},
        {"line break in a name", "<img src=\"graphics/a.gif\r\nDELE index.html\">", {}},
        {"backslashes", "<img src=\"graphics\\b.gif\"><img src=\"..\\b.gif\">", {"graphics\\b.gif"}},
    };
    for (const Case& c : cases) EXPECT_EQ(collect(c.html), c.expected) << c.what;
}

TEST_F(UploadTest, MissingHtmlFileOrDocumentGivesNothing)
{
    // No page.html has been written yet; with no HTML file, or with an empty document path,
    // nothing is listed.
    EXPECT_TRUE(CollectUploadFiles(documentPath, htmlFolder).empty());
    EXPECT_TRUE(CollectUploadFiles("", htmlFolder).empty());
}

TEST_F(UploadTest, RemoteNameAndLocalFile)
{
    fs::create_directories(htmlFolder + "/Graphics");
    std::ofstream(htmlFolder + "/Graphics/CAT.gif") << "GIF89a";
    UploadList list = {};
    // AddReference returns true when it adds an entry and false for a reference already in the
    // list.
    ASSERT_TRUE(AddReference("graphics/Cat.gif", htmlFolder + "/page.html", htmlFolder, list));
    ASSERT_FALSE(AddReference("graphics/Cat.gif", htmlFolder + "/page.html", htmlFolder, list));
    ASSERT_TRUE(AddReference("backgrnd\\Sky.JPG", htmlFolder + "/page.html", htmlFolder, list));
    // The remote name is lower-cased, and backslashes become slashes, as the second entry shows.
    EXPECT_EQ(UploadRemoteName(list[0]), "graphics/cat.gif");
    // The local file is found without regard to case: "graphics/Cat.gif" matches the file written
    // as "Graphics/CAT.gif".
    EXPECT_EQ(UploadLocalFile(htmlFolder, list[0]), htmlFolder + "/Graphics/CAT.gif");
    EXPECT_EQ(UploadRemoteName(list[1]), "backgrnd/sky.jpg");
    EXPECT_EQ(UploadLocalFile(htmlFolder, list[1]), htmlFolder + "/backgrnd/sky.jpg"); // not there: as written
}

TEST(UploadText, RemoveTagComments)
{
    // A comment is cut only when it holds a tag; a comment holding only words or a lone '<' stays,
    // and so does one that is never closed.
    struct { const char* in; const char* out; } cases[] = {
        {"a<!-- <img src=x> -->b", "ab"},
        {"a<!-- words only -->b", "a<!-- words only -->b"},
        {"a<!-- only < -->b", "a<!-- only < -->b"},
        {"a<!-- <b> --><!-- <i> -->c", "ac"},
        {"<!-- <b> -->!-- <i> -->c", "c"}, // the second cut takes the character before it: none left
        {"x<!-- <b> -->y<!-- <i> no end", "xy<!-- <i> no end"},
        {"!-- <b> -->z", "z"},
        {"<!-->x<y>-->", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RemoveTagComments(c.in), c.out) << c.in;
}

TEST(UploadText, FileUrlToPath)
{
    EXPECT_EQ(FileUrlToPath("file:///C|/My Pictures/cat.gif"), "C:/My Pictures/cat.gif");
    EXPECT_EQ(FileUrlToPath("file:///home/joe/cat.gif"), "/home/joe/cat.gif");
    EXPECT_EQ(FileUrlToPath("file:///D|"), "D:/");
}

TEST(UploadText, ScanFollowsTheOneAttributeItWasGiven)
{
    UploadList list;
    const std::string page = "/site/HTMLFiles/page.html";
    // Only the named attribute is searched, matched without regard to case, so the IMG SRC here is
    // ignored.
    ScanAttribute("<TD BACKGROUND=backgrnd/a.gif><IMG SRC=\"graphics/b.gif\">", "background", page, "/site/HTMLFiles", list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (ResourceDetail{"/site/HTMLFiles/backgrnd/a.gif", "backgrnd/a.gif"}));
    // The list is kept between scans, so a reference already present from the background scan is
    // skipped.
    ScanAttribute("<IMG SRC=\"graphics/b.gif\"><IMG SRC=\"backgrnd/a.gif\">", "src", page, "/site/HTMLFiles", list);
    ASSERT_EQ(list.size(), 2u); // the background already listed is not added again
    EXPECT_EQ(list[1].RelativePath, "graphics/b.gif");
}

// Links and special files inside the site folder: only what really is an ordinary file inside
// the site is listed, whatever the reference's text looks like.
TEST_F(UploadTest, LinksAndSpecialFilesAreListedOnlyForOrdinaryFilesInside)
{
    // The site gets an ordinary file, links that stay inside, links that lead out of the site or
    // to system files, a broken link and a FIFO; the cases below reference each one.
    fs::create_directories(htmlFolder + "/graphics/sub");
    std::ofstream(htmlFolder + "/graphics/cat.gif") << "GIF89a";
    std::ofstream(dir.path().toStdString() + "/outside.gif") << "GIF89a";
    fs::create_symlink("/etc/passwd", htmlFolder + "/passwd");
    fs::create_symlink("/etc", htmlFolder + "/etc");
    // Four levels up from the site folder is outside the temporary folder.
    fs::create_symlink("../../../..", htmlFolder + "/up");
    fs::create_symlink("/proc/self/environ", htmlFolder + "/environ");
    fs::create_symlink("/dev/zero", htmlFolder + "/zero.gif");
    fs::create_symlink("../outside.gif", htmlFolder + "/outside.gif");
    fs::create_symlink("cat.gif", htmlFolder + "/graphics/alias.gif");
    // This link leads back to graphics, so paths through it still end inside the site.
    fs::create_symlink("..", htmlFolder + "/graphics/sub/back");
    fs::create_symlink("nothing-there.gif", htmlFolder + "/graphics/broken.gif");
    // mkfifo returns 0 on success; ASSERT stops the test if the pipe could not be made.
    ASSERT_EQ(mkfifo((htmlFolder + "/graphics/pipe.gif").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string reference;
        bool listed;
    } cases[] = {
        {"ordinary file", "graphics/cat.gif", true},
        {"missing file", "graphics/later.gif", true},
        {"link to a file inside", "graphics/alias.gif", true},
        {"through a folder link inside", "graphics/sub/back/cat.gif", true},
        {"link to /etc/passwd", "passwd", false},
        {"folder link to /etc", "etc/passwd", false},
        {"missing file below a folder link out", "etc/nothing.gif", false},
        {"link climbing out", "up/etc/passwd", false},
        {"link to /proc/self/environ", "environ", false},
        {"link to /dev/zero", "zero.gif", false},
        {"link to a file beside the site", "outside.gif", false},
        {"broken link", "graphics/broken.gif", false},
        {"FIFO", "graphics/pipe.gif", false},
        {"folder", "graphics/", false},
        {"folder with a dot", "graphics/.", false},
        {"folder without a slash", "graphics", false},
    };
    for (const Case& c : cases) {
        // A reference that is listed must come back exactly as written.
        const Names expected = c.listed ? Names{c.reference} : Names{};
        EXPECT_EQ(collect("<img src=\"" + c.reference + "\">"), expected) << c.what;
    }
}
