/*
 * Tests the helpers around the program's file dialogs. DialogNameFilters turns a
 * "description|pattern" string into Qt name filters, and the open and image forms wrap a
 * QFileDialog and report what was chosen. ChooseImageForBlock runs a picture choice through
 * scripted dialogs and copies the picture into the site's graphics folder. Modal dialogs are
 * answered by a polling timer started before exec, since exec does not return until the dialog
 * closes.
 */
#include "images/DialogFilter.h"
#include "images/ImageChoice.h"
#include "images/PMultiImage.h"
#include "images/frmImagedlg.h"
#include "images/frmOpenDlg.h"
#include "core/Files.h"
#include "ScriptedDialogs.h"
#include "TempSettings.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <functional>

using namespace vantor;

namespace {

// Answers the next open-file dialog as the user would, once it is up and modal.
void WhenDialogOpens(std::function<void(QFileDialog*)> answer)
{
    // The timer has no parent and deletes itself once it has found the dialog.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // This runs inside the dialog's own event loop, which is why the timer must be started before
    // exec blocks.
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // Until the dialog is up there is no modal widget, or one of another type, and the timer
        // simply tries again 5 ms later.
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(dialog);
            // Should the answer not close it, the test fails instead of waiting for ever.
            QTimer::singleShot(5000, dialog, [dialog] {
                if (dialog->isVisible()) dialog->reject();
            });
        }
    });
    timer->start();
}

void Choose(QFileDialog* dialog, const QString& file, const QString& nameFilter = {})
{
    // The filter is chosen before the file, as a user would choose them.
    if (!nameFilter.isEmpty()) dialog->selectNameFilter(nameFilter);
    dialog->selectFile(file);
    // selectFile leaves the name box alone while it has the focus; type the name as a user would.
    if (auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit")) nameBox->setText(file);
    // QFileDialog declares accept as protected; calling it through QDialog compiles, and virtual
    // dispatch still runs the file dialog's own accept.
    static_cast<QDialog*>(dialog)->accept(); // as the Open button does
}

} // namespace

TEST(DialogFilter, TurnsDescriptionAndPatternPairsIntoQtFilters)
{
    const QStringList image = DialogNameFilters(kImageDialogFilter);
    // Ten filters: the combined entry first, then one per format.
    ASSERT_EQ(image.size(), 10);
    EXPECT_EQ(image[0], "All Graphic Files (*.jpg *.bmp *.gif *.pcx *.png *.pcd *.tif *.tga *.eps)");
    EXPECT_EQ(image[1], "jpeg (*.jpg)");
    EXPECT_EQ(image[9], "eps (*.eps)");
    EXPECT_EQ(DialogNameFilters(kOpenDialogFilter),
              QStringList({"Vantor Express Files (*.wpx)", "Vantor Express Template (*.wpt)"}));
    // An empty string gives no filters.
    EXPECT_TRUE(DialogNameFilters("").isEmpty());
    // A description left without a pattern is dropped.
    EXPECT_EQ(DialogNameFilters("Odd|*.a|Dangling"), QStringList({"Odd (*.a)"}));
}

TEST(DialogHost, TheOpenDialogReportsFileAndFilterIndex)
{
    QTemporaryDir dir;
    const QString save = dir.path() + "/save";
    QDir().mkpath(save);
    ASSERT_TRUE(WriteFileAtomically((save + "/Index.wpx").toStdString(), "x"));

    TfrmOpenDlg form(save);
    EXPECT_EQ(form.objectName(), "frmOpenDlg");
    ASSERT_NE(form.findChild<QFileDialog*>("dlgOpen"), nullptr);
    // Both sides are made canonical so that a temporary folder reached through a symlink still
    // compares equal.
    EXPECT_EQ(QDir(form.Dialog()->directory()).canonicalPath(), QDir(save).canonicalPath());
    EXPECT_EQ(form.Dialog()->defaultSuffix(), "wpx");
    EXPECT_EQ(form.Dialog()->fileMode(), QFileDialog::ExistingFile);

    // The template filter counts whatever the file's extension.
    WhenDialogOpens([&](QFileDialog* d) { Choose(d, save + "/Index.wpx", "Vantor Express Template (*.wpt)"); });
    form.exec();
    // Flag is 1 when the dialog was accepted.
    EXPECT_EQ(form.Flag(), 1);
    // FilterIndex counts from 1, so the template filter, second in kOpenDialogFilter, gives 2.
    EXPECT_EQ(form.FilterIndex(), 2);
    EXPECT_EQ(QFileInfo(form.FileName()).canonicalFilePath(), QFileInfo(save + "/Index.wpx").canonicalFilePath());

    WhenDialogOpens([](QFileDialog* d) { d->reject(); });
    form.exec();
    // After a cancel the flag drops to 0 and the file name from the run before is cleared.
    EXPECT_EQ(form.Flag(), 0);
    EXPECT_TRUE(form.FileName().isEmpty());
}

TEST(DialogHost, TheImageDialogStartsInTheGraphicsFolder)
{
    QTemporaryDir dir;
    const QString graphics = dir.path() + "/HTMLFiles/graphics";
    QDir().mkpath(graphics);
    TfrmImagedlg form(graphics);
    EXPECT_EQ(form.objectName(), "frmImagedlg");
    EXPECT_EQ(QDir(form.Dialog()->directory()).canonicalPath(), QDir(graphics).canonicalPath());
    EXPECT_EQ(form.Dialog()->nameFilters(), DialogNameFilters(kImageDialogFilter));
}

TEST(ImageChoice, TheFileButtonPutsThePictureIntoTheSite)
{
    TempSettings settings;
    QTemporaryDir dir;
    const std::string html = dir.path().toStdString() + "/HTMLFiles";
    std::filesystem::create_directories(html + "/graphics");
    const std::string chosen = dir.path().toStdString() + "/Sea View.BMP";
    // A 32 by 16 BMP with a space and capitals in its name.
    vantor::test::MakePicture(chosen, "BMP3", 32, 16);

    ScriptedDialogs dialogs;
    // One answer for each call below: a picture, a cancel, then the same picture again.
    dialogs.pictures = {chosen, std::nullopt, chosen};
    auto picked = ChooseImageForBlock(dialogs, html);
    ASSERT_TRUE(picked);
    // The name is lowered and loses its space, and the BMP is stored as JPEG in the site's
    // graphics folder.
    EXPECT_EQ(picked->fileName, "graphics/seaview.jpg");
    EXPECT_EQ(picked->width, 32);
    EXPECT_EQ(picked->height, 16);
    // The note begins with the chosen file's own name and a colon.
    EXPECT_EQ(picked->note.rfind("Sea View.BMP: ", 0), 0u) << picked->note;
    EXPECT_TRUE(FileExists(html + "/graphics/seaview.jpg"));
    EXPECT_TRUE(dialogs.messages.empty());
    // No busy cursor is left set once the choice ends.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(dialogs.pictureFolders.size(), 1u);
    // The picture dialog opened in the site's graphics folder.
    EXPECT_EQ(dialogs.pictureFolders[0], html + "/graphics");

    EXPECT_FALSE(ChooseImageForBlock(dialogs, html)); // the dialog cancelled

    // The user's setting to keep pictures as they are: what browsers do not show becomes PNG.
    settings.Write("KeepPictures", "Yes");
    picked = ChooseImageForBlock(dialogs, html);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/seaview.png");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ImageChoice, TheNormalCursorShowsWhileAQuestionIsAsked)
{
    TempSettings settings;
    QTemporaryDir dir;
    const std::string html = dir.path().toStdString() + "/HTMLFiles";
    std::filesystem::create_directories(html + "/graphics");
    // A picture of the same name already sits in graphics, and choosing another cat.gif makes
    // ChooseImageForBlock ask one question.
    vantor::test::MakePicture(html + "/graphics/cat.gif", "GIF", 10, 10);
    const std::string chosen = dir.path().toStdString() + "/cat.gif";
    vantor::test::MakePicture(chosen, "GIF", 40, 30);

    class WatchingDialogs : public ScriptedDialogs {
    public:
        Answer Message(const MessageRequest& request) override
        {
            cursorWhileAsked = QApplication::overrideCursor();
            return ScriptedDialogs::Message(request);
        }
        // Starts as a non-null value that is never dereferenced, so the check below proves Message
        // ran and saw no override cursor.
        const QCursor* cursorWhileAsked = reinterpret_cast<const QCursor*>(1);
    } dialogs;
    dialogs.pictures = {chosen};
    // Answering No to the question gives no picture.
    dialogs.answers = {Answer::No};
    EXPECT_FALSE(ChooseImageForBlock(dialogs, html));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.cursorWhileAsked, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
