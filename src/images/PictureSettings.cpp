/*
 * Reads and writes the picture settings in the General section: KeepPictures as "Yes" or "No", and
 * MaxPictureSize checked by ParseLimit, which falls back to the default for any bad value.
 */
#include "images/PictureSettings.h"

#include "core/uRegistry.h"

#include <charconv>

namespace vantor {

namespace {

constexpr int kSmallestLimit = 16;
constexpr int kLargestLimit = 20000;

// The whole text must be a number: "1200px" and "" give the default, and so do -5, 15 and 20001,
// which lie outside 16 to 20000.
int ParseLimit(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return kDefaultMaxPictureSize;
    if (value < kSmallestLimit || value > kLargestLimit) return kDefaultMaxPictureSize;
    return value;
}

} // namespace

PreparingOptions PictureSettings::ForPlacing() const
{
    PreparingOptions options;
    // ForTheWeb is the only other mode set here; these settings never produce KeepFormat.
    options.mode = keepExactly ? PreparingMode::KeepExactly : PreparingMode::ForTheWeb;
    options.maxPictureSize = maxPictureSize;
    return options;
}

PictureSettings ReadPictureSettings()
{
    PictureSettings settings;
    // Only the exact text "Yes" turns it on; any other text means off.
    settings.keepExactly = ReadSetting(kGeneralSection, kKeepPicturesSetting) == "Yes";
    settings.maxPictureSize = MaxPictureSizeSetting();
    return settings;
}

int MaxPictureSizeSetting()
{
    return ParseLimit(ReadSetting(kGeneralSection, kMaxPictureSizeSetting));
}

void WriteKeepPictures(bool keepExactly)
{
    WriteSetting(kGeneralSection, kKeepPicturesSetting, keepExactly ? "Yes" : "No");
}

} // namespace vantor
