#pragma once
#include <array>

namespace engine {

// Keeps the window's frames to the display's rate. Where the driver honours vsync the swap waits
// for the display and the pacer never sleeps; where it does not (no vsync offered, a software
// rasteriser, a hidden window) the swap returns at once, and the pacer sleeps out the rest of each
// refresh period instead of rendering frames nobody sees.
class WindowPacer {
public:
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual double now() = 0; // seconds, monotonic
        virtual void sleep(double seconds) = 0;
        // Sleeps as long as that, or until the player gives input; true when input woke it.
        virtual bool sleepUntilInput(double seconds)
        {
            sleep(seconds);
            return false;
        }
    };
    // The steady clock and the thread's sleep.
    static Clock& systemClock();

    explicit WindowPacer(Clock& clock = systemClock(), int refreshHz = 60);
    // Zero or less means the display did not say: 60.
    void setRefreshRate(int hz);
    double period() const { return _period; }

    // Call once a frame, right after the swap. Returns the seconds it slept.
    double frameDone();
    // A frame that drew nothing and did not swap: it always sleeps out its period, vsync or not,
    // and says nothing about whether the swaps wait for the display. Once the screen has stood
    // still for IDLE_AFTER, frames come at the idle rate, each cut short by the player's input.
    double frameSkipped();
    bool idle() const { return _still >= IDLE_AFTER; }
    double idlePeriod() const { return IDLE_PERIOD; }

    // Seconds of a still screen before the rate drops, and the period it drops to: a timer or a
    // clock that changes the picture is late by at most that much; input is never late.
    static constexpr double IDLE_AFTER = 1.0;
    static constexpr double IDLE_PERIOD = 0.1;
    // Whether the last frames waited for the display on their own.
    bool vsyncHolds() const { return _vsync; }

private:
    // A frame that waited for vsync took a whole period between its start and its swap's return;
    // one that did not took only its own work. The median of the last few frames decides, so a
    // hitch or a single quick frame does not flip it.
    static constexpr int SAMPLES = 8;
    static constexpr double HOLDS_FROM = 0.75; // of a period

    Clock& _clock;
    double _period = 1.0 / 60.0;
    bool _started = false;
    double _frameStart = 0.0; // when this frame's work began: after the last sleep
    double _deadline = 0.0;   // when the paced frame may start
    std::array<double, SAMPLES> _busy{};
    int _next = 0, _filled = 0;
    bool _vsync = true; // until the frames say otherwise
    double _still = 0.0; // seconds of frames in a row that drew nothing
};

} // namespace engine
