#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A decoded sound, held as interleaved signed 16-bit PCM at the engine's mixing format so any
// device can play it without converting again.
class AudioClip {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int CHANNELS = 2;

    // Loads a WAV resource ("Sound/ball_hit"); null (and a log line) when missing or unreadable.
    static std::shared_ptr<AudioClip> load(std::string_view resourceName);
    // Decodes WAV bytes; null when they are not a WAV file.
    static std::shared_ptr<AudioClip> fromWav(std::string name, const std::uint8_t* data, std::size_t size);
    static std::shared_ptr<AudioClip> fromPcm(std::string name, std::vector<std::int16_t> interleavedStereo);

    const std::string& name() const { return _name; }
    const std::vector<std::int16_t>& samples() const { return _samples; }
    std::size_t frames() const { return _samples.size() / CHANNELS; }
    float length() const { return static_cast<float>(frames()) / SAMPLE_RATE; }

private:
    std::string _name;
    std::vector<std::int16_t> _samples;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

} // namespace engine
