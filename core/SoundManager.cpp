/*
 * Keeps two lazily created audio sources, one for effects and one for music, and sets their mutes
 * from the profile's two switches. The mute flags are stored apart from the sources, so a switch
 * read in awake still applies to a source created later. Effects go from PlaySound through the
 * played() delegate and the profile check to the effects source. The clip lookups hold
 * function-local caches that outlive any one level.
 */
#include "core/SoundManager.h"

#include <map>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/object/Singleton.h"
#include "engine/platform/Resources.h"
#include "profile/PlayerInfo.h"

SoundManager& SoundManager::Instance() { return engine::singleton<SoundManager>(); }

void SoundManager::awake()
{
    // The profile's switches rule the music; a player made before this one already has its say.
    PlayerInfo& profile = PlayerInfo::Instance();
    _isMuteMusic = !profile.isBgm();
    // In spite of its name, _isMuteBgm carries the effects switch; the music switch lives in
    // _isMuteMusic.
    _isMuteBgm = !profile.isEffect();
    profile.bgmDelegate.subscribe(*this, [this](bool) { followSwitches(); });
}

void SoundManager::followSwitches()
{
    // The delegate speaks for both switches, so each source reads its own: music off must leave
    // the effects heard, and effects off also hushes an effect still ringing.
    const PlayerInfo& profile = PlayerInfo::Instance();
    _isMuteMusic = !profile.isBgm();
    bgmSource().setMute(_isMuteMusic);
    _isMuteBgm = !profile.isEffect();
    audioSource().setMute(_isMuteBgm);
}

engine::AudioSource& SoundManager::bgmSource()
{
    // Built on first use as a child object of its own, so that its volume and mute stay
    // independent of the effects source.
    if (!_bgmSource) {
        engine::GameObject* music = engine::GameObject::create("Bgm", &transform());
        engine::AudioSource* source = music->addComponent<engine::AudioSource>();
        source->setVolume(BGM_VOLUME);
        source->setMute(_isMuteMusic);
        _bgmSource = source;
    }
    return *_bgmSource;
}

void SoundManager::PlayBgm(const engine::AudioClipPtr& clip)
{
    SoundManager& self = Instance();
    if (clip)
        self.bgmSource().playLoop(clip);
    else
        self.bgmSource().stopLoop();
}

void SoundManager::StopBgm() { Instance().bgmSource().stopLoop(); }

engine::AudioSource& SoundManager::audioSource()
{
    // An audio source already on this object is reused; one is added only when there is none.
    if (!_audioSource) {
        engine::AudioSource* source = getComponent<engine::AudioSource>();
        if (!source)
            source = gameObject().addComponent<engine::AudioSource>();
        source->setMute(_isMuteBgm);
        _audioSource = source;
    }
    return *_audioSource;
}

engine::Delegate<const std::string&>& SoundManager::played()
{
    static engine::Delegate<const std::string&> d;
    return d;
}

void SoundManager::PlaySound(const engine::AudioClipPtr& clip, float volume)
{
    // Announced before the effects check, so captions get the name of an effect that stays silent.
    // A null clip has no name and is not announced.
    if (clip)
        played().invoke(clip->name());
    if (!PlayerInfo::Instance().isEffect())
        return;
    Instance().audioSource().playOneShot(clip, volume);
}

void SoundManager::SetMuteBgm(bool isMute)
{
    SoundManager& self = Instance();
    // The flags are stored as well as passed on, because the accessors below may create a source
    // and copy the flag into it.
    self._isMuteBgm = isMute;
    self._isMuteMusic = isMute;
    self.audioSource().setMute(isMute);
    self.bgmSource().setMute(isMute);
}

engine::AudioClipPtr SoundManager::clip(const char* resourceName)
{
    // Every ball and target of a level asks for the same few clips; decode each once.
    static std::map<std::string, engine::AudioClipPtr, std::less<>> loaded;
    // The map's transparent comparison lets find compare the C string directly, without building a
    // std::string on every hit.
    if (auto it = loaded.find(resourceName); it != loaded.end())
        return it->second;
    engine::AudioClipPtr c = engine::Resources::exists(resourceName) ? engine::AudioClip::load(resourceName) : nullptr;
    // Only successful loads are kept, so a name that gave null is looked up again on the next
    // call.
    if (c)
        loaded.emplace(resourceName, c);
    return c;
}

engine::AudioClipPtr SoundManager::music(const char* resourceName)
{
    static std::string name;
    static engine::AudioClipPtr current;
    if (current && name == resourceName)
        return current;
    // Gives up this cache's hold on the old loop before the next is decoded. A source still
    // looping it keeps its own reference until it stops or switches.
    current.reset();
    current = engine::Resources::exists(resourceName) ? engine::AudioClip::load(resourceName) : nullptr;
    name = current ? resourceName : "";
    return current;
}
