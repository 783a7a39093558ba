#include "images/DialogFilter.h"
#include "images/ImageChoice.h"
#include "images/PMultiImage.h"
#include "images/frmImagedlg.h"
#include "images/frmOpenDlg.h"
#include "core/Files.h"
#include "ScriptedDialogs.h"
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
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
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
    if (!nameFilter.isEmpty()) dialog->selectNameFilter(nameFilter);
    dialog->selectFile(file);
    // selectFile leaves the name box alone while it has the focus; type the name as a user would.
    if (auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit")) nameBox->setText(file);
    static_cast<QDialog*>(dialog)->accept(); // as the Open button does
}

} // namespace

TEST(DialogFilter, TurnsDescriptionAndPatternPairsIntoQtFilters)
{
    const QStringList image = DialogNameFilters(kImageDialogFilter);
    ASSERT_EQ(image.size(), 10);
    EXPECT_EQ(image[0], "All Graphic Files (*.jpg *.bmp *.gif *.pcx *.png *.pcd *.tif *.tga *.eps)");
    EXPECT_EQ(image[1], "jpeg (*.jpg)");
    EXPECT_EQ(image[9], "eps (*.eps)");
    EXPECT_EQ(DialogNameFilters(kOpenDialogFilter),
              QStringList({"Vantor Express Files (*.wpx)", "Vantor Express Template (*.wpt)"}));
    EXPECT_TRUE(DialogNameFilters("").isEmpty());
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
    EXPECT_EQ(QDir(form.Dialog()->directory()).canonicalPath(), QDir(save).canonicalPath());
    EXPECT_EQ(form.Dialog()->defaultSuffix(), "wpx");
    EXPECT_EQ(form.Dialog()->fileMode(), QFileDialog::ExistingFile);

    // The template filter counts whatever the file's extension.
    WhenDialogOpens([&](QFileDialog* d) { Choose(d, save + "/Index.wpx", "Vantor Express Template (*.wpt)"); });
    form.exec();
    EXPECT_EQ(form.Flag(), 1);
    EXPECT_EQ(form.FilterIndex(), 2);
    EXPECT_EQ(QFileInfo(form.FileName()).canonicalFilePath(), QFileInfo(save + "/Index.wpx").canonicalFilePath());

    WhenDialogOpens([](QFileDialog* d) { d->reject(); });
    form.exec();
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
    QTemporaryDir dir;
    const std::string html = dir.path().toStdString() + "/HTMLFiles";
    std::filesystem::create_directories(html + "/graphics");
    const std::string chosen = dir.path().toStdString() + "/Sea View.BMP";
    vantor::test::MakePicture(chosen, "BMP3", 32, 16);

    std::vector<std::string> errors;
    TPMultiImage image([&](const std::string& text) { errors.push_back(text); });
    ScriptedDialogs dialogs;
    dialogs.pictures = {chosen, std::nullopt};
    auto picked = ChooseImageForBlock(dialogs, html, image);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->fileName, "graphics/seaview.jpg");
    EXPECT_EQ(picked->width, 32);
    EXPECT_EQ(picked->height, 16);
    EXPECT_TRUE(FileExists(html + "/graphics/seaview.jpg"));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(dialogs.pictureFolders.size(), 1u);
    EXPECT_EQ(dialogs.pictureFolders[0], html + "/graphics");

    EXPECT_FALSE(ChooseImageForBlock(dialogs, html, image)); // the dialog cancelled
}
