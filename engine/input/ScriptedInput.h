#pragma once
#include <deque>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Input.h"

namespace engine {

// Plays queued input frame by frame through the same feed as the SDL pump, so tests and bots
// drive the game exactly as a player's finger or mouse does. Positions given as screen fractions
// ((0, 0) bottom left) are turned into pixels with the screen size of the frame they play in.
class ScriptedInput {
public:
    static ScriptedInput& get();

    // Appends one frame's worth of events.
    void queueFrame(std::function<void()> feed);
    void idle(int frames);

    // A finger (or the left mouse button) pressed at `from`, moved in straight steps over
    // `frames` frames to `to`, then lifted (or cancelled, or kept down).
    enum class Release { LIFT, CANCEL, HOLD };
    void touchSwipe(glm::vec2 from, glm::vec2 to, int frames, Release release = Release::LIFT, int fingerId = 0);
    void mouseSwipe(glm::vec2 from, glm::vec2 to, int frames, Release release = Release::LIFT, int button = 0);
    void tapKey(Key key);
    // Text typed in one frame, as a keyboard's text input delivers it.
    void typeText(const std::string& utf8);
    // The mouse moved to `at` and the wheel turned by `notches` (y > 0 up), in one frame.
    void wheel(glm::vec2 at, float notches);

    bool busy() const { return !_frames.empty(); }
    std::size_t pendingFrames() const { return _frames.size(); }
    void clear() { _frames.clear(); }

    // Engine input phase: plays the next queued frame.
    void pump();

    static glm::vec2 toPixels(glm::vec2 fraction);

private:
    ScriptedInput() = default;
    std::deque<std::function<void()>> _frames;
};

} // namespace engine
