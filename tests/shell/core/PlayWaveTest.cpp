// PlayWave plays only while "PlaySounds" is exactly "Yes", reads the setting anew every time,
// and never blocks, also with the real player and no audio device.

#include "shell/SettingsHook.h"
#include "shell/core/PlayWave.h"

#include <QAction>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <map>

using namespace vantor;

namespace {

class RecordingPlayer : public WavePlayer {
public:
    void Play(const QString& name, const QString& path) override { played.push_back({name, path}); }
    void Stop() override {}
    std::vector<std::pair<QString, QString>> played;
};

// A fake settings store for the hook; every read is counted.
struct FakeSettings {
    std::map<std::string, std::string> values;
    int reads = 0;
    SettingsHook Hook()
    {
        return {[this](std::string_view section, std::string_view name) {
                    ++reads;
                    auto it = values.find(std::string(section) + "/" + std::string(name));
                    return it == values.end() ? std::string("ERROR") : it->second;
                },
                [this](std::string_view section, std::string_view name, std::string_view value) {
                    values[std::string(section) + "/" + std::string(name)] = std::string(value);
                }};
    }
};

class PlayWaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousHook = InstallSettingsHook(settings.Hook());
        previousPlayer = InstallWavePlayer(player);
    }
    void TearDown() override
    {
        InstallSettingsHook(previousHook);
        InstallWavePlayer(previousPlayer);
    }
    FakeSettings settings;
    std::shared_ptr<RecordingPlayer> player = std::make_shared<RecordingPlayer>();
    SettingsHook previousHook;
    std::shared_ptr<WavePlayer> previousPlayer;
};

} // namespace

TEST_F(PlayWaveTest, PlaysOnlyWhenTheSettingIsExactlyYes)
{
    const struct { const char* value; bool plays; } cases[] = {
        {"Yes", true}, {"yes", false}, {"YES", false}, {"No", false}, {"ERROR", false}, {"", false},
        {" Yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        settings.values["General/PlaySounds"] = c.value;
        player->played.clear();
        PlayWave("wavClick1");
        EXPECT_EQ(player->played.size(), c.plays ? 1u : 0u);
    }
    settings.values.erase("General/PlaySounds"); // a missing value reads "ERROR"
    player->played.clear();
    PlayWave("wavClick1");
    EXPECT_TRUE(player->played.empty());
}

TEST_F(PlayWaveTest, ReadsTheSettingBeforeEverySound)
{
    settings.values["General/PlaySounds"] = "Yes";
    PlayWave("wavGlide");
    settings.values["General/PlaySounds"] = "No";
    PlayWave("wavGlide");
    settings.values["General/PlaySounds"] = "Yes";
    PlayWave("wavShred");
    EXPECT_EQ(settings.reads, 3);
    ASSERT_EQ(player->played.size(), 2u);
    EXPECT_EQ(player->played[0].first, "wavGlide");
    EXPECT_EQ(player->played[1].first, "wavShred");
    EXPECT_EQ(player->played[1].second, ":/vantor/waves/wavShred.wav");
}

TEST_F(PlayWaveTest, AMissingSoundPlaysNothing)
{
    settings.values["General/PlaySounds"] = "Yes";
    PlayWave("wavNoSuchSound");
    PlayWave("");
    EXPECT_TRUE(player->played.empty());
}

TEST_F(PlayWaveTest, WithoutAHookSoundsStayOff)
{
    InstallSettingsHook({});
    PlayWave("wavClick2");
    EXPECT_TRUE(player->played.empty());
}

TEST_F(PlayWaveTest, TheRealPlayerReturnsAtOnce)
{
    settings.values["General/PlaySounds"] = "Yes";
    InstallWavePlayer(nullptr); // the QSoundEffect player
    QElapsedTimer clock;
    clock.start();
    for (const char* name : {"wavClick1", "wavClick2", "wavClick1", "wavMate"}) PlayWave(name);
    // Not a timing target: a blocked player would hang here for the length of the sounds or
    // forever; anything under a few seconds shows that nothing waited.
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(PlayWaveTest, TheSoundsMenuItemSwitchesTheSetting)
{
    QAction sounds("Sounds");
    sounds.setCheckable(true);
    sounds.setChecked(true);
    sounds.trigger(); // Qt takes the tick off, the handler writes the setting
    mnuSoundsClick(&sounds);
    EXPECT_EQ(settings.values["General/PlaySounds"], "No");
    PlayWave("wavClick1");
    EXPECT_TRUE(player->played.empty());

    sounds.trigger();
    mnuSoundsClick(&sounds);
    EXPECT_TRUE(sounds.isChecked());
    EXPECT_EQ(settings.values["General/PlaySounds"], "Yes");
    PlayWave("wavClick1");
    EXPECT_EQ(player->played.size(), 1u);
}
