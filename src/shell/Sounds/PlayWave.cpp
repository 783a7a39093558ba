#include "shell/Sounds/PlayWave.h"

#include "shell/Pictures.h"
#include "shell/SettingsHook.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QUrl>

#ifdef VANTOR_HAVE_MULTIMEDIA
#include <QSoundEffect>
#endif

namespace vantor {
namespace {

#ifdef VANTOR_HAVE_MULTIMEDIA
// One QSoundEffect per sound, made when the sound is first played. Starting a sound stops the
// one that is playing. QSoundEffect loads and plays in the background; nothing here waits on
// it, so a missing or silent audio device cannot hold the program up.
class SoundEffectPlayer : public WavePlayer {
public:
    ~SoundEffectPlayer() override
    {
        for (QSoundEffect* effect : effects_) delete effect;
    }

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
#else
// Built without sound output: every sound is silent.
class SoundEffectPlayer : public WavePlayer {
public:
    void Play(const QString&, const QString&) override {}
    void Stop() override {}
};
#endif

std::shared_ptr<WavePlayer>& Player()
{
    static std::shared_ptr<WavePlayer> player;
    return player;
}

} // namespace

std::shared_ptr<WavePlayer> InstallWavePlayer(std::shared_ptr<WavePlayer> player)
{
    std::shared_ptr<WavePlayer> previous = std::move(Player());
    Player() = std::move(player);
    return previous;
}

void PlayWave(const QString& name)
{
    if (HookReadSetting(kSoundsSection, kPlaySoundsSetting) != "Yes") return;
    const QString path = ResourceWavePath(name);
    if (path.isEmpty()) return;
    if (!Player()) {
        Player() = std::make_shared<SoundEffectPlayer>();
        // The sound objects must go before the application object does.
        static bool cleanupRegistered = false;
        if (!cleanupRegistered) {
            qAddPostRoutine([] { Player().reset(); });
            cleanupRegistered = true;
        }
    }
    Player()->Play(name, path);
}

void mnuSoundsClick(QAction* sounds)
{
    if (!sounds) return;
    if (!sounds->isCheckable()) sounds->setChecked(!sounds->isChecked());
    HookWriteSetting(kSoundsSection, kPlaySoundsSetting, sounds->isChecked() ? "Yes" : "No");
}

} // namespace vantor
