#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    // Plays `clip` once, overlapping other sounds of this source. A null clip plays nothing.
    void playOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);

    bool mute() const { return _mute; }
    void setMute(bool mute) { _mute = mute; }
    float volume() const { return _volume; }
    void setVolume(float v) { _volume = v; }

private:
    bool _mute = false;
    float _volume = 1.0f;
};

} // namespace engine
