#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    // Plays `clip` once, overlapping other sounds of this source. A null clip plays nothing.
    void playOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    // Loops `clip` in place of the loop this source played before; the same clip again goes on
    // where it is. A null clip stops the loop.
    void playLoop(const AudioClipPtr& clip, float volumeScale = 1.0f);
    void stopLoop();
    const AudioClipPtr& loopClip() const { return _loop; }
    void onDestroy() override;

    bool mute() const { return _mute; }
    void setMute(bool mute) { _mute = mute; }
    float volume() const { return _volume; }
    void setVolume(float v) { _volume = v; }

private:
    bool _mute = false;
    float _volume = 1.0f;
    AudioClipPtr _loop;
};

} // namespace engine
