#include "core/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/object/Singleton.h"

SoundManager& SoundManager::Instance() { return engine::singleton<SoundManager>(); }

void SoundManager::SetMuteBgm(bool isMute)
{
    _isMuteBgm = isMute;
    if (auto* source = getComponent<engine::AudioSource>())
        source->setMute(isMute);
}
