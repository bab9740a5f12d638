#include "core/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/object/Singleton.h"
#include "engine/platform/Resources.h"
#include "profile/PlayerInfo.h"

SoundManager& SoundManager::Instance() { return engine::singleton<SoundManager>(); }

engine::AudioSource& SoundManager::audioSource()
{
    if (!_audioSource) {
        engine::AudioSource* source = getComponent<engine::AudioSource>();
        if (!source)
            source = gameObject().addComponent<engine::AudioSource>();
        source->setMute(_isMuteBgm);
        _audioSource = source;
    }
    return *_audioSource;
}

void SoundManager::PlaySound(const engine::AudioClipPtr& clip, float volume)
{
    if (!PlayerInfo::Instance().isEffect())
        return;
    Instance().audioSource().playOneShot(clip, volume);
}

void SoundManager::SetMuteBgm(bool isMute)
{
    SoundManager& self = Instance();
    self._isMuteBgm = isMute;
    self.audioSource().setMute(isMute);
}

engine::AudioClipPtr SoundManager::clip(const char* resourceName)
{
    if (!engine::Resources::exists(resourceName))
        return nullptr;
    return engine::AudioClip::load(resourceName);
}
