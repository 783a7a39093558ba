// The Choose screen, the file commands and the View screen driven with real widgets named as the
// main window names them, over a program folder and a settings file in a temporary folder. The
// dialogs and message boxes are answered from a script.
#include "document/ChooseScreen.h"
#include "platform/ExecFile.h"
#include "document/FileCommands.h"
#include "shell/HtmlWarning.h"
#include "shell/SaveInfo.h"
#include "shell/QtUserDialogs.h"
#include "shell/ViewScreen.h"
#include "core/PageSettings.h"
#include "core/uRegistry.h"
#include "styles/BackWiz.h"
#include "ScriptedDialogs.h"
#include "TempSettings.h"

#include "document/PageDocument.h"
#include "model/Document.h"
#include "model/Express.h"
#include "model/Page.h"
#include "model/PageHistory.h"
#include "core/HelpService.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"
#include "core/Strings.h"
#include "core/Paths.h"
#include "core/Files.h"
#include "viewer/Htmlview.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <map>
#include <sys/resource.h>

namespace vantor {
namespace {

// The main window as the screens see it, with the document it shares with them. The caption
// follows the document's path as the window's does; the blocks read and the blocks selected are
// recorded as the page column would show them.
class TestHost : public ScreenHost {
public:
    // The three connections keep caption, loadedChunks and selected in step with the document's
    // signals, as the main window would, so tests read these fields instead of widgets.
    TestHost()
    {
        QObject::connect(&document, &Document::pathChanged, [this](const std::string& path) {
            // An empty path shows "Untitled"; any other path shows only its file name, so
            // "/x/save/Mine.wpx" becomes "Mine.wpx".
            caption = path.empty() ? "Untitled" : ExtractFileName(path);
        });
        // Each blocksRead appends every index of the whole page, so reading a three-block page
        // once records 0, 1, 2.
        QObject::connect(&document, &Document::blocksRead, [this] {
            for (int i = 0; i < page.Count(); ++i)
                loadedChunks.push_back(i);
        });
        QObject::connect(&document, &Document::blockSelected, [this](int index) { selected.push_back(index); });
    }

    // Owned here and handed by reference to every screen the fixture builds.
    Document document;
    // A reference into the document, so assigning host.page replaces the document's page in place.
    Page& page = document.ThePage();
    bool logo = false; // the logo in the page's HTML
    // Starts on Choose; ShowRedPill is the only thing in this class that changes it.
    WorkState state = WorkState::Choose;
    // "(none)" until the document first reports a path, so a test can tell whether any path change
    // happened.
    std::string caption = "(none)";
    // Every red pill asked for, in order.
    std::vector<WorkState> redPills;
    std::vector<int> loadedChunks, selected;
    // While unset, SaveAs reports failure. The fixture points it at the file commands' Save As.
    std::function<bool()> saveAs;
    // The View screen's part of the window, once the test has made it.
    ViewScreen* view = nullptr;
    // Counts the calls to RefreshUploadList, which is how tests see that a save refreshed the
    // upload list.
    int uploadRefreshes = 0;

    WorkState State() const override { return state; }
    // Records the target and switches the state at once, as if the user had taken the pill.
    void ShowRedPill(WorkState target) override { redPills.push_back(target); state = target; }
    bool SaveAs() override { return saveAs && saveAs(); }
    // Builds the page from its blocks with the stored page settings, taking the logo from the host
    // field rather than from the document.
    std::string GeneratePageHTML() override
    {
        HtmlOptions options = WithPageSettings({});
        options.Logo = logo;
        return BuildPageHTML(page, options);
    }
    // Both forward to the View screen, so view must be set before either is called.
    std::string HTMLText() const override { return view->HTMLText(); }
    std::string WithSelectedStyle(const std::string& html) override { return view->WithSelectedStyle(html); }
    void RefreshUploadList() override { ++uploadRefreshes; }
};

// Nobody asks for help in these tests but the forms that show a link to it.
class RecordingHelp : public HelpService {
public:
    // Topics in the order asked; the contents page is recorded as 0.
    std::vector<int> topics;
    void ShowTopic(int topic) override { topics.push_back(topic); }
    void ShowContents() override { topics.push_back(0); }
    void ShowPopup(int topic) override { topics.push_back(topic); }
    void OfferWhatsThis(int, QPoint) override {}
};

// The file commands with a thumbnail of the test's choosing, when it has chosen one.
class PictureFileCommands : public FileCommands {
public:
    using FileCommands::FileCommands;
    // A nested optional. An empty outer value means the real picture is used; an outer value
    // holding nothing means no picture; a value inside gives those bytes as the thumbnail.
    std::optional<std::optional<std::string>> picture;

protected:
    // Returns the test's choice when one is set, otherwise defers to the real command.
    std::optional<std::string> PagePicture() override { return picture ? *picture : FileCommands::PagePicture(); }
};

// Gives a page titled title with the given number of paragraph blocks, reading "Paragraph 0"
// onwards; zero gives a page with no blocks.
Page SamplePage(const std::string& title, int paragraphs)
{
    Page page;
    page.PageTitle = title;
    for (int i = 0; i < paragraphs; ++i) {
        // The created block is filled through its TBlockPara record and then moved into the page.
        auto chunk = CreateBlock(kBlockPara);
        std::get<TBlockPara>(chunk->Record).Text = "Paragraph " + std::to_string(i);
        page.AppendBlock(std::move(*chunk));
    }
    return page;
}

// Each test gets fresh folders, settings and widgets; all screens work on host.document.
class ScreensTest : public ::testing::Test {
protected:
    // The temporary folder and everything written into it go away when the test ends.
    QTemporaryDir temp;
    // Every path lies under the temporary folder. programFolder ends in a slash so the others can
    // be plain concatenations.
    std::string programFolder, templateFolder, saveFolder, htmlFolder, stylesFile;
    TempSettings settings;
    // Tests queue answers, chosen files and save names on it before a command runs, and read back
    // the texts, save requests and alert counts it records.
    ScriptedDialogs dialogs;

    // Parent of every widget made by Named, so they are all destroyed with the fixture.
    QWidget window;
    QListWidget* lvTemplates = nullptr;
    QLabel *imgPreView = nullptr, *imgFrontMascot = nullptr, *lblChoosePreview = nullptr;
    QMenu* popFiles = nullptr;
    QAction *mnuDelete = nullptr, *mnuRename = nullptr;
    QPlainTextEdit* memHTML = nullptr;
    QListWidget* lstStyles = nullptr;
    QPushButton* btnEditStyle = nullptr;
    QTabWidget* pagePreview = nullptr;
    QWidget *tabWebView = nullptr, *tabHTML = nullptr;
    QCheckBox* chkPhoneFriendly = nullptr;
    QLineEdit* txtPageLanguage = nullptr;

    // Declared after the widgets and before the screens. Members are destroyed in reverse order,
    // so the screens go first and never outlive the host or widgets they refer to.
    TestHost host;
    RecordingHelp help;
    StyleList styles;
    // Built in SetUp, not here, because they need the widgets and the styles file made there.
    std::unique_ptr<ViewScreen> view;
    std::unique_ptr<ChooseScreen> choose;
    std::unique_ptr<PictureFileCommands> files;


    void SetUp() override
    {
        // The trailing slash lets the sub-folder paths below be made by appending names.
        programFolder = temp.path().toStdString() + "/";
        templateFolder = programFolder + "template";
        saveFolder = programFolder + "save";
        htmlFolder = programFolder + "HTMLFiles";
        stylesFile = programFolder + "Styles.data";
        // Creates the folders the commands write into, including the graphics and background
        // folders of the HTML output.
        for (const char* sub : {"template", "save", "HTMLFiles/graphics", "HTMLFiles/backgrnd"})
            QDir().mkpath(temp.filePath(sub));
        dialogs.usualAnswer = Answer::Ok;
        // The screens work with the widgets they are given, each named as the main window names
        // it.
        lvTemplates = Named<QListWidget>("lvTemplates");
        imgPreView = Named<QLabel>("imgPreView");
        imgFrontMascot = Named<QLabel>("imgFrontMascot");
        lblChoosePreview = Named<QLabel>("lblChoosePreview");
        // The Delete and Rename actions are kept so tests can trigger them directly.
        popFiles = new QMenu(&window);
        popFiles->setObjectName("popFiles");
        mnuDelete = popFiles->addAction("&Delete");
        mnuRename = popFiles->addAction("Re&name");
        memHTML = Named<QPlainTextEdit>("memHTML");
        lstStyles = Named<QListWidget>("lstStyles");
        btnEditStyle = Named<QPushButton>("btnEditStyle");
        pagePreview = Named<QTabWidget>("pagePreview");
        // Made without a parent; the tab widget takes them on addTab.
        tabWebView = new QWidget;
        tabHTML = new QWidget;
        pagePreview->addTab(tabWebView, "Web");
        pagePreview->addTab(tabHTML, "HTML");
        // Real geometry lets visualItemRect and simulated clicks land on items.
        lvTemplates->setGeometry(0, 0, 197, 221);
        lstStyles->setGeometry(200, 0, 200, 100);
        pagePreview->setGeometry(0, 230, 617, 209);
        window.resize(640, 480);

        // One style named "Sunny". The Styles list shows "[None]" first, so Sunny is row 1, as the
        // tests below expect.
        styles = {TStyleChunk{"Sunny", "", 0x0000FFFF, 0, 0x00FF0000, 0x000000FF, 0x00FF00FF}};
        // Written to the file that the View screen and the style wizard read.
        ASSERT_TRUE(WriteStylesToFile(stylesFile, styles));
        chkPhoneFriendly = Named<QCheckBox>("chkPhoneFriendly");
        txtPageLanguage = Named<QLineEdit>("txtPageLanguage");
        chkPhoneFriendly->setGeometry(0, 450, 100, 20);
        txtPageLanguage->setGeometry(110, 450, 40, 20);
        // CreatePreviewViewer places the viewer inside the web tab, where tests find it under the
        // name ctlHTML.
        ViewWidgets vw{memHTML,    lstStyles,   btnEditStyle, pagePreview, tabWebView, CreatePreviewViewer(tabWebView),
                       chkPhoneFriendly, txtPageLanguage};
        // The view works on the fixture's own styles list: after the wizard the file is read again
        // into it, as a test below checks through styles.size().
        view = std::make_unique<ViewScreen>(host.document, host, dialogs, vw, styles, htmlFolder, stylesFile, &help);
        // Must be set before anything calls HTMLText or WithSelectedStyle through the host.
        host.view = view.get();
        // Fills lstStyles from styles so that the rows exist before any test picks one.
        view->ShowStyles();
        // The logo box starts unticked, so that loading a page is seen to tick it.
        host.document.SetLogo(false);

        choose = std::make_unique<ChooseScreen>(host.document, host, dialogs, help,
            ChooseWidgets{lvTemplates, imgPreView, imgFrontMascot, lblChoosePreview, popFiles, mnuDelete, mnuRename, nullptr},
            templateFolder, saveFolder);

        // The file commands get the Choose screen so that saving can rebuild its list.
        files = std::make_unique<PictureFileCommands>(host.document, host, dialogs, *choose,
                                               FileFolders{htmlFolder, saveFolder, templateFolder});
        // A Yes to a save question then runs the real Save As flow, with its dialog and its
        // writing.
        host.saveAs = [this] { return files->FileSaveAs(); };

        // Shown so that visibility checks, focus and simulated input behave as on screen.
        window.show();
    }
    // What the dialogs were asked.
    std::vector<std::string> MessageTexts() const { return dialogs.Texts(); }
    // Maps the dialog texts back to the ids of the few messages the tests check. A text matches
    // when it equals the message or starts with it, so a message with a file name appended still
    // counts; each matching text adds its id once.
    std::vector<int> MessageIds() const
    {
        std::vector<int> ids;
        for (const std::string& text : dialogs.Texts())
            for (int id : {100, 101, 5080, 5082, 6201})
                if (text == LoadStr(id) || text.rfind(LoadStr(id), 0) == 0)
                    ids.push_back(id);
        return ids;
    }
    // The files that could not be written, as the messages named them.
    std::vector<std::string> WriteFailures() const
    {
        // Takes the texts that begin with message 6201 and a newline, keeping the next line:
        // "<6201>\n/tmp/x/save/page.wpx\n..." gives "/tmp/x/save/page.wpx".
        std::vector<std::string> paths;
        for (const std::string& text : dialogs.Texts())
            if (text.rfind(LoadStr(6201) + "\n", 0) == 0) {
                // Skips the message and its newline; find returns npos when no second newline
                // follows, so the whole rest is taken.
                const std::string rest = text.substr(LoadStr(6201).size() + 1);
                paths.push_back(rest.substr(0, rest.find('\n')));
            }
        return paths;
    }

    template <typename W> W* Named(const char* name)
    {
        // Parented to the window so the widget is shown with it and destroyed with it.
        auto* widget = new W(&window);
        widget->setObjectName(name);
        return widget;
    }
    // Writes a page document under folder/name with the given style name and returns its path.
    std::string Write(const std::string& folder, const std::string& name, const Page& page,
                      const std::string& style = "[None]", bool thumbnail = true)
    {
        const std::string path = JoinPath(folder, name);
        // Left empty, the hook gives the writer no thumbnail bytes.
        MakePagePictureHook picture;
        if (thumbnail)
            picture = [] { return MakePagePictureHook::result_type(std::string("BM-thumbnail")); };
        // EXPECT rather than ASSERT, since this helper returns a value.
        EXPECT_TRUE(WritePageDocument(path, page, style, picture));
        // The thumbnail bytes the hook gave are then replaced by a real 8 x 8 red BMP at the
        // thumbnail path.
        if (thumbnail) { // a real bitmap, so that the preview can show it
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            image.save(ToDisplayText(ThumbnailPath(path)), "BMP");
        }
        return path;
    }
    // The list shows captions without extensions, so "Home.wpx" is found as "Home"; -1 when no row
    // matches.
    int Row(const std::string& caption)
    {
        for (int i = 0; i < lvTemplates->count(); ++i)
            if (lvTemplates->item(i)->text() == ToDisplayText(caption))
                return i;
        return -1;
    }
    void Select(const std::string& caption)
    {
        const int row = Row(caption);
        // An ASSERT in a void helper returns only from the helper, so the calling test goes on
        // after the failure is recorded.
        ASSERT_GE(row, 0) << caption;
        lvTemplates->setCurrentRow(row);
    }
    void DoubleClick(const std::string& caption)
    {
        Select(caption);
        // Row is looked up again after selecting, to find the item's rectangle on screen.
        const QRect rect = lvTemplates->visualItemRect(lvTemplates->item(Row(caption)));
        // As a person double-clicks: a click, then the double click.
        QTest::mouseClick(lvTemplates->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(lvTemplates->viewport(), Qt::LeftButton, {}, rect.center());
    }
    std::string Memo() const { return view->HTMLText(); }
};

// ---- The Choose list -----------------------------------------------------------------------

TEST_F(ScreensTest, ListShowsTemplatesFirstThenSavedPagesWithTheirIcons)
{
    // Two files named Home in different folders, plus a text file that must be skipped.
    Write(saveFolder, "Home.wpx", SamplePage("a", 1));
    Write(templateFolder, "Home.wpt", SamplePage("b", 1));
    ASSERT_TRUE(WriteFileAtomically(JoinPath(saveFolder, "notes.txt"), "x"));

    // Templates come first with the template icon, then saved pages with the saved-page icon; the
    // text file is not listed.
    const std::vector<TemplateEntry> entries = GetTemplates(templateFolder, saveFolder);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (TemplateEntry{"Home", JoinPath(templateFolder, "Home.wpt"), kTemplateImage}));
    EXPECT_EQ(entries[1], (TemplateEntry{"Home", JoinPath(saveFolder, "Home.wpx"), kSavedPageImage}));

    // Filling the list selects nothing, so no preview shows until the user picks an entry.
    choose->GetTemplates();
    ASSERT_EQ(lvTemplates->count(), 2);
    EXPECT_TRUE(lvTemplates->selectedItems().isEmpty());
    // Missing folders give an empty list rather than an error.
    EXPECT_TRUE(GetTemplates(programFolder + "missing", programFolder + "missing").empty());
}

TEST_F(ScreensTest, EachGroupIsListedByNameWithLetterCaseIgnored)
{
    for (const char* name : {"zoo.wpt", "Apple.wpt", "banana.wpt", "Zebra.wpt"})
        Write(templateFolder, name, SamplePage("t", 1));
    for (const char* name : {"b.wpx", "A.wpx"})
        Write(saveFolder, name, SamplePage("p", 1));
    std::vector<std::string> captions;
    for (const TemplateEntry& entry : GetTemplates(templateFolder, saveFolder))
        captions.push_back(entry.Caption);
    // Case is ignored within each group, but the groups never mix: saved "A" comes after template
    // "zoo".
    EXPECT_EQ(captions, (std::vector<std::string>{"Apple", "banana", "Zebra", "zoo", "A", "b"}));
}

TEST_F(ScreensTest, TheKeyboardMovesThroughTheListAndEnterOpens)
{
    Write(templateFolder, "A.wpt", SamplePage("a", 1));
    Write(templateFolder, "B.wpt", SamplePage("b", 2));
    choose->GetTemplates();
    lvTemplates->setFocus();
    // Hiding the preview first shows that moving with the arrow key brings it back.
    lvTemplates->setCurrentRow(0);
    imgPreView->hide();
    QTest::keyClick(lvTemplates, Qt::Key_Down); // the arrow shows the entry's preview
    EXPECT_EQ(lvTemplates->currentRow(), 1);
    EXPECT_TRUE(imgPreView->isVisible());
    // Return opens the current entry, the two-block template B, and moves on to Build.
    QTest::keyClick(lvTemplates, Qt::Key_Return);
    EXPECT_EQ(host.page.Count(), 2);
    EXPECT_EQ(host.page.PageTitle, "b");
    EXPECT_EQ(host.redPills, (std::vector<WorkState>{WorkState::Build}));
}

TEST_F(ScreensTest, HandEditsAreNeverMixedWithAnotherPage)
{
    // A page with accepted hand edits of its HTML text; another page on disk.
    const std::string other = Write(saveFolder, "Other.wpx", SamplePage("Other", 3));
    // The open page, its path and its caption, which every refused command must leave alone.
    host.page = SamplePage("Mine", 1);
    host.document.SetPath(JoinPath(saveFolder, "Mine.wpx"));
    host.caption = "Mine.wpx";
    view->SetHTMLText("<HTML><BODY>by hand</BODY></HTML>");
    host.document.SetHtmlEdited(true);
    choose->GetTemplates();

    // Open, New and the Choose list all ask message 102 first; No leaves everything as it was.
    auto unchanged = [&](const char* what) {
        // The last question asked must be message 102, with the page, caption, HTML text and
        // edited flag all untouched.
        EXPECT_EQ(dialogs.Texts().back(), LoadStr(102)) << what;
        EXPECT_EQ(host.page.PageTitle, "Mine") << what;
        EXPECT_EQ(host.page.Count(), 1) << what;
        EXPECT_EQ(host.caption, "Mine.wpx") << what;
        EXPECT_EQ(Memo(), "<HTML><BODY>by hand</BODY></HTML>") << what;
        EXPECT_TRUE(host.document.HtmlEdited()) << what;
    };
    // The open dialog returns the other page with filter 1; the question that follows gets No.
    dialogs.documents = {OpenChoice{other, 1}};
    dialogs.answers = {Answer::No};
    files->Open();
    unchanged("Open");
    dialogs.answers = {Answer::No};
    files->New();
    unchanged("New");
    dialogs.answers = {Answer::No};
    // A double click on the list asks the same question.
    DoubleClick("Other");
    unchanged("Choose");
    Select("Other");
    dialogs.answers = {Answer::No};
    // Leaving Choose with an entry selected reports false when the user says No.
    EXPECT_FALSE(choose->LoadSelectedEntry());
    unchanged("leaving Choose");

    // Yes lets the hand edits go, and the other page comes whole.
    dialogs.documents = {OpenChoice{other, 1}};
    // Yes drops the hand edits and opens the other page under its own path.
    dialogs.answers = {Answer::Yes};
    files->Open();
    EXPECT_FALSE(host.document.HtmlEdited());
    EXPECT_EQ(host.page.PageTitle, "Other");
    EXPECT_EQ(host.page.Count(), 3);
    EXPECT_EQ(host.document.Path(), other);
    EXPECT_EQ(host.caption, "Other.wpx");
}

TEST_F(ScreensTest, TemplateDoubleClickedGivesAnUntitledPageWithItsBlocks)
{
    Write(templateFolder, "Club.wpt", SamplePage("Our Club", 3), "Sunny");
    // A previous path, which a template must clear because templates open untitled.
    host.document.SetPath("/old/page.wpx");
    choose->GetTemplates();
    DoubleClick("Club");

    EXPECT_EQ(host.page.Count(), 3);
    EXPECT_EQ(host.page.PageTitle, "Our Club");
    EXPECT_EQ(host.document.Path(), "");
    EXPECT_EQ(host.caption, "Untitled");
    // SetUp unticked the logo, so this shows that loading ticked it.
    EXPECT_TRUE(host.document.Logo());
    EXPECT_FALSE(host.page.PageChanged);
    EXPECT_FALSE(host.page.LoadingPage);
    // The first block is selected, and the signals recorded every block read and that one
    // selection.
    EXPECT_EQ(host.page.SelectedIndex(), 0);
    EXPECT_EQ(host.loadedChunks, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(host.selected, (std::vector<int>{0}));
    EXPECT_EQ(host.redPills, (std::vector<WorkState>{WorkState::Build}));
    EXPECT_EQ(lstStyles->currentRow(), 1) << "the stored style is selected";
}

// The Styles list and the document name the same style: a style read from a file is chosen in
// the list (letter case as the list has it), one the list does not hold leaves the choice, and a
// choice in the list is the document's and a step of its history.
TEST_F(ScreensTest, TheStylesListAndTheDocumentNameTheSameStyle)
{
    // One style the list does not hold, and one the list holds with different letter case.
    Write(templateFolder, "Gone.wpt", SamplePage("G", 1), "Vanished");
    Write(templateFolder, "Lower.wpt", SamplePage("L", 1), "sunny");
    choose->GetTemplates();

    DoubleClick("Gone");
    // An unknown style leaves the list on "[None]" and the document naming "[None]".
    EXPECT_EQ(lstStyles->currentRow(), 0);
    EXPECT_EQ(host.document.StyleName(), "[None]");
    DoubleClick("Lower");
    // The lower-case name is matched, and the document takes the list's spelling, which is what a
    // save then writes.
    EXPECT_EQ(lstStyles->currentRow(), 1);
    EXPECT_EQ(host.document.StyleName(), "Sunny");
    const std::string saved = JoinPath(saveFolder, "styled.wpx");
    ASSERT_TRUE(files->SaveBuilder(saved));
    EXPECT_EQ(ReadPageDocument(saved).result.StyleName, "Sunny");

    // A choice in the list becomes an undo step named "Change Style"; undoing it restores both the
    // row and the document's name.
    lstStyles->setCurrentRow(0);
    EXPECT_EQ(host.document.StyleName(), "[None]");
    EXPECT_EQ(host.document.History().Stack().undoText(), "Change Style");
    host.document.History().Stack().undo();
    EXPECT_EQ(lstStyles->currentRow(), 1);
    EXPECT_EQ(host.document.StyleName(), "Sunny");
}

TEST_F(ScreensTest, SavedPageOpensWithItsNameInTheCaption)
{
    const std::string path = Write(saveFolder, "Mine.wpx", SamplePage("Mine", 2));
    choose->GetTemplates();
    DoubleClick("Mine");
    EXPECT_EQ(host.document.Path(), path);
    EXPECT_EQ(host.caption, "Mine.wpx");
    EXPECT_EQ(host.page.Count(), 2);
    EXPECT_EQ(lstStyles->currentRow(), 0);

    // Leaving the Choose screen with an entry selected loads it without changing the state.
    host.redPills.clear();
    // Leaving Choose with an entry selected loads it without asking for a red pill.
    Select("Mine");
    choose->LoadSelectedEntry();
    EXPECT_EQ(host.page.Count(), 2);
    EXPECT_TRUE(host.redPills.empty());
}

// A document read only in part opens as an untitled page after a message, so that Save asks
// for a name and the original stays byte for byte.
TEST_F(ScreensTest, DamagedOrNewerDocumentsOpenUntitledAndSaveNeverReplacesThem)
{
    // The whole three-block document, which each case below alters.
    const std::string whole = SerializePageDocument(SamplePage("Mine", 3), "[None]");
    std::string unknownThird = whole;
    {   // the kind code of the third block becomes 9
        // The first two blocks serialized alone, used only to find where the third block begins.
        Page two = SamplePage("Mine", 2);
        const std::string firstTwo = SerializePageDocument(two, "[None]");
        // Subtracting the closing marker and the eight bytes before it from the two-block length
        // leaves the offset just past the second block. The two serializations share their bytes
        // up to that point, so in the three-block bytes this is the first byte of the third block.
        const std::size_t at = firstTwo.size() - 4 - 4 - std::string("End of Vantor Express File >=)").size();
        unknownThird[at] = '\x09';
    }
    std::string newer = whole;
    // The byte right after the magic text is the first character of the version.
    newer[std::string("Vantor Express File").size()] = '2'; // version "2.12"
    // Each case gives the bytes, how many blocks must still load, and a phrase the single message
    // must contain.
    const struct {
        const char* what;
        std::string bytes;
        int blocks;
        const char* says;
    } cases[] = {
        {"newer major version", newer, 0, "newer version"},
        {"unknown kind in the third block", unknownThird, 2, "The first 2 blocks were read"},
        {"cut short", whole.substr(0, whole.size() - 40), 2, "damaged"},
        {"garbage", "GIF89a garbage", 0, "not a Vantor Express page document"},
    };
    for (const auto& c : cases) {
        const std::string path = JoinPath(saveFolder, "Damaged.wpx");
        // The bytes are written directly, without going through the document writer.
        ASSERT_TRUE(WriteFileAtomically(path, c.bytes));
        // Cleared per case so that each case sees only its own message and save request.
        dialogs.messages.clear();
        dialogs.saveRequests.clear();
        // A previous path, which every damaged case must clear.
        host.document.SetPath("/old/page.wpx");
        choose->DoTemplate(path, true);

        EXPECT_EQ(host.page.Count(), c.blocks) << c.what;
        EXPECT_EQ(host.document.Path(), "") << c.what;
        EXPECT_EQ(host.caption, "Untitled") << c.what;
        // Exactly one message per case, naming the file and saying it was kept as it is.
        ASSERT_EQ(MessageTexts().size(), 1u) << c.what;
        const std::string text = MessageTexts()[0];
        EXPECT_NE(text.find(c.says), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find("Damaged.wpx"), std::string::npos) << c.what;
        EXPECT_NE(text.find("kept as it is"), std::string::npos) << c.what;

        // No save name is queued, so the dialog gives none; Save must ask for a name rather than
        // write to the damaged file.
        files->FileSave(); // no name is given in the dialog
        EXPECT_EQ(dialogs.saveRequests.size(), 1u) << c.what;
        // The damaged file must be left byte for byte.
        EXPECT_EQ(ReadWholeFile(path), c.bytes) << c.what;
    }

    // A whole document opens under its name without a message.
    dialogs.messages.clear();
    // The undamaged case: same call, no message, path kept.
    const std::string good = Write(saveFolder, "Good.wpx", SamplePage("Good", 2));
    choose->DoTemplate(good, true);
    EXPECT_EQ(host.document.Path(), good);
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(ScreensTest, LoadingAChangedPageAsksToSaveAndCancelKeepsThePage)
{
    Write(templateFolder, "Club.wpt", SamplePage("Our Club", 3));
    host.page = SamplePage("Mine", 1);
    host.page.PageChanged = true;
    // Cancel to the save question keeps the changed page and asks for no red pill.
    dialogs.answers = {Answer::Cancel};
    choose->GetTemplates();
    DoubleClick("Club");
    EXPECT_EQ(host.page.Count(), 1);
    EXPECT_TRUE(host.page.PageChanged);
    EXPECT_TRUE(host.redPills.empty());
    // The loading flag is cleared even when the load is cancelled.
    EXPECT_FALSE(host.page.LoadingPage);

    // Yes runs the Save As flow (here cancelled in its dialog), then the template loads.
    dialogs.answers = {Answer::Yes};
    // Yes runs Save As through host.saveAs. The dialog has no queued name and is cancelled, and
    // the template loads anyway.
    DoubleClick("Club");
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(host.page.Count(), 3);
}

TEST_F(ScreensTest, PreviewShowsAThumbnailAndAnEntryWithoutOneLeavesIt)
{
    Write(templateFolder, "A.wpt", SamplePage("a", 1));
    Write(templateFolder, "B.wpt", SamplePage("b", 1), "[None]", false);
    // A template that is not a page, with a thumbnail file that is not a picture.
    ASSERT_TRUE(WriteFileAtomically(JoinPath(templateFolder, "Bad.wpt"), "not a page"));
    ASSERT_TRUE(WriteFileAtomically(JoinPath(templateFolder, "Bad.wpt.bmp"), "x"));
    choose->GetTemplates();
    imgPreView->hide();

    // Neither the broken entry nor the one without a thumbnail brings back the hidden preview.
    for (const char* caption : {"Bad", "B"}) {
        Select(caption);
        // Selecting then clicking, as a user's click both selects and activates.
        QTest::mouseClick(lvTemplates->viewport(), Qt::LeftButton, {}, lvTemplates->visualItemRect(lvTemplates->item(Row(caption))).center());
        EXPECT_FALSE(imgPreView->isVisible()) << caption;
    }
    Select("A");
    QTest::mouseClick(lvTemplates->viewport(), Qt::LeftButton, {}, lvTemplates->visualItemRect(lvTemplates->item(Row("A"))).center());
    EXPECT_TRUE(imgPreView->isVisible());
    EXPECT_FALSE(imgFrontMascot->isVisible());
    // The preview shows the red bitmap that Write saved for A.
    EXPECT_EQ(imgPreView->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));

    Select("B");
    QTest::mouseClick(lvTemplates->viewport(), Qt::LeftButton, {}, lvTemplates->visualItemRect(lvTemplates->item(Row("B"))).center());
    // After A, choosing B, which has no thumbnail, keeps A's picture showing.
    EXPECT_TRUE(imgPreView->isVisible()) << "the first entry's preview stays";
}

TEST_F(ScreensTest, RightClickPopsUpTheFileMenuOrWhatsThis)
{
    Write(templateFolder, "A.wpt", SamplePage("a", 1));
    choose->GetTemplates();
    int context = 0;
    QObject::connect(choose.get(), &ChooseScreen::whatsThisRequested, [&](int c, QPoint) { context = c; });
    // (150, 200) lies in the list's empty area below its only item.
    const QPoint beside(150, 200);
    QTest::mouseClick(lvTemplates->viewport(), Qt::RightButton, {}, beside);
    // A right click away from the items asks for the list's What's This with its help context and
    // pops up no menu.
    EXPECT_EQ(context, kChooseListHelpContext);
    EXPECT_FALSE(popFiles->isVisible());

    context = 0;
    Select("A");
    QTest::mouseClick(lvTemplates->viewport(), Qt::RightButton, {}, lvTemplates->visualItemRect(lvTemplates->item(0)).center());
    // A right click on a selected item pops up the file menu and asks for no help.
    EXPECT_TRUE(popFiles->isVisible());
    EXPECT_EQ(context, 0);
    // Hidden so the menu does not stay open into the next test.
    popFiles->hide();
}

// ---- Rename and delete ---------------------------------------------------------------------

TEST_F(ScreensTest, RenameDecisions)
{
    struct Case { const char* typed; bool cancelled; RenameDecision decision; };
    // A new name renames; Cancel or a blank name keeps the old one; the same name is unchanged;
    // any of nine characters not allowed in file names gives BadName.
    for (const Case& c : {Case{"New", false, RenameDecision::Rename}, Case{"New", true, RenameDecision::KeepOldName},
                          Case{"   ", false, RenameDecision::KeepOldName}, Case{"Old", false, RenameDecision::Unchanged},
                          Case{"a/b", false, RenameDecision::BadName}, Case{"a\\b", false, RenameDecision::BadName},
                          Case{"a:b", false, RenameDecision::BadName}, Case{"a*b", false, RenameDecision::BadName},
                          Case{"a?b", false, RenameDecision::BadName}, Case{"a\"b", false, RenameDecision::BadName},
                          Case{"a<b", false, RenameDecision::BadName}, Case{"a>b", false, RenameDecision::BadName},
                          Case{"a|b", false, RenameDecision::BadName}})
        EXPECT_EQ(DecideRename("Old", c.typed, c.cancelled), c.decision) << c.typed;
}

class RenameTest : public ScreensTest {
protected:
    // Selects "Old", starts in-place editing from the menu, types the text and ends with key:
    // Return commits, Escape cancels.
    void TypeCaption(const QString& text, Qt::Key key = Qt::Key_Return)
    {
        Select("Old");
        mnuRename->trigger();
        // The in-place editor is a QLineEdit inside the list's viewport.
        auto* editor = lvTemplates->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << "caption editing did not start";
        editor->setText(text);
        QTest::keyClick(editor, key);
        // The rest runs once the view has closed its editor.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !choose->Renaming(); }, 2000));
    }
};

TEST_F(RenameTest, BadNameShowsMessageAndKeepsTheOldName)
{
    const std::string path = Write(saveFolder, "Old.wpx", SamplePage("x", 1));
    choose->GetTemplates();
    TypeCaption("my/page");
    ASSERT_EQ(MessageTexts().size(), 1u);
    // Only message 5082 is shown, the file stays and the caption returns to "Old".
    EXPECT_EQ(MessageTexts()[0], LoadStr(5082));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(lvTemplates->item(0)->text(), "Old");
    // The item is no longer editable once editing has ended.
    EXPECT_FALSE(lvTemplates->item(0)->flags() & Qt::ItemIsEditable);

    // Escape drops the typed text and renames nothing.
    TypeCaption("Other", Qt::Key_Escape);
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(lvTemplates->item(0)->text(), "Old");
}

TEST_F(RenameTest, GoodNameRenamesTheFileAndItsThumbnail)
{
    const std::string path = Write(saveFolder, "Old.wpx", SamplePage("x", 1));
    choose->GetTemplates();
    TypeCaption("Index");
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(FileExists(path + ".bmp"));
    EXPECT_TRUE(FileExists(JoinPath(saveFolder, "Index.wpx")));
    // The thumbnail follows the page under the new name.
    EXPECT_TRUE(FileExists(JoinPath(saveFolder, "Index.wpx.bmp")));
    // Row 0, because the rebuilt list holds only this entry.
    EXPECT_EQ(Row("Index"), 0);
    EXPECT_EQ(host.caption, "(none)") << "another page than the open one: the caption stays";
}

TEST_F(RenameTest, RenamingTheOpenDocumentFollowsItInTheCaption)
{
    const std::string path = Write(saveFolder, "Old.wpx", SamplePage("x", 1));
    host.document.SetPath(path);
    choose->GetTemplates();
    TypeCaption("Index");
    // The open document follows its file, and the caption follows through the pathChanged signal.
    EXPECT_EQ(host.document.Path(), JoinPath(saveFolder, "Index.wpx"));
    EXPECT_EQ(host.caption, "Index.wpx");
}

TEST_F(RenameTest, NameOfAnotherFileOverwritesNothing)
{
    const std::string path = Write(saveFolder, "Old.wpx", SamplePage("x", 1));
    const std::string other = Write(saveFolder, "Taken.wpx", SamplePage("taken", 2));
    const auto before = ReadWholeFile(other);
    choose->GetTemplates();
    TypeCaption("Taken");
    // The rename is refused: the old file stays and the taken file's bytes are unchanged.
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadWholeFile(other), before);
}

TEST_F(ScreensTest, DeleteRemovesTheFileAndItsBitmapAfterAsking)
{
    const std::string path = Write(templateFolder, "Gone.wpt", SamplePage("x", 1));
    choose->GetTemplates();
    Select("Gone");
    dialogs.answers = {Answer::No};
    mnuDelete->trigger();
    ASSERT_EQ(MessageTexts().size(), 1u);
    // The question is message 5080 followed by the quoted caption; No deletes nothing.
    EXPECT_EQ(MessageTexts()[0], LoadStr(5080) + " \"Gone\"?");
    EXPECT_TRUE(FileExists(path));

    Select("Gone");
    dialogs.answers = {Answer::Yes};
    mnuDelete->trigger();
    EXPECT_FALSE(FileExists(path));
    // Yes removes the page, its thumbnail and its row.
    EXPECT_FALSE(FileExists(ThumbnailPath(path)));
    EXPECT_EQ(lvTemplates->count(), 0);
}

// ---- File commands -------------------------------------------------------------------------

TEST_F(ScreensTest, SaveOfANewPageShowsTheInformationFormAndTheDialog)
{
    host.page = SamplePage("New", 2);
    host.page.PageChanged = true;
    const std::string index = JoinPath(saveFolder, "index.wpx");
    dialogs.saveNames = {index};
    // A page with no path, so Save shows the information form and then the save dialog.
    files->FileSave();

    // The form is shown once, then one save request with the page filter, the extension, the save
    // folder and no name.
    EXPECT_EQ(dialogs.saveInformations, 1);
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].Filter, "Vantor Express Files (*.wpx)|*.wpx");
    EXPECT_EQ(dialogs.saveRequests[0].DefaultExtension, "wpx");
    EXPECT_EQ(dialogs.saveRequests[0].StartFolder, saveFolder);
    EXPECT_EQ(dialogs.saveRequests[0].FileName, "");
    // The saved document reads back with both blocks.
    EXPECT_EQ(LoadPageDocument(index).page.Count(), 2);
    const auto bmp = ReadWholeFile(ThumbnailPath(index));
    ASSERT_TRUE(bmp.has_value());
    // The thumbnail file starts with "BM", the BMP signature.
    EXPECT_EQ(bmp->substr(0, 2), "BM");
    EXPECT_EQ(host.document.Path(), index);
    EXPECT_EQ(host.caption, "index.wpx");
    EXPECT_FALSE(host.page.PageChanged);
    EXPECT_EQ(Memo(), "") << "the thumbnail leaves the HTML text alone";
    EXPECT_FALSE(FileExists(JoinPath(htmlFolder, "index.html"))) << "Save writes no HTML file";

    // Saved once: the next Save writes in place, with no form and no dialog.
    host.page.PageChanged = true;
    // Now that the page has a path, Save writes in place and clears the changed flag.
    files->FileSave();
    EXPECT_EQ(dialogs.saveInformations, 1);
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_FALSE(host.page.PageChanged);

}

TEST_F(ScreensTest, SaveAsWritesTheDocumentAndAnHtmlFileOfTheSameName)
{
    host.page = SamplePage("Mine", 1);
    dialogs.saveNames = {JoinPath(saveFolder, "mypage.wpx")};
    host.document.SetPath(JoinPath(saveFolder, "before.wpx"));
    files->SaveAs();
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    // The dialog starts from the current path.
    EXPECT_EQ(dialogs.saveRequests[0].FileName, JoinPath(saveFolder, "before.wpx"));
    // On the Build screen the HTML text is empty; the file holds the page made from its blocks.
    EXPECT_EQ(Memo(), "");
    // On the Build screen the HTML file is the page made from its blocks, passed through the
    // selected style.
    EXPECT_EQ(ReadWholeFile(JoinPath(htmlFolder, "mypage.html")), host.WithSelectedStyle(host.GeneratePageHTML()));
    EXPECT_EQ(host.caption, "mypage.wpx");
    // The upload list is refreshed once and the Choose list shows the new page.
    EXPECT_EQ(host.uploadRefreshes, 1);
    EXPECT_GE(Row("mypage"), 0) << "the Choose list is rebuilt";
}

TEST_F(ScreensTest, SavingPaintsTheNewThumbnailAtTheTopLeftOfThePreviewPicture)
{
    // A green 200 x 223 preview and a red 196 x 229 thumbnail with a blue top-left pixel, to show
    // where the thumbnail lands.
    QPixmap shown(200, 223);
    shown.fill(Qt::green);
    imgPreView->setPixmap(shown);
    QImage thumbnail(196, 229, QImage::Format_RGB32);
    thumbnail.fill(Qt::red);
    thumbnail.setPixel(0, 0, qRgb(0, 0, 255));
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(thumbnail.save(&buffer, "BMP"));
    // Given to the save as the thumbnail bytes.
    files->picture = std::optional<std::string>(bitmap.toStdString());

    host.page = SamplePage("Mine", 1);
    const std::string path = JoinPath(saveFolder, "painted.wpx");
    ASSERT_TRUE(files->SaveBuilder(path));
    const QImage painted = imgPreView->pixmap().toImage();
    // The preview keeps its size and the thumbnail is clipped to it: 229 rows are cut to 223, and
    // columns 196 to 199 keep the green.
    EXPECT_EQ(painted.size(), QSize(200, 223));
    EXPECT_EQ(painted.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(painted.pixel(195, 222), qRgb(255, 0, 0));
    EXPECT_EQ(painted.pixel(198, 10), qRgb(0, 255, 0)) << "beside the thumbnail the old picture stays";
    // The thumbnail file holds exactly the given bytes.
    EXPECT_EQ(ReadWholeFile(ThumbnailPath(path)), bitmap.toStdString());

    // Bytes that are no picture are written as they are and leave the preview alone.
    files->picture = std::optional<std::string>("not a bitmap");
    // Bytes that are not a picture leave the preview as it was painted before.
    ASSERT_TRUE(files->SaveBuilder(path));
    EXPECT_EQ(imgPreView->pixmap().toImage(), painted);
}

TEST_F(ScreensTest, MakeTemplateSavesIntoTheTemplateFolderAndBecomesTheDocument)
{
    host.page = SamplePage("T", 1);
    const std::string path = JoinPath(templateFolder, "Mine.wpt");
    dialogs.saveNames = {path};
    // Make Template asks with the template filter and folder, then the template becomes the open
    // document.
    files->MakeTemplate();
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].Filter, "Vantor Express Template (*.wpt)|*.wpt");
    EXPECT_EQ(dialogs.saveRequests[0].DefaultExtension, "wpt");
    EXPECT_EQ(dialogs.saveRequests[0].StartFolder, templateFolder);
    EXPECT_EQ(host.document.Path(), path);
    EXPECT_EQ(host.caption, "Mine.wpt");
    // Row 0 shows that the Choose list was rebuilt with the new template.
    ASSERT_EQ(Row("Mine"), 0);
}

TEST_F(ScreensTest, OpenLetsTheFilterDecide)
{
    const std::string path = Write(templateFolder, "Club.wpt", SamplePage("Club", 2));
    // Filter 2 opens the file as a new untitled page; filter 1 opens it under its own name.
    dialogs.documents = {OpenChoice{path, 2}};
    files->Open();
    EXPECT_EQ(host.document.Path(), "");
    EXPECT_EQ(host.caption, "Untitled");
    EXPECT_EQ(host.page.Count(), 2);

    dialogs.documents = {OpenChoice{path, 1}};
    files->Open();
    EXPECT_EQ(host.document.Path(), path);
    EXPECT_EQ(host.caption, "Club.wpt");
}

TEST_F(ScreensTest, NewGivesAnEmptyUntitledPageOnTheBuildScreen)
{
    host.page = SamplePage("Old", 2);
    host.document.SetPath("/x/old.wpx");
    // Sunny chosen first, so New is seen to reset the list to "[None]".
    lstStyles->setCurrentRow(1);
    files->New();
    EXPECT_EQ(host.page.Count(), 0);
    EXPECT_EQ(host.document.Path(), "");
    EXPECT_EQ(host.caption, "Untitled");
    EXPECT_TRUE(host.document.Logo());
    EXPECT_EQ(lstStyles->currentRow(), 0);
    EXPECT_EQ(host.redPills, (std::vector<WorkState>{WorkState::Build}));
}

TEST_F(ScreensTest, SendOfAnUnsavedPageShowsMessage100ThenTheDialog)
{
    host.page = SamplePage("P", 1);
    // With no path, message 100 comes first, then the save dialog; with no queued name it is
    // cancelled and false is returned.
    EXPECT_FALSE(files->SaveDocument()) << "the dialog was cancelled";
    EXPECT_EQ(MessageIds(), (std::vector<int>{100}));
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(host.document.Path(), "");

    // Accepted hand edits are the page's HTML.
    view->SetHTMLText("<HTML><BODY>page</BODY></HTML>");
    // Accepted hand edits go into the HTML file as typed.
    host.document.SetHtmlEdited(true);
    dialogs.saveNames = {JoinPath(saveFolder, "p.wpx")};
    EXPECT_TRUE(files->SaveDocument());
    EXPECT_EQ(ReadWholeFile(JoinPath(htmlFolder, "p.html")), "<HTML><BODY>page</BODY></HTML>");

    // Without hand edits the HTML file is the page made from its blocks, whatever the text holds.
    host.document.SetHtmlEdited(false);
    // With the flag off, the file is the generated, styled page, whatever the text holds.
    EXPECT_TRUE(files->SaveDocument());
    EXPECT_EQ(ReadWholeFile(JoinPath(htmlFolder, "p.html")), host.WithSelectedStyle(host.GeneratePageHTML()));

    // Saved and unchanged: no question, the HTML file is written.
    dialogs.messages.clear();
    // A saved, unchanged page asks nothing and writes the text again.
    view->SetHTMLText("<HTML><BODY>again</BODY></HTML>");
    host.document.SetHtmlEdited(true);
    EXPECT_TRUE(files->SaveDocument());
    EXPECT_TRUE(MessageIds().empty());
    EXPECT_EQ(ReadWholeFile(JoinPath(htmlFolder, "p.html")), "<HTML><BODY>again</BODY></HTML>");

    // Changed: message 101; Cancel stays.
    host.page.PageChanged = true;
    // A changed page asks message 101, and Cancel reports no send.
    dialogs.answers = {Answer::Cancel};
    EXPECT_FALSE(files->SaveDocument());
    EXPECT_EQ(MessageIds(), (std::vector<int>{101}));
}

TEST_F(ScreensTest, FailedSaveKeepsTheOldDocumentWholeAndTellsTheUser)
{
    host.page = SamplePage("Small", 1);
    const std::string path = JoinPath(saveFolder, "page.wpx");
    // The first save sets the bytes that the failed save must leave in place.
    ASSERT_TRUE(files->SaveBuilder(path));
    const auto before = ReadWholeFile(path);

    // A 20000-character title and 50 blocks give far more than the 8192-byte limit set below.
    host.page = SamplePage(std::string(20000, 'x'), 50);
    host.page.PageChanged = true;
    host.document.SetPath("");
    host.caption = "Untitled";
    // With SIGXFSZ ignored, a write past the file-size limit fails with an error instead of ending
    // the process. Both the limit and the handler are restored straight after the save, before any
    // check can leave the test.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved = files->SaveBuilder(path);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    // The old document is whole, and one failure message names its path.
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_EQ(WriteFailures(), (std::vector<std::string>{path}));
    // A failed save changes nothing in the page's state: it stays changed and untitled.
    EXPECT_TRUE(host.page.PageChanged);
    EXPECT_EQ(host.document.Path(), "");
    EXPECT_EQ(host.caption, "Untitled");

    // A folder that is a file: Save As tells the user and reports no save.
    const std::string blocker = JoinPath(programFolder, "blocker");
    // A file standing where Save As needs a folder, so the write must fail.
    ASSERT_TRUE(WriteFileAtomically(blocker, "x"));
    dialogs.saveNames = {JoinPath(blocker, "page.wpx")};
    EXPECT_FALSE(files->FileSaveAs());
    // A second write-failure message, and Save As returns false.
    EXPECT_EQ(WriteFailures().size(), 2u);
}

// ---- View screen ---------------------------------------------------------------------------

TEST_F(ScreensTest, HandEditsRaiseTheAlertOnceAndSurviveATripToSendAndBack)
{
    host.page = SamplePage("Edit me", 1);
    host.state = WorkState::View;
    view->SetHTMLText(host.GeneratePageHTML());
    view->ShowRover();
    pagePreview->setCurrentWidget(tabHTML);
    // The cursor goes to the end so the typed text is appended.
    memHTML->moveCursor(QTextCursor::End);

    QTest::keyClicks(memHTML, "<P>hand</P>");
    // keyClicks types eleven characters, yet the alert is raised only once.
    EXPECT_EQ(dialogs.htmlAlerts, 1);
    EXPECT_TRUE(host.document.HtmlEdited());
    EXPECT_NE(Memo().find("<P>hand</P>"), std::string::npos);

    // To Send: the saved page's HTML file gets the edited text; back to View shows it unchanged.
    const std::string path = JoinPath(saveFolder, "edit.wpx");
    ASSERT_TRUE(files->SaveBuilder(path));
    // Writes the HTML file from the accepted edits.
    EXPECT_TRUE(files->SaveDocument());
    const auto html = ReadWholeFile(JoinPath(htmlFolder, "edit.html"));
    ASSERT_TRUE(html.has_value());
    EXPECT_NE(html->find("<P>hand</P>"), std::string::npos);
    // Back on View the text keeps the edit, with no new alert.
    view->ShowLines();
    EXPECT_NE(Memo().find("<P>hand</P>"), std::string::npos);
    EXPECT_TRUE(host.document.HtmlEdited());
    EXPECT_EQ(dialogs.htmlAlerts, 1);

    // A refresh clears the flag, and the next edit asks again.
    view->ShowRover();
    EXPECT_FALSE(host.document.HtmlEdited());
    // Once the refresh has cleared the flag, the next keystroke raises the alert again.
    QTest::keyClicks(memHTML, "x");
    EXPECT_EQ(dialogs.htmlAlerts, 2);
}

TEST_F(ScreensTest, HandEditShowsInThePreviewWhenTheWebTabIsChosen)
{
    auto* ctlHTML = tabWebView->findChild<THTMLViewer*>("ctlHTML");
    ASSERT_NE(ctlHTML, nullptr);
    // The text has CRLF line ends; the preview is loaded from it.
    view->SetHTMLText("<HTML>\r\n<HEAD>\r\n<TITLE>One</TITLE>\r\n</HEAD>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n");
    view->ShowRover();
    EXPECT_EQ(ctlHTML->DocumentTitle(), "One");

    pagePreview->setCurrentWidget(tabHTML);
    QTextCursor cursor = memHTML->document()->find("One");
    memHTML->setTextCursor(cursor);
    // Inserting replaces the selected "One", as typing over it would.
    memHTML->insertPlainText("Two"); // as typed over the selection
    EXPECT_EQ(dialogs.htmlAlerts, 1);
    // The preview is not reloaded while the HTML tab is shown; choosing the Web tab reloads it.
    EXPECT_EQ(ctlHTML->DocumentTitle(), "One");
    pagePreview->setCurrentWidget(tabWebView);
    EXPECT_EQ(ctlHTML->DocumentTitle(), "Two");
}

// Our viewer shows a phone-friendly page exactly as it shows the classic one: the switch changes
// the HTML text, never a pixel of the preview.
TEST_F(ScreensTest, ThePhoneFriendlySwitchChangesTheTextButNotThePreview)
{
    auto* ctlHTML = tabWebView->findChild<THTMLViewer*>("ctlHTML");
    ASSERT_NE(ctlHTML, nullptr);
    QImage picture(120, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString(htmlFolder + "/graphics/cat.png")));
    QImage logo(88, 31, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    ASSERT_TRUE(logo.save(QString::fromStdString(htmlFolder + "/graphics/button.gif"), "PNG"));
    // The page gets a heading at index 0, two paragraphs, a decorative image and a link with one
    // long word.
    host.page = SamplePage("Phone", 2);
    auto heading = CreateBlock(kBlockHeading);
    heading->As<TBlockHeading>().Text = "Welcome";
    host.page.InsertBlock(std::move(*heading), 0);
    auto image = CreateBlock(kBlockImage);
    image->As<TBlockImage>().FileName = "graphics/cat.png";
    image->As<TBlockImage>().Width = "120";
    image->As<TBlockImage>().Height = "60";
    image->As<TBlockImage>().Decorative = true;
    host.page.AppendBlock(std::move(*image));
    auto link = CreateBlock(kBlockLink);
    link->As<TBlockLink>().LinkText = "a verylongwordthatneedsnowrappinghere";
    host.page.AppendBlock(std::move(*link));
    host.logo = true;
    host.state = WorkState::View;
    // The View state with Sunny chosen, so the style's body tag is in the text.
    lstStyles->setCurrentRow(1);

    // The language field starts from the locale's language.
    EXPECT_TRUE(chkPhoneFriendly->isChecked()); // on by default
    EXPECT_EQ(txtPageLanguage->text(), QString::fromStdString(LocaleLanguage()));
    view->SetHTMLText(host.GeneratePageHTML());
    view->ShowRover();
    const std::string phone = Memo();
    // A grab of the viewer, compared after the switch.
    const QImage phoneLook = ctlHTML->grab().toImage();

    // Unticking stores "No", disables the language field and drops the viewport meta tag, while
    // the viewer's picture stays identical.
    chkPhoneFriendly->click();
    EXPECT_EQ(ReadSetting(kGeneralSection, kPhoneFriendly), "No");
    EXPECT_FALSE(txtPageLanguage->isEnabled());
    const std::string classic = Memo();
    EXPECT_NE(phone.find("<META NAME=\"viewport\""), std::string::npos);
    EXPECT_EQ(classic.find("viewport"), std::string::npos);
    EXPECT_NE(classic.find("<BODY BGCOLOR="), std::string::npos); // the style stays on
    EXPECT_EQ(ctlHTML->grab().toImage(), phoneLook);

    // The language is remembered and goes into the page.
    chkPhoneFriendly->click();
    txtPageLanguage->setText("de");
    // setText does not emit editingFinished, so the test emits it as leaving the field would.
    emit txtPageLanguage->editingFinished();
    EXPECT_EQ(ReadSetting(kGeneralSection, kPageLanguage), "de");
    // The stored language goes into the page's HTML tag.
    EXPECT_TRUE(Memo().starts_with("<HTML LANG=\"de\">"));
    // "d" is not kept; the field goes back to the stored "de".
    txtPageLanguage->setText("d");
    emit txtPageLanguage->editingFinished();
    EXPECT_EQ(txtPageLanguage->text(), "de");

    // A text edited by hand is kept as the user wrote it.
    host.document.SetHtmlEdited(true);
    // With hand edits accepted, the switch leaves the text as it is.
    const std::string edited = Memo();
    chkPhoneFriendly->click();
    EXPECT_EQ(Memo(), edited);
}

TEST_F(ScreensTest, RefusedHandEditIsUndoneAndSwitchedOffAlertNeverAsks)
{
    view->SetHTMLText("<HTML>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n");
    const std::string before = Memo();
    // The alert's answer refuses the edit.
    dialogs.allowHtmlEdits = false;
    memHTML->moveCursor(QTextCursor::End);
    QTest::keyClicks(memHTML, "z");
    EXPECT_EQ(dialogs.htmlAlerts, 1);
    // The typed "z" is undone, so the text and flag stay as they were.
    EXPECT_EQ(Memo(), before);
    EXPECT_FALSE(host.document.HtmlEdited());

    // With the warning switched off no alert is shown, and the flag stays clear.
    settings.Write("ShowHTMLWarning", "No");
    QTest::keyClicks(memHTML, "z");
    EXPECT_EQ(dialogs.htmlAlerts, 1);
    EXPECT_FALSE(host.document.HtmlEdited()) << "going back to Build does not warn";
}

TEST_F(ScreensTest, StyleClickRewritesTheBodyTagAndRefreshesThePreview)
{
    host.page = SamplePage("Styled", 1);
    view->SetHTMLText(host.GeneratePageHTML());
    view->ShowRover();
    EXPECT_EQ(lstStyles->currentRow(), 0);

    // Row 1, Sunny.
    const QRect second = lstStyles->visualItemRect(lstStyles->item(1));
    QTest::mouseClick(lstStyles->viewport(), Qt::LeftButton, {}, second.center());
    // The expected body tag with its CRLFs removed, since the text is searched for it on one line.
    std::string styled = BuildBodyWithStyle(styles[0]);
    styled = ReplaceAll(styled, "\r\n", "");
    EXPECT_NE(Memo().find(styled), std::string::npos);
    // The style change marks the page changed and writes the preview file with the styled tag.
    EXPECT_TRUE(host.page.PageChanged);
    const auto preview = ReadWholeFile(JoinPath(htmlFolder, "~tmpprvw.html"));
    ASSERT_TRUE(preview.has_value());
    EXPECT_NE(preview->find(styled), std::string::npos);
    EXPECT_EQ(dialogs.htmlAlerts, 0) << "a style is not a hand edit";

    // Row 0 puts back a plain BODY tag.
    QTest::mouseClick(lstStyles->viewport(), Qt::LeftButton, {}, lstStyles->visualItemRect(lstStyles->item(0)).center());
    EXPECT_EQ(Memo().find(styled), std::string::npos);
    EXPECT_NE(Memo().find("<BODY>"), std::string::npos);

    // The arrow keys pick a style too.
    lstStyles->setFocus();
    QTest::keyClick(lstStyles, Qt::Key_Down);
    // Down from row 0 picks Sunny; the wait allows the text to be rewritten after the key event.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Memo().find(styled) != std::string::npos; }, 2000));

    // While a page loads, clicks are ignored.
    host.page.PageChanged = false;
    // While LoadingPage is set, clicks are ignored, so the page stays unchanged.
    host.page.LoadingPage = true;
    QTest::mouseClick(lstStyles->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_FALSE(host.page.PageChanged);
}

TEST_F(ScreensTest, EditStylesReReadsTheFileAndKeepsTheSelectedStyleByName)
{
    view->SetHTMLText("<HTML><BODY>x</BODY></HTML>");
    lstStyles->setCurrentRow(1);
    // The wizard as a user who adds a style in front: the file changes while it is up.
    int wizards = 0;
    // A zero-delay timer fires inside the wizard's modal loop, finds the wizard as the active
    // modal widget, writes a file with "Dark" in front and rejects the wizard.
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<TfrmStyleWiz*>(QApplication::activeModalWidget());
        if (!wizard)
            return;
        ++wizards;
        StyleList changed = styles;
        changed.insert(changed.begin(), TStyleChunk{"Dark", "", 0, 0x00FFFFFF, 0, 0, 0});
        // An ASSERT inside the lambda returns only from the lambda.
        ASSERT_TRUE(WriteStylesToFile(stylesFile, changed));
        wizard->reject();
    });
    // click returns only once the wizard has closed.
    btnEditStyle->click();
    EXPECT_EQ(wizards, 1);
    // The shared list now holds two styles and the Styles list three rows; Sunny stays chosen by
    // name, though it moved from row 1 to row 2.
    ASSERT_EQ(styles.size(), 2u);
    ASSERT_EQ(lstStyles->count(), 3);
    EXPECT_EQ(lstStyles->currentItem()->text(), "Sunny");
    // The text still carries Sunny's body colour.
    EXPECT_NE(Memo().find("BGCOLOR=\"#FFFF00\""), std::string::npos);
}

// Leaving the wizard without a change leaves the page as it was: nothing to undo, nothing to
// save. A style the wizard deleted is a change of the page's style.
TEST_F(ScreensTest, StyleWizardLeftWithoutAChangeLeavesThePageUnchanged)
{
    // Adds "Dark" to the file and the list before a page styled Dark is opened.
    styles.push_back(TStyleChunk{"Dark", "", 0, 0x00FFFFFF, 0, 0, 0});
    ASSERT_TRUE(WriteStylesToFile(stylesFile, styles));
    view->ShowStyles();
    const std::string path = Write(saveFolder, "Stars.wpx", SamplePage("Stars", 2), "Dark");
    choose->DoTemplate(path, true);
    view->SetHTMLText(host.GeneratePageHTML());
    view->ShowRover();
    ASSERT_EQ(lstStyles->currentItem()->text(), "Dark");
    ASSERT_FALSE(host.page.PageChanged);
    QUndoStack& stack = host.document.History().Stack();
    // The undo position before the wizard runs.
    const int steps = stack.index();

    struct Case {
        bool deleteDark;
        bool changed;
        const char* listed;
    };
    // First the wizard changes nothing; then it deletes Dark from the file.
    for (const Case c : {Case{false, false, "Dark"}, Case{true, true, "[None]"}}) {
        QTimer::singleShot(0, [&] {
            auto* wizard = qobject_cast<TfrmStyleWiz*>(QApplication::activeModalWidget());
            if (!wizard)
                return;
            if (c.deleteDark) {
                // The file keeps only Sunny.
                ASSERT_TRUE(WriteStylesToFile(stylesFile, {styles.front()}));
            }
            wizard->reject();
        });
        btnEditStyle->click();
        SCOPED_TRACE(c.listed);
        EXPECT_EQ(lstStyles->currentItem()->text(), c.listed);
        EXPECT_EQ(host.document.StyleName(), c.listed);
        EXPECT_EQ(host.page.PageChanged, c.changed);
        EXPECT_EQ(stack.isClean(), !c.changed);
        // Only the deleting case adds a step, and exactly one.
        EXPECT_EQ(stack.index(), steps + (c.changed ? 1 : 0));
    }
    EXPECT_EQ(stack.undoText(), "Change Style");
}

TEST_F(ScreensTest, TitleRewriteChangesOnlyTheFirstTitleElement)
{
    view->SetHTMLText("<HTML><HEAD><TITLE>Old</TITLE></HEAD><BODY><TITLE>x</TITLE></BODY></HTML>");
    // Only the first TITLE element is rewritten; the page title follows, the page is marked
    // changed and no alert is raised.
    view->TitleChanged("New");
    EXPECT_EQ(Memo(), "<HTML><HEAD><TITLE>New</TITLE></HEAD><BODY><TITLE>x</TITLE></BODY></HTML>");
    EXPECT_EQ(host.page.PageTitle, "New");
    EXPECT_TRUE(host.page.PageChanged);
    EXPECT_EQ(dialogs.htmlAlerts, 0);
}

TEST_F(ScreensTest, ExternalPreviewWritesThePageAndOpensItInTheBrowser)
{
    // A stand-in desktop opener on PATH that notes what it was asked to open.
    QTemporaryDir bin;
    const QString log = bin.filePath("opened.log");
    QFile opener(bin.filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // The script appends its first argument to the log, one line per open.
    opener.write(QString("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(log).toLocal8Bit());
    opener.close();
    // Executable for its owner only.
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // PATH is just this folder, so the desktop opener found is the script above.
    qputenv("PATH", bin.path().toLocal8Bit());
    // Polls the log for up to five seconds until it holds the given number of lines, and returns
    // its non-empty lines.
    auto opened = [&](int lines) {
        QString text;
        const bool arrived = QTest::qWaitFor([&] {
            QFile f(log);
            text = f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
            return text.count('\n') >= lines;
        }, 5000);
        EXPECT_TRUE(arrived) << text.toStdString();
        return text.split('\n', Qt::SkipEmptyParts);
    };
    TExecFile exec;
    exec.Associate = true;

    // The Build screen of a saved page: the generated page, unstyled, goes to "~tmpprvw.html".
    host.page = SamplePage("Outside", 1);
    host.document.SetPath(JoinPath(saveFolder, "mine.wpx"));
    host.state = WorkState::Build;
    lstStyles->setCurrentRow(1);
    // On Build the preview file gets the generated page without the chosen style.
    EXPECT_TRUE(view->ExternalPreview(exec));
    const std::string preview = JoinPath(htmlFolder, "~tmpprvw.html");
    EXPECT_EQ(ReadWholeFile(preview), host.GeneratePageHTML());
    EXPECT_EQ(opened(1), QStringList{ToDisplayText(preview)});
    // The View screen: the HTML text goes to the page's own HTML file.
    host.state = WorkState::View;
    view->SetHTMLText("<HTML><BODY>edited</BODY></HTML>");
    // On View the text goes to the HTML file named after the page's document.
    EXPECT_TRUE(view->ExternalPreview(exec));
    EXPECT_EQ(ReadWholeFile(JoinPath(htmlFolder, "mine.html")), "<HTML><BODY>edited</BODY></HTML>");
    EXPECT_EQ(opened(2), (QStringList{ToDisplayText(preview), ToDisplayText(JoinPath(htmlFolder, "mine.html"))}));
    qputenv("PATH", oldPath);
}

// ---- The two forms -------------------------------------------------------------------------

TEST_F(ScreensTest, FormsWriteTheirSettingWhenTheBoxIsTicked)
{
    TfrmHTMLWarn alert;
    EXPECT_EQ(alert.windowTitle(), "HTML Change Alert");
    // The alert's result is No until a button is pressed.
    EXPECT_EQ(alert.Result(), TfrmHTMLWarn::No);
    // Ticking the box and pressing Yes stores "No" for the warning, so it is no longer wanted.
    alert.chkHTML()->setChecked(true);
    alert.butYes()->click();
    EXPECT_EQ(alert.Result(), TfrmHTMLWarn::Yes);
    EXPECT_EQ(settings.Read("ShowHTMLWarning"), "No");
    EXPECT_FALSE(TfrmHTMLWarn::Wanted());

    TfrmSaveInfo info(nullptr, &help);
    EXPECT_EQ(info.windowTitle(), "File Save Information");
    // The information form has a fixed size; its link shows the tutorial topic through the help
    // service.
    EXPECT_EQ(info.size(), QSize(349, 144));
    QTest::mouseClick(info.lblLink(), Qt::LeftButton);
    EXPECT_EQ(help.topics, std::vector<int>{kLinkTutorialTopic});
    // Unticked, the button leaves the setting reading "ERROR"; ticked, it stores "No".
    info.btnJoy()->click();
    EXPECT_EQ(settings.Read("SaveInfo"), "ERROR");
    info.chkShow()->setChecked(true);
    info.btnJoy()->click();
    EXPECT_EQ(settings.Read("SaveInfo"), "No");
}

TEST_F(ScreensTest, SaveInformationIsNotShownOnceSwitchedOff)
{
    host.page = SamplePage("Quiet", 1);
    settings.Write("SaveInfo", "No");
    EXPECT_FALSE(SaveInfoWanted());
    // With the setting off, Save shows no form but still shows the save dialog once.
    files->FileSave(); // a new page: the save dialog, which is cancelled
    EXPECT_EQ(dialogs.saveInformations, 0);
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    settings.Write("SaveInfo", "Yes");
    EXPECT_TRUE(SaveInfoWanted());
}

} // namespace
} // namespace vantor
