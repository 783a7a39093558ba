// The about box with its hidden greeting, and "Upload Successful" with its "ShowJoy" box.

#include "TempSettings.h"
#include "platform/WavePlayer.h"
#include "core/PlayWave.h"
#include "core/StringTable.h"
#include "shell/Application.h"
#include "shell/HtmlWarning.h"
#include "shell/QtUserDialogs.h"
#include "shell/fAbout.h"
#include "shell/joy.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

using namespace vantor;

namespace {

// A sound player that only records the name of each sound asked for, so tests can check which
// sounds played.
class SoundLog : public platform::WavePlayer {
public:
    void Play(const QString& name, const QString&) override { played << name; }
    void Stop() override {}
    QStringList played;
};

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is installed for the whole test and the previous player is kept so TearDown can
        // put it back. "PlaySounds" is "Yes" so sounds are requested at all.
        previousPlayer = platform::InstallWavePlayer(sounds);
        settings.Write("PlaySounds", "Yes");
    }
    void TearDown() override { platform::InstallWavePlayer(previousPlayer); }
    // Deletes a value under "General", so a test starts as if that value had never been written.
    void Forget(const char* name)
    {
        TVantorReg reg;
        if (reg.OpenProductSubKey("General", false)) reg.DeleteValue(name);
    }
    TempSettings settings;
    std::shared_ptr<SoundLog> sounds = std::make_shared<SoundLog>();
    std::shared_ptr<platform::WavePlayer> previousPlayer;
};

// A string-table entry as a QString.
QString Text(int id) { return QString::fromStdString(LoadStr(id)); }

} // namespace

TEST_F(FormsTest, AboutShowsTheVersionOverTheSplashPicture)
{
    TfrmAbout about;
    EXPECT_EQ(about.windowTitle(), "Vantor Express");
    EXPECT_EQ(about.size(), QSize(471, 286));
    // Entry 32 holds the program's font family; the message box test at 963 expects the same one.
    EXPECT_EQ(about.font().family(), Text(32));
    auto* imgAbout = about.findChild<QLabel*>("imgAbout");
    auto* imgQz = about.findChild<QLabel*>("imgQz");
    auto* lblVersion = about.findChild<QLabel*>("lblVersion");
    auto* txtHehe = about.findChild<QLineEdit*>("txtHehe");
    ASSERT_TRUE(imgAbout && imgQz && lblVersion && txtHehe);
    EXPECT_EQ(imgAbout->pixmap().size(), QSize(471, 286));
    EXPECT_EQ(lblVersion->text(), "Version 1.12");
    EXPECT_EQ(lblVersion->geometry(), QRect(253, 155, 178, 20));
    EXPECT_EQ(imgQz->geometry(), QRect(108, 10, 241, 184));
    // The text box lies below the visible area, so it takes keys unseen; 714 checks that it has
    // the focus.
    EXPECT_GE(txtHehe->y(), about.height()); // below the visible part
    about.show();
    // A zero wait processes pending events, so showing and focusing take effect.
    QTest::qWait(0);
    EXPECT_TRUE(about.isVisible());
    // The second picture stays hidden until the word is typed.
    EXPECT_FALSE(imgQz->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), txtHehe);
}

TEST_F(FormsTest, TypingTheWordShowsTheGreeting)
{
    TfrmAbout about;
    about.show();
    auto* txtHehe = about.findChild<QLineEdit*>("txtHehe");
    auto* lblVersion = about.findChild<QLabel*>("lblVersion");
    auto* imgAbout = about.findChild<QLabel*>("imgAbout");
    auto* imgQz = about.findChild<QLabel*>("imgQz");

    // These letters are one short of the word, so the label, the picture and the sounds are all
    // unchanged.
    QTest::keyClicks(txtHehe, "ledlwru");
    EXPECT_EQ(lblVersion->text(), "Version 1.12");
    EXPECT_TRUE(imgAbout->isVisible());
    EXPECT_TRUE(sounds->played.isEmpty());

    // The last letter completes the word. The label then spans the whole form from x 0, the
    // pictures swap, and "wavMate" plays once.
    QTest::keyClicks(txtHehe, "j");
    EXPECT_EQ(lblVersion->text(), "You bloody beauty ledlwruj!");
    EXPECT_EQ(lblVersion->x(), 0);
    EXPECT_EQ(lblVersion->width(), about.width());
    EXPECT_FALSE(imgAbout->isVisible());
    EXPECT_TRUE(imgQz->isVisible());
    EXPECT_EQ(imgQz->pixmap().size(), QSize(241, 184));
    EXPECT_EQ(sounds->played, QStringList{"wavMate"});

    // Anything else typed after it changes nothing more.
    QTest::keyClicks(txtHehe, "x");
    // Further keys play nothing: the sound count stays at one.
    EXPECT_EQ(sounds->played.size(), 1);
}

TEST_F(FormsTest, AClickOnTheAboutBoxClosesIt)
{
    // An empty target means the form itself. imgAbout is hidden first so the click at (5, 5)
    // reaches the form and not the picture.
    for (const char* target : {"", "imgAbout"}) {
        SCOPED_TRACE(target);
        TfrmAbout about;
        about.show();
        QWidget* clicked = *target ? about.findChild<QWidget*>(target) : static_cast<QWidget*>(&about);
        if (!*target) about.findChild<QLabel*>("imgAbout")->hide(); // reach the form itself
        QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(about.isVisible());
    }
}

TEST_F(FormsTest, JoyShowsItsTextsAndPicture)
{
    TfrmJoy joy;
    EXPECT_EQ(joy.windowTitle(), "Upload Successful");
    EXPECT_EQ(joy.size(), QSize(476, 264));
    EXPECT_EQ(joy.findChild<QLabel*>("lbl1")->text(),
              "Congratulations, your page has been successfully uploaded to the Internet.");
    EXPECT_EQ(joy.findChild<QLabel*>("lbl2")->text(), Text(1002));
    EXPECT_TRUE(joy.findChild<QLabel*>("lbl3")->text().startsWith("If for some reason you can't click"));
    EXPECT_EQ(joy.findChild<QLabel*>("lbl4")->text(),
              "In both cases you need to contact your ISP for help to see your page on the Web.");
    EXPECT_EQ(joy.findChild<QCheckBox*>("chkJoy")->text(), "Don't show this screen again.");
    // The "&" marks O as the button's keyboard shortcut.
    EXPECT_EQ(joy.findChild<QPushButton*>("btnJoy")->text(), "&OK");
    auto* imgJoy = joy.findChild<QLabel*>("imgJoy");
    ASSERT_TRUE(imgJoy);
    EXPECT_EQ(imgJoy->size(), QSize(197, 195));
    EXPECT_FALSE(imgJoy->pixmap().isNull());
}

TEST_F(FormsTest, OkWritesShowJoyOnlyWhenTheBoxIsTicked)
{
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        // Each pass starts with "ShowJoy" removed.
        Forget("ShowJoy");
        TfrmJoy joy;
        joy.show();
        if (ticked) QTest::mouseClick(joy.chkJoy(), Qt::LeftButton);
        QTest::mouseClick(joy.btnJoy(), Qt::LeftButton);
        EXPECT_FALSE(joy.isVisible());
        EXPECT_EQ(joy.result(), QDialog::Accepted);
        // A missing value reads back as "ERROR", so an unticked box must leave nothing written.
        EXPECT_EQ(settings.Read("ShowJoy") != "ERROR", ticked);
        if (ticked) {
            EXPECT_EQ(settings.Read("ShowJoy"), "No");
        }
    }
}

TEST_F(FormsTest, JoyAppearsAfterUploadsUntilSwitchedOff)
{
    // Only the exact text "No" switches the box off: "no" in lower case, empty, "Yes" and a
    // missing value all still want it shown.
    for (const char* stored : {"ERROR", "", "Yes", "no"}) {
        settings.Write("ShowJoy", stored);
        EXPECT_TRUE(TfrmJoy::WantedAfterUpload()) << stored;
    }
    settings.Write("ShowJoy", "No");
    EXPECT_FALSE(TfrmJoy::WantedAfterUpload());

    // Shown modally: tick the box and press OK from inside the form's own loop; the next
    // upload then shows nothing.
    settings.Write("ShowJoy", "ERROR");
    int shown = 0;
    // This runs inside the modal loop that ShowJoyAfterUpload starts. It finds the visible TfrmJoy
    // among the top-level windows and answers it.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* joy = qobject_cast<TfrmJoy*>(w); joy && joy->isVisible()) {
                ++shown;
                joy->chkJoy()->setChecked(true);
                joy->btnJoy()->click();
            }
    });
    ShowJoyAfterUpload(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(settings.Read("ShowJoy"), "No");
    // If a box were shown here, no timer would close it and the test would hang, so finishing
    // proves nothing was shown.
    ShowJoyAfterUpload(nullptr); // returns at once: nothing is shown
}

TEST_F(FormsTest, TypingOnIntoTheHtmlChangeAlertAnswersNothing)
{
    // The alert comes up at the first key typed into the HTML text; the user types on.
    bool answered = false;
    // Starting at true lets the final false prove that the N key gave the answer.
    bool allowed = true;
    QTimer::singleShot(0, [&] {
        auto* alert = qobject_cast<TfrmHTMLWarn*>(QApplication::activeModalWidget());
        ASSERT_NE(alert, nullptr);
        QApplication::setActiveWindow(alert);
        QWidget* keys = alert->focusWidget() ? alert->focusWidget() : alert;
        // The space must not tick a focused check box, and Return must not press a default button:
        // both arrive within the typing grace period.
        QTest::keyClicks(keys, "bc de");
        QTest::keyClick(keys, Qt::Key_Return);
        EXPECT_FALSE(alert->chkHTML()->isChecked()) << "the space must not tick the box";
        EXPECT_TRUE(alert->isVisible()) << "Enter typed on must not answer";
        // A deliberate answer after a moment: N.
        QTest::qWait(TfrmHTMLWarn::kTypingGraceMs + 100);
        QTest::keyClick(keys, Qt::Key_N);
        answered = !alert->isVisible();
        // Rejecting a still-open alert lets the checks below fail instead of leaving the modal
        // loop running.
        if (!answered)
            alert->reject();
    });
    allowed = AskHtmlChangeAlert(nullptr);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(allowed);
    // Answering No does not switch the alert off for later.
    EXPECT_NE(settings.Read("ShowHTMLWarning"), "No");

    // Y answers Yes, as in the standard message boxes.
    QTimer::singleShot(0, [&] {
        QWidget* alert = QApplication::activeModalWidget();
        ASSERT_NE(alert, nullptr);
        QTest::qWait(TfrmHTMLWarn::kTypingGraceMs + 100);
        // Y answers Yes, as the comment above says. Rejecting the box if it is still open makes
        // the check at 857 fail instead of hang.
        QTest::keyClick(alert->focusWidget() ? alert->focusWidget() : alert, Qt::Key_Y);
        if (alert->isVisible())
            static_cast<QDialog*>(alert)->reject(); // the test fails below rather than hangs
    });
    EXPECT_TRUE(AskHtmlChangeAlert(nullptr));
}

TEST_F(FormsTest, MessageBoxesAnswerToYNAndEscape)
{
    QWidget owner;
    QtUserDialogs dialogs(&owner);
    // Escape gives Cancel when there is one, otherwise No, otherwise Ok; Y and N give Yes and No.
    struct Case {
        Buttons buttons;
        Qt::Key key;
        Answer answer;
    } cases[] = {
        {Answer::Yes | Answer::No | Answer::Cancel, Qt::Key_Y, Answer::Yes},
        {Answer::Yes | Answer::No | Answer::Cancel, Qt::Key_N, Answer::No},
        {Answer::Yes | Answer::No | Answer::Cancel, Qt::Key_Escape, Answer::Cancel},
        {Answer::Yes | Answer::No, Qt::Key_Escape, Answer::No},
        {Answer::Ok | Answer::Cancel, Qt::Key_Escape, Answer::Cancel},
        {Answer::Ok, Qt::Key_Escape, Answer::Ok},
    };
    for (const Case& c : cases) {
        // Capturing c by reference is sound here because Message blocks until the timer has
        // answered the box.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, c.key);
        });
        // On failure the key is printed, to tell the cases apart.
        EXPECT_EQ(dialogs.Message({MessageIcon::Question, "Go on?", c.buttons}), c.answer) << c.key;
    }
}

// The save and open dialogs show every column of their files whole: the name, the size, the type
// and the date, side by side without scrolling.
TEST_F(FormsTest, FileDialogsShowTheTypeAndDateColumnsWhole)
{
    QTemporaryDir folder;
    // Three files and one folder: the list must reach four rows.
    for (const char* name : {"My Home Page.wpx", "Club.wpx", "Stars.wpx"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("VPG");
    }
    QDir().mkpath(folder.filePath("Holiday pictures"));
    QWidget owner;
    QtUserDialogs dialogs(&owner);
    const std::string start = folder.path().toStdString();
    const std::function<void()> opens[] = {
        [&] { dialogs.SaveFileName({"Vantor Express Files (*.wpx)|*.wpx", "wpx", start, ""}); },
        [&] { dialogs.OpenDocument(start); },
    };
    for (const auto& open : opens) {
        std::vector<std::string> cut;
        bool looked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* files = dialog->findChild<QTreeView*>("treeView");
            ASSERT_NE(files, nullptr);
            QAbstractItemModel* model = files->model();
            QHeaderView* header = files->header();
            // The columns follow their contents once the folder is read.
            auto cutColumns = [&] {
                std::vector<std::string> names;
                const int rows = model->rowCount(files->rootIndex());
                for (int column = 1; column < header->count(); ++column) {
                    int widest = header->fontMetrics().horizontalAdvance(model->headerData(column, Qt::Horizontal).toString());
                    for (int row = 0; row < rows; ++row) {
                        const QString text = model->index(row, column, files->rootIndex()).data().toString();
                        widest = std::max(widest, files->fontMetrics().horizontalAdvance(text));
                    }
                    if (header->sectionSize(column) < widest + 4)
                        names.push_back(model->headerData(column, Qt::Horizontal).toString().toStdString());
                }
                return names;
            };
            // The folder is read in the background and columns resize after it, so this polls for
            // up to 500 × 10 ms = 5 s until four rows show and no column is cut.
            for (int i = 0; i < 500 && (model->rowCount(files->rootIndex()) < 4 || !cutColumns().empty()); ++i)
                QTest::qWait(10);
            EXPECT_EQ(model->rowCount(files->rootIndex()), 4);
            cut = cutColumns();
            // All columns together fit the view's width, so no horizontal scrolling is needed.
            EXPECT_LE(header->length(), files->viewport()->width());
            looked = true;
            // Rejecting closes the dialog, so open() returns and the next dialog can be tried.
            dialog->reject();
        });
        open();
        EXPECT_TRUE(looked);
        // Each column still cut is reported by name, outside the timer's lambda.
        for (const std::string& column : cut)
            ADD_FAILURE() << "cut: " << column;
    }
}

TEST_F(FormsTest, EveryWindowHasTheProgramsFontAndColour)
{
    // The application-wide font and palette are saved and restored after the check, so later tests
    // keep their look.
    const QFont oldFont = QApplication::font();
    const QPalette oldPalette = QApplication::palette();
    // ApplyProgramLook sets the program's font and window colour for the whole application.
    ApplyProgramLook(*qApp);
    QWidget owner;
    QtUserDialogs dialogs(&owner);
    QString family;
    QColor window;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        family = box->font().family();
        window = box->palette().color(QPalette::Window);
        box->close();
    });
    dialogs.Message({MessageIcon::Information, "Hello", Answer::Ok});
    QApplication::setFont(oldFont);
    QApplication::setPalette(oldPalette);
    EXPECT_EQ(family, Text(32));
    // The window colour is the grey with 0xC0 in each channel.
    EXPECT_EQ(window, QColor(0xC0, 0xC0, 0xC0));
}

// The list of findings: one row a finding, a button where something can be done, and the way on;
// each button, with the mouse or the keyboard, says what the user chose.
TEST_F(FormsTest, TheListOfFindingsSaysWhichButtonWasPressed)
{
    QWidget owner;
    QtUserDialogs dialogs(&owner);
    FindingsRequest request;
    request.Caption = "Check the Page";
    request.Intro = "Found 1 error and 1 warning.";
    // The third finding has empty button text, so it gets no button (checked at 1018).
    request.Entries = {{MessageIcon::Error, "Error", "Block 2 (Image): no description.", "Go to block"},
                       {MessageIcon::Warning, "Warning", "A colour reads badly.", "Fix"},
                       {MessageIcon::Information, "Note", "Check by eye.", ""}};
    request.GoOn = "Send anyway";
    request.Close = "Cancel";
    using Kind = FindingsChoice::Kind;
    const struct {
        // A null button means the key in the next field is sent to the window instead.
        const char* button; // pressed with the mouse, or a key for the whole window
        Qt::Key key;
        Kind kind;
        int entry;
    } cases[] = {
        {"butFinding2", Qt::Key_unknown, Kind::Act, 1},
        {"butGoOn", Qt::Key_unknown, Kind::GoOn, -1},
        {"butClose", Qt::Key_unknown, Kind::Close, -1},
        {nullptr, Qt::Key_Escape, Kind::Close, -1},
        {nullptr, Qt::Key_Space, Kind::Act, 0}, // the first button has the focus
    };
    for (const auto& c : cases) {
        QStringList texts;
        bool noteHasButton = true;
        QTimer::singleShot(0, [&] {
            QWidget* list = QApplication::activeModalWidget();
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->windowTitle(), "Check the Page");
            // Each finding's label carries its kind and text, joined by ": ", as its accessible
            // name for screen readers.
            for (int row = 1; row <= 3; ++row)
                texts << list->findChild<QLabel*>(QStringLiteral("lblFinding%1").arg(row))->accessibleName();
            noteHasButton = list->findChild<QPushButton*>("butFinding3") != nullptr;
            if (c.button) {
                QTest::mouseClick(list->findChild<QPushButton*>(c.button), Qt::LeftButton);
                // After a mouse click the keyboard part is skipped.
                return;
            }
            // The keyboard starts on the first finding's button.
            QWidget* first = list->findChild<QPushButton*>("butFinding1");
            EXPECT_EQ(list->focusWidget(), first);
            QTest::keyClick(list->focusWidget() ? list->focusWidget() : list, c.key);
        });
        const FindingsChoice choice = dialogs.ShowFindings(request);
        EXPECT_EQ(choice.Choice, c.kind) << (c.button ? c.button : "key");
        EXPECT_EQ(choice.Entry, c.entry) << (c.button ? c.button : "key");
        EXPECT_EQ(texts, (QStringList{"Error: Block 2 (Image): no description.", "Warning: A colour reads badly.",
                                      "Note: Check by eye."}));
        EXPECT_FALSE(noteHasButton);
    }
    // On request there is nothing to go on to.
    request.GoOn.clear();
    // With GoOn empty there is no "butGoOn", and Close is the only way out.
    QTimer::singleShot(0, [&] {
        QWidget* list = QApplication::activeModalWidget();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->findChild<QPushButton*>("butGoOn"), nullptr);
        list->findChild<QPushButton*>("butClose")->click();
    });
    EXPECT_EQ(dialogs.ShowFindings(request).Choice, Kind::Close);
}
