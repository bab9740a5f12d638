#include "engine/platform/WindowPacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {
namespace {

class SteadyClock : public WindowPacer::Clock {
public:
    double now() override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    void sleep(double seconds) override { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
};

} // namespace

WindowPacer::Clock& WindowPacer::systemClock()
{
    static SteadyClock clock;
    return clock;
}

WindowPacer::WindowPacer(Clock& clock, int refreshHz) : _clock(clock) { setRefreshRate(refreshHz); }

void WindowPacer::setRefreshRate(int hz) { _period = 1.0 / (hz > 0 ? hz : 60); }

double WindowPacer::frameDone()
{
    const double now = _clock.now();
    if (!_started) {
        _started = true;
        _frameStart = _deadline = now;
        return 0.0;
    }
    _still = 0.0;
    _busy[_next] = now - _frameStart;
    _next = (_next + 1) % SAMPLES;
    _filled = std::min(_filled + 1, SAMPLES);
    if (_filled == SAMPLES) {
        std::array<double, SAMPLES> sorted = _busy;
        std::nth_element(sorted.begin(), sorted.begin() + SAMPLES / 2, sorted.end());
        _vsync = sorted[SAMPLES / 2] >= HOLDS_FROM * _period;
    }
    double slept = 0.0;
    if (_vsync) {
        _deadline = now;
    } else {
        // Deadlines a period apart, not periods from each wake-up: a sleep that overran is made
        // up by the next one, so the rate is the display's on average. A frame that ran late
        // starts the count again rather than hurrying the frames after it.
        _deadline = std::clamp(_deadline + _period, now, now + _period);
        slept = _deadline - now;
        if (slept > 0.0)
            _clock.sleep(slept);
    }
    _frameStart = _clock.now();
    return slept;
}

double WindowPacer::frameSkipped()
{
    const double now = _clock.now();
    if (!_started) {
        _started = true;
        _frameStart = _deadline = now;
        return 0.0;
    }
    if (idle()) {
        const bool woken = _clock.sleepUntilInput(IDLE_PERIOD - std::min(now - _frameStart, IDLE_PERIOD));
        const double after = _clock.now();
        // Input answers at the display's rate, and keeps it until the screen stands still again.
        _still = woken ? 0.0 : _still + (after - _frameStart);
        _frameStart = _deadline = after;
        return after - now;
    }
    _deadline = std::clamp(_deadline + _period, now, now + _period);
    const double slept = _deadline - now;
    if (slept > 0.0)
        _clock.sleep(slept);
    const double after = _clock.now();
    _still += after - _frameStart;
    _frameStart = after;
    return slept;
}

} // namespace engine
