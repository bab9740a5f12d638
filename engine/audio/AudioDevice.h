#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/object/Object.h"

namespace engine {

class AudioSource;

// Where one-shots go. The windowed game installs a real device; headless the silent device keeps
// the same bookkeeping (which voices play, how loud, until when) without opening any hardware.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts `clip` as a new voice that overlaps whatever already plays. The voice follows its
    // source's mute switch for as long as it lasts.
    virtual void playOneShot(const AudioClipPtr& clip, float volume, AudioSource& source) = 0;
    // Starts `clip` looping until stopLoops(source), or until the source is gone.
    virtual void playLoop(const AudioClipPtr& clip, float volume, AudioSource& source) = 0;
    virtual void stopLoops(AudioSource& source) = 0;
    // Called once a frame with the real seconds that passed.
    virtual void update(double realSeconds) { (void)realSeconds; }
};

class SilentAudioDevice : public AudioDevice {
public:
    struct Voice {
        AudioClipPtr clip;
        float volume;
        Ref<AudioSource> source;
        double remaining; // seconds
        bool loop = false;
    };

    void playOneShot(const AudioClipPtr& clip, float volume, AudioSource& source) override;
    void playLoop(const AudioClipPtr& clip, float volume, AudioSource& source) override;
    void stopLoops(AudioSource& source) override;
    void update(double realSeconds) override;

    const std::vector<Voice>& voices() const { return _voices; }
    // One-shots that would be heard right now: playing, with a live, unmuted source and volume > 0.
    int audibleVoices() const;
    // One-shots started so far; loops are counted apart.
    int started() const { return _started; }
    int audibleLoops() const;
    int loopsStarted() const { return _loopsStarted; }

private:
    std::vector<Voice> _voices;
    int _started = 0;
    int _loopsStarted = 0;
};

class Audio {
public:
    static AudioDevice& device();
    // Replaces the device (the window installs the real one); null restores the silent device.
    static void setDevice(std::unique_ptr<AudioDevice> device);
    static SilentAudioDevice* silentDevice(); // the current device if it is the silent one
};

} // namespace engine
