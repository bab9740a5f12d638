// The two sound switches over a whole level played by the bot, with the game's real clips: the
// effects switch silences every effect the play makes, the music switch the music alone.
#include "core/SoundManager.h"
#include "engine/audio/AudioDevice.h"
#include "support/app/GameSceneFixture.h"
#include "tools/BotPlayer.h"
#include "tools/SoundSynth.h"

namespace {

class SoundSwitchesTest : public GameSceneFixture {};

TEST_F(SoundSwitchesTest, EffectsSwitchSilencesEveryEffectAndMusicSwitchOnlyTheMusic)
{
    ASSERT_GT(tools::SoundSynth::writeAll((dataDir() / "content" / "Sound").string()), 0);
    const engine::AudioClipPtr loop = SoundManager::music("Sound/BgmGame");
    ASSERT_TRUE(loop);
    writeLevel(1, GameManager::CAN, 6, threeCansOnAStand());
    const struct {
        bool music, effects;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "music " << c.music << ", effects " << c.effects);
        reopenScene();
        PlayerInfo::Instance().setIsBgm(c.music);
        PlayerInfo::Instance().setIsEffect(c.effects);
        SoundManager::PlayBgm(loop);
        auto* device = engine::Audio::silentDevice();
        const int before = device->started();
        play(1);
        int heardMusic = 0, frames = 0;
        BotPlayer bot;
        bot.beforeFrame = [&] {
            ++frames;
            heardMusic += device->audibleLoops();
            EXPECT_EQ(device->audibleVoices() > 0 && !c.effects, false) << "an effect heard with effects off";
        };
        const BotPlayer::Result r = bot.play(_runner);
        ASSERT_TRUE(r.cleared);
        // Throws, can hits and falls: a cleared level always makes some sound.
        if (c.effects)
            EXPECT_GE(device->started() - before, 3);
        else
            EXPECT_EQ(device->started() - before, 0);
        EXPECT_EQ(heardMusic, c.music ? frames : 0);
        SoundManager::StopBgm();
    }
}

} // namespace
