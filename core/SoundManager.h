#pragma once
#include "engine/object/Component.h"

// The sound player. Only the mute switch exists so far; clips and playback come with the play loop.
class SoundManager : public engine::Component {
public:
    static SoundManager& Instance();

    // The last call decides the state; the profile calls it for both of its sound switches.
    void SetMuteBgm(bool isMute);
    bool isMuteBgm() const { return _isMuteBgm; }

private:
    bool _isMuteBgm = false;
};
