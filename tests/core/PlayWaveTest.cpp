// PlayWave plays only while "PlaySounds" is exactly "Yes", reads the setting anew every time,
// and never blocks, also with the real player and no audio device.

#include "TempSettings.h"
#include "platform/WavePlayer.h"
#include "core/PlayWave.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace vantor;
using platform::InstallWavePlayer;
using platform::WavePlayer;

namespace {

class RecordingPlayer : public WavePlayer {
public:
    void Play(const QString& name, const QString& path) override { played.push_back({name, path}); }
    void Stop() override {}
    std::vector<std::pair<QString, QString>> played;
};

class PlayWaveTest : public ::testing::Test {
protected:
    void SetUp() override { previousPlayer = InstallWavePlayer(player); }
    void TearDown() override { InstallWavePlayer(previousPlayer); }
    TempSettings settings;
    std::shared_ptr<RecordingPlayer> player = std::make_shared<RecordingPlayer>();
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
        settings.Write("PlaySounds", c.value);
        player->played.clear();
        PlayWave("wavClick1");
        EXPECT_EQ(player->played.size(), c.plays ? 1u : 0u);
    }
    TVantorReg reg; // a missing value reads "ERROR"
    ASSERT_TRUE(reg.OpenProductSubKey("General", false));
    ASSERT_TRUE(reg.DeleteValue("PlaySounds"));
    player->played.clear();
    PlayWave("wavClick1");
    EXPECT_TRUE(player->played.empty());
}

TEST_F(PlayWaveTest, ReadsTheSettingBeforeEverySound)
{
    settings.Write("PlaySounds", "Yes");
    PlayWave("wavGlide");
    settings.Write("PlaySounds", "No");
    PlayWave("wavGlide");
    settings.Write("PlaySounds", "Yes");
    PlayWave("wavShred");
    ASSERT_EQ(player->played.size(), 2u);
    EXPECT_EQ(player->played[0].first, "wavGlide");
    EXPECT_EQ(player->played[1].first, "wavShred");
    EXPECT_EQ(player->played[1].second, ":/vantor/waves/wavShred.wav");
}

TEST_F(PlayWaveTest, AMissingSoundPlaysNothing)
{
    settings.Write("PlaySounds", "Yes");
    PlayWave("wavNoSuchSound");
    PlayWave("");
    EXPECT_TRUE(player->played.empty());
}

TEST_F(PlayWaveTest, WithoutTheProgramsSettingsSoundsStayOff)
{
    TempSettings empty(false);
    PlayWave("wavClick2");
    EXPECT_TRUE(player->played.empty());
}

TEST_F(PlayWaveTest, TheRealPlayerReturnsAtOnce)
{
    settings.Write("PlaySounds", "Yes");
    InstallWavePlayer(nullptr); // the QSoundEffect player
    QElapsedTimer clock;
    clock.start();
    for (const char* name : {"wavClick1", "wavClick2", "wavClick1", "wavMate"}) PlayWave(name);
    // Not a timing target: a blocked player would hang here for the length of the sounds or
    // forever; anything under a few seconds shows that nothing waited.
    EXPECT_LT(clock.elapsed(), 5000);
}
