#pragma once
// The program's short sounds. PlayWave plays a wave resource by name while the setting
// "PlaySounds" is exactly "Yes"; the sound starts at once and the call returns at once, a
// sound still playing is cut off by the next, and a missing resource plays nothing.
//
// The sound goes to a WavePlayer. The default one plays through QSoundEffect; with no audio
// device it plays nothing and never blocks. Tests install their own player to see what was
// asked for.

#include <QString>

class QAction;
#include <memory>
#include <string_view>

namespace vantor {

class WavePlayer {
public:
    virtual ~WavePlayer() = default;
    // `resourcePath` is the wave's Qt resource path (":/vantor/waves/NAME.wav").
    virtual void Play(const QString& name, const QString& resourcePath) = 0;
    virtual void Stop() = 0;
};

// The player PlayWave uses; installing none (nullptr) brings back the default player.
// Returns the player that was installed before.
std::shared_ptr<WavePlayer> InstallWavePlayer(std::shared_ptr<WavePlayer> player);

// Setting section and name that switch the sounds on.
inline constexpr std::string_view kSoundsSection = "General";
inline constexpr std::string_view kPlaySoundsSetting = "PlaySounds";

// Reads "PlaySounds" anew (through the settings hook) and plays `name` if it is exactly "Yes".
void PlayWave(const QString& name);

// The File menu's "Sounds" item was chosen: its check mark changes (Qt has already changed it
// for a checkable item) and "PlaySounds" becomes "Yes" when it is now ticked, "No" when not.
void mnuSoundsClick(QAction* sounds);

} // namespace vantor
