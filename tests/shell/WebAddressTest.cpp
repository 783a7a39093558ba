// Opening outside web addresses: OpenWebAddress writes the refresh page and hands it to the
// launcher; the bottom strip's links open their pages.

#include "../platform/ExecFileFixture.h"
#include "platform/ExecFile.h"
#include "shell/WebAddress.h"
#include "core/Files.h"

#include <QPushButton>
#include <QToolButton>

using namespace vantor;

// The address, with its space, double quotes and ampersand, goes into the refresh tag exactly as
// given. The command line handed to the launcher is the preview file, not the address.
TEST_F(ExecFileTest, OpenWebAddressWritesTheRefreshPageAndOpensIt)
{
    WriteStandIn(TExecFile::AssociationOpener());
    TExecFile exec;
    exec.Associate = true;
    const std::string address = "http://example.test/a b?c=\"1\"&d";
    EXPECT_TRUE(OpenWebAddress(exec, address));
    EXPECT_EQ(exec.CommandLine, TempPreviewFile());
    auto written = ReadWholeFile(TempPreviewFile());
    ASSERT_TRUE(written.has_value());
    // Every line ends in CRLF, and the page ends with one extra empty line.
    EXPECT_EQ(*written,
              "<html>\r\n"
              "<head><meta http-equiv=\"refresh\" content=\"0; URL=http://example.test/a b?c=\"1\"&d\">\r\n"
              "<title>Preview</title>\r\n"
              "</head>\r\n"
              "<BODY>\r\n"
              "</body>\r\n"
              "</html>\r\n"
              "\r\n");
    // The opener is run with the preview file as its only argument.
    EXPECT_EQ(WaitForLog(), QString("xdg-open ") + QString::fromStdString(TempPreviewFile()));
}

TEST_F(ExecFileTest, BottomStripLinksOpenTheirPages)
{
    WriteStandIn(TExecFile::AssociationOpener());
    TExecFile exec;
    exec.Associate = true;
    EXPECT_TRUE(ImgLogoClick(exec));
    // Each click rewrites the same preview file, so reading it right after a click shows which
    // address that click used.
    EXPECT_NE(ReadWholeFile(TempPreviewFile())->find(std::string(kProductPageAddress)), std::string::npos);

    QPushButton sbGetPro("Mastered Vantor Express?  Check out Vantor Professional.");
    EXPECT_TRUE(SbGetProClick(&sbGetPro, exec));
    EXPECT_TRUE(sbGetPro.isFlat());
    EXPECT_NE(ReadWholeFile(TempPreviewFile())->find(std::string(kProfessionalPageAddress)), std::string::npos);

    // Without a browser the user hears of it through OnFail.
    QFile::remove(bin.filePath(TExecFile::AssociationOpener()));
    // With the opener removed the click returns false, and OnFail must fire exactly once.
    int failures = 0;
    QObject::connect(&exec, &TExecFile::OnFail, [&] { ++failures; });
    QToolButton flatTool;
    // Any button type is accepted: a QToolButton gets autoRaise, as the QPushButton was made flat.
    EXPECT_FALSE(SbGetProClick(&flatTool, exec));
    EXPECT_TRUE(flatTool.autoRaise());
    EXPECT_EQ(failures, 1);
}

#include "TempSettings.h"

TEST(ProfessionalPageTest, TheSettingMayNameAnotherWebAddress)
{
    TempSettings settings;
    EXPECT_EQ(ProfessionalPageAddress(), kProfessionalPageAddress); // no setting: "ERROR"
    const struct {
        const char* configured;
        std::string_view used;
    } cases[] = {
        {"https://shop.example/pro", "https://shop.example/pro"},
        {"http://www.example.com/", "http://www.example.com/"},
        {"", kProfessionalPageAddress},
        {"file:///etc/passwd", kProfessionalPageAddress},
        {"www.example.com", kProfessionalPageAddress},
        {"http://x\"><script>", kProfessionalPageAddress},
    };
    for (const auto& c : cases) {
        // The setting is read again after each write, so each case sees only its own value.
        settings.Write(kProfessionalPageSetting, c.configured);
        EXPECT_EQ(ProfessionalPageAddress(), c.used) << c.configured;
    }
}
