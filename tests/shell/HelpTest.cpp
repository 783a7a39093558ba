// The help: every topic page the program can ask for renders and links only to pages that
// exist; the help window's navigation and the pop-up, over pages in a temporary folder.
#include "shell/HelpViewer.h"

#include "core/HelpContexts.h"
#include "viewer/Htmlview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantor {
namespace {

// A link clicked in the help window's viewer; whether the window took the click.
bool LinkHandled(HelpWindow& window, const QString& url)
{
    // The flag starts false, so the result is true only if a receiver of the viewer's signal sets
    // it while handling the click.
    bool handled = false;
    emit window.Viewer().OnHotSpotClick(url, handled);
    return handled;
}

// The macro is a string literal joined at compile time, so the tests read the help pages straight
// from the source tree.
const QString kShippedHelp = QStringLiteral(VANTOR_SOURCE_DIR "/resources/programfolder/Help");

QString ReadAll(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty string, so the doctype and link checks below fail instead
    // of stopping the test.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList Links(const QString& html)
{
    QStringList links;
    // Static, so the pattern is built once for all calls. It ignores case and takes only
    // double-quoted values, e.g. href="13.html" yields 13.html.
    static const QRegularExpression href(QStringLiteral("HREF=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
    for (auto match = href.globalMatch(html); match.hasNext();)
        links << match.next().captured(1);
    return links;
}

TEST(HelpPagesTest, EveryTopicHasAPageThatRendersAndLinksToPagesThatExist)
{
    // The contents page comes first, then one page per topic number, e.g. topic 12 gives 12.html.
    QStringList pages{QStringLiteral("contents.html")};
    for (int topic : HelpTopicNumbers())
        pages << QStringLiteral("%1.html").arg(topic);
    const QDir help(kShippedHelp);
    THTMLViewer viewer;
    // A fixed size gives the layout a width, so the page height checked below is measured at 500
    // pixels.
    viewer.resize(500, 400);
    for (const QString& name : pages) {
        // Every failure in this pass of the loop is reported with the page's name.
        SCOPED_TRACE(name.toStdString());
        const QString path = help.filePath(name);
        // A missing page ends the test here, since the checks that follow would only fail on it.
        ASSERT_TRUE(QFileInfo::exists(path));
        // An empty result means the page opened; comparing std::strings makes gtest print any
        // message the viewer returned.
        EXPECT_EQ(viewer.OpenDocument(path).toStdString(), "");
        EXPECT_EQ(QFileInfo(viewer.CurrentFile()).fileName(), name);
        EXPECT_FALSE(viewer.DocumentTitle().isEmpty());
        // More than 100 pixels shows that the body rendered as more than an empty page.
        EXPECT_GT(viewer.Page().height, 100);
        const QString html = ReadAll(path);
        EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">")));
        const QStringList links = Links(html);
        EXPECT_FALSE(links.isEmpty());
        // The viewer read every link of the page (none lost to a markup fault).
        EXPECT_EQ(viewer.Page().links.size(), static_cast<std::size_t>(links.size()));
        for (const QString& link : links)
            EXPECT_TRUE(QFileInfo::exists(help.filePath(link))) << link.toStdString();
    }
    // The contents lead to every topic.
    const QStringList fromContents = Links(ReadAll(help.filePath(QStringLiteral("contents.html"))));
    for (int topic : HelpTopicNumbers())
        EXPECT_TRUE(fromContents.contains(QStringLiteral("%1.html").arg(topic))) << topic;
}

// The contents introduce the toolbar as it is: five buttons, each named.
TEST(HelpPagesTest, ContentsNameEveryButtonOfTheToolbar)
{
    const QString contents = ReadAll(QDir(kShippedHelp).filePath(QStringLiteral("contents.html")));
    // Each name must appear in bold, e.g. "<B>Build</B>".
    const QStringList buttons{"Choose", "Build", "View", "Send", "Published"};
    for (const QString& button : buttons)
        EXPECT_TRUE(contents.contains("<B>" + button + "</B>")) << button.toStdString();
    EXPECT_TRUE(contents.contains(QStringLiteral("The five buttons at the top")));
}

class HelpViewerTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    // The window classes below take the folder as a std::string.
    std::string folder;

    void SetUp() override
    {
        folder = temp.path().toStdString();
        // Contents links to 12; page 12 links to 13, to an outside address and to the missing
        // gone.html, which gives the link tests three cases.
        Write("contents.html", "<HTML><HEAD><TITLE>Contents</TITLE></HEAD><BODY><A HREF=\"12.html\">Para</A></BODY></HTML>");
        Write("12.html", "<HTML><HEAD><TITLE>Para</TITLE></HEAD><BODY>Paragraph <A HREF=\"13.html\">link</A> "
                         "<A HREF=\"http://www.example.com/\">out</A> <A HREF=\"gone.html\">gone</A></BODY></HTML>");
        Write("13.html", "<HTML><HEAD><TITLE>Link</TITLE></HEAD><BODY>Link block</BODY></HTML>");
    }
    void Write(const char* name, const char* html)
    {
        QFile file(temp.filePath(name));
        // The ASSERT returns only from Write, so SetUp goes on writing, but gtest still records
        // the failure.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
    }
    // Pages are compared by file name alone, whatever folder path the window reports.
    static QString Name(const QString& path) { return QFileInfo(path).fileName(); }
};

TEST_F(HelpViewerTest, WindowFollowsLinksBackAndForward)
{
    HelpWindow window(folder);
    // The window is shown so that isVisible after Escape can prove the key hid it.
    window.show();
    window.ShowTopic(12);
    EXPECT_EQ(Name(window.CurrentPage()), "12.html");
    EXPECT_EQ(window.Note(), "");
    auto* back = window.findChild<QToolButton*>("btnHelpBack");
    auto* forward = window.findChild<QToolButton*>("btnHelpForward");
    ASSERT_TRUE(back && forward);
    // On the first page there is no history to go back to.
    EXPECT_FALSE(back->isEnabled());

    EXPECT_TRUE(LinkHandled(window, "13.html"));
    EXPECT_EQ(Name(window.CurrentPage()), "13.html");
    EXPECT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(Name(window.CurrentPage()), "12.html");
    EXPECT_TRUE(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(Name(window.CurrentPage()), "13.html");

    // Outside addresses and missing pages leave the page on show and the history as it was.
    EXPECT_TRUE(LinkHandled(window, "http://www.example.com/"));
    EXPECT_TRUE(LinkHandled(window, "gone.html"));
    EXPECT_EQ(Name(window.CurrentPage()), "13.html");
    // Forward stays disabled because the two ignored links added no history entries.
    EXPECT_FALSE(forward->isEnabled());

    QTest::mouseClick(window.findChild<QToolButton*>("btnHelpContents"), Qt::LeftButton);
    EXPECT_EQ(Name(window.CurrentPage()), "contents.html");
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(HelpViewerTest, TopicWithoutPageShowsTheContentsWithANote)
{
    HelpWindow window(folder);
    // Topic 57 has no page in the folder, so the window falls back to the contents.
    window.ShowTopic(57);
    EXPECT_EQ(Name(window.CurrentPage()), "contents.html");
    EXPECT_TRUE(window.Note().contains("57"));
    // Showing a topic that has a page clears the earlier note.
    window.ShowTopic(13);
    EXPECT_EQ(window.Note(), "");

    HelpPopup popup(folder);
    popup.ShowTopic(12, QPoint(100, 100));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(Name(popup.CurrentPage()), "12.html");
    EXPECT_EQ(popup.Note(), "");
    // The popup uses the same fallback for topic 99.
    popup.ShowTopic(99, QPoint(100, 100));
    EXPECT_EQ(Name(popup.CurrentPage()), "contents.html");
    EXPECT_TRUE(popup.Note().contains("99"));
}

TEST_F(HelpViewerTest, WithoutAnyPagesTheNoteSaysSo)
{
    // A second temporary folder with no pages at all, not even the contents.
    QTemporaryDir empty;
    HelpWindow window(empty.path().toStdString());
    window.ShowTopic(12);
    EXPECT_TRUE(window.Note().contains("help pages are missing"));
    // The contents fail too, so the note stays.
    window.ShowContents();
    EXPECT_TRUE(window.Note().contains("help pages are missing"));
    HelpPopup popup(empty.path().toStdString());
    popup.ShowTopic(12, QPoint(5, 5));
    EXPECT_TRUE(popup.Note().contains("help pages are missing"));
}

TEST_F(HelpViewerTest, HelpOfTheProgramMakesEachWindowOnce)
{
    QWidget owner;
    HelpViewer help(folder, &owner);
    // The window is made only on first use, so it is null until a topic is shown.
    EXPECT_EQ(help.Window(), nullptr);
    help.ShowTopic(12);
    HelpWindow* window = help.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    help.ShowContents();
    // The same pointer shows that the window made for the topic is reused.
    EXPECT_EQ(help.Window(), window);
    EXPECT_EQ(Name(window->CurrentPage()), "contents.html");
    // The popup is likewise made on its first use.
    help.ShowPopup(13, QPoint(10, 10));
    ASSERT_NE(help.Popup(), nullptr);
    EXPECT_EQ(Name(help.Popup()->CurrentPage()), "13.html");
}

} // namespace
} // namespace vantor
