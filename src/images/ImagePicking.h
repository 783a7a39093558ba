#pragma once
// What happens when a picture is picked for an Image block: the file is copied into the site
// folder's graphics folder under its name without spaces in lower case, converted to JPEG when
// browsers cannot show its format, measured, and named relative to the site folder.

#include <functional>
#include <optional>
#include <string>

namespace vantor {

class TPMultiImage;

struct ImagePickHooks {
    // Asked before a file of the graphics folder is replaced by different bytes; false stops the
    // pick. Unset: the file is replaced without a question.
    std::function<bool(const std::string& fileName)> confirmReplace;
    // Shown when the picture cannot be copied into the graphics folder. (The image control
    // reports the library's failures through its own handler.)
    std::function<void(const std::string& text)> showError;
};

struct PickedImage {
    std::string fileName; // relative to the site folder, lower case: "graphics/seaview.jpg"
    int width = 0;        // pixels; 0 when the picture could not be read
    int height = 0;
};

// The graphics folder below the site folder: an existing one in any letter case, else
// htmlFolder + "/graphics".
std::string GraphicsFolderOf(const std::string& htmlFolder);

// The copy of `chosenFile` in the graphics folder: its name without folders and spaces, in
// lower case. Empty when nothing of the name remains.
std::string ImageCopyTarget(const std::string& graphicsFolder, const std::string& chosenFile);

// True for the formats that browsers show as they are: ".jpg" and ".gif" in any letter case.
bool BrowsersShowFormat(const std::string& fileName);

// The JPEG beside a target: its name up to the last "." of the file name, then ".jpg".
std::string JpegNameFor(const std::string& target);

// A file below the site folder named relative to it, in lower case, with "/" separators.
std::string SiteRelativeName(const std::string& htmlFolder, const std::string& target);

// The question asked before a different picture of the same name is replaced, and the text
// shown when a copy fails.
std::string ReplacePictureQuestion(const std::string& fileName);
std::string CopyFailedText(const std::string& target);

// Puts the picked file into the graphics folder and measures it, using `image` (whose JPEG
// quality is set to 100) for loading and converting. Nothing is returned when the pick stops:
// an empty name, a failed copy, or a replacement that the user declined.
std::optional<PickedImage> PlaceChosenImage(const std::string& chosenFile, const std::string& htmlFolder,
                                            TPMultiImage& image, const ImagePickHooks& hooks = {});

} // namespace vantor
