#pragma once
// The user's settings for pictures placed on pages: whether they are kept exactly as they are
// ("KeepPictures", "Yes" or "No", off unless "Yes") and the longer side that prepared pictures
// get at most ("MaxPictureSize", in pixels, 1600 unless a number from 16 to 20000).

#include "images/PreparedPicture.h"

namespace vantor {

inline constexpr const char* kKeepPicturesSetting = "KeepPictures";
inline constexpr const char* kMaxPictureSizeSetting = "MaxPictureSize";
inline constexpr int kDefaultMaxPictureSize = 1600;

struct PictureSettings {
    bool keepExactly = false;
    int maxPictureSize = kDefaultMaxPictureSize;

    // How a picture placed on a page is prepared under these settings.
    PreparingOptions ForPlacing() const;
};

PictureSettings ReadPictureSettings();
// "MaxPictureSize" alone, for those that only measure pictures.
int MaxPictureSizeSetting();
void WriteKeepPictures(bool keepExactly);

} // namespace vantor
