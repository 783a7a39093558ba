// The main window's help over the shipped topic pages: "What's This?" on the controls of the
// context table, the toolbox pictures, the Choose list and its menu, F1 in an input field, the
// Styles list's full window and the Help menu's contents.
#include "shell/HelpViewer.h"
#include "document/ChooseScreen.h"
#include "shell/Main.h"
#include "shell/ProgramHelp.h"

#include "model/BlockPanels.h"
#include "model/WebBlocks.h"
#include "core/Folders.h"
#include "viewer/Htmlview.h"
#include "ScriptedDialogs.h"
#include "TempSettings.h"

#include "ui_frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vantor {
namespace {

// Each test gets a temporary program folder holding a copy of the shipped help pages and a main
// window opened over it. It also gets a pointer to that window's help viewer, so a test can tell
// which page the small pop-up shows and which page the full help window shows.
class MainHelpTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    TempSettings settings;
    std::unique_ptr<TfrmMain> window;
    HelpViewer* help = nullptr; // the window's own, over the program folder's "Help"

    void SetUp() override
    {
        for (const char* sub : {"template", "save", "HTMLFiles/graphics", "HTMLFiles/backgrnd", "servers", "Help"})
            QDir().mkpath(temp.filePath(sub));
        // The pages are copied out of the source tree so that nothing the window writes lands
        // there. Only the *.html files are copied, and a topic is found as the page "N.html".
        const QDir shipped(QStringLiteral(VANTOR_SOURCE_DIR "/resources/programfolder/Help"));
        for (const QString& page : shipped.entryList({QStringLiteral("*.html")}, QDir::Files))
            QFile::copy(shipped.filePath(page), temp.filePath("Help/" + page));
        // The folder is set before the window is built, because the window's help viewer is made
        // over this folder's "Help" pages.
        SetProgramFolder(temp.path().toStdString() + "/");
        MainWindowOptions options;
        options.Dialogs = std::make_shared<ScriptedDialogs>();
        window = std::make_unique<TfrmMain>(options);
        // The viewer belongs to the window, so this pointer is only good while `window` lives;
        // TearDown resets the window before anything else.
        help = &window->Help().Viewer();
        window->show();
    }
    void TearDown() override
    {
        // The window is destroyed first, while the program folder still names the temporary
        // folder, and before the fixture's QTemporaryDir removes that folder.
        window.reset();
        SetProgramFolder("");
    }
    // Tests compare bare names such as "12.html", so the folder part of the viewer's current page
    // does not matter.
    static QString Name(const QString& path) { return QFileInfo(path).fileName(); }
    // Unlike WindowPage, this ignores visibility: a pop-up hidden by CloseHelp still reports its
    // last page. An empty result therefore means that no pop-up has been made yet in this test.
    QString PopupPage() const { return help->Popup() ? Name(help->Popup()->CurrentPage()) : QString(); }
    QString WindowPage() const
    {
        // A help window that CloseHelp has hidden reads as closed, giving "".
        return help->Window() && help->Window()->isVisible() ? Name(help->Window()->CurrentPage()) : QString();
    }
    // Hides the pop-up and the window without destroying them, so the next case of a loop starts
    // with nothing on show while the viewer keeps its two windows.
    void CloseHelp()
    {
        if (help->Popup())
            help->Popup()->hide();
        if (help->Window())
            help->Window()->hide();
    }
    static void Click(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint at)
    {
        // The held buttons match a real mouse: the button is held during a press and none are held
        // after the release. sendEvent is synchronous, so the window's handler has run by the time
        // this returns.
        QMouseEvent event(type, at, target->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
};

TEST_F(MainHelpTest, WhatsThisShowsTheTopicOfEachControl)
{
    // Each case names a control and the help context the window must give it. The same number must
    // then appear as the pop-up's page, so the number 12 leads to "12.html".
    const struct {
        const char* control;
        int topic;
    } cases[] = {
        {"lblParaDesc", 12}, {"imgParagraphT", 12}, {"lblEmailEG2", 16}, {"txtImgDesc", 59},   {"lblImgURL", 53},
        {"spdParaLeft", 92}, {"spdImageRight", 93}, {"spdEmailCenter", 94}, {"spdParaReturn", 95},
        {"txtEmailPost", 64}, {"pnlTitle", 103},   {"imgPreView", 71},  {"imgFrontMascot", 71}, {"lstFiles", 41},
        {"chkLogo", 104},    {"imgWebBack", 75},   {"imgUpload", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        auto* control = window->findChild<QWidget*>(c.control);
        // An ASSERT inside the loop returns from the whole test body, so the first control that
        // cannot be found ends every later case too.
        ASSERT_NE(control, nullptr);
        // The emit below stands for a right click only if the control answers through
        // customContextMenuRequested; with any other policy the help code would never be reached.
        ASSERT_EQ(control->contextMenuPolicy(), Qt::CustomContextMenu);
        // Emitting the signal directly records the context without a real menu, so the context can
        // be read before "What's This?" is chosen.
        emit control->customContextMenuRequested(QPoint(2, 2));
        EXPECT_EQ(window->Help().WhatsThisContext(), c.topic);
        window->Form().mnuWhatsThis->trigger();
        EXPECT_EQ(PopupPage(), QStringLiteral("%1.html").arg(c.topic));
        EXPECT_TRUE(help->Popup()->isVisible());
        // The topic's own text is on show: its title, as the page names it.
        EXPECT_TRUE(help->Popup()->Viewer().DocumentTitle().endsWith(" - Vantor Express Help"));
        // An empty note goes with each topic page shown here.
        EXPECT_EQ(help->Popup()->Note(), "");
        // These controls' topics go to the pop-up only; the full help window stays shut.
        EXPECT_EQ(WindowPage(), "");
        CloseHelp();
    }
}

// The Styles list and its edit button differ from the controls above: their "What's This?" opens
// page 31 in the full window and makes no pop-up.
TEST_F(MainHelpTest, StylesListOpensTheFullWindow)
{
    for (const char* control : {"lstStyles", "btnEditStyle"}) {
        SCOPED_TRACE(control);
        emit window->findChild<QWidget*>(control)->customContextMenuRequested(QPoint(2, 2));
        window->Form().mnuWhatsThis->trigger();
        EXPECT_EQ(WindowPage(), "31.html");
        // No pop-up has been made in this test, so the pop-up's page reads as empty.
        EXPECT_EQ(PopupPage(), "");
        CloseHelp();
    }
}

TEST_F(MainHelpTest, ToolboxPicturesAndTheChooseListUseTheirOwnContexts)
{
    // The toolbox pictures are shown on the Build screen only.
    window->ShowRedPill(WorkState::Build);
    QWidget* toolBox = window->Form().pnlToolBox;
    const QPoint onLink = window->Form().imgBrLink->geometry().center();
    // The right button goes to the toolbox panel at the centre of the Link picture, as a press and
    // then a release; the context is read after the release.
    Click(toolBox, QEvent::MouseButtonPress, Qt::RightButton, onLink);
    Click(toolBox, QEvent::MouseButtonRelease, Qt::RightButton, onLink);
    EXPECT_EQ(window->Help().WhatsThisContext(), 13);
    window->Form().mnuWhatsThis->trigger();
    EXPECT_EQ(PopupPage(), "13.html");
    CloseHelp();

    window->ShowRedPill(WorkState::Choose);
    QListWidget* list = window->Form().lvTemplates;
    // With no row selected and no current row, the click near the viewport's bottom-left corner
    // meets no item, so the list's own context 20 is expected rather than an entry's.
    list->clearSelection();
    list->setCurrentRow(-1);
    Click(list->viewport(), QEvent::MouseButtonRelease, Qt::RightButton, QPoint(1, list->viewport()->height() - 2));
    EXPECT_EQ(window->Help().WhatsThisContext(), 20);
    window->Form().mnuWhatsThis->trigger();
    EXPECT_EQ(PopupPage(), "20.html");
    CloseHelp();
    // The file menu's own "What's This?" always shows the list's topic in the pop-up.
    window->Form().mnuFilesWhatsThis->trigger();
    EXPECT_EQ(PopupPage(), "20.html");
    EXPECT_EQ(WindowPage(), "");
}

TEST_F(MainHelpTest, F1OpensTheFocusedFieldsTopic)
{
    // The paragraph field lives on a panel of the Build screen; it has to be shown before it can
    // take the focus.
    window->ShowRedPill(WorkState::Build);
    window->Panels().ShowPanel(kBlockPara);
    auto* text = window->findChild<QWidget*>("txtParagraph");
    ASSERT_TRUE(text && text->isVisible());
    window->activateWindow();
    // The window is made active first, because the focus, and with it the F1 key, reaches the
    // field only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    text->setFocus();
    QTest::keyClick(text, Qt::Key_F1);
    // F1 opens the full help window at the field's topic, not the pop-up.
    EXPECT_EQ(WindowPage(), "50.html");
    EXPECT_EQ(help->Window()->Note(), "");
}

TEST_F(MainHelpTest, HelpTopicsOpensTheContents)
{
    // The Help menu's "Help Topics" item opens the contents page in the full help window.
    window->Form().mnuHelpTopics->trigger();
    EXPECT_EQ(WindowPage(), "contents.html");
}

TEST_F(MainHelpTest, FilesMenuWhatsThisShowsTheListsTopicInThePopup)
{
    // The same check as at the end of the toolbox test, but from the starting state and with the
    // named constant. It shows the File menu's item works with nothing right-clicked before.
    window->Form().mnuFilesWhatsThis->trigger();
    EXPECT_EQ(PopupPage(), QString::number(kChooseListHelpContext) + ".html");
    EXPECT_EQ(WindowPage(), "");
}

} // namespace
} // namespace vantor
