#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/Delegate.h"

namespace engine {
class AudioSource;
}

// The one sound player: every effect goes through its audio source, gated by the profile's
// effects switch, and the background music loops on a second source that the music switch
// mutes. Clips belong to the callers.
class SoundManager : public engine::Component {
public:
    static SoundManager& Instance();

    void awake() override;

    // Once, overlapping whatever plays, and only while the profile's effects switch is on.
    static void PlaySound(const engine::AudioClipPtr& clip, float volume = 1.0f);
    // Every effect asked for, by its resource name ("Sound/TurnOver"), heard or not: captions
    // follow it, and a player who switched the effects off still reads them.
    static engine::Delegate<const std::string&>& played();
    // Mutes or unmutes both sources; the last call decides. The profile announces both of its
    // switches through its bgmDelegate; the player then follows each switch on its own source:
    // the music switch the music alone, the effects switch the effects alone.
    static void SetMuteBgm(bool isMute);
    bool isMuteBgm() const { return _isMuteBgm; }

    // Loops `clip` as the music (the same clip again goes on where it is); null stops it.
    static void PlayBgm(const engine::AudioClipPtr& clip);
    static void StopBgm();
    // The music's volume against the effects'.
    static constexpr float BGM_VOLUME = 0.45f;

    engine::AudioSource& audioSource();
    engine::AudioSource& bgmSource();

    // A clip from the content, or null (silently) when the content has none by that name.
    static engine::AudioClipPtr clip(const char* resourceName);
    // A music loop from the content, or null. Only the loop asked for last stays decoded: a loop
    // is megabytes, and one plays at a time.
    static engine::AudioClipPtr music(const char* resourceName);

private:
    void followSwitches();

    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<engine::AudioSource> _bgmSource;
    bool _isMuteBgm = false;
    bool _isMuteMusic = false;
};
