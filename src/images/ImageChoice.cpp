/*
 * Runs the Image block's picture pick: the picture dialog first with the normal cursor, then the
 * placing under an hourglass. While placing, the caller's dialogs are wrapped so that a message
 * box shows the normal cursor and the hourglass comes back once the box closes. Every other dialog
 * call passes straight through to the caller's dialogs.
 */
#include "images/ImageChoice.h"

#include "core/UserDialogs.h"

#include <QCursor>
#include <QGuiApplication>

namespace vantor {

namespace {

// Shows the hourglass while it lives.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The program's dialogs with the normal cursor while a message box is up.
class DialogsWithoutHourglass : public UserDialogs {
public:
    explicit DialogsWithoutHourglass(UserDialogs& dialogs) : dialogs_(dialogs) {}

    // Qt keeps override cursors on a stack. Restoring pops the hourglass while the box is up, and
    // setting it again pushes it back, so the stack is as deep as before when the answer is
    // returned.
    Answer Message(const MessageRequest& request) override
    {
        QGuiApplication::restoreOverrideCursor();
        const Answer answer = dialogs_.Message(request);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return answer;
    }
    std::optional<std::string> SaveFileName(const FileDialogRequest& r) override { return dialogs_.SaveFileName(r); }
    std::optional<std::string> OpenFileName(const FileDialogRequest& r) override { return dialogs_.OpenFileName(r); }
    std::optional<OpenChoice> OpenDocument(const std::string& f) override { return dialogs_.OpenDocument(f); }
    std::optional<std::string> OpenPicture(const std::string& f) override { return dialogs_.OpenPicture(f); }
    std::optional<std::uint32_t> ChooseColour(std::uint32_t c) override { return dialogs_.ChooseColour(c); }
    bool HtmlChangeAlert() override { return dialogs_.HtmlChangeAlert(); }
    void SaveInformation() override { dialogs_.SaveInformation(); }
    FindingsChoice ShowFindings(const FindingsRequest& r) override { return dialogs_.ShowFindings(r); }

private:
    UserDialogs& dialogs_;
};

} // namespace

std::optional<PickedImage> ChooseImageForBlock(UserDialogs& dialogs, const std::string& htmlFolder)
{
    const std::optional<std::string> file = dialogs.OpenPicture(GraphicsFolderOf(htmlFolder));
    if (!file) return std::nullopt;

    const PictureSettings settings = ReadPictureSettings();
    // Created after the settings are read and before the wrapper. Locals are destroyed in reverse
    // order, so the hourglass stays until PlaceChosenImage has returned.
    BusyCursor busy;
    DialogsWithoutHourglass paused(dialogs);
    return PlaceChosenImage(*file, htmlFolder, paused, settings);
}

} // namespace vantor
