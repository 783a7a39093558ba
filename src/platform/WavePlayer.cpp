#include "platform/WavePlayer.h"

#include <QCoreApplication>
#include <QHash>
#include <QSoundEffect>
#include <QUrl>

namespace vantor::platform {
namespace {

// One QSoundEffect per sound, made when the sound is first played. Starting a sound stops the
// one that is playing. QSoundEffect loads and plays in the background; nothing here waits on
// it, so a missing or silent audio device cannot hold the program up.
class SoundEffectPlayer : public WavePlayer {
public:
    ~SoundEffectPlayer() override { qDeleteAll(effects_); }

    void Play(const QString& name, const QString& resourcePath) override
    {
        QSoundEffect*& effect = effects_[name];
        if (!effect) {
            effect = new QSoundEffect;
            effect->setSource(QUrl(QStringLiteral("qrc") + resourcePath));
        }
        if (current_ && current_ != effect) current_->stop();
        effect->stop();
        effect->play();
        current_ = effect;
    }

    void Stop() override
    {
        if (current_) current_->stop();
    }

private:
    QHash<QString, QSoundEffect*> effects_;
    QSoundEffect* current_ = nullptr;
};

std::shared_ptr<WavePlayer>& Installed()
{
    static std::shared_ptr<WavePlayer> player;
    return player;
}

} // namespace

WavePlayer& CurrentWavePlayer()
{
    if (!Installed()) {
        Installed() = std::make_shared<SoundEffectPlayer>();
        // The sound objects must go before the application object does.
        static bool cleanupRegistered = false;
        if (!cleanupRegistered) {
            qAddPostRoutine([] { Installed().reset(); });
            cleanupRegistered = true;
        }
    }
    return *Installed();
}

std::shared_ptr<WavePlayer> InstallWavePlayer(std::shared_ptr<WavePlayer> player)
{
    std::shared_ptr<WavePlayer> previous = std::move(Installed());
    Installed() = std::move(player);
    return previous;
}

} // namespace vantor::platform
