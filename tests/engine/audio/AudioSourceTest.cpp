/*
 * Checks playback through the silent audio device, which counts the voices and loops it would
 * play. Sources start clips, the fixture moves time on, and the tests read the device's counts.
 * One-shots and loops are counted apart, and muting changes what is audible without stopping what
 * runs.
 */
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class AudioTest : public WorldFixture {
protected:
    // A constant sample value is enough, because these tests look at length and not at sound. Each
    // frame takes two samples, hence the doubling.
    static AudioClipPtr tone(float seconds)
    {
        return AudioClip::fromPcm("tone", std::vector<std::int16_t>(
                                              static_cast<std::size_t>(seconds * AudioClip::SAMPLE_RATE) * 2, 1000));
    }
};

TEST_F(AudioTest, OneShotsOverlapAndEachPlaysInFull)
{
    auto* source = GameObject::create("S")->addComponent<AudioSource>();
    source->playOneShot(tone(0.5f));
    source->playOneShot(tone(0.5f));
    step();
    EXPECT_EQ(Audio::silentDevice()->audibleVoices(), 2);
    runSeconds(0.4);
    EXPECT_EQ(Audio::silentDevice()->audibleVoices(), 2);
    // 0.4 + 0.2 s is past the 0.5 s of both clips, so both voices have run out.
    runSeconds(0.2);
    EXPECT_EQ(Audio::silentDevice()->audibleVoices(), 0);
}

TEST_F(AudioTest, MutedSourceKeepsVoicesSilent)
{
    auto* source = GameObject::create("S")->addComponent<AudioSource>();
    source->setMute(true);
    source->playOneShot(tone(1.0f));
    source->playOneShot(nullptr);
    // The muted clip counts as started; the null clip starts nothing.
    EXPECT_EQ(Audio::silentDevice()->started(), 1);
    EXPECT_EQ(Audio::silentDevice()->audibleVoices(), 0);
    source->setMute(false);
    // Unmuting reaches the voice already running, with no new playOneShot.
    EXPECT_EQ(Audio::silentDevice()->audibleVoices(), 1);
}

TEST_F(AudioTest, WavDecodingConvertsToTheMixingFormat)
{
    // 8-bit mono at 22050 Hz, 0.1 s: a minimal RIFF file.
    const std::uint32_t n = 2205;
    std::vector<std::uint8_t> wav;
    // RIFF numbers are little-endian, so the lowest byte goes first.
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
    auto put16 = [&](std::uint16_t v) { wav.push_back(v & 0xff); wav.push_back(v >> 8); };
    auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    tag("RIFF"); put32(36 + n); tag("WAVE");
    // In order: chunk size, PCM, one channel, sample rate, bytes per second, bytes per frame and
    // bits per sample.
    tag("fmt "); put32(16); put16(1); put16(1); put32(22050); put32(22050); put16(1); put16(8);
    tag("data"); put32(n);
    wav.insert(wav.end(), n, 200);
    auto clip = AudioClip::fromWav("t", wav.data(), wav.size());
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), 0.1f, 0.002f);
    LogCapture log;
    // Ten bytes end in the middle of the WAVE tag, so not even the header is whole.
    EXPECT_EQ(AudioClip::fromWav("junk", wav.data(), 10), nullptr);
}

TEST_F(AudioTest, ALoopPlaysOnUntilStoppedReplacedOrItsSourceIsGone)
{
    auto* source = GameObject::create("Music")->addComponent<AudioSource>();
    const AudioClipPtr a = tone(0.5f), b = tone(0.5f);
    source->playLoop(a);
    source->playLoop(a); // the same loop goes on, not a second voice
    // Longer than two rounds of the 0.5 s clip, so a loop that ended with its clip would show
    // here.
    runSeconds(1.3);
    EXPECT_EQ(Audio::silentDevice()->loopsStarted(), 1);
    EXPECT_EQ(Audio::silentDevice()->audibleLoops(), 1);
    EXPECT_EQ(Audio::silentDevice()->started(), 0); // loops are not one-shots
    // The clip b has the same samples as a but is another object, so it replaces the loop and does
    // not count as the same one.
    source->playLoop(b);
    EXPECT_EQ(Audio::silentDevice()->audibleLoops(), 1);
    EXPECT_EQ(source->loopClip(), b);
    source->setMute(true);
    EXPECT_EQ(Audio::silentDevice()->audibleLoops(), 0);
    source->setMute(false);
    source->stopLoop();
    EXPECT_EQ(Audio::silentDevice()->audibleLoops(), 0);
    source->playLoop(a);
    // Destroyed while its loop is running, so the voice has to be ended without a call to
    // stopLoop.
    destroy(&source->gameObject());
    step(2);
    EXPECT_TRUE(Audio::silentDevice()->voices().empty());
}

} // namespace
