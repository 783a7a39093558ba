#pragma once
// The Image block's file button as the main window runs it: the picture dialog, then the picture
// prepared and placed in the site folder under the user's picture settings, with the hourglass
// showing meanwhile. Questions and errors go to the program's dialogs.

#include "images/ImagePicking.h"

#include <optional>
#include <string>

namespace vantor {

class UserDialogs;

// Asks for a picture starting in the site folder's graphics folder; nothing when the user
// cancels, a question is declined or the picture cannot be placed (the reason is shown). The
// block's boxes take the result's file name, height and width, and the line under the picture
// its note.
std::optional<PickedImage> ChooseImageForBlock(UserDialogs& dialogs, const std::string& htmlFolder);

} // namespace vantor
