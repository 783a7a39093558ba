/*
 * Plays a named wave resource through the platform's current wave player, but only while sounds
 * are switched on.
 */
#include "core/PlayWave.h"

#include "platform/WavePlayer.h"
#include "core/Pictures.h"
#include "core/uRegistry.h"

namespace vantor {

void PlayWave(const QString& name)
{
    if (ReadSetting(kSoundsSection, kPlaySoundsSetting) != "Yes") return;
    const QString path = ResourceWavePath(name);
    if (path.isEmpty()) return;
    platform::CurrentWavePlayer().Play(name, path);
}

} // namespace vantor
