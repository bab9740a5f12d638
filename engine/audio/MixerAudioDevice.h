#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

// The speakers, through SDL2_mixer: each one-shot takes a free mixer channel, so sounds overlap
// up to CHANNELS at once (the oldest voice gives way past that). Opened only by the windowed game.
class MixerAudioDevice : public AudioDevice {
public:
    static constexpr int CHANNELS = 32;

    // Null, with the reason in `error`, when no audio device can be opened. The sound library's
    // own complaints while it looks for a device are counted, not printed: the reason says it.
    static std::unique_ptr<MixerAudioDevice> open(std::string* error = nullptr);
    static int quietedMessages();
    ~MixerAudioDevice() override;

    void playOneShot(const AudioClipPtr& clip, float volume, AudioSource& source) override;
    void playLoop(const AudioClipPtr& clip, float volume, AudioSource& source) override;
    void stopLoops(AudioSource& source) override;
    // Follows each voice's source mute switch and volume.
    void update(double realSeconds) override;
    int playingVoices() const;

private:
    MixerAudioDevice() = default;
    struct Voice {
        AudioClipPtr clip;
        float volume = 0.0f;
        Ref<AudioSource> source;
        bool active = false;
        bool loop = false;
    };
    Mix_Chunk* chunkFor(const AudioClipPtr& clip);
    void start(const AudioClipPtr& clip, float volume, AudioSource& source, bool loop);

    std::map<const AudioClip*, std::pair<AudioClipPtr, Mix_Chunk*>> _chunks;
    std::vector<Voice> _voices;
};

} // namespace engine
