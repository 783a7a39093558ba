/*
 * Exercises RunPageTool, the command-line tool, through its commands html, dump, files, render,
 * picture and check, each run against a private program folder under a temporary directory. SetUp
 * builds that folder with HTMLFiles/graphics, save and a Styles.data holding one style, "Clouds".
 * writeDocument saves a two-block page (a heading and an image) under save/, and run calls the
 * tool in-process, capturing its exit status and both output streams. The tests read the status as
 * 0 for success, 1 for a file or check that fails, and 2 for a bad command line. The TempSettings
 * member keeps every setting the tool reads or writes inside a temporary settings folder.
 */
#include "app/PageTool.h"

#include "document/PageDocument.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "images/TestPictures.h"
#include "TempSettings.h"
#include "styles/StyleList.h"
#include "core/PageSettings.h"
#include "core/uRegistry.h"
#include "TempSettings.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace vantor;

namespace {

// The result of one run: the exit status and everything written to standard output and standard
// error.
struct ToolRun {
    int status;
    std::string out, err;
};

class PageToolTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The program folder that run passes to RunPageTool; every path the tests build starts
        // here.
        root = dir.path().toStdString();
        std::filesystem::create_directories(root + "/HTMLFiles/graphics");
        std::filesystem::create_directories(root + "/save");
        TStyleChunk clouds;
        clouds.Name = "Clouds";
        // A Windows-style path with capitals: the html test expects it in the page as
        // "backgrnd/clouds.jpg", with forward slashes and in lower case.
        clouds.BackImage = "backgrnd\\Clouds.JPG";
        ASSERT_TRUE(WriteStylesToFile(root + "/Styles.data", {clouds}));
    }

    // Saves a page titled "My Page" with a centred heading and an image, stored with the style
    // name `styleName`, and returns its path; a failed write only marks the test failed, and the
    // path is still returned.
    std::string writeDocument(const std::string& name, const std::string& styleName)
    {
        Page page;
        page.PageTitle = "My Page";
        auto heading = CreateBlock(kBlockHeading);
        heading->As<TBlockHeading>().Text = "Welcome";
        heading->As<TBlockHeading>().Align = kAlignCenter;
        page.AppendBlock(std::move(*heading));
        auto image = CreateBlock(kBlockImage);
        image->As<TBlockImage>().FileName = "graphics\\cat.gif";
        // The dump test expects this single-byte text back as the UTF-8 "café".
        image->As<TBlockImage>().AltText = "caf\xE9"; // a Windows-1252 text from an old page
        page.AppendBlock(std::move(*image));
        std::string path = root + "/save/" + name;
        EXPECT_TRUE(WritePageDocument(path, page, styleName));
        return path;
    }

    ToolRun run(std::vector<std::string> args)
    {
        std::ostringstream out, err;
        // Both streams are string streams, so nothing reaches the terminal and each run starts
        // with empty output.
        int status = RunPageTool(args, root, out, err);
        return {status, out.str(), err.str()};
    }

    // Declared before `dir`, so the settings folder is in place before anything else is built and
    // is restored last.
    TempSettings settings;
    QTemporaryDir dir;
    std::string root;
};

} // namespace

TEST_F(PageToolTest, HtmlCarriesTheStoredStyleAndTheLogoChoice)
{
    // The stored name is "clouds" while the style is "Clouds"; the background below shows that the
    // style is still found.
    std::string doc = writeDocument("page.wpx", "clouds");
    ToolRun r = run({"html", doc});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("<TITLE>My Page</TITLE>\r\n"), std::string::npos);
    // Style background plus the default silver colour, written into the BODY tag.
    EXPECT_NE(r.out.find("<BODY BACKGROUND=\"backgrnd/clouds.jpg\" BGCOLOR=\"#C0C0C0\""), std::string::npos);
    EXPECT_NE(r.out.find("<H1 ALIGN=Center>Welcome</H1>\r\n"), std::string::npos);
    // Without --no-logo the page carries the logo button picture.
    EXPECT_NE(r.out.find("graphics/button.gif"), std::string::npos);
    // The last 9 bytes, exactly the closing tag and its CRLF.
    EXPECT_EQ(r.out.substr(r.out.size() - 9), "</HTML>\r\n");

    // With the style "[None]" the BODY tag has no attributes, and --no-logo leaves out the button.
    ToolRun plain = run({"html", writeDocument("plain.wpx", "[None]"), "--no-logo"});
    EXPECT_NE(plain.out.find("<BODY>\r\n"), std::string::npos);
    EXPECT_EQ(plain.out.find("button.gif"), std::string::npos);
}

TEST_F(PageToolTest, DumpGivesEveryField)
{
    ToolRun r = run({"dump", writeDocument("page.wpx", "Clouds")});
    ASSERT_EQ(r.status, 0) << r.err;
    QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    EXPECT_EQ(o["version"].toString(), "1.12");
    EXPECT_EQ(o["style"].toString(), "Clouds");
    EXPECT_EQ(o["title"].toString(), "My Page");
    QJsonArray blocks = o["blocks"].toArray();
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].toObject()["kind"].toString(), "Heading");
    // The heading was made without a size, so this is the size its block has by default.
    EXPECT_EQ(blocks[0].toObject()["Size"].toString(), "1 (Largest)");
    // The centred alignment appears as its number, 2.
    EXPECT_EQ(blocks[0].toObject()["Align"].toInt(), 2);
    QJsonObject image = blocks[1].toObject();
    EXPECT_EQ(image["kind"].toString(), "Image");
    EXPECT_EQ(image["FileName"].toString(), "graphics\\cat.gif");
    EXPECT_EQ(image["LinkURL"].toString(), "http://");
    EXPECT_EQ(image["AltText"].toString(), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(image["Return"].toBool());
}

TEST_F(PageToolTest, FilesListsWhatTheUploadSends)
{
    std::string doc = writeDocument("My Page.wpx", "Clouds");
    // The page's HTML refers to a local background, a local picture, a remote picture and a path
    // climbing out of the site folder.
    ASSERT_TRUE(WriteFileAtomically(root + "/HTMLFiles/My Page.html",
                                    "<BODY BACKGROUND=\"backgrnd/clouds.jpg\">\r\n<IMG SRC=\"graphics/cat.gif\">\r\n"
                                    "<IMG SRC=\"http://example.com/x.gif\"><IMG SRC=\"../../etc/passwd\">\r\n"));
    ToolRun r = run({"files", doc});
    ASSERT_EQ(r.status, 0) << r.err;
    // One line per file, local path and site path separated by a tab; only the two pictures inside
    // HTMLFiles are listed, the picture before the background.
    EXPECT_EQ(r.out, root + "/HTMLFiles/graphics/cat.gif\tgraphics/cat.gif\n" +
                     root + "/HTMLFiles/backgrnd/clouds.jpg\tbackgrnd/clouds.jpg\n");
    // No HTML file saved yet: nothing to send but the page.
    EXPECT_EQ(run({"files", writeDocument("other.wpx", "")}).out, "");
    // A home page says under which name it is sent.
    const std::string index = writeDocument("Index.wpx", "");
    // Index.wpx has no HTML file saved either, so standard output stays empty; the note about its
    // upload name goes to standard error, and the status is still 0.
    r = run({"files", index});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "vantor-page: the page Index.html is sent as index.html, the home page of the folder\n");
}

TEST_F(PageToolTest, RenderPaintsThePageIntoAPicture)
{
    // A red page whose background colour should fill the whole picture.
    std::string page = root + "/HTMLFiles/red.html";
    ASSERT_TRUE(WriteFileAtomically(page, "<HTML><BODY BGCOLOR=\"#FF0000\"><H1>Hi</H1><P>Text</BODY></HTML>"));
    std::string png = root + "/red.png";
    // 300 by 200 pixels, written as a picture file at `png`.
    ToolRun r = run({"render", page, "--width", "300", "--height", "200", "--out", png});
    ASSERT_EQ(r.status, 0) << r.err;
    QImage img(QString::fromStdString(png));
    ASSERT_EQ(img.size(), QSize(300, 200));
    // A point near the bottom right corner, far from the text, so it shows the background colour.
    EXPECT_EQ(img.pixelColor(290, 190), QColor(255, 0, 0));

    std::string open = root + "/HTMLFiles/open.html";
    ASSERT_TRUE(WriteFileAtomically(open, "<P>before<!-- never closed"));
    // An HTML comment that is never closed fails the render with status 1 and the checker's
    // message, even with --height left out.
    ToolRun bad = run({"render", open, "--width", "300", "--out", root + "/open.png"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Open Comment at End of HTML File"), std::string::npos);
    // Without --width the command line is refused with 2.
    EXPECT_EQ(run({"render", page, "--out", png}).status, 2);
}

TEST_F(PageToolTest, BadFilesAndCommandLines)
{
    ASSERT_TRUE(WriteFileAtomically(root + "/not.wpx", "hello, world"));
    // Each command line with its expected status: unreadable or missing files give 1, a missing
    // argument, an unknown command, an unknown option and a non-numeric width give 2.
    struct { std::vector<std::string> args; int status; } cases[] = {
        {{"dump", root + "/not.wpx"}, 1},
        {{"html", root + "/missing.wpx"}, 1},
        {{"files", root + "/not.wpx"}, 1},
        {{"dump"}, 2},
        {{"frobnicate", root + "/not.wpx"}, 2},
        {{"html", root + "/not.wpx", "--bogus"}, 2},
        {{"render", "x.html", "--width", "wide"}, 2},
    };
    // Every failure writes nothing to standard output and exactly one line, counted by its
    // newlines, to standard error.
    for (auto& c : cases) {
        ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_TRUE(r.out.empty());
        // One line on standard error.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // Help is a success, and its usage text on standard output names the --program-folder option.
    ToolRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--program-folder"), std::string::npos);
}

// Special files in place of Styles.data or the page's HTML file are not read: no wait, no
// memory grown without end, and a message.
TEST_F(PageToolTest, SpecialFilesInPlaceOfStylesOrTheHtmlFileAreRefused)
{
    const std::string doc = writeDocument("My Page.wpx", "Clouds");
    const std::string styles = root + "/Styles.data";
    const std::string html = root + "/HTMLFiles/My Page.html";
    using Make = std::function<void(const std::string&)>;
    // Reading a FIFO with no writer would block.
    const Make fifo = [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
    // Reading through this link would never reach an end of file.
    const Make zero = [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); };
    const Make folder = [](const std::string& path) { std::filesystem::create_directory(path); };
    const struct {
        const char* what;
        Make make;
    } kinds[] = {{"FIFO", fifo}, {"link to /dev/zero", zero}, {"folder", folder}};
    for (const auto& kind : kinds) {
        // Removes what the previous kind left; std::filesystem::remove also takes the empty
        // folder.
        std::filesystem::remove(styles);
        kind.make(styles);
        ToolRun r = run({"html", doc});
        // A refused Styles.data does not fail the page: it is made as with no style, with a
        // message that names the file.
        EXPECT_EQ(r.status, 0) << kind.what; // the page is made, without a style
        EXPECT_NE(r.out.find("<BODY>"), std::string::npos) << kind.what;
        EXPECT_NE(r.err.find("Styles.data"), std::string::npos) << kind.what << ": " << r.err;
        EXPECT_NE(r.err.find("not an ordinary file"), std::string::npos) << kind.what << ": " << r.err;

        // A refused HTML file does fail files, since the list is read from it.
        std::filesystem::remove(html);
        kind.make(html);
        r = run({"files", doc});
        // Status 1 with nothing on standard output.
        EXPECT_EQ(r.status, 1) << kind.what;
        EXPECT_EQ(r.out, "") << kind.what;
        EXPECT_NE(r.err.find("not an ordinary file"), std::string::npos) << kind.what << ": " << r.err;
        std::filesystem::remove(html);
    }
}

// Output that cannot be written is an error, and leaves no partial file behind.
TEST_F(PageToolTest, OutputThatCannotBeWrittenFailsTheCommand)
{
    const std::string doc = writeDocument("My Page.wpx", "Clouds");
    ASSERT_TRUE(WriteFileAtomically(root + "/HTMLFiles/My Page.html", "<IMG SRC=\"graphics/cat.gif\">"));
    const std::string page = root + "/HTMLFiles/red.html";
    ASSERT_TRUE(WriteFileAtomically(page, "<HTML><BODY BGCOLOR=\"#FF0000\"><P>Text</BODY></HTML>"));
    for (const char* command : {"dump", "html", "files"}) {
        // Writes to /dev/full fail with no space left, so every write of the command's output
        // fails; each command gets a fresh stream.
        std::ofstream full("/dev/full", std::ios::binary);
        ASSERT_TRUE(full.is_open());
        std::ostringstream err;
        // RunPageTool is called directly here, so that its standard output can be the failing
        // stream.
        EXPECT_EQ(RunPageTool({command, doc}, root, full, err), 1) << command;
        EXPECT_NE(err.str().find("cannot write"), std::string::npos) << command << ": " << err.str();
    }
    // render writes its own file, so the failing output is named by path.
    ToolRun r = run({"render", page, "--width", "200", "--out", "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write /dev/full"), std::string::npos) << r.err;

    // A disk that fills up: the process may write only a few bytes into any file.
    const std::string png = root + "/red.png";
    // The file size limit is saved so it can be put back right after the run.
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the limit raises SIGXFSZ, which would end the test process; ignored, the write
    // just fails.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    // 100 bytes, less than the PNG of a 200-pixel-wide page needs.
    tiny.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    r = run({"render", page, "--width", "200", "--out", png});
    // Limit and handler are restored before any check, so a failed expectation cannot leave them
    // in force.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write " + png), std::string::npos) << r.err;
    // No file whose name contains "red.png" is left, neither the picture nor a temporary file on
    // its way to it.
    for (const auto& entry : std::filesystem::directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find("red.png"), std::string::npos) << entry.path();

    // Where the writes work, the picture is there, and so are pipes and devices that take it.
    EXPECT_EQ(run({"render", page, "--width", "200", "--out", png}).status, 0);
    // Without the limit the same command writes a picture that Qt can load.
    EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());
    // A device that takes every write counts as a success.
    EXPECT_EQ(run({"render", page, "--width", "200", "--out", "/dev/null"}).status, 0);
}

TEST_F(PageToolTest, PicturePutsAPictureIntoTheSiteFolderAsTheFileButtonDoes)
{
    // A second TempSettings points XDG_CONFIG_HOME at a folder of its own, and its Write calls
    // below go into that folder.
    TempSettings settings;
    const std::string photo = root + "/Holiday.jpg";
    // A 3000 by 2000 camera picture written to `photo`; the tool reports it as turned upright and
    // with its location removed.
    ASSERT_TRUE(vantor::test::WriteAsCamera(vantor::test::CornerPicture(3000, 2000), photo, 6, true));
    const std::string size = std::to_string(std::filesystem::file_size(photo));
    const std::string placed = root + "/HTMLFiles/graphics/holiday.jpg";

    ToolRun r = run({"picture", photo});
    ASSERT_EQ(r.status, 0) << r.err;
    // Site path, width, height, original bytes, placed bytes and what was done; 2000 * 1600 / 3000
    // = 1066.67 gives a height of 1067.
    EXPECT_EQ(r.out, "graphics/holiday.jpg\t1600\t1067\t" + size + "\t" +
                         std::to_string(std::filesystem::file_size(placed)) +
                         "\tmade smaller, turned upright, location removed\n");

    // Kept exactly as it is, by the option or by the setting; the different picture of the same
    // name is replaced (the question is answered "yes").
    r = run({"picture", photo, "--keep-original"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The placed file is byte for byte the original, 3000 by 2000.
    EXPECT_EQ(r.out, "graphics/holiday.jpg\t3000\t2000\t" + size + "\t" + size + "\tkept exactly as it is\n");
    EXPECT_EQ(ReadWholeFile(placed), ReadWholeFile(photo));
    // A smaller maximum: 2000 * 800 / 3000 = 533.33 gives 533.
    settings.Write("MaxPictureSize", "800");
    r = run({"picture", photo});
    ASSERT_EQ(r.status, 0) << r.err;
    // 29 characters: the 20 of the path, "800", "533" and three tabs.
    EXPECT_EQ(r.out.substr(0, 29), "graphics/holiday.jpg\t800\t533\t");
    // KeepPictures keeps the original without the option: 31 characters take in "3000" and "2000".
    settings.Write("KeepPictures", "Yes");
    r = run({"picture", photo});
    EXPECT_EQ(r.out.substr(0, 31), "graphics/holiday.jpg\t3000\t2000\t");

    // Refused pictures: exit 1 and the reason, nothing on standard output.
    ASSERT_TRUE(WriteFileAtomically(root + "/fake.png", "not a picture at all"));
    ASSERT_TRUE(WriteFileAtomically(root + "/notes.txt", "text"));
    // A PNG name over text, a file that does not exist and a text file: each fails with status 1,
    // nothing on standard output, and a "vantor-page: " message naming the file.
    for (const std::string& bad : {root + "/fake.png", root + "/missing.png", root + "/notes.txt"}) {
        r = run({"picture", bad});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_NE(r.err.find("vantor-page: "), std::string::npos) << bad;
        EXPECT_NE(r.err.find(ExtractFileName(bad)), std::string::npos) << r.err;
    }
}

// The classic page of every template shipped before pages became phone-friendly, byte for byte:
// tests/app/golden holds those templates, their "Styles.data" and the HTML made of them then.
TEST_F(PageToolTest, ClassicPagesAreTheBytesTheyAlwaysWere)
{
    // The golden folder is read from the source tree, so the test needs VANTOR_SOURCE_DIR.
    const std::filesystem::path golden = std::filesystem::path(VANTOR_SOURCE_DIR) / "tests/app/golden";
    std::filesystem::copy_file(golden / "Styles.data", root + "/Styles.data",
                               std::filesystem::copy_options::overwrite_existing);
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(golden)) {
        if (entry.path().extension() != ".wpt") continue;
        ++pages;
        const std::string document = entry.path().string();
        std::filesystem::path expectedFile = entry.path();
        expectedFile.replace_extension(".html");
        const std::optional<std::string> expected = ReadWholeFile(expectedFile.string());
        ASSERT_TRUE(expected) << expectedFile;

        // With phone-friendly pages switched on, --classic still gives the golden bytes and the
        // default output differs from them.
        SetPhoneFriendlySetting(true);
        ToolRun classic = run({"html", "--classic", document});
        ASSERT_EQ(classic.status, 0) << classic.err;
        EXPECT_EQ(classic.out, *expected) << document;
        ToolRun phone = run({"html", document});
        EXPECT_NE(phone.out, *expected) << document;

        SetPhoneFriendlySetting(false);
        // With the setting off, the classic page is what html makes by default.
        EXPECT_EQ(run({"html", document}).out, *expected) << document;
    }
    // Six templates, so a folder found empty or short fails the test.
    EXPECT_EQ(pages, 6);
}

TEST_F(PageToolTest, HtmlIsPhoneFriendlyInThePageLanguageAndTakesAnotherStyle)
{
    // The page language setting goes into the LANG attribute of the HTML tag.
    ASSERT_TRUE(SetPageLanguageSetting("de"));
    const std::string doc = writeDocument("page.wpx", "Clouds");
    ToolRun r = run({"html", doc});
    ASSERT_EQ(r.status, 0) << r.err;
    // The page starts with the HTML tag in the page language, then HEAD, then the content type.
    EXPECT_TRUE(r.out.starts_with("<HTML LANG=\"de\">\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\""));
    EXPECT_NE(r.out.find("<META NAME=\"viewport\""), std::string::npos);
    EXPECT_NE(r.out.find("ALT=\"Made with Vantor Express\""), std::string::npos);
    EXPECT_NE(r.out.find("<BODY BACKGROUND=\"backgrnd/clouds.jpg\""), std::string::npos);

    // --page-style replaces the stored style: "[None]" leaves the BODY tag bare.
    ToolRun none = run({"html", doc, "--page-style", "[None]"});
    EXPECT_NE(none.out.find("</HEAD>\r\n<BODY>\r\n"), std::string::npos);
    // The option without its value is a command-line error.
    EXPECT_EQ(run({"html", doc, "--page-style"}).status, 2);
}

TEST_F(PageToolTest, CheckFindsAPictureWithoutDescriptionAndGreyOnSilver)
{
    TStyleChunk grey;
    grey.Name = "Grey on Silver";
    // With relative luminances 0.527 for #C0C0C0 and 0.216 for #808080, the contrast is (0.527 +
    // 0.05) / (0.216 + 0.05) = 2.17:1, the figure in the message below.
    grey.DocTextColour = 0x808080; // on the default silver
    grey.ActiveLinkColour = 0x000080;
    grey.VisitedLinkColour = 0x800080;
    ASSERT_TRUE(WriteStylesToFile(root + "/Styles.data", {grey}));
    Page page;
    auto image = CreateBlock(kBlockImage);
    image->As<TBlockImage>().FileName = "graphics/cat.gif";
    page.AppendBlock(std::move(*image));
    const std::string doc = root + "/save/grey.wpx";
    ASSERT_TRUE(WritePageDocument(doc, page, "Grey on Silver"));

    ToolRun r = run({"check", doc});
    EXPECT_EQ(r.status, 1) << r.err;
    // One error per line; blocks are counted from 1, and the colour finding names the style and a
    // darker grey of the same hue that reaches 4.5:1.
    EXPECT_EQ(r.out,
              "Error: Block 1 (Image): the picture \"graphics/cat.gif\" has no text description, so visitors who cannot "
              "see it learn nothing of it. Type one under \"Text description of the image\", or tick \"This picture is "
              "only decoration\".\n"
              "Error: Style \"Grey on Silver\": the text colour #808080 on the background #C0C0C0 has a contrast of "
              "2.17:1; text needs at least 4.5:1 to read well. The nearest colour of the same hue that does: #4F4F4F.\n");

    ToolRun json = run({"check", doc, "--json"});
    EXPECT_EQ(json.status, 1);
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(o["errors"].toInt(), 2);
    const QJsonArray findings = o["findings"].toArray();
    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(findings[0].toObject()["rule"].toString(), "image-alt");
    EXPECT_EQ(findings[0].toObject()["block"].toInt(), 1);
    EXPECT_EQ(findings[1].toObject()["suggested"].toString(), "#4F4F4F");
    // A style finding belongs to no block, so its block is null.
    EXPECT_TRUE(findings[1].toObject()["block"].isNull());

    // Described, and with readable colours: nothing to say.
    page.Block(0).As<TBlockImage>().Decorative = true;
    ASSERT_TRUE(WritePageDocument(doc, page, "Grey on Silver"));
    // The picture no longer needs a description, yet the grey text still fails, so the status
    // stays 1.
    ToolRun clean = run({"check", doc, "--page-style", "Grey on Silver"});
    EXPECT_EQ(clean.status, 1);
    // At #404040 the contrast on silver is above 4.5:1, so the check passes with status 0 and says
    // nothing.
    grey.DocTextColour = 0x404040;
    ASSERT_TRUE(WriteStylesToFile(root + "/Styles.data", {grey}));
    clean = run({"check", doc});
    EXPECT_EQ(clean.status, 0) << clean.out;
    EXPECT_EQ(clean.out, "");

    ASSERT_TRUE(WriteFileAtomically(root + "/not.wpx", "hello"));
    // check already uses 1 for findings, so a file it cannot read gives 2.
    EXPECT_EQ(run({"check", root + "/not.wpx"}).status, 2);
    EXPECT_EQ(run({"check", root + "/missing.wpx"}).status, 2);
}

// The templates and styles the program ships: no error in the check with any style, and no
// colour of theirs below 4.5:1.
TEST_F(PageToolTest, EveryShippedTemplateWithEveryShippedStylePassesTheCheck)
{
    const std::filesystem::path shipped = std::filesystem::path(VANTOR_SOURCE_DIR) / "resources/programfolder";
    std::filesystem::copy_file(shipped / "Styles.data", root + "/Styles.data",
                               std::filesystem::copy_options::overwrite_existing);
    const StyleLoadResult styles = LoadStyles(root + "/Styles.data");
    // Eight shipped styles; the check runs each template once with each of them.
    ASSERT_EQ(styles.styles.size(), 8u);
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shipped / "template")) {
        if (entry.path().extension() != ".wpt") continue;
        ++templates;
        for (const TStyleChunk& style : styles.styles) {
            // --page-style puts each shipped style on the template in place of its stored one.
            ToolRun r = run({"check", entry.path().string(), "--page-style", style.Name});
            EXPECT_EQ(r.status, 0) << entry.path() << " with " << style.Name << ":\n" << r.out;
            EXPECT_EQ(r.out.find("Warning"), std::string::npos) << entry.path() << " with " << style.Name << ":\n" << r.out;
        }
    }
    // Six shipped templates, so a template folder that is not found also fails the test.
    EXPECT_EQ(templates, 6);
}
