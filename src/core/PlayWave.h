#pragma once
// The program's short sounds. PlayWave plays a wave resource by name while the setting
// "PlaySounds" is exactly "Yes"; the sound starts at once and the call returns at once, a
// sound still playing is cut off by the next, and a missing resource plays nothing. The sound
// goes to the platform's current wave player.

#include <QString>

#include <string_view>

namespace vantor {

// Setting section and name that switch the sounds on.
inline constexpr std::string_view kSoundsSection = "General";
inline constexpr std::string_view kPlaySoundsSetting = "PlaySounds";

// Reads "PlaySounds" anew and plays `name` if it is exactly "Yes".
void PlayWave(const QString& name);

} // namespace vantor
