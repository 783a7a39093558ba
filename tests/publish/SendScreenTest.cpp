// The Send screen in the real main window, offscreen, with the loopback FTP server: the whole
// road of a page from Build through View and Send to Published, the guards, the logo box, the
// server combo; and the server wizard driven through its widgets.
#include "FtpServerFixture.h"
#include "GitServerFixture.h"
#include "ScriptedDialogs.h"
#include "TempSettings.h"
#include "publish/LiveCheck.h"
#include "publish/SendScreen.h"
#include "shell/ProgramHelp.h"
#include "shell/SendHost.h"
#include "document/FileCommands.h"
#include "model/WebBlocks.h"
#include "platform/WavePlayer.h"
#include "publish/SendScreen.h"
#include "shell/ProgramHelp.h"
#include "publish/fUpload.h"
#include "publish/serverwiz.h"
#include "shell/Main.h"
#include "shell/joy.h"
#include "shell/PageChecker.h"
#include "images/TestPictures.h"
#include "model/PageHistory.h"
#include "shell/ViewScreen.h"
#include "publish/PageCheck.h"
#include "core/Colours.h"
#include "core/Files.h"
#include "core/Folders.h"
#include "core/StringTable.h"
#include "core/uRegistry.h"
#include "styles/StyleList.h"

#include "ui_frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QMenuBar>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace vantor;
using vantor::test::FtpServer;
using enum vantor::WorkState;
namespace fs = std::filesystem;

namespace {

// The sounds the window asked for, by name.
class SoundLog : public platform::WavePlayer {
public:
    void Play(const QString& name, const QString&) override { played.push_back(name.toStdString()); }
    void Stop() override {}
    std::vector<std::string> played;
};

// The numbers of the string table's texts among `ids` that were shown, in order; -1 for any
// other message.
std::vector<int> MessageIds(const ScriptedDialogs& dialogs, std::initializer_list<int> ids)
{
    std::vector<int> shown;
    for (const std::string& text : dialogs.Texts()) {
        int found = -1;
        for (int id : ids)
            if (text == LoadStr(id)) found = id;
        shown.push_back(found);
    }
    return shown;
}

class SendScreenTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    std::string folder = temp.path().toStdString() + "/";
    TempSettings settings;
    std::unique_ptr<TVantorReg> reg;
    std::unique_ptr<TfrmMain> window;
    SendScreen* send = nullptr;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<SoundLog> soundLog = std::make_shared<SoundLog>();
    std::shared_ptr<platform::WavePlayer> previousPlayer;
    std::vector<std::string>& sounds = soundLog->played;
    int joyShown = 0;

    void SetUp() override
    {
        for (const char* sub : {"template", "save", "HTMLFiles/graphics", "HTMLFiles/backgrnd", "servers", "Help"})
            fs::create_directories(folder + sub);
        std::ofstream(folder + "HTMLFiles/graphics/cat.gif", std::ios::binary) << "GIF89a-cat";
        std::ofstream(folder + "HTMLFiles/graphics/button.gif", std::ios::binary) << "GIF89a-logo";
        // A style whose colours all read well, so that the page check finds nothing.
        TStyleChunk readable;
        readable.Name = "Readable";
        readable.BackColour = 0xFFFFFF;
        readable.StandardLinkColour = 0xEE0000;
        readable.VisitedLinkColour = 0x8B1A55;
        readable.ActiveLinkColour = 0x0000C0;
        ASSERT_TRUE(WriteStylesToFile(folder + "Styles.data", {readable}));
        SetProgramFolder(folder);
        reg = std::make_unique<TVantorReg>();
        previousPlayer = platform::InstallWavePlayer(soundLog);
    }
    void TearDown() override
    {
        window.reset();
        platform::InstallWavePlayer(previousPlayer);
        SetProgramFolder("");
    }
    void AddServer(const std::string& name, const std::string& address, const std::string& url = "http://loop.test/~user/")
    {
        TServerList list;
        TISPProfileList profiles;
        LoadServerList(*reg, folder + "servers", list, profiles);
        tWWWServerType server;
        server.Name = name;
        server.Address = address;
        server.UserName = FtpServer::kUser;
        server.Password = FtpServer::kPassword;
        server.Directory = "www";
        server.URL = url;
        list.push_back(server);
        ASSERT_TRUE(SaveServerList(*reg, list));
    }
    void Open()
    {
        MainWindowOptions options;
        options.Dialogs = dialogs;
        window = std::make_unique<TfrmMain>(options);
        window->findChild<QTimer*>("timTopMascot")->setInterval(0);
        send = &window->Send();
        window->show();
    }
    Ui::frmMain& ui() { return window->Form(); }
    // A page with a paragraph and the picture with its description, in the readable style, saved
    // as "My Page" through the save dialog.
    void BuildAndSave(const std::string& style = "Readable", const std::string& description = "A black cat")
    {
        window->TheDocument().SetStyleName(style);
        Page& page = window->TheDocument().ThePage();
        page.PageTitle = "My Page";
        page.AppendBlock(TWebChunk(TBlockPara{"Hello"}));
        auto image = CreateBlock(kBlockImage);
        image->As<TBlockImage>().FileName = "graphics\\cat.gif";
        image->As<TBlockImage>().AltText = description;
        page.AppendBlock(std::move(*image));
        page.PageChanged = true;
        dialogs->saveNames = {folder + "save/My Page.wpx"};
    }

    // The page of BuildAndSave, saved on the way to the Send screen; whether Send was reached.
    bool SavedPageOnSend(const std::string& style = "Readable", const std::string& description = "A black cat")
    {
        BuildAndSave(style, description);
        window->ShowRedPill(View);
        window->ShowRedPill(Send);
        return window->State() == Send;
    }
    // Closes the "Upload Successful" form whenever it comes up, counting it in joyShown.
    void AnswerUploadSuccessful(QTimer& watch)
    {
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (auto* joy = qobject_cast<TfrmJoy*>(QApplication::activeModalWidget())) {
                ++joyShown;
                joy->btnJoy()->click();
            }
        });
        watch.start(20);
    }
    void Click(QWidget* widget)
    {
        const QPoint at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }
    static bool WaitFor(const std::function<bool()>& done, int ms = 20000)
    {
        for (int i = 0; i < ms / 10 && !done(); ++i) QTest::qWait(10);
        return done();
    }
    QStringList FileList()
    {
        QStringList items;
        for (int i = 0; i < ui().lstFiles->count(); ++i) items << ui().lstFiles->item(i)->text();
        return items;
    }
};

} // namespace

TEST_F(SendScreenTest, BuildViewSendUploadPublished)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    AddServer("Other", "127.0.0.1:1");
    AddServer("Loop", server.Address());
    reg->OpenProductSubKey("WWWServers", true);
    reg->WriteString("LastServer", "loop");
    reg->CloseKey();
    TStyleChunk clouds;
    clouds.Name = "Clouds";
    clouds.BackImage = "backgrnd\\Clouds.JPG";
    ASSERT_TRUE(WriteStylesToFile(folder + "Styles.data", {clouds}));
    std::ofstream(folder + "HTMLFiles/backgrnd/clouds.jpg", std::ios::binary) << "JFIF-clouds";
    Open();
    BuildAndSave();
    window->ShowRedPill(Build);
    window->ShowRedPill(View);
    ui().lstStyles->setCurrentRow(1); // the style with the background
    emit ui().lstStyles->itemClicked(ui().lstStyles->item(1));
    window->ShowRedPill(Send); // message 100, then the save
    ASSERT_EQ(window->State(), Send);
    EXPECT_EQ(window->TheDocument().Path(), folder + "save/My Page.wpx");
    dialogs->messages.clear();
    EXPECT_EQ(ui().cmbServers->count(), 2);
    EXPECT_EQ(ui().cmbServers->currentText(), "Loop");
    EXPECT_EQ(FileList(),
              (QStringList{"graphics/cat.gif", "graphics/button.gif", "backgrnd/clouds.jpg", "My Page.html"}));

    // The "Upload Successful" form comes up after the upload: answer it.
    QTimer joyWatch;
    AnswerUploadSuccessful(joyWatch);
    // The style's link colours are hard to read on silver: the check lists them, and the page goes
    // out anyway.
    dialogs->findingChoices = {{FindingsChoice::Kind::GoOn}};
    Click(ui().imgUpload);
    ASSERT_TRUE(WaitFor([&] { return window->State() == Published; })) << "messages: " << dialogs->messages.size();
    EXPECT_TRUE(dialogs->messages.empty());
    ASSERT_EQ(dialogs->findingLists.size(), 1u);
    EXPECT_EQ(dialogs->findingLists[0].GoOn, "Send anyway");
    std::vector<std::string> levels;
    for (const FindingsEntry& entry : dialogs->findingLists[0].Entries) levels.push_back(entry.Level + " " + entry.Action);
    EXPECT_EQ(levels, (std::vector<std::string>{"Warning Fix", "Warning Fix", "Note "}));
    EXPECT_EQ(joyShown, 1);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "wavUpload"), sounds.end()) << "the upload animation's sound";
    EXPECT_TRUE(ui().pnlSend->isVisible());
    EXPECT_TRUE(ui().imgYourPage->isVisible());
    EXPECT_EQ(ui().lblMag->text().toStdString(), LoadStr(5078));
    EXPECT_TRUE(send->Rules.UploadDone);
    // Published says what to do now, in the lines above the web, where the live check answers.
    EXPECT_EQ(ui().lblUpDesc->text().indexOf("flashing"), -1);
    EXPECT_NE(ui().lblUpDesc->text().indexOf("magnifying glass"), -1);
    EXPECT_LE(ui().lblUpDesc->y() + ui().lblUpDesc->heightForWidth(ui().lblUpDesc->width()), ui().lblLive->y());
    EXPECT_LE(ui().lblLive->geometry().bottom(), ui().imgWebBack->y());
    EXPECT_GE(ui().lblLive->height(), ui().lblLive->fontMetrics().height());

    const auto page = ReadWholeFile(folder + "HTMLFiles/My Page.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(server.FileBytes("www/MyPage.html"), *page);
    EXPECT_EQ(server.FileBytes("www/graphics/cat.gif"), "GIF89a-cat");
    EXPECT_EQ(server.FileBytes("www/graphics/button.gif"), "GIF89a-logo");
    EXPECT_EQ(server.FileBytes("www/backgrnd/clouds.jpg"), "JFIF-clouds");
    EXPECT_EQ(server.CountCommands("TYPE A"), 1);
    EXPECT_EQ(server.CountCommands("TYPE I"), 1);
    EXPECT_EQ(ReadSetting("General", "ProPrompt"), "1");

    // No browser on this computer: the message names the page's address to copy, and what to do.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/no-programs-here");
    dialogs->messages.clear();
    send->imgYourPageClick();
    qputenv("PATH", path);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              LoadStr(5079) + "\r\n" + BrowserFailedHint("http://loop.test/~user/MyPage.html"));

    // "Undo this publish" takes the publish back, after a question: the first one undone leaves
    // nothing of ours on the server, and there is nothing more to undo.
    auto* undo = ui().pnlSend->findChild<QPushButton*>("butUndoPublish");
    ASSERT_TRUE(undo);
    EXPECT_TRUE(undo->isVisible());
    dialogs->messages.clear();
    dialogs->answers = {Answer::Yes};
    undo->click();
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_NE(dialogs->messages[0].text.find("Undo the last publish of MyPage.html to Loop?"), std::string::npos)
        << dialogs->messages[0].text;
    EXPECT_FALSE(server.Exists("www/MyPage.html"));
    EXPECT_FALSE(server.Exists("www/graphics/cat.gif"));
    EXPECT_FALSE(undo->isVisible());
    EXPECT_TRUE(ui().lblLive->isVisible()) << "the undo is confirmed on the screen";
    EXPECT_EQ(ui().lblLive->toolTip().toStdString(),
              "The publish is undone: MyPage.html and the files sent with it are no longer on Loop");

    // A second visit to Send: its own instruction, and under the glass a picture with its own
    // caption (the user's page is hidden at every change of state).
    window->ShowRedPill(View);
    window->ShowRedPill(Send);
    ASSERT_EQ(window->State(), Send);
    EXPECT_EQ(ui().lblUpDesc->text().toStdString(), LoadStr(5004));
    int pictures = 0;
    for (QLabel* picture : {ui().imgLSmartPage, ui().imgTucowsPage, ui().imgTTalkPage, ui().imgXoomPage, ui().imgYourPage})
        pictures += picture->isVisible() ? 1 : 0;
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(ui().imgXoomPage->isVisible());
    EXPECT_EQ(ui().lblMag->text(), "Click the logo to visit Xoom");
}

TEST_F(SendScreenTest, ThePublishedScreenSaysWhetherThePageIsLive)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    vantor::test::HttpServer web(server.Root()); // the FTP root is the web root
    ASSERT_GT(web.Port(), 0);
    AddServer("Web", server.Address(), web.Url() + "www/");
    Open();
    ASSERT_TRUE(SavedPageOnSend());
    QTimer joyWatch;
    AnswerUploadSuccessful(joyWatch);
    auto* live = window->findChild<QLabel*>("lblLive");
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(live->isVisible());

    const struct {
        const char* what;
        std::string folder;
        std::string said;
    } cases[] = {
        {"the address shows the page", "www/", "Your page is on the web at " + web.Url() + "www/MyPage.html"},
        {"the address shows no page", "elsewhere/",
         "The upload worked, but " + web.Url() + "elsewhere/MyPage.html shows no page: the web folder may differ "
                                                 "from the FTP directory (see the Advanced page)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        send->ServerList[0].URL = web.Url() + c.folder;
        window->ShowRedPill(Send);
        EXPECT_FALSE(live->isVisible());
        dialogs->messages.clear();
        Click(ui().imgUpload);
        ASSERT_TRUE(WaitFor([&] { return window->State() == Published && live->isVisible(); }));
        EXPECT_EQ(live->toolTip().toStdString(), c.said);
        EXPECT_TRUE(dialogs->messages.empty());
    }
}

// A git server's last publish lives in the record of its repository's copy: Undo this publish
// shows for it too, asks the same question, makes a commit that gives the files back, and the
// live check then looks for the page as it was before.
TEST_F(SendScreenTest, UndoThisPublishTakesBackAPublishToAGitServer)
{
    vantor::test::GitServer git;
    ASSERT_TRUE(git.Running());
    QTemporaryDir hostPages; // what the host serves, as it publishes the branch (by hand here)
    vantor::test::HttpServer web(hostPages.path().toStdString());
    ASSERT_GT(web.Port(), 0);
    tWWWServerType pages;
    pages.Name = "Pages";
    pages.Protocol = "git";
    pages.Repository = git.HttpUrl();
    pages.Branch = "main";
    pages.UserName = vantor::test::GitServer::kLogin;
    pages.Token = vantor::test::GitServer::kToken;
    pages.AllowPlainHttp = true;
    pages.URL = web.Url();
    ASSERT_TRUE(SaveServerList(*reg, {pages}));
    Open();
    ASSERT_TRUE(SavedPageOnSend());
    QTimer joyWatch;
    AnswerUploadSuccessful(joyWatch);
    auto* undo = ui().pnlSend->findChild<QPushButton*>("butUndoPublish");
    auto* live = window->findChild<QLabel*>("lblLive");
    ASSERT_TRUE(undo && live);

    dialogs->answers = {Answer::Yes}; // make the branch
    Click(ui().imgUpload);
    ASSERT_TRUE(WaitFor([&] { return window->State() == Published; }));
    const std::map<std::string, std::string> first = git.BranchFiles("main");
    ASSERT_EQ(first.count("graphics/cat.gif"), 1u);
    EXPECT_TRUE(undo->isVisible());
    std::ofstream(folder + "HTMLFiles/graphics/cat.gif", std::ios::binary | std::ios::trunc) << "GIF89a-dog";
    window->ShowRedPill(Send);
    Click(ui().imgUpload);
    const std::string address = web.Url() + "MyPage.html";
    ASSERT_TRUE(WaitFor([&] { return window->State() == Published && live->toolTip().toStdString() == LiveWaitText(address); }));
    EXPECT_EQ(git.BranchFiles("main").at("graphics/cat.gif"), "GIF89a-dog");

    // The host shows the page; the undo gives the first publish's files back and looks there.
    std::ofstream(hostPages.path().toStdString() + "/MyPage.html", std::ios::binary) << first.at("MyPage.html");
    dialogs->messages.clear();
    dialogs->answers = {Answer::Yes};
    undo->click();
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages[0].text, "Undo the last publish of MyPage.html to Pages? Every file it changed gets its "
                                         "earlier bytes back, and what it added is deleted.");
    EXPECT_EQ(dialogs->messages.size(), 1u) << dialogs->messages.back().text;
    EXPECT_EQ(git.BranchFiles("main"), first);
    EXPECT_TRUE(git.Linear("main"));
    ASSERT_TRUE(WaitFor([&] { return live->isVisible() && live->toolTip().toStdString() == "Your page is on the web at " + address; }));
    EXPECT_TRUE(undo->isVisible()) << "the first publish can be undone too";

    dialogs->answers = {Answer::Yes};
    undo->click();
    EXPECT_TRUE(git.BranchFiles("main").empty());
    EXPECT_FALSE(undo->isVisible());
}

TEST_F(SendScreenTest, GuardsLogoAndLastServer)
{
    Open();
    window->ShowRedPill(Build);
    window->TheDocument().SetPath("");
    send->Enter();
    Click(ui().imgUpload);
    EXPECT_EQ(MessageIds(*dialogs, {34, 35}), std::vector<int>{35});
    EXPECT_TRUE(FileList().isEmpty());

    AddServer("One", "127.0.0.1:1");
    AddServer("Two", "127.0.0.1:2");
    window.reset();
    dialogs->messages.clear();
    Open();
    send->Enter();
    EXPECT_EQ(ui().cmbServers->currentText(), "One");
    Click(ui().imgUpload);
    EXPECT_EQ(MessageIds(*dialogs, {34, 35}), std::vector<int>{34});

    ui().cmbServers->setCurrentIndex(1);
    emit ui().cmbServers->activated(1);
    reg->OpenProductSubKey("WWWServers", false);
    EXPECT_EQ(reg->ReadString("LastServer"), "Two");
    reg->CloseKey();

    ASSERT_TRUE(SavedPageOnSend());
    ASSERT_TRUE(ui().chkLogo->isChecked());
    // off, clicked with the mouse: the logo leaves the page, its file and the list
    QTest::mouseClick(ui().chkLogo, Qt::LeftButton, Qt::NoModifier, QPoint(6, ui().chkLogo->height() / 2));
    EXPECT_FALSE(ui().chkLogo->isChecked());
    EXPECT_EQ(ReadWholeFile(folder + "HTMLFiles/My Page.html")->find("button.gif"), std::string::npos);
    EXPECT_EQ(FileList(), (QStringList{"graphics/cat.gif", "My Page.html"}));
    ui().chkLogo->click(); // on again, before "</BODY>"
    const std::string html = *ReadWholeFile(folder + "HTMLFiles/My Page.html");
    EXPECT_LT(html.find("button.gif"), html.find("</BODY>"));
    EXPECT_EQ(FileList(), (QStringList{"graphics/cat.gif", "graphics/button.gif", "My Page.html"}));

    // The right button on a control: the window's "What's This?" for its context.
    auto* whatsThis = window->findChild<QMenu*>("popWhatsThis");
    for (const auto& [w, context] : {std::pair<QWidget*, int>{ui().imgUpload, 40}, {ui().cmbServers, 38}}) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(3, 3), w->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(w, &menu);
        EXPECT_EQ(window->Help().WhatsThisContext(), context) << w->objectName().toStdString();
        EXPECT_TRUE(whatsThis->isVisible());
        whatsThis->hide();
    }
}

TEST_F(SendScreenTest, AFailedUploadBringsThePageBack)
{
    AddServer("Closed", "127.0.0.1:" + std::to_string(vantor::test::ClosedPort()));
    Open();
    ASSERT_TRUE(SavedPageOnSend());
    const auto before = ReadWholeFile(folder + "HTMLFiles/My Page.html");
    dialogs->messages.clear();
    Click(ui().imgUpload);
    ASSERT_TRUE(WaitFor([&] { return !dialogs->messages.empty() && ui().imgUpload->isVisible(); }));
    ASSERT_EQ(dialogs->Texts().size(), 1u);
    // The message, then one line that says what went wrong and what to try.
    EXPECT_EQ(dialogs->Texts()[0].rfind(LoadStr(212) + "\r\nThe server 127.0.0.1 did not accept a connection on port ", 0), 0u)
        << dialogs->Texts()[0];
    EXPECT_EQ(window->State(), Send);
    EXPECT_FALSE(send->Rules.UploadDone);
    EXPECT_EQ(ReadWholeFile(folder + "HTMLFiles/My Page.html"), before);
}

TEST_F(SendScreenTest, EditWWWServerListOpensTheWizardAndRefillsTheCombo)
{
    AddServer("First", "127.0.0.1:1");
    Open();
    window->ShowRedPill(Build);
    send->Enter();
    ASSERT_EQ(ui().cmbServers->count(), 1);
    int wizards = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* wizard = qobject_cast<TfrmServerWizard*>(QApplication::activeModalWidget());
        if (!wizard) return;
        if (++wizards > 1) { // Finish did not close it: end the test rather than hang
            wizard->reject();
            return;
        }
        wizard->findChild<QPushButton*>("NextButt")->click();
        wizard->findChild<QPushButton*>("NextButt")->click();
        QTest::keyClicks(wizard->findChild<QLineEdit*>("txtName"), "Second");
        QTest::keyClicks(wizard->findChild<QLineEdit*>("txtAddress"), "ftp.second.test");
        QTest::keyClicks(wizard->findChild<QLineEdit*>("txtLogin"), "me");
        wizard->findChild<QPushButton*>("FinishButt")->click();
    });
    watch.start(20);
    dialogs->usualAnswer = Answer::Yes; // the save question at Finish
    ui().spdEditWWW->click();
    watch.stop();
    EXPECT_EQ(wizards, 1);
    ASSERT_EQ(ui().cmbServers->count(), 2);
    EXPECT_EQ(ui().cmbServers->itemText(1), "Second");
    EXPECT_EQ(ServerKeyNames(*reg), (std::vector<std::string>{"First", "Second"}));
}

TEST_F(SendScreenTest, ServerWizardAddsAServerThroughItsWidgets)
{
    TServerList list;
    TISPProfileList profiles;
    ScriptedDialogs asked;
    asked.usualAnswer = Answer::Yes;
    TfrmServerWizard wizard(list, profiles, *reg, asked);
    wizard.show();
    auto* pages = wizard.findChild<QStackedWidget*>("PageControl1");
    auto click = [&](const char* name) { wizard.findChild<QPushButton*>(name)->click(); };
    auto type = [&](const char* name, const char* text) { QTest::keyClicks(wizard.findChild<QLineEdit*>(name), text); };
    EXPECT_EQ(pages->currentWidget()->objectName(), "tab1");
    for (const char* side : {"imgtab1", "imgtabISP", "imgtab2", "imgtab3", "imgtab4"}) // the side picture
        EXPECT_EQ(wizard.findChild<QLabel*>(side)->pixmap().size(), QSize(110, 225)) << side;
    click("NextButt");
    EXPECT_EQ(pages->currentWidget()->objectName(), "tabISP");
    click("NextButt");
    EXPECT_EQ(pages->currentWidget()->objectName(), "tab2");
    click("butAdvanced"); // incomplete: message 620
    EXPECT_EQ(MessageIds(asked, {618, 620}), std::vector<int>{620});
    type("txtName", "My Web Server");
    type("txtAddress", "ftp.mine.test");
    type("txtLogin", "me");
    type("txtPassword", "pw");
    click("butAdvanced");
    EXPECT_EQ(pages->currentWidget()->objectName(), "tab3");
    EXPECT_EQ(wizard.findChild<QLineEdit*>("txtDirectory")->text(), "public_html");
    EXPECT_EQ(wizard.findChild<QLineEdit*>("txtURL")->text(), "http://ftp.mine.test/~me/");
    wizard.findChild<QCheckBox*>("chkDir")->click();
    click("FinishButt");
    EXPECT_EQ(MessageIds(asked, {618, 620}), (std::vector<int>{620, 618}));
    EXPECT_EQ(asked.messages.back().caption, LoadStr(619));
    EXPECT_EQ(asked.messages.back().buttons, Answer::Yes | Answer::No | Answer::Cancel);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "My Web Server");
    EXPECT_TRUE(list[0].FlatDir);
    EXPECT_EQ(ReadServerEntry(*reg, "My Web Server").Password, "pw");
    EXPECT_FALSE(wizard.isVisible());

    // Cancel after edits leaves the list and the settings as they were.
    TfrmServerWizard second(list, profiles, *reg, asked);
    second.show();
    second.findChild<QRadioButton*>("RadioButton3")->click();
    second.findChild<QPushButton*>("NextButt")->click();
    auto* servers = second.findChild<QListWidget*>("lstServers");
    ASSERT_EQ(servers->count(), 1);
    servers->setCurrentRow(0);
    second.findChild<QPushButton*>("butDelete")->click();
    EXPECT_EQ(servers->count(), 0);
    second.findChild<QPushButton*>("CancelButt")->click();
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(ServerKeyNames(*reg), std::vector<std::string>{"My Web Server"});
}

TEST_F(SendScreenTest, ServerWizardChoosesTheConnectionTestsItAndKeepsTheTrust)
{
    using vantor::test::ServerKind;
    FtpServer server({.kind = ServerKind::Tls, .hostKeyFile = {}, .readOnly = {"ro"}, .locked = {}});
    ASSERT_TRUE(server.Running());
    TServerList list;
    TISPProfileList profiles;
    ScriptedDialogs asked;
    asked.usualAnswer = Answer::Yes;
    auto wizard = std::make_unique<TfrmServerWizard>(list, profiles, *reg, asked);
    wizard->show();
    auto click = [&](const char* name) { wizard->findChild<QPushButton*>(name)->click(); };
    auto type = [&](const char* name, const std::string& text) {
        auto* edit = wizard->findChild<QLineEdit*>(name);
        edit->clear();
        QTest::keyClicks(edit, QString::fromStdString(text));
    };
    auto* connection = wizard->findChild<QComboBox*>("cmbConnection");
    auto* trust = wizard->findChild<QLabel*>("lblTrust");
    click("NextButt");
    click("NextButt");
    type("txtName", "Secure");
    type("txtAddress", server.Address());
    type("txtLogin", FtpServer::kUser);
    type("txtPassword", FtpServer::kPassword);
    click("butAdvanced");
    EXPECT_EQ(connection->currentText(), "Automatic") << "new servers find their type";
    EXPECT_FALSE(wizard->findChild<QPushButton*>("butRemoveTrust")->isEnabled());

    // FTP with TLS, tested from the advanced page: the new certificate is asked about, then the
    // test reports what worked, and the wizard stays open.
    connection->setCurrentIndex(2);
    emit connection->activated(2);
    type("txtDirectory", "www");
    asked.messages.clear();
    click("butTestAdvanced");
    ASSERT_EQ(asked.messages.size(), 2u);
    // The certificate is shown by its own fingerprint, the one hosts and browsers show.
    EXPECT_NE(asked.messages[0].text.find(server.CertificateFingerprint()), std::string::npos) << asked.messages[0].text;
    EXPECT_EQ(asked.messages[1].icon, MessageIcon::Information);
    EXPECT_EQ(asked.messages[1].text.rfind("The connection works.\r\n", 0), 0u) << asked.messages[1].text;
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_NE(trust->toolTip().toStdString().find(server.CertificateFingerprint()), std::string::npos);
    EXPECT_TRUE(wizard->findChild<QPushButton*>("butRemoveTrust")->isEnabled());
    EXPECT_EQ(wizard->findChild<QPushButton*>("butTestAdvanced")->text(), "&Test the connection");

    // A read-only directory: the test says so, and what to try.
    type("txtDirectory", "ro");
    asked.messages.clear();
    click("butTestAdvanced");
    ASSERT_EQ(asked.messages.size(), 1u) << "the key is trusted now: no question";
    EXPECT_EQ(asked.messages[0].icon, MessageIcon::Warning);
    EXPECT_NE(asked.messages[0].text.find("Could not store a small test file in the directory \"ro\".\r\n"),
              std::string::npos)
        << asked.messages[0].text;
    type("txtDirectory", "www");

    click("FinishButt");
    tWWWServerType stored = ReadServerEntry(*reg, "Secure");
    EXPECT_EQ(stored.Protocol, "ftps");
    EXPECT_EQ(stored.Fingerprint, server.Fingerprint()) << "the key is what is checked";
    EXPECT_EQ(stored.Certificate, server.CertificateFingerprint());
    EXPECT_EQ(stored.Directory, "www");

    // Removing the trust in the wizard: the next connection asks again.
    wizard = std::make_unique<TfrmServerWizard>(list, profiles, *reg, asked);
    wizard->show();
    wizard->findChild<QRadioButton*>("RadioButton2")->click();
    click("NextButt");
    auto* servers = wizard->findChild<QListWidget*>("lstServers");
    servers->setCurrentRow(0);
    wizard->Rules().SelectServer(0);
    click("NextButt");
    click("NextButt");
    click("butAdvanced");
    EXPECT_EQ(wizard->findChild<QComboBox*>("cmbConnection")->currentText(), "FTP with TLS");
    click("butRemoveTrust");
    click("FinishButt");
    stored = ReadServerEntry(*reg, "Secure");
    EXPECT_EQ(stored.Fingerprint, "");
    EXPECT_EQ(stored.Protocol, "ftps");
}

TEST_F(SendScreenTest, ServerWizardClosesPromptlyWhileATestWaits)
{
    vantor::test::SilentServer silent;
    TServerList list;
    TISPProfileList profiles;
    ScriptedDialogs asked;
    TfrmServerWizard wizard(list, profiles, *reg, asked);
    wizard.show();
    wizard.findChild<QPushButton*>("NextButt")->click();
    wizard.findChild<QPushButton*>("NextButt")->click();
    QTest::keyClicks(wizard.findChild<QLineEdit*>("txtName"), "Silent");
    QTest::keyClicks(wizard.findChild<QLineEdit*>("txtAddress"),
                     QString::fromStdString("127.0.0.1:" + std::to_string(silent.Port())));
    QTest::keyClicks(wizard.findChild<QLineEdit*>("txtLogin"), "me");
    auto* test = wizard.findChild<QPushButton*>("butTest");
    bool stopShown = false;
    QTimer::singleShot(300, [&] {
        stopShown = test->text() == "&Stop the test" && !wizard.findChild<QPushButton*>("NextButt")->isEnabled();
        wizard.findChild<QPushButton*>("CancelButt")->click();
    });
    QElapsedTimer timer;
    timer.start();
    test->click();
    EXPECT_LT(timer.elapsed(), 4000) << "Cancel stops the test at once";
    EXPECT_TRUE(stopShown);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_TRUE(asked.messages.empty());
    EXPECT_TRUE(list.empty());
}

// Grey text on silver and a picture without a description: the check before the upload lists
// what vantor-page check finds; Go to block opens the picture's panel at its description, Fix
// puts the readable grey into the style, its file and the page; the keyboard starts it too.
TEST_F(SendScreenTest, ThePageCheckBeforeTheUploadGoesToTheBlockAndFixesTheStyle)
{
    AddServer("Never reached", "127.0.0.1:1");
    TStyleChunk grey;
    grey.Name = "Grey";
    grey.DocTextColour = 0x808080; // on silver
    grey.VisitedLinkColour = 0x8B1A55;
    grey.ActiveLinkColour = 0x0000A0;
    ASSERT_TRUE(WriteStylesToFile(folder + "Styles.data", {grey}));
    Open();
    ASSERT_TRUE(SavedPageOnSend("Grey", ""));
    dialogs->messages.clear();

    const std::vector<PageFinding> expected =
        CheckPage(window->TheDocument().ThePage(), CheckOptionsFor(&grey, folder + "HTMLFiles"));
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_EQ(expected[0].Rule, "image-alt");
    ASSERT_EQ(expected[1].Rule, "contrast");
    dialogs->findingChoices = {{FindingsChoice::Kind::Act, 0}};
    Click(ui().imgUpload);
    ASSERT_EQ(dialogs->findingLists.size(), 1u);
    const FindingsRequest& list = dialogs->findingLists[0];
    ASSERT_EQ(list.Entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(list.Entries[i].Text, expected[i].Text);
    EXPECT_EQ(list.Entries[0].Action, "Go to block");
    EXPECT_EQ(list.Entries[1].Action, "Fix");

    // Go to block: the Build screen, the picture selected, its description to type.
    ASSERT_EQ(window->State(), Build);
    EXPECT_EQ(window->TheDocument().ThePage().SelectedIndex(), 1);
    EXPECT_TRUE(window->findChild<QWidget*>("pnlImage")->isVisible());
    EXPECT_EQ(window->focusWidget(), window->findChild<QWidget*>("txtImgDesc"));
    EXPECT_FALSE(send->Rules.UploadDone);

    // Fix: the readable grey goes into "Styles.data", the page's text and its HTML file; the list
    // comes back without it, and Cancel sends nothing.
    dialogs->usualAnswer = Answer::Ok;
    dialogs->saveNames = {folder + "save/My Page.wpx"};
    window->ShowRedPill(Send);
    ASSERT_EQ(window->State(), Send);
    dialogs->messages.clear();
    dialogs->findingChoices = {{FindingsChoice::Kind::Act, 1}, {FindingsChoice::Kind::Close}};
    Click(ui().imgUpload);
    ASSERT_EQ(dialogs->findingLists.size(), 3u);
    ASSERT_EQ(dialogs->findingLists[2].Entries.size(), 1u);
    EXPECT_EQ(dialogs->findingLists[2].Entries[0].Text, expected[0].Text);
    const StyleList saved = LoadStyles(folder + "Styles.data").styles;
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].DocTextColour, expected[1].Suggested);
    EXPECT_EQ(saved[0].ActiveLinkColour, grey.ActiveLinkColour);
    const std::string body = "TEXT=\"#" + ColourToHTML(expected[1].Suggested) + "\"";
    EXPECT_NE(window->HTMLText().find(body), std::string::npos);
    EXPECT_NE(ReadWholeFile(folder + "HTMLFiles/My Page.html")->find(body), std::string::npos);
    EXPECT_EQ(window->State(), Send);
    EXPECT_TRUE(ui().imgUpload->isVisible());
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_FALSE(send->Rules.UploadDone);

    // The keyboard reaches the flashing page, framed while it has the focus: Enter runs the check
    // as a click does.
    auto* frame = window->findChild<QWidget*>("imgUploadFocus");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isVisible());
    window->activateWindow();
    ui().imgUpload->setFocus();
    EXPECT_TRUE(frame->isVisible());
    QTest::keyClick(ui().imgUpload, Qt::Key_Return);
    EXPECT_EQ(dialogs->findingLists.size(), 4u);
    QTest::keyClick(ui().imgUpload, Qt::Key_Space);
    EXPECT_EQ(dialogs->findingLists.size(), 5u);
    EXPECT_EQ(window->State(), Send);
}

// "Check the Page" in the File menu: not on the Choose screen; a page with nothing to fix is told
// so; the list has no "Send anyway", and Go to block works from it.
TEST_F(SendScreenTest, CheckThePageFromTheFileMenu)
{
    Open();
    QAction* command = window->Checker().MenuCommand();
    const QList<QAction*> file = ui().mnuFile->actions();
    const auto at = file.indexOf(command);
    ASSERT_GT(at, 0);
    EXPECT_EQ(file[at - 1], ui().mnuExternalPreview);
    EXPECT_EQ(command->text(), "&Check the Page...");
    EXPECT_FALSE(command->isEnabled());

    BuildAndSave();
    window->ShowRedPill(Build);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    EXPECT_TRUE(dialogs->findingLists.empty());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "The page check found nothing to fix on this page.");

    window->TheDocument().ThePage().AppendBlock(TWebChunk(TBlockLink{"", "next.html", "click here", "", kAlignNone, false}));
    window->ShowRedPill(View);
    dialogs->findingChoices = {{FindingsChoice::Kind::Act, 0}};
    command->trigger();
    ASSERT_EQ(dialogs->findingLists.size(), 1u);
    EXPECT_EQ(dialogs->findingLists[0].GoOn, "");
    EXPECT_EQ(dialogs->findingLists[0].Close, "Close");
    ASSERT_EQ(dialogs->findingLists[0].Entries.size(), 1u);
    EXPECT_EQ(dialogs->findingLists[0].Entries[0].Level, "Warning");
    ASSERT_EQ(window->State(), Build);
    EXPECT_EQ(window->TheDocument().ThePage().SelectedIndex(), 2);
    EXPECT_EQ(window->focusWidget(), window->findChild<QWidget*>("txtLinkLink"));
}

// A photo too large for phones that shows where it was taken: Prepare now makes it ready for the
// web in its place, the picture block's size follows as a step of its own, and the page's text
// and file state the new size; with nothing left, the page may go out at once.
TEST_F(SendScreenTest, PrepareNowMakesThePictureReadyAndTheSizeFollows)
{
    AddServer("Never reached", "127.0.0.1:1");
    const std::string photo = folder + "HTMLFiles/graphics/sky.jpg";
    vantor::test::MakePhoto(photo, "JPEG", 2000, 1500);
    ASSERT_TRUE(vantor::test::TagAsCamera(photo, 1, true));
    Open();
    window->TheDocument().SetStyleName("Readable");
    Page& page = window->TheDocument().ThePage();
    page.PageTitle = "Sky";
    TBlockImage image;
    image.FileName = "graphics\\Sky.JPG";
    image.AltText = "The evening sky";
    image.Width = "2000";
    image.Height = "1500";
    page.AppendBlock(TWebChunk(image));
    page.PageChanged = true;
    dialogs->saveNames = {folder + "save/Sky.wpx"};
    window->ShowRedPill(View);
    window->ShowRedPill(Send);
    ASSERT_EQ(window->State(), Send);
    dialogs->messages.clear();

    dialogs->findingChoices = {{FindingsChoice::Kind::Act, 0}, {FindingsChoice::Kind::Close}};
    Click(ui().imgUpload);
    ASSERT_GE(dialogs->findingLists.size(), 1u);
    const FindingsRequest& list = dialogs->findingLists[0];
    ASSERT_GE(list.Entries.size(), 2u);
    for (const FindingsEntry& entry : list.Entries) EXPECT_EQ(entry.Action, "Prepare now") << entry.Text;

    const auto facts = MeasurePictureFiles()(photo);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->Width, 1600);
    EXPECT_EQ(facts->Height, 1200);
    EXPECT_FALSE(facts->Location);
    const auto& after = page.Block(0).As<TBlockImage>();
    EXPECT_EQ(after.Width, "1600");
    EXPECT_EQ(after.Height, "1200");
    EXPECT_EQ(after.FileName, "graphics\\Sky.JPG");
    EXPECT_EQ(window->TheDocument().History().Stack().undoText().toStdString(), "Size of Image");
    for (const std::string& html : {window->HTMLText(), *ReadWholeFile(folder + "HTMLFiles/Sky.html")}) {
        EXPECT_NE(html.find(" WIDTH=1600"), std::string::npos);
        EXPECT_EQ(html.find("2000"), std::string::npos);
    }
    // Nothing is left: the question whether to send now, answered No here.
    ASSERT_EQ(dialogs->findingLists.size(), 1u);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "Nothing is left to fix. Send the page now?");
    EXPECT_FALSE(send->Rules.UploadDone);

    // From the menu on the View screen, with the HTML text edited by hand: the picture and its
    // block change, the user's text stays as it is.
    vantor::test::MakePhoto(folder + "HTMLFiles/graphics/wide.jpg", "JPEG", 1800, 90);
    TBlockImage wide;
    wide.FileName = "graphics/wide.jpg";
    wide.AltText = "The horizon";
    wide.Width = "1800";
    wide.Height = "90";
    page.AppendBlock(TWebChunk(wide));
    window->ShowRedPill(Build);
    window->ShowRedPill(View);
    ASSERT_NE(window->HTMLText().find("WIDTH=1800"), std::string::npos);
    ui().memHTML->moveCursor(QTextCursor::End);
    QTest::keyClicks(ui().memHTML, "<!-- mine -->");
    ASSERT_TRUE(window->TheDocument().HtmlEdited());
    dialogs->findingChoices = {{FindingsChoice::Kind::Act, 0}, {FindingsChoice::Kind::Close}};
    const std::size_t listsBefore = dialogs->findingLists.size();
    window->Checker().CheckNow();
    ASSERT_GT(dialogs->findingLists.size(), listsBefore);
    const FindingsEntry& note = dialogs->findingLists[listsBefore].Entries.back(); // the blocks were checked
    EXPECT_EQ(note.Level, "Note");
    EXPECT_EQ(note.Text.rfind("The page's HTML was changed by hand", 0), 0u) << note.Text;
    EXPECT_EQ(page.Block(1).As<TBlockImage>().Width, "1600");
    EXPECT_EQ(page.Block(1).As<TBlockImage>().Height, "80");
    EXPECT_TRUE(window->TheDocument().HtmlEdited());
    EXPECT_NE(window->HTMLText().find("<!-- mine -->"), std::string::npos);
    EXPECT_NE(window->HTMLText().find("WIDTH=1800"), std::string::npos) << "the hand-edited text is the user's";

    // A picture that only the hand-edited text names is checked and prepared in its place too.
    const std::string byHand = folder + "HTMLFiles/graphics/hand.jpg";
    vantor::test::MakePhoto(byHand, "JPEG", 2400, 100);
    ASSERT_TRUE(vantor::test::TagAsCamera(byHand, 1, true));
    QTest::keyClicks(ui().memHTML, "<IMG SRC=\"graphics/hand.jpg\" ALT=\"A strip\">");
    dialogs->findingChoices = {{FindingsChoice::Kind::Act, 0}, {FindingsChoice::Kind::Close}};
    const std::size_t listsBeforeHand = dialogs->findingLists.size();
    window->Checker().CheckNow();
    ASSERT_GT(dialogs->findingLists.size(), listsBeforeHand);
    const FindingsEntry& handFinding = dialogs->findingLists[listsBeforeHand].Entries.front();
    EXPECT_EQ(handFinding.Text, "The picture \"graphics/hand.jpg\", named in the page's HTML by hand, is 2400 x 100 "
                                "pixels, more than 1600 on its longer side: slow on phones.");
    EXPECT_EQ(handFinding.Action, "Prepare now");
    const auto handFacts = MeasurePictureFiles()(byHand);
    ASSERT_TRUE(handFacts);
    EXPECT_EQ(handFacts->Width, 1600);
    EXPECT_FALSE(handFacts->Location);
    EXPECT_NE(window->HTMLText().find("<IMG SRC=\"graphics/hand.jpg\" ALT=\"A strip\">"), std::string::npos);
}
