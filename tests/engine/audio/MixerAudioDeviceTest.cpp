/*
 * Checks playback through SDL_mixer, with an AudioSource driving a real MixerAudioDevice. SetUp
 * opens the device, hands it to Audio and makes the source that the tests play through. The tests
 * then read back the number of playing voices and the volume SDL_mixer holds for a channel.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioDevice.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

// SDL's dummy audio driver (set for every test) mixes into nothing, with the same channels.
class MixerAudioDeviceTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        std::string why;
        auto d = MixerAudioDevice::open(&why);
        // Skipping here leaves _device and _source null; googletest does not run the test body
        // after a skip in SetUp.
        if (!d)
            GTEST_SKIP() << "no audio driver: " << why;
        // Kept as a plain pointer for the checks, and taken before the move below empties d.
        _device = d.get();
        Audio::setDevice(std::move(d));
        _source = GameObject::create("Speaker")->addComponent<AudioSource>();
    }

    static AudioClipPtr tone(float seconds)
    {
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(seconds * AudioClip::SAMPLE_RATE) * 2, 8000);
        return AudioClip::fromPcm("tone", std::move(pcm));
    }

    MixerAudioDevice* _device = nullptr;
    AudioSource* _source = nullptr;
};

TEST_F(MixerAudioDeviceTest, OneShotsStartedTogetherOverlap)
{
    const AudioClipPtr clip = tone(2.0f);
    _source->playOneShot(clip);
    _source->playOneShot(clip);
    _source->playOneShot(tone(2.0f));
    EXPECT_EQ(_device->playingVoices(), 3);
}

TEST_F(MixerAudioDeviceTest, MoreVoicesThanChannelsStillPlayTheNewest)
{
    const AudioClipPtr clip = tone(2.0f);
    // Four more starts than there are channels: the surplus must neither raise the count nor leave
    // a channel idle.
    for (int i = 0; i < MixerAudioDevice::CHANNELS + 4; ++i)
        _source->playOneShot(clip);
    EXPECT_EQ(_device->playingVoices(), MixerAudioDevice::CHANNELS);
}

// A voice already playing follows its source's mute switch, and falls silent if the source goes.
TEST_F(MixerAudioDeviceTest, PlayingVoicesFollowTheirSource)
{
    _source->setVolume(0.5f);
    _source->playOneShot(tone(2.0f)); // the first free channel is 0
    // A volume of -1 only asks for the current value. Source volume 0.5 gives half of
    // MIX_MAX_VOLUME.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    _source->setMute(true);
    step(1);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    // Muting only turns the channel down. The voice plays on, so it can be heard again after
    // unmuting.
    EXPECT_EQ(_device->playingVoices(), 1);
    _source->setMute(false);
    step(1);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    destroy(&_source->gameObject());
    // A destroyed object lives until its frame ends, so the second step is the first to run wholly
    // without the source.
    step(2);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
}

TEST_F(MixerAudioDeviceTest, NullAndEmptyClipsPlayNothing)
{
    _source->playOneShot(nullptr);
    _source->playOneShot(AudioClip::fromPcm("empty", {}));
    EXPECT_EQ(_device->playingVoices(), 0);
}

} // namespace
