/*
 * Passes a source's sounds to the current device with the volume scale clamped to 0..1, and
 * remembers the looping clip so that a repeated request does not restart it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"

namespace engine {

void AudioSource::playOneShot(const AudioClipPtr& clip, float volumeScale)
{
    if (!clip)
        return;
    Audio::device().playOneShot(clip, std::clamp(volumeScale, 0.0f, 1.0f), *this);
}

void AudioSource::playLoop(const AudioClipPtr& clip, float volumeScale)
{
    if (clip == _loop)
        return;
    // Stopping first keeps each source to one loop.
    stopLoop();
    if (!clip)
        return;
    _loop = clip;
    Audio::device().playLoop(clip, std::clamp(volumeScale, 0.0f, 1.0f), *this);
}

void AudioSource::stopLoop()
{
    if (!_loop)
        return;
    _loop.reset();
    Audio::device().stopLoops(*this);
}

void AudioSource::onDestroy() { stopLoop(); }

} // namespace engine
