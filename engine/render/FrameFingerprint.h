#pragma once
#include <cstdint>
#include <vector>

namespace engine {

struct RenderFrame;

// Everything a gathered frame's picture depends on, packed into bytes: the view, every mesh,
// quad and UI command with the serial and revision of what it samples. Two frames with the same
// fingerprint draw the same pixels, so a window may keep showing the last one instead.
class FrameFingerprint {
public:
    // Takes this frame's fingerprint; true when it differs from the one taken before, or when
    // there was none.
    bool changed(const RenderFrame& frame);
    // The next frame counts as changed whatever it holds (the window's pixels were lost).
    void forget() { _valid = false; }

private:
    std::vector<std::uint8_t> _last, _now;
    bool _valid = false;
};

} // namespace engine
