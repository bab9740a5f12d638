/*
 * Holds the current audio device and implements the silent one, which tracks voices by counting
 * down their remaining seconds. Sources start voices, the engine calls update once a frame, and
 * the audible counts read mute and volume from the source at the moment of asking.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"

namespace engine {
namespace {
std::unique_ptr<AudioDevice>& current()
{
    // Allocated and never deleted, so the device stays usable while other statics are destroyed at
    // exit.
    static auto* d = new std::unique_ptr<AudioDevice>(std::make_unique<SilentAudioDevice>());
    return *d;
}
} // namespace

void SilentAudioDevice::playOneShot(const AudioClipPtr& clip, float volume, AudioSource& source)
{
    _voices.push_back({clip, volume, Ref<AudioSource>(&source), static_cast<double>(clip->length())});
    ++_started;
}

void SilentAudioDevice::playLoop(const AudioClipPtr& clip, float volume, AudioSource& source)
{
    _voices.push_back({clip, volume, Ref<AudioSource>(&source), static_cast<double>(clip->length()), true});
    ++_loopsStarted;
}

void SilentAudioDevice::stopLoops(AudioSource& source)
{
    std::erase_if(_voices, [&source](const Voice& v) { return v.loop && v.source.get() == &source; });
}

void SilentAudioDevice::update(double realSeconds)
{
    for (Voice& v : _voices) {
        v.remaining -= realSeconds;
        // Carries the overshoot into the next round: a 2 s loop at -0.5 gets one length added and
        // stands at 1.5. The epsilon makes a remainder of exactly 0 count as a full round too. A
        // zero-length clip is skipped, as it would divide by zero.
        if (v.loop && v.remaining <= 0.0 && v.clip->length() > 0.0f)
            v.remaining += v.clip->length() * std::ceil(-v.remaining / v.clip->length() + 1e-9);
    }
    // One-shots end by time even if their source is gone; loops end here only when it is.
    std::erase_if(_voices, [](const Voice& v) { return v.loop ? !v.source.get() : v.remaining <= 0.0; });
}

namespace {
bool audible(const SilentAudioDevice::Voice& v)
{
    const AudioSource* s = v.source.get();
    return s && !s->mute() && v.volume * s->volume() > 0.0f;
}
} // namespace

int SilentAudioDevice::audibleVoices() const
{
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.loop && audible(v); }));
}

int SilentAudioDevice::audibleLoops() const
{
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.loop && audible(v); }));
}

AudioDevice& Audio::device() { return *current(); }

void Audio::setDevice(std::unique_ptr<AudioDevice> device)
{
    current() = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

SilentAudioDevice* Audio::silentDevice() { return dynamic_cast<SilentAudioDevice*>(current().get()); }

} // namespace engine
