#pragma once
// Pictures already in the site folder (placed before pictures were prepared, or named in
// hand-edited HTML): which of them need preparing, preparing one in its place, and the rule that
// brings an Image block's Width and Height along when its picture changed size.

#include "images/PreparedPicture.h"

#include <optional>
#include <string>

namespace vantor {

// True when the picture is longer than `maxPictureSize` on a side or carries a location.
bool NeedsPreparing(const WebPictureFacts& facts, int maxPictureSize);

struct SitePictureOutcome {
    std::optional<PreparedPicture> picture; // nothing when refused
    std::string errorText;                  // why it was refused
    bool written = false;                   // false when the file was already as good as it gets
};

// Makes the site folder's file `relativeName` ("graphics/photo.jpg"; "\" or "/", any letter
// case) ready for the web in its place, with the longer side at most `maxPictureSize`. The file
// keeps its name and its format (JPEG, PNG or GIF), so every page that names it still finds it;
// only the site folder's copy changes, replaced whole or not at all. Refused: a name that leads
// outside the site folder (also through a link), a file of another format, a picture that
// cannot be read.
SitePictureOutcome PrepareSitePicture(const std::string& htmlFolder, const std::string& relativeName,
                                      int maxPictureSize);

// An Image block's Width and Height fields.
struct ImageSizeFields {
    std::string width;
    std::string height;
};

// The fields after their picture changed from `oldWidth` x `oldHeight` (upright, as browsers
// showed it) to `newWidth` x `newHeight`: fields that stated the old size state the new one,
// also when they stated it as stored on its side; a single field that stated its side of the
// old size, with the other empty, follows too. A size the user chose stays as it is.
ImageSizeFields ScaledSizeFields(const ImageSizeFields& fields, int oldWidth, int oldHeight, int newWidth,
                                 int newHeight);

// True when an Image block's file name names the site folder's `relativeName`: the same path
// with "\" or "/", in any letter case, with or without a leading "./".
bool NamesSitePicture(const std::string& blockFileName, const std::string& relativeName);

} // namespace vantor
