#pragma once
// What happens when a picture is picked for a page: the picture is made ready for the web (see
// PreparedPicture.h) and only that file goes into the site folder, under the chosen file's name
// without spaces in lower case with the extension of its format, and is named relative to the
// site folder. The user's own file is never changed.

#include "images/PictureSettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vantor {

class UserDialogs;

struct PickedImage {
    std::string fileName; // relative to the site folder, lower case: "graphics/seaview.jpg"
    int width = 0;        // pixels
    int height = 0;
    std::string note;     // what was done, for the line under the picture
    std::uintmax_t bytesBefore = 0; // of the chosen file
    std::uintmax_t bytesAfter = 0;  // of the file placed
    std::string whatWasDone;        // "made smaller, turned upright, location removed"
};

// The graphics folder below the site folder: an existing one in any letter case, else
// htmlFolder + "/graphics".
std::string GraphicsFolderOf(const std::string& htmlFolder);

// The copy of `chosenFile` in the graphics folder: its name without folders and spaces, in
// lower case. Empty when nothing of the name remains.
std::string ImageCopyTarget(const std::string& graphicsFolder, const std::string& chosenFile);

// The target named for the format it is written in: its extension when that already names the
// format (".jpeg" names JPEG only where `jpegAlias` allows it), else the name up to its last "."
// followed by the format's extension.
std::string NameForFormat(const std::string& target, WebFormat format, bool jpegAlias = false);

// A file below the site folder named relative to it, in lower case, with "/" separators.
std::string SiteRelativeName(const std::string& htmlFolder, const std::string& target);

// The question asked before a different picture of the same name is replaced, and the text
// shown when a copy fails.
std::string ReplacePictureQuestion(const std::string& fileName);
std::string CopyFailedText(const std::string& target);

// Puts the picked file into the graphics folder, prepared as `settings` say. Questions and
// errors go to `dialogs`. Nothing is placed and nothing returned when the pick stops: an empty
// name, a picture that cannot be read (its reason is shown) or written, or a replacement that
// the user declined.
std::optional<PickedImage> PlaceChosenImage(const std::string& chosenFile, const std::string& htmlFolder,
                                            UserDialogs& dialogs, const PictureSettings& settings);

// The style wizard's background picture: prepared into the site folder's "backgrnd" folder under
// the chosen file's own name (its extension changed only when the format is another), replacing
// a file of that name. A picture that cannot be prepared is copied as it is, and a failed copy
// is not reported. Returns the path relative to the site folder, "backgrnd/Sky.jpg".
std::string PlaceBackgroundImage(const std::string& chosenFile, const std::string& htmlFolder,
                                 const PictureSettings& settings);

} // namespace vantor
