#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"

namespace engine {
class AudioSource;
}

// The one sound player: every effect goes through its single audio source, and the profile's
// switches mute it. Clips belong to the callers.
class SoundManager : public engine::Component {
public:
    static SoundManager& Instance();

    void awake() override;

    // Once, overlapping whatever plays, and only while the profile's effects switch is on.
    static void PlaySound(const engine::AudioClipPtr& clip, float volume = 1.0f);
    // The last call decides; the profile announces both of its sound switches
    // through its bgmDelegate, which the player follows.
    static void SetMuteBgm(bool isMute);
    bool isMuteBgm() const { return _isMuteBgm; }

    engine::AudioSource& audioSource();

    // A clip from the content, or null (silently) when the content has none by that name.
    static engine::AudioClipPtr clip(const char* resourceName);

private:
    engine::Ref<engine::AudioSource> _audioSource;
    bool _isMuteBgm = false;
};
