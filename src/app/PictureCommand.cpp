#include "app/PictureCommand.h"

#include "images/ImagePicking.h"
#include "images/PMultiImage.h"
#include "core/Paths.h"
#include "core/Strings.h"

#include <ostream>
#include <vector>

namespace vantor {

int PictureCommand(const std::string& file, const std::string& programFolder, std::ostream& out, std::ostream& err)
{
    // The messages the file button would show in message boxes, one a line here.
    std::vector<std::string> said;
    auto tell = [&said](const std::string& text) { said.push_back(ReplaceAll(text, "\n", " ")); };
    TPMultiImage image(tell);
    ImagePickHooks hooks;
    hooks.confirmReplace = [](const std::string&) { return true; };
    hooks.showError = tell;

    const std::optional<PickedImage> picked = PlaceChosenImage(file, JoinPath(programFolder, "HTMLFiles"), image, hooks);
    if (!picked || picked->width <= 0 || picked->height <= 0 || !said.empty()) {
        if (said.empty()) said.push_back("The picture could not be read (" + ExtractFileName(file) + ")");
        for (const std::string& text : said) err << "vantor-page: " << text << "\n";
        return 1;
    }
    out << picked->fileName << '\t' << picked->width << '\t' << picked->height << '\n';
    return 0;
}

} // namespace vantor
