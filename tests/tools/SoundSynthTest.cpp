#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "tools/SoundSynth.h"

using tools::SoundSynth;

// Every clip a component of the game names must exist, decode with the engine's own WAV reader,
// be heard, and not clip.
class SoundClipTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SoundClipTest, DecodesAudiblyAndSameBytesEachTime)
{
    EXPECT_FALSE(SoundSynth::isLoop(GetParam()));
    const auto bytes = SoundSynth::wav(GetParam());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, SoundSynth::wav(GetParam()));
    auto clip = engine::AudioClip::fromWav(GetParam(), bytes.data(), bytes.size());
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 0.03f);
    EXPECT_LT(clip->length(), 3.0f);
    int peak = 0;
    for (std::int16_t s : clip->samples())
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 3000);
    EXPECT_LE(peak, 32000);
}

INSTANTIATE_TEST_SUITE_P(
    Named, SoundClipTest,
    ::testing::Values("CanHit", "HitPlate", "HitPanel", "HitRTarget", "HitHTarget", "HitParasuit", "BallHitGround",
                      "BallThrow", "BallTail", "FireballFire", "FireballUse", "FreezeUse", "CannonFire", "CannonHit",
                      "FruitFire", "FruitHit", "DrumHit", "DrumHitGround", "DrumHitSplash", "Button", "Coin", "Star",
                      "AlertStage", "AlertMulti", "TurnOver", "Continue", "ContinuePopup", "GameStart", "MissionStart",
                      "MissionStartHard", "Challenge", "Clear", "StageFail", "TwoWin", "TwoDraw", "MultiWin",
                      "MultiDraw", "MultiLose"));

TEST(SoundSynthTest, UnknownClipHasNoBytes) { EXPECT_TRUE(SoundSynth::wav("NoSuchSound").empty()); }

// The background loops: long enough not to tire, a whole number of beats, loud but not clipping,
// and no jump where the end joins the start.
class MusicLoopTest : public ::testing::TestWithParam<std::string> {};

TEST_P(MusicLoopTest, LoopsJoinWithoutASeam)
{
    ASSERT_TRUE(SoundSynth::isLoop(GetParam()));
    const auto bytes = SoundSynth::wav(GetParam());
    auto clip = engine::AudioClip::fromWav(GetParam(), bytes.data(), bytes.size());
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 6.0f);
    EXPECT_LT(clip->length(), 20.0f);
    const auto& s = clip->samples();
    int peak = 0, jump = 0, step = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        if (i >= 2)
            step = std::max(step, std::abs(s[i] - s[i - 2]));
    }
    jump = std::abs(s[0] - s[s.size() - 2]);
    EXPECT_GT(peak, 6000);
    EXPECT_LE(peak, 32000);
    // The seam moves no more than the loudest step inside the loop does.
    EXPECT_LE(jump, step);
}

INSTANTIATE_TEST_SUITE_P(Named, MusicLoopTest, ::testing::Values("BgmIntro", "BgmMenu", "BgmGame"));
