#include "images/EpsRenderer.h"
#include "images/ImageLibrary.h"
#include "shell/core/Paths.h"
#include "shell/core/Files.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

using namespace vantor;
using namespace std::chrono_literals;

namespace {

bool HaveGhostscript()
{
    return !QStandardPaths::findExecutable("gs").isEmpty();
}

class EpsTest : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = JoinPath(dir_.path().toStdString(), name);
        EXPECT_TRUE(WriteFileAtomically(path, text));
        return path;
    }
    QTemporaryDir dir_;
};

} // namespace

TEST(EpsBoundingBox, ReadsTheFirstBoxWithNumbers)
{
    auto box = EpsBoundingBox("%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: (atend)\r\nstuff\r\n%%BoundingBox: 10 20 110 70\r\n");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Width(), 100);
    EXPECT_EQ(box->Height(), 50);
    EXPECT_FALSE(EpsBoundingBox("%!PS\n%%BoundingBox: 1 2\n"));
    EXPECT_FALSE(EpsBoundingBox(""));
}

TEST_F(EpsTest, AnOffsetBoxWithoutShowpageIsCroppedAndDrawn)
{
    if (!HaveGhostscript()) GTEST_SKIP() << "gs is not on PATH";
    const std::string path = Write("offset.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 10 60 30\n"
                                                 "1 0 0 setrgbcolor 10 10 25 20 rectfill\n");
    ImageLibrary library;
    auto decoded = library.Read(path);
    ASSERT_TRUE(decoded) << library.LastErrorText();
    EXPECT_EQ(decoded->info.formatName, "EPS");
    EXPECT_EQ(decoded->info.width, 50);
    EXPECT_EQ(decoded->info.height, 20);
    EXPECT_EQ(decoded->picture.pixelColor(5, 10), QColor(Qt::red));
    EXPECT_EQ(decoded->picture.pixelColor(45, 10), QColor(Qt::white));
}

TEST_F(EpsTest, ADrawingThatNeverEndsIsStopped)
{
    if (!HaveGhostscript()) GTEST_SKIP() << "gs is not on PATH";
    const std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n{} loop\n";
    const std::string path = Write("endless.eps", text);
    auto drawn = RenderEps(path, text, 1 << 20, 500ms);
    EXPECT_FALSE(drawn.png);
    EXPECT_NE(drawn.errorText.find("too long"), std::string::npos) << drawn.errorText;
}

TEST_F(EpsTest, BrokenPostScriptFailsWithGhostscriptsWord)
{
    if (!HaveGhostscript()) GTEST_SKIP() << "gs is not on PATH";
    ImageLibrary library;
    EXPECT_FALSE(library.Read(Write("broken.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nnosuchoperator\n")));
    EXPECT_NE(library.LastErrorText().find("could not be drawn"), std::string::npos) << library.LastErrorText();
    EXPECT_NE(library.LastErrorText().find("broken.eps"), std::string::npos);
}

TEST_F(EpsTest, HugeOrEmptyBoxesAreRefusedBeforeGhostscriptRuns)
{
    const std::string huge = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100000 100000\n";
    auto drawn = RenderEps(Write("huge.eps", huge), huge, 64 << 20, 5s);
    EXPECT_FALSE(drawn.png);
    EXPECT_NE(drawn.errorText.find("too large"), std::string::npos);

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
    setenv("PATH", dir_.path().toUtf8().constData(), 1);
    auto drawn = RenderEps(path, text, 1 << 20, 5s);
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(drawn.png);
    EXPECT_NE(drawn.errorText.find("\"gs\""), std::string::npos) << drawn.errorText;
}
