#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;
struct RoutineTask;

// Identifies a started routine; stays valid (and harmless) after the routine ended.
struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// A timed routine: a C++20 coroutine that suspends on the waits below. It does nothing until a
// component starts it (Component::startRoutine), runs at once up to its first wait, and belongs to
// that component from then on. A Routine can also be awaited from another routine, which resumes
// when it finishes.
//
//   Routine Can::fallLater() { co_await waitSeconds(0.5f); fall(); }
//   startRoutine(fallLater());
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o) {
            if (_h)
                _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine()
    {
        if (_h)
            _h.destroy();
    }

    // Awaiting a routine runs it as part of the awaiting one, which resumes when it returns.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle release() { return std::exchange(_h, {}); }

private:
    explicit Routine(Handle h) : _h(h) {}
    Handle _h;
};

// Waits. Game-time waits stop while the time scale is 0; real-time waits go on.
struct WaitAwaiter {
    enum Kind { NEXT_FRAME, END_OF_FRAME, GAME_SECONDS, REAL_SECONDS, UNTIL };
    Kind kind;
    double seconds = 0.0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter nextFrame() { return {WaitAwaiter::NEXT_FRAME, 0.0, {}}; }
inline WaitAwaiter endOfFrame() { return {WaitAwaiter::END_OF_FRAME, 0.0, {}}; }
inline WaitAwaiter waitSeconds(double s) { return {WaitAwaiter::GAME_SECONDS, s, {}}; }
inline WaitAwaiter waitSecondsRealtime(double s) { return {WaitAwaiter::REAL_SECONDS, s, {}}; }
// Checked once a frame after the updates, like the other waits.
inline WaitAwaiter waitUntil(std::function<bool()> condition)
{
    return {WaitAwaiter::UNTIL, 0.0, std::move(condition)};
}

} // namespace engine
