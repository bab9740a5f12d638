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
    // What differs from the frame fingerprinted before: the world (the view, its meshes and
    // quads, the background) and the UI over it. Everything counts as changed when there was no
    // frame before.
    struct Change {
        bool world = true;
        bool ui = true;
        bool any() const { return world || ui; }
    };
    Change compare(const RenderFrame& frame);
    bool changed(const RenderFrame& frame) { return compare(frame).any(); }
    // The next frame counts as changed whatever it holds (the window's pixels were lost).
    void forget() { _valid = false; }

private:
    std::vector<std::uint8_t> _world, _ui, _now;
    bool _valid = false;
};

} // namespace engine
