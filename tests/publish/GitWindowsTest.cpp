// The upload window and the server wizard with a git server, against the loopback git server.
#include "GitServerFixture.h"
#include "ScriptedDialogs.h"
#include "TempSettings.h"
#include "publish/FailureText.h"
#include "publish/GitAddress.h"
#include "publish/GitUploadSession.h"
#include "publish/fUpload.h"
#include "publish/serverwiz.h"
#include "core/StringTable.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace vantor;
using vantor::test::GitServer;
namespace fs = std::filesystem;

namespace {

// The temporary folder must be declared before the two paths, because members are initialised in
// declaration order and both paths are built from dir.path(). The page is written to "My
// Page.html" and refers to "graphics/Cat.gif", while the file on disk is "graphics/cat.gif". The
// first test expects the branch to hold "MyPage.html" and "graphics/cat.gif", so the upload drops
// the space from the page's name and stores the picture under its name on disk.
struct Site {
    QTemporaryDir dir;
    std::string htmlFolder = dir.path().toStdString() + "/HTMLFiles";
    std::string document = dir.path().toStdString() + "/save/My Page.wpx";
    Site()
    {
        fs::create_directories(htmlFolder + "/graphics");
        // Binary mode keeps the bytes exactly as written, so BranchFiles can compare them byte for
        // byte later on.
        std::ofstream(htmlFolder + "/My Page.html", std::ios::binary) << "<IMG SRC=\"graphics/Cat.gif\">";
        std::ofstream(htmlFolder + "/graphics/cat.gif", std::ios::binary) << "GIF89a";
    }
};

tWWWServerType GitServerRecord(const GitServer& server, const std::string& token)
{
    tWWWServerType record;
    record.Name = "Pages";
    record.Protocol = "git";
    record.Repository = server.HttpUrl();
    record.Branch = "main";
    record.UserName = GitServer::kLogin;
    record.Token = token;
    return record;
}

int RunUpload(TfrmUpload& form)
{
    // The code 5 is neither Accepted nor Rejected, so a window that never closes fails the result
    // checks instead of hanging the run. The timer is tied to the form and goes away with it.
    QTimer::singleShot(60000, &form, [&] { form.done(5); }); // a backstop only
    return form.exec();
}

} // namespace

TEST(GitUploadWindow, PublishesAfterTheTwoQuestionsAndNamesAWrongToken)
{
    TempSettings settings;
    GitServer server;
    ASSERT_TRUE(server.Running());
    Site site;
    ScriptedDialogs dialogs;
    dialogs.answers = {Answer::Yes, Answer::Yes}; // send over http://; make the branch
    TVantorReg reg;
    ASSERT_TRUE(SaveServerList(reg, {GitServerRecord(server, GitServer::kToken)}));
    {
        TfrmUpload form(dialogs);
        form.SetServer(GitServerRecord(server, GitServer::kToken));
        form.SetPage(site.document, site.htmlFolder, CollectUploadFiles(site.document, site.htmlFolder));
        EXPECT_EQ(RunUpload(form), QDialog::Accepted);
        EXPECT_TRUE(form.UploadSucceeded());
        EXPECT_TRUE(form.Server().AllowPlainHttp);
        // The status label shows a leading space before string 211.
        EXPECT_EQ(form.findChild<QLabel*>("lblFTPStatus")->text().toStdString(), " " + LoadStr(211));
    }
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[0].text.find("begins with http://"), std::string::npos);
    EXPECT_EQ(dialogs.messages[1].text,
              "The repository has no branch \"main\" yet. Make it now, holding just your page and its pictures?");
    EXPECT_EQ(server.BranchFiles("main"), (std::map<std::string, std::string>{{"MyPage.html", "<IMG SRC=\"graphics/Cat.gif\">"},
                                                                             {"graphics/cat.gif", "GIF89a"}}));
    EXPECT_TRUE(ReadServerEntry(reg, "Pages").AllowPlainHttp); // asked once

    // A wrong token: the login's first line, then what to do; nothing sent.
    const std::string head = server.Head("main");
    // Clearing the list means the count below covers only the second run.
    dialogs.messages.clear();
    tWWWServerType wrong = GitServerRecord(server, "not-the-token");
    // With plain HTTP already allowed, no question is asked, so the only message expected is the
    // failure.
    wrong.AllowPlainHttp = true;
    TfrmUpload form(dialogs);
    form.SetServer(wrong);
    form.SetPage(site.document, site.htmlFolder, CollectUploadFiles(site.document, site.htmlFolder));
    EXPECT_EQ(RunUpload(form), QDialog::Rejected);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The failure text is string 212, a CRLF, then ExplainFailure's text for a refused login with
    // this record.
    EXPECT_EQ(dialogs.messages[0].text, LoadStr(212) + "\r\n" + ExplainFailure(TransferResult::Failure(TransferFailure::LoginRefused, ""), wrong));
    // An unchanged head shows that the refused login pushed nothing.
    EXPECT_EQ(server.Head("main"), head);
}

TEST(GitServerWizard, TheGitPagesSuggestTestAndStoreTheServer)
{
    TempSettings settings;
    GitServer server;
    ASSERT_TRUE(server.Running());
    TServerList list;
    TISPProfileList profiles;
    TVantorReg reg;
    ScriptedDialogs dialogs;
    TfrmServerWizard wizard(list, profiles, reg, dialogs);
    auto* pages = wizard.findChild<QStackedWidget*>("PageControl1");
    // This looks up an edit field by object name; it returns null when no such child exists.
    const auto edit = [&](const char* name) { return wizard.findChild<QLineEdit*>(name); };

    wizard.NextButtClick(); // add a server
    wizard.findChild<QCheckBox*>("chkGit")->setChecked(true);
    wizard.NextButtClick();
    ASSERT_EQ(pages->currentWidget()->objectName(), "tabGit");
    EXPECT_NE(wizard.findChild<QLabel*>("lblGitIntro")->text().indexOf("Developer settings"), -1);

    // The usual branch, web address and private e-mail of a known host are suggested.
    edit("txtGitName")->setText("Recipes");
    // The suggestions follow from the repository address and the login. For a github.com address
    // they are the "gh-pages" branch, an "ann.github.io/recipes/" web address and a users.noreply
    // e-mail.
    edit("txtRepository")->setText("https://github.com/ann/recipes.git");
    edit("txtGitLogin")->setText("ann");
    EXPECT_EQ(edit("txtBranch")->text(), "gh-pages");
    EXPECT_EQ(edit("txtWebAddress")->text(), "https://ann.github.io/recipes/");
    EXPECT_EQ(edit("txtAuthorEmail")->text(), "ann@users.noreply.github.com");
    EXPECT_NE(wizard.findChild<QLabel*>("lblEmailNote")->text().indexOf("ann@users.noreply.github.com"), -1);
    // Changing the host to codeberg.org replaces the suggested branch and e-mail. The web address
    // is not checked after this change.
    edit("txtRepository")->setText("https://codeberg.org/ann/pages.git");
    EXPECT_EQ(edit("txtBranch")->text(), "main");
    EXPECT_EQ(edit("txtAuthorEmail")->text(), "ann@noreply.codeberg.org");

    // Against the loopback server: a branch typed by hand stays; the test asks about http://.
    edit("txtBranch")->setText("site");
    edit("txtRepository")->setText(QString::fromStdString(server.HttpUrl()));
    edit("txtGitLogin")->setText(GitServer::kLogin);
    edit("txtToken")->setText(GitServer::kToken);
    EXPECT_EQ(edit("txtBranch")->text(), "site");
    dialogs.answers = {Answer::Yes, Answer::Ok};
    wizard.findChild<QPushButton*>("butGitTest")->click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text,
              "The connection works.\r\nConnected to 127.0.0.1 and logged in as " + std::string(GitServer::kLogin) +
                  ": the repository lets you send to it.\r\nThe repository has no branch \"site\" yet: the first publish offers to make it.");

    wizard.findChild<QPushButton*>("butGitAdvanced")->click();
    ASSERT_EQ(pages->currentWidget()->objectName(), "tabGitMore");
    // The folder starts empty for a git server, meaning the repository's top.
    EXPECT_EQ(edit("txtGitFolder")->text(), ""); // the repository's top, not a web server's folder
    edit("txtGitFolder")->setText("docs");
    edit("txtAuthorName")->setText("Ann Example");
    edit("txtAuthorEmail")->setText("ann@example.org");
    // Finish is given one Yes to consume.
    dialogs.answers = {Answer::Yes};
    wizard.FinishButtClick();

    ASSERT_EQ(list.size(), 1u);
    const tWWWServerType& stored = list[0];
    EXPECT_TRUE(IsGitServer(stored));
    EXPECT_EQ(stored.Name, "Recipes");
    EXPECT_EQ(stored.Repository, server.HttpUrl());
    EXPECT_EQ(stored.Branch, "site");
    EXPECT_EQ(stored.Token, GitServer::kToken);
    EXPECT_EQ(stored.Directory, "docs");
    // The Yes given during the connection test is carried into the stored record.
    EXPECT_TRUE(stored.AllowPlainHttp); // the test's yes is kept
    EXPECT_EQ(ReadServerEntry(reg, "Recipes"), stored);
    // The author's name and e-mail are kept as settings rather than in the server record.
    EXPECT_EQ(settings.Read(kGitAuthorNameSetting), "Ann Example");
    EXPECT_EQ(settings.Read(kGitAuthorEmailSetting), "ann@example.org");
    EXPECT_EQ(server.Head("site"), ""); // a test sends nothing
}
