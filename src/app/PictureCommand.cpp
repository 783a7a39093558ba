/*
 * Runs the command-line form of the Image block's file button. PlaceChosenImage does the work,
 * under the user's picture settings and with a dialogs object that answers every question "yes".
 * The result is printed as one tab-separated line on success, or as the collected messages on
 * failure.
 */
#include "app/PictureCommand.h"

#include "images/ImagePicking.h"
#include "core/Paths.h"
#include "core/Strings.h"
#include "core/UserDialogs.h"

#include <ostream>
#include <vector>

namespace vantor {

namespace {

// The file button's dialogs on a command line: every question is answered "yes", and the
// messages are kept to be printed one a line.
class CommandLineDialogs : public UnattendedDialogs {
public:
    std::vector<std::string> said;

    // A question that offers Yes is answered Yes and is not recorded. Any other message is kept as
    // one line and answered Ok, so the caller can print it later.
    Answer Message(const MessageRequest& request) override
    {
        if (request.buttons.Has(Answer::Yes)) return Answer::Yes;
        said.push_back(ReplaceAll(request.text, "\n", " "));
        return Answer::Ok;
    }
};

} // namespace

int PictureCommand(const std::string& file, const std::string& programFolder, bool keepOriginal, std::ostream& out,
                   std::ostream& err)
{
    CommandLineDialogs dialogs;
    PictureSettings settings = ReadPictureSettings();
    // The command-line flag can only switch keeping the original on; it never turns off a saved
    // setting.
    if (keepOriginal) settings.keepExactly = true;

    const std::optional<PickedImage> picked =
        PlaceChosenImage(file, JoinPath(programFolder, "HTMLFiles"), dialogs, settings);
    if (!picked) {
        // A refusal that said nothing still gets one line naming the file, so a failure never
        // leaves standard error empty.
        if (dialogs.said.empty()) dialogs.said.push_back("The picture could not be read (" + ExtractFileName(file) + ")");
        for (const std::string& text : dialogs.said) err << "vantor-page: " << text << "\n";
        return 1;
    }
    out << picked->fileName << '\t' << picked->width << '\t' << picked->height << '\t' << picked->bytesBefore << '\t'
        << picked->bytesAfter << '\t' << picked->whatWasDone << '\n';
    return 0;
}

} // namespace vantor
