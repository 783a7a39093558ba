#pragma once
// The sound output: plays a wave by its Qt resource path. The default player plays through
// QSoundEffect; with no audio device it plays nothing and never blocks. Tests install their own
// player to see what was asked for.

#include <QString>

#include <memory>

namespace vantor::platform {

class WavePlayer {
public:
    virtual ~WavePlayer() = default;
    // `resourcePath` is the wave's Qt resource path (":/vantor/waves/NAME.wav"). A sound still
    // playing is cut off by the next one.
    virtual void Play(const QString& name, const QString& resourcePath) = 0;
    virtual void Stop() = 0;
};

// The player in use: the one installed last, else the QSoundEffect player (made at first use
// and freed before the application object is).
WavePlayer& CurrentWavePlayer();

// Installs a player; none (nullptr) brings back the default player. Returns the player that was
// installed before.
std::shared_ptr<WavePlayer> InstallWavePlayer(std::shared_ptr<WavePlayer> player);

} // namespace vantor::platform
