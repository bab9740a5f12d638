/*
 * Checks what is heard when the effects switch, the music switch and the mute meet, and what
 * happens to clips that do not exist. Sounds go through SoundManager to a silent device, whose
 * counts of voices started, voices audible and loops audible are what the tests read. The profile
 * and the sound manager are shared singletons, so a test sets the switches it depends on. Where a
 * test plays in several rounds, it compares with a count taken just before.
 */
#include "core/SoundManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "profile/PlayerInfo.h"
#include "support/WorldFixture.h"
#include "ui/UIScreen.h"

namespace {

class SoundManagerTest : public WorldFixture {
protected:
    static engine::AudioClipPtr clip()
    {
        // 0.5 x 44100 = 22050 frames of two samples each, so half a second: still ringing after
        // 0.3 s, over after 0.6 s.
        return engine::AudioClip::fromPcm("pop", std::vector<std::int16_t>(static_cast<std::size_t>(0.5 * 44100) * 2, 500));
    }
};

struct EffectsSwitchAndMuteDecideWhatIsHeardCase {
    bool effect, mute;
    // The two differ for a muted sound, which is started on the device but not heard.
    int started, audible;
};
class EffectsSwitchAndMuteDecideWhatIsHeard : public SoundManagerTest,
    public ::testing::WithParamInterface<EffectsSwitchAndMuteDecideWhatIsHeardCase> {};

TEST_P(EffectsSwitchAndMuteDecideWhatIsHeard, Case)
{
    const EffectsSwitchAndMuteDecideWhatIsHeardCase& c = GetParam();
    PlayerInfo::Instance().setIsEffect(c.effect);
    SoundManager::SetMuteBgm(c.mute);
    // Two in one frame: both play in full.
    SoundManager::PlaySound(clip(), 1.0f);
    SoundManager::PlaySound(clip(), 1.0f);
    step();
    EXPECT_EQ(engine::Audio::silentDevice()->started(), c.started) << c.effect << c.mute;
    EXPECT_EQ(engine::Audio::silentDevice()->audibleVoices(), c.audible) << c.effect << c.mute;
    // Still inside the half second of the clip, so no voice may have ended or been cut short by
    // the other.
    runSeconds(0.3);
    EXPECT_EQ(engine::Audio::silentDevice()->audibleVoices(), c.audible);
}

// The effects switch stops a sound from starting at all, while the mute lets it start and silences
// it: 2 started, 0 audible. The mute reaches effects as well as music, whatever its name says.
const EffectsSwitchAndMuteDecideWhatIsHeardCase CASES_EffectsSwitchAndMuteDecideWhatIsHeard[] = {
    {true, false, 2, 2}, {true, true, 2, 0}, {false, false, 0, 0}, {false, true, 0, 0}};
INSTANTIATE_TEST_SUITE_P(SoundManagerTest, EffectsSwitchAndMuteDecideWhatIsHeard,
                         ::testing::ValuesIn(CASES_EffectsSwitchAndMuteDecideWhatIsHeard));

// The two switches each silence their own: music off leaves every effect heard, effects off
// leaves the music playing. Flipped while both play, each reaches what already sounds.
TEST_F(SoundManagerTest, EachSwitchSilencesOnlyItsOwnSource)
{
    const engine::AudioClipPtr loop = clip();
    for (bool music : {true, false}) {
        for (bool effects : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "music " << music << ", effects " << effects);
            PlayerInfo& profile = PlayerInfo::Instance();
            // Both go on first, so that both sources are sounding when the switches are flipped
            // and nothing is left over from the round before.
            profile.setIsBgm(true);
            profile.setIsEffect(true);
            SoundManager::PlayBgm(loop);
            SoundManager::PlaySound(clip(), 1.0f);
            step();
            profile.setIsBgm(music);
            profile.setIsEffect(effects);
            step();
            auto* device = engine::Audio::silentDevice();
            EXPECT_EQ(device->audibleLoops(), music ? 1 : 0);
            EXPECT_EQ(device->audibleVoices(), effects ? 1 : 0) << "a sound already ringing follows its switch";
            // The device counts on across the rounds, so only the difference belongs to this
            // sound.
            const int before = device->started();
            SoundManager::PlaySound(clip(), 1.0f);
            step();
            EXPECT_EQ(device->started() - before, effects ? 1 : 0);
            // The first effect is only a few frames old and still ringing, so with effects on
            // there are two voices.
            EXPECT_EQ(device->audibleVoices(), effects ? 2 : 0);
            EXPECT_EQ(device->audibleLoops(), music ? 1 : 0);
            SoundManager::StopBgm();
            // Longer than the clip, so the next round begins in silence.
            runSeconds(0.6);
        }
    }
}

TEST_F(SoundManagerTest, TheLastMuteCallDecides)
{
    SoundManager::SetMuteBgm(true);
    SoundManager::SetMuteBgm(false);
    // The mute is a plain state, not a count of calls: true and then false leaves it off.
    EXPECT_FALSE(SoundManager::Instance().audioSource().mute());
    SoundManager::SetMuteBgm(true);
    EXPECT_TRUE(SoundManager::Instance().audioSource().mute());
}

TEST_F(SoundManagerTest, MissingClipsAreSilentlyEmpty)
{
    EXPECT_EQ(SoundManager::clip("Sound/no_such_sound"), nullptr);
    // A name that is not found gives a null clip, and playing null must start nothing.
    SoundManager::PlaySound(nullptr, 1.0f);
    EXPECT_EQ(engine::Audio::silentDevice()->started(), 0);
}

// Music loops are megabytes each: asking for another lets the one before go, asking again for
// the same keeps it.
TEST_F(SoundManagerTest, OnlyTheMusicLoopAskedForLastStaysDecoded)
{
    engine::AudioClipPtr menu = SoundManager::music("Sound/BgmMenu");
    if (!menu)
        GTEST_SKIP() << "no music in this content";
    EXPECT_EQ(SoundManager::music("Sound/BgmMenu"), menu);
    const std::weak_ptr<engine::AudioClip> held = menu;
    // The test has to drop its own reference first, or the weak pointer could not expire whatever
    // the manager does.
    menu.reset();
    const engine::AudioClipPtr game = SoundManager::music("Sound/BgmGame");
    ASSERT_TRUE(game);
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(SoundManager::music("Sound/no_such_loop"), nullptr);
}

TEST_F(SoundManagerTest, ScreensClickThroughTheSoundPlayerAndItsSwitch)
{
    // No recorder is installed here, so the click takes the game's own way into SoundManager,
    // where the switch decides.
    auto* screen = engine::GameObject::create("Popup")->addComponent<UIScreen>();
    screen->setSoundButton("Sound/Button");
    for (bool effect : {true, false}) {
        PlayerInfo::Instance().setIsEffect(effect);
        const int before = engine::Audio::silentDevice()->started();
        screen->close();
        EXPECT_EQ(engine::Audio::silentDevice()->started() - before, effect ? 1 : 0) << effect;
    }
}

} // namespace
