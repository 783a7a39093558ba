#include "images/ImageChoice.h"

#include "images/PMultiImage.h"
#include "images/frmImagedlg.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>

namespace vantor {

namespace {

const QString kCaption = QStringLiteral("Vantor Express");

// Shows the hourglass while it lives, and the normal cursor while a message box is up.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    template <typename F> auto Pause(F&& f)
    {
        QApplication::restoreOverrideCursor();
        auto result = f();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return result;
    }
};

} // namespace

void ShowImageError(QWidget* parent, const std::string& text)
{
    QMessageBox::critical(parent, kCaption, QString::fromStdString(text), QMessageBox::Ok);
}

bool AskReplacePicture(QWidget* parent, const std::string& fileName)
{
    return QMessageBox::question(parent, kCaption, QString::fromStdString(ReplacePictureQuestion(fileName)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

std::optional<PickedImage> ChooseImageForBlock(QWidget* parent, const std::string& htmlFolder, TPMultiImage& image)
{
    TfrmImagedlg frmImagedlg(QString::fromStdString(GraphicsFolderOf(htmlFolder)), parent);
    frmImagedlg.exec();
    if (frmImagedlg.Flag() != 1) return std::nullopt;

    BusyCursor busy;
    ImagePickHooks hooks;
    hooks.confirmReplace = [&](const std::string& fileName) {
        return busy.Pause([&] { return AskReplacePicture(parent, fileName); });
    };
    hooks.showError = [&](const std::string& text) {
        busy.Pause([&] {
            ShowImageError(parent, text);
            return 0;
        });
    };
    // The image control's own error boxes get the normal cursor too.
    const TPMultiImage::ErrorHandler imageHandler = image.OnError();
    image.SetOnError([&](const std::string& text) {
        busy.Pause([&] {
            if (imageHandler) imageHandler(text);
            return 0;
        });
    });
    auto picked = PlaceChosenImage(frmImagedlg.FileName().toStdString(), htmlFolder, image, hooks);
    image.SetOnError(imageHandler);
    return picked;
}

} // namespace vantor
