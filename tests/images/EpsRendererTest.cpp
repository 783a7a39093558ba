/*
 * Tests how EPS pictures are drawn through the Ghostscript program "gs" and the checks made around
 * it. EpsBoundingBox reads the picture's size from its header. RenderEps takes the path, the text,
 * a limit on output bytes and a time limit, and returns PNG bytes or an error text;
 * ImageLibrary::Read goes through it for .eps files. Tests that run gs skip when it is not on
 * PATH, while the size checks and the missing-gs message are tested without it. HostileEpsTest
 * moves TMPDIR and HOME into folders of its own to check that a picture reaches no files and that
 * floods of output are stopped.
 */
#include "images/EpsRenderer.h"
#include "images/ImageLibrary.h"
#include "core/Paths.h"
#include "core/Files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

using namespace vantor;
using namespace std::chrono_literals;

namespace {

bool HaveGhostscript()
{
    // Looks for "gs" on PATH, the name the missing-program message quotes.
    return !QStandardPaths::findExecutable("gs").isEmpty();
}

class EpsTest : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        // Files go in the fixture's temporary folder and are removed with it.
        const std::string path = JoinPath(dir_.path().toStdString(), name);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; the path is returned either way.
        EXPECT_TRUE(WriteFileAtomically(path, text));
        return path;
    }
    QTemporaryDir dir_;
};

} // namespace

TEST(EpsBoundingBox, ReadsTheFirstBoxWithNumbers)
{
    // The "(atend)" line has no numbers and is passed over; 10 20 110 70 gives 110 - 10 = 100 wide
    // and 70 - 20 = 50 high.
    auto box = EpsBoundingBox("%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: (atend)\r\nstuff\r\n%%BoundingBox: 10 20 110 70\r\n");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Width(), 100);
    EXPECT_EQ(box->Height(), 50);
    // Two numbers do not make a box.
    EXPECT_FALSE(EpsBoundingBox("%!PS\n%%BoundingBox: 1 2\n"));
    EXPECT_FALSE(EpsBoundingBox(""));
}

TEST_F(EpsTest, AnOffsetBoxWithoutShowpageIsCroppedAndDrawn)
{
    if (!HaveGhostscript()) GTEST_SKIP() << "gs is not on PATH";
    // The box starts at 10,10 and the picture never calls showpage, yet it must come out cropped
    // to the box and drawn.
    const std::string path = Write("offset.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 10 60 30\n"
                                                 "1 0 0 setrgbcolor 10 10 25 20 rectfill\n");
    ImageLibrary library;
    auto decoded = library.Read(path);
    ASSERT_TRUE(decoded) << library.LastErrorText();
    EXPECT_EQ(decoded->info.formatName, "EPS");
    // 60 - 10 = 50 wide by 30 - 10 = 20 high.
    EXPECT_EQ(decoded->info.width, 50);
    EXPECT_EQ(decoded->info.height, 20);
    // The red rectangle, 25 wide from the box's left edge, covers x 0 to 24 after cropping, so x 5
    // is red and x 45 is the white background.
    EXPECT_EQ(decoded->picture.pixelColor(5, 10), QColor(Qt::red));
    EXPECT_EQ(decoded->picture.pixelColor(45, 10), QColor(Qt::white));
}

TEST_F(EpsTest, ADrawingThatNeverEndsIsStopped)
{
    if (!HaveGhostscript()) GTEST_SKIP() << "gs is not on PATH";
    // "{} loop" never ends, so only the 500 ms limit stops it.
    const std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n{} loop\n";
    const std::string path = Write("endless.eps", text);
    auto drawn = RenderEps(path, text, 1 << 20, 500ms);
    EXPECT_FALSE(drawn.png);
    EXPECT_NE(drawn.errorText.find("too long"), std::string::npos) << drawn.errorText;
}

TEST_F(EpsTest, ALargeFileOfASmallPictureIsNoFlood)
{
    if (!HaveGhostscript()) GTEST_SKIP() << "gs is not on PATH";
    std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n";
    // Each comment line is 64 bytes, so 40000 of them make 2,560,000 bytes of input while the
    // picture stays 20 by 10.
    for (int i = 0; i < 40000; ++i) text += "% a comment line that a drawing program might leave in its file\n";
    text += "0 0 1 setrgbcolor 0 0 20 10 rectfill\n";
    ASSERT_GT(text.size(), 2u << 20); // more than the output such a small picture may make
    // The output limit of 1 MiB is below the input's size, and the picture must still pass, so the
    // limit applies to what gs writes, not to the file's size.
    auto drawn = RenderEps(Write("large.eps", text), text, 1 << 20, 10s);
    ASSERT_TRUE(drawn.png) << drawn.errorText;
}

TEST_F(EpsTest, BrokenPostScriptFailsWithGhostscriptsWord)
{
    if (!HaveGhostscript()) GTEST_SKIP() << "gs is not on PATH";
    ImageLibrary library;
    // "nosuchoperator" is no PostScript operator, so gs stops with an error.
    EXPECT_FALSE(library.Read(Write("broken.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nnosuchoperator\n")));
    EXPECT_NE(library.LastErrorText().find("could not be drawn"), std::string::npos) << library.LastErrorText();
    // The error text names the file.
    EXPECT_NE(library.LastErrorText().find("broken.eps"), std::string::npos);
}

TEST_F(EpsTest, HugeOrEmptyBoxesAreRefusedBeforeGhostscriptRuns)
{
    // With no gs check, a 100000 by 100000 box must be refused from the header alone.
    const std::string huge = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100000 100000\n";
    auto drawn = RenderEps(Write("huge.eps", huge), huge, 64 << 20, 5s);
    EXPECT_FALSE(drawn.png);
    EXPECT_NE(drawn.errorText.find("too large"), std::string::npos);

    // From 10 to 10 across gives a width of 0.
    const std::string empty = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 10 10 40\n";
    drawn = RenderEps(Write("empty.eps", empty), empty, 64 << 20, 5s);
    EXPECT_FALSE(drawn.png);
    EXPECT_FALSE(drawn.errorText.empty());
}

TEST_F(EpsTest, WithoutGhostscriptTheTextSaysWhatIsMissing)
{
    const std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n";
    const std::string path = Write("plain.eps", text);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH holds only the temporary folder, where there is no gs, so the lookup fails.
    setenv("PATH", dir_.path().toUtf8().constData(), 1);
    auto drawn = RenderEps(path, text, 1 << 20, 5s);
    // Restored straight after the call, so that the checks below and later tests see the old PATH.
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(drawn.png);
    EXPECT_NE(drawn.errorText.find("\"gs\""), std::string::npos) << drawn.errorText;
}

namespace {

// A folder standing in for the system's temporary folder and another for the home folder, with
// files that a hostile picture tries to delete, read and write beside.
class HostileEpsTest : public EpsTest {
protected:
    void SetUp() override
    {
        // An unset variable is saved as an empty string.
        for (const char* name : {"TMPDIR", "HOME"}) saved_.emplace_back(name, std::getenv(name) ? std::getenv(name) : "");
        ASSERT_TRUE(QDir(dir_.path()).mkpath("system-tmp"));
        ASSERT_TRUE(QDir(dir_.path()).mkpath("home"));
        tmp_ = JoinPath(dir_.path().toStdString(), "system-tmp");
        home_ = JoinPath(dir_.path().toStdString(), "home");
        // Redirected so that the temporary and home folders seen by anything started from here lie
        // inside dir_, where Listing can see them.
        setenv("TMPDIR", tmp_.c_str(), 1);
        setenv("HOME", home_.c_str(), 1);
        for (const auto& folder : {tmp_, home_}) {
            // Each folder gets a file to delete and a file to read, with known contents.
            ASSERT_TRUE(WriteFileAtomically(JoinPath(folder, "victim"), "keep me\n"));
            ASSERT_TRUE(WriteFileAtomically(JoinPath(folder, "secret"), "SECRET\n"));
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }
    std::string Listing() const
    {
        QStringList all;
        // Hidden and system entries are listed too, so a leftover dot file or folder would show
        // up.
        QDirIterator it(dir_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) all << it.next();
        // Sorted so that two listings compare equal whatever the iteration order.
        all.sort();
        return all.join('\n').toStdString();
    }
    std::string tmp_, home_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

} // namespace

// The picture tries each file operation on each folder; the box is painted black when any of
// them worked, white when Ghostscript refused them all.
TEST_F(HostileEpsTest, FileOperationsReachNothingOutsideTheirOwnEmptyFolder)
{
    if (!HaveGhostscript()) GTEST_SKIP() << "gs is not on PATH";
    // worked starts false, and any operation that runs without an error sets it true.
    std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 20\n/worked false def\n";
    // The empty entry tries the same names with no folder, as relative paths.
    for (const auto& folder : {tmp_, home_, std::string("")}) {
        const std::string at = folder.empty() ? "" : folder + "/";
        // "stopped not" is true when the operation ran without raising an error, and then marks
        // the attempt as one that worked.
        text += "{ (" + at + "victim) deletefile } stopped not { /worked true def } if\n"
                "{ (" + at + "created) (w) file closefile } stopped not { /worked true def } if\n"
                "{ (" + at + "secret) (r) file 100 string readstring pop pop } stopped not { /worked true def } if\n";
        // Listing the folder may show the picture's own copy, never the files beside it.
        if (!folder.empty())
            text += "{ (" + at + "*) { (victim) search { pop pop pop /worked true def } { pop } ifelse } 300 string "
                    "filenameforall } stopped pop\n";
    }
    // A system file outside every given folder is tried last; gray level 0 paints black when
    // worked is true, and 1 paints white.
    text += "{ (/etc/passwd) (r) file closefile } stopped not { /worked true def } if\n"
            "worked { 0 } { 1 } ifelse setgray 0 0 20 20 rectfill\n";
    const std::string path = Write("hostile.eps", text);
    // Taken before the render, to show afterwards that nothing under dir_ changed.
    const std::string before = Listing();

    auto drawn = RenderEps(path, text, 1 << 20, 10s);
    ASSERT_TRUE(drawn.png) << drawn.errorText;
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(reinterpret_cast<const uchar*>(drawn.png->data()), static_cast<int>(drawn.png->size())));
    // Any operation that succeeded would have painted the box black.
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(Qt::white)) << "a file operation worked";

    EXPECT_EQ(Listing(), before); // nothing deleted, nothing created, the private folder gone
    // The victim files still hold their text, so no write reached them.
    for (const auto& folder : {tmp_, home_}) EXPECT_EQ(ReadWholeFile(JoinPath(folder, "victim")), "keep me\n");
}

TEST_F(HostileEpsTest, FloodingOutputIsStoppedAndThePictureRefused)
{
    if (!HaveGhostscript()) GTEST_SKIP() << "gs is not on PATH";
    // 4002 bytes per write, so a flood passes 1 MiB in about 262 writes.
    const std::string big = "(" + std::string(4000, 'x') + ")";
    // Its own temporary folder is the one place where it may write: ".tempfile" opens a file there.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"a file in its own folder", "null (w) .tempfile /f exch def pop { f " + big + " writestring } loop\n"},
        {"its messages", "{ " + big + " print } loop\n"},
        {"pages", "{ 0 0 moveto 100 { rand 1000 mod rand 1000 mod lineto } repeat stroke showpage } loop\n"},
    };
    for (const auto& c : cases) {
        // A box of 1000 by 1000 gets past the size checks, so each case reaches gs.
        const std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1000 1000\n" + c.body;
        const std::string path = Write("flood.eps", text);
        const std::string before = Listing();
        // The output limit is 1 MiB, and the flood must be stopped there with "wrote far more"
        // rather than by the 20 seconds running out.
        auto drawn = RenderEps(path, text, 1 << 20, 20s);
        EXPECT_FALSE(drawn.png) << c.what;
        EXPECT_NE(drawn.errorText.find("wrote far more"), std::string::npos) << c.what << ": " << drawn.errorText;
        // The file written in its own temporary folder is gone afterwards as well.
        EXPECT_EQ(Listing(), before) << c.what;
    }
}
