/*
 * Forwards a source's one-shots to the current audio device, clamping the scale to 0..1 and
 * dropping null clips.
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

} // namespace engine
