#include "engine/audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef LOBTOSS_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

int alsaComplaints = 0;
[[maybe_unused]] void countAlsaComplaint(const char*, int, const char*, int, const char*, ...) { ++alsaComplaints; }

// The sound library prints a line for every card and plug-in it tries and fails; on a machine
// with no sound device that is a screenful at each start for what the caller says in one line.
struct QuietAlsa {
#ifdef LOBTOSS_ALSA
    QuietAlsa() { snd_lib_error_set_handler(countAlsaComplaint); }
    ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
#endif
};

} // namespace

int MixerAudioDevice::quietedMessages() { return alsaComplaints; }

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::open(std::string* error)
{
    [[maybe_unused]] const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error)
            *error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    // The clips already hold the mixing format, so the mixer never converts.
    if (Mix_OpenAudio(AudioClip::SAMPLE_RATE, AUDIO_S16SYS, AudioClip::CHANNELS, 1024) != 0) {
        if (error)
            *error = std::string("audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(CHANNELS);
    std::unique_ptr<MixerAudioDevice> d(new MixerAudioDevice());
    d->_voices.resize(CHANNELS);
    return d;
}

MixerAudioDevice::~MixerAudioDevice()
{
    // Playback stops first, then the chunks are freed while the mixer is still open. The clips
    // they borrow from stay alive throughout, because _chunks itself is destroyed only after this
    // body.
    Mix_HaltChannel(-1);
    for (auto& [key, entry] : _chunks)
        Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioDevice::chunkFor(const AudioClipPtr& clip)
{
    if (auto it = _chunks.find(clip.get()); it != _chunks.end())
        return it->second.second;
    // The chunk borrows the clip's samples; the cache keeps the clip alive for as long.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip->samples().data()));
    // The length is in bytes: 1000 samples of 16 bits make 2000. A failed load is not cached, so
    // the next play of the clip tries again.
    Mix_Chunk* c = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip->samples().size() * sizeof(std::int16_t)));
    if (c)
        _chunks[clip.get()] = {clip, c};
    return c;
}

void MixerAudioDevice::playOneShot(const AudioClipPtr& clip, float volume, AudioSource& source)
{
    start(clip, volume, source, false);
}

void MixerAudioDevice::playLoop(const AudioClipPtr& clip, float volume, AudioSource& source)
{
    start(clip, volume, source, true);
}

void MixerAudioDevice::stopLoops(AudioSource& source)
{
    for (std::size_t ch = 0; ch < _voices.size(); ++ch) {
        Voice& v = _voices[ch];
        if (v.active && v.loop && v.source.get() == &source) {
            Mix_HaltChannel(static_cast<int>(ch));
            v = {};
        }
    }
}

void MixerAudioDevice::start(const AudioClipPtr& clip, float volume, AudioSource& source, bool loop)
{
    if (!clip || clip->samples().empty())
        return;
    Mix_Chunk* c = chunkFor(clip);
    if (!c)
        return;
    const int loops = loop ? -1 : 0;
    int channel = Mix_PlayChannel(-1, c, loops);
    if (channel < 0) {
        // Every channel busy: the voice that started longest ago gives way.
        channel = Mix_GroupOldest(-1);
        if (channel < 0)
            return;
        channel = Mix_PlayChannel(channel, c, loops);
        if (channel < 0)
            return;
    }
    Voice& v = _voices[static_cast<std::size_t>(channel)];
    v = {clip, volume, Ref<AudioSource>(&source), true, loop};
    const float level = source.mute() ? 0.0f : volume * source.volume();
    Mix_Volume(channel, static_cast<int>(std::clamp(level, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void MixerAudioDevice::update(double)
{
    for (std::size_t ch = 0; ch < _voices.size(); ++ch) {
        Voice& v = _voices[ch];
        if (!v.active)
            continue;
        const int channel = static_cast<int>(ch);
        if (!Mix_Playing(channel)) {
            v = {};
            continue;
        }
        const AudioSource* s = v.source.get();
        if (v.loop && !s) {
            // A loop lives no longer than its source.
            Mix_HaltChannel(channel);
            v = {};
            continue;
        }
        const float level = (!s || s->mute()) ? 0.0f : v.volume * s->volume();
        Mix_Volume(channel, static_cast<int>(std::clamp(level, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }
}

int MixerAudioDevice::playingVoices() const { return Mix_Playing(-1); }

} // namespace engine
