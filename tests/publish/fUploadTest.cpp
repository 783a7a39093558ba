// The upload window driven through its widgets against the loopback FTP server.
#include "FtpServerFixture.h"
#include "ScriptedDialogs.h"
#include "publish/fUpload.h"
#include "core/StringTable.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace vantor;
using vantor::test::FtpServer;
namespace fs = std::filesystem;

namespace {

// A page saved in a temporary folder. Its HTML names the picture "graphics/Cat.gif", but the file
// on disk is "cat.gif". The send test expects "www/MyPage.html" and "www/graphics/cat.gif" on the
// server, so the space is dropped from the page's name and the picture is sent under its
// lower-case file name.
struct Page {
    QTemporaryDir dir;
    std::string htmlFolder = dir.path().toStdString() + "/HTMLFiles";
    std::string document = dir.path().toStdString() + "/save/My Page.wpx";
    Page()
    {
        fs::create_directories(htmlFolder + "/graphics");
        std::ofstream(htmlFolder + "/My Page.html", std::ios::binary) << "<IMG SRC=\"graphics/Cat.gif\">";
        std::ofstream(htmlFolder + "/graphics/cat.gif", std::ios::binary) << "GIF89a";
    }
};

// Connection details for the loopback FTP server: its own user name and password, with the address
// and folder chosen by each test.
tWWWServerType ServerAt(const std::string& address, const std::string& directory)
{
    tWWWServerType server;
    server.Name = "Loop";
    server.Address = address;
    server.UserName = FtpServer::kUser;
    server.Password = FtpServer::kPassword;
    server.Directory = directory;
    return server;
}

} // namespace

TEST(TfrmUpload, SendsAndClosesItself)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    Page page;
    ScriptedDialogs dialogs;
    TfrmUpload form(dialogs);
    form.SetServer(ServerAt(server.Address(), "www"));
    form.SetPage(page.document, page.htmlFolder, CollectUploadFiles(page.document, page.htmlFolder));
    EXPECT_EQ(form.windowTitle().toStdString(), LoadStr(200));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    // The 30 s timer ends the dialog with 5, which is neither Accepted nor Rejected, so a hung
    // upload fails the test instead of blocking it.
    QTimer::singleShot(30000, &form, [&] { form.done(5); }); // a backstop only
    const int result = form.exec();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(form.UploadSucceeded());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(form.findChild<QLabel*>("lblFTPStatus")->text().toStdString(), " " + LoadStr(211));
    const auto* bar = form.findChild<QProgressBar*>("pbProgress");
    // The bar counts files: the page and its picture, both sent.
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_EQ(server.FileBytes("www/MyPage.html"), "<IMG SRC=\"graphics/Cat.gif\">");
    EXPECT_EQ(server.FileBytes("www/graphics/cat.gif"), "GIF89a");
}

TEST(TfrmUpload, WrongPasswordShowsOneMessage)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    Page page;
    ScriptedDialogs dialogs;
    TfrmUpload form(dialogs);
    tWWWServerType s = ServerAt(server.Address(), "");
    s.Password = "nope";
    form.SetServer(s);
    // No files are listed, because the login fails before any file is sent.
    form.SetPage(page.document, page.htmlFolder, {});
    QTimer::singleShot(30000, &form, [&] { form.done(5); });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_FALSE(form.UploadSucceeded());
    // Exactly one message: the failed login is reported once, not again as a failed upload.
    ASSERT_EQ(dialogs.Texts().size(), 1u);
    // The message, then one line that says what went wrong and what to try.
    EXPECT_EQ(dialogs.Texts()[0], LoadStr(212) + "\r\n" +
                                  "The server refused the login name or password: check both in the server details "
                                  "(letter case counts).");
}

TEST(TfrmUpload, CancelWhileTheLoginWaits)
{
    vantor::test::SilentServer silent;
    Page page;
    ScriptedDialogs dialogs;
    TfrmUpload form(dialogs);
    // The silent server never answers, so the login is still waiting when Cancel is clicked 400 ms
    // later.
    form.SetServer(ServerAt("127.0.0.1:" + std::to_string(silent.Port()), "www"));
    form.SetPage(page.document, page.htmlFolder, {});
    auto* cancel = form.findChild<QPushButton*>("butCancel");
    QElapsedTimer clicked;
    QTimer::singleShot(400, &form, [&] {
        clicked.start();
        cancel->click();
    });
    QTimer::singleShot(30000, &form, [&] { form.done(5); });
    QElapsedTimer total;
    total.start();
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_TRUE(clicked.isValid());
    // Cancel must end the wait promptly: well under the 30 s backstop.
    EXPECT_LT(total.elapsed(), 5000);
    EXPECT_TRUE(form.Cancelled());
    EXPECT_FALSE(form.UploadSucceeded());
    // The streamed text is evaluated only when the check fails, and so only when a message exists
    // for front() to return.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
}
