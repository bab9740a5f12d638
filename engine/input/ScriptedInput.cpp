/*
 * Queues closures, one per frame, and runs one on each call of pump. The gesture methods only
 * append to the shared deque, so gestures queued one after another play in sequence. Nothing
 * reaches Input until pump runs, and positions stay fractions until then.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>

#include "engine/platform/Application.h"

namespace engine {

ScriptedInput& ScriptedInput::get()
{
    static ScriptedInput* s = new ScriptedInput();
    return *s;
}

glm::vec2 ScriptedInput::toPixels(glm::vec2 f)
{
    return {f.x * static_cast<float>(Screen::width()), f.y * static_cast<float>(Screen::height())};
}

void ScriptedInput::queueFrame(std::function<void()> feed) { _frames.push_back(std::move(feed)); }

void ScriptedInput::idle(int frames)
{
    for (int i = 0; i < frames; ++i)
        _frames.push_back({});
}

void ScriptedInput::touchSwipe(glm::vec2 from, glm::vec2 to, int frames, Release release, int fingerId)
{
    // At least one step, which keeps the division below from dividing by zero. A swipe of 4 frames
    // fills 6 entries: the press, moves at 0.25, 0.5, 0.75 and 1 of the way, and the release; HOLD
    // leaves out the last.
    frames = std::max(frames, 1);
    queueFrame([=] { Input::feedTouch(fingerId, TouchPhase::BEGAN, toPixels(from)); });
    for (int i = 1; i <= frames; ++i) {
        const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
        queueFrame([=] { Input::feedTouch(fingerId, TouchPhase::MOVED, toPixels(p)); });
    }
    if (release != Release::HOLD) {
        const TouchPhase end = release == Release::LIFT ? TouchPhase::ENDED : TouchPhase::CANCELED;
        queueFrame([=] { Input::feedTouch(fingerId, end, toPixels(to)); });
    }
}

void ScriptedInput::mouseSwipe(glm::vec2 from, glm::vec2 to, int frames, Release release, int button)
{
    frames = std::max(frames, 1);
    queueFrame([=] { Input::feedMouseButton(button, true, toPixels(from)); });
    for (int i = 1; i <= frames; ++i) {
        const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
        queueFrame([=] { Input::feedMouseMove(toPixels(p)); });
    }
    // The mouse feed has no cancelled state, so CANCEL releases the button just as LIFT does.
    if (release != Release::HOLD)
        queueFrame([=] { Input::feedMouseButton(button, false, toPixels(to)); });
}

void ScriptedInput::tapKey(Key key)
{
    queueFrame([=] { Input::feedKey(key, true); });
    queueFrame([=] { Input::feedKey(key, false); });
}

void ScriptedInput::typeText(const std::string& utf8)
{
    queueFrame([utf8] { Input::feedText(utf8); });
}

void ScriptedInput::wheel(glm::vec2 at, float notches)
{
    queueFrame([at, notches] {
        Input::feedMouseMove(toPixels(at));
        Input::feedMouseWheel({0.0f, notches});
    });
}

void ScriptedInput::pump()
{
    if (_frames.empty())
        return;
    // Taken out of the queue before it runs, so a closure may itself queue or clear frames. Idle
    // entries are empty functions, which would throw if called.
    auto feed = std::move(_frames.front());
    _frames.pop_front();
    if (feed)
        feed();
}

} // namespace engine
