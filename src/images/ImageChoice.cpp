#include "images/ImageChoice.h"

#include "images/PMultiImage.h"
#include "core/UserDialogs.h"

#include <QCursor>
#include <QGuiApplication>

namespace vantor {

namespace {

// Shows the hourglass while it lives, and the normal cursor while a message box is up.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    template <typename F> auto Pause(F&& f)
    {
        QGuiApplication::restoreOverrideCursor();
        auto result = f();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return result;
    }
};

} // namespace

void ShowImageError(UserDialogs& dialogs, const std::string& text)
{
    dialogs.Message({MessageIcon::Error, text, Answer::Ok});
}

bool AskReplacePicture(UserDialogs& dialogs, const std::string& fileName)
{
    return dialogs.Message({MessageIcon::Question, ReplacePictureQuestion(fileName), Answer::Yes | Answer::No}) ==
           Answer::Yes;
}

std::optional<PickedImage> ChooseImageForBlock(UserDialogs& dialogs, const std::string& htmlFolder, TPMultiImage& image)
{
    const std::optional<std::string> file = dialogs.OpenPicture(GraphicsFolderOf(htmlFolder));
    if (!file) return std::nullopt;

    BusyCursor busy;
    ImagePickHooks hooks;
    hooks.confirmReplace = [&](const std::string& fileName) {
        return busy.Pause([&] { return AskReplacePicture(dialogs, fileName); });
    };
    hooks.showError = [&](const std::string& text) {
        busy.Pause([&] {
            ShowImageError(dialogs, text);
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
    auto picked = PlaceChosenImage(*file, htmlFolder, image, hooks);
    image.SetOnError(imageHandler);
    return picked;
}

} // namespace vantor
