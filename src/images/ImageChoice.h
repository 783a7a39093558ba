#pragma once
// The Image block's file button as the main window runs it: the picture dialog, then the picture
// copied, converted and measured, with the hourglass showing meanwhile. Questions and errors go
// to the program's dialogs.

#include "images/ImagePicking.h"

#include <optional>
#include <string>

namespace vantor {

class TPMultiImage;
class UserDialogs;

// Asks for a picture starting in the site folder's graphics folder; nothing when the user
// cancels or a question is declined. The block's boxes take the result's file name, height and
// width. Errors of the image library are shown by `image`'s own handler.
std::optional<PickedImage> ChooseImageForBlock(UserDialogs& dialogs, const std::string& htmlFolder, TPMultiImage& image);
// The image control's error message box: the library's text, an error icon and an OK button.
void ShowImageError(UserDialogs& dialogs, const std::string& text);
// The Yes/No question before a different picture of the same name is replaced.
bool AskReplacePicture(UserDialogs& dialogs, const std::string& fileName);

} // namespace vantor
