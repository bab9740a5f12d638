/*
 * Turns WAV data into clips of 16-bit samples at the engine's rate and channel count. load fetches
 * the resource's bytes, fromWav has SDL decode and convert them, and fromPcm wraps the result. A
 * failure on the way is logged and gives null.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>

#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::fromPcm(std::string name, std::vector<std::int16_t> samples)
{
    // The samples are taken as they are, so they must already be in the mixing format.
    auto clip = std::make_shared<AudioClip>();
    clip->_name = std::move(name);
    clip->_samples = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromWav(std::string name, const std::uint8_t* data, std::size_t size)
{
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close the stream, on failure too, so it is not closed here.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        Log::warn("sound \"", name, "\" is not a readable WAV file: ", SDL_GetError());
        return nullptr;
    }
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, CHANNELS, SAMPLE_RATE);
    // Only a negative result is an error; 0 means the sound already has the target format and 1
    // that it must be converted.
    if (built < 0) {
        SDL_FreeWAV(buffer);
        Log::warn("sound \"", name, "\" has a format that cannot be converted");
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len times
    // len_mult.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult) + 16);
    std::memcpy(work.data(), buffer, length);
    // Once copied, the WAV buffer can go, and the returns below have nothing to release.
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (built > 0 && SDL_ConvertAudio(&cvt) != 0) {
        Log::warn("sound \"", name, "\" could not be converted");
        return nullptr;
    }
    // len_cvt is filled in by the conversion, so without one the original length counts.
    const int bytes = built > 0 ? cvt.len_cvt : static_cast<int>(length);
    // The division drops an odd last byte: 7 bytes give 3 samples.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    return fromPcm(std::move(name), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::load(std::string_view resourceName)
{
    auto bytes = Resources::loadBytes(resourceName);
    if (!bytes) {
        Log::warn("sound \"", resourceName, "\" not found");
        return nullptr;
    }
    return fromWav(std::string(resourceName), bytes->data(), bytes->size());
}

} // namespace engine
