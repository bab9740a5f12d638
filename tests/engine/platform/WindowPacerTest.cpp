#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/WindowPacer.h"

using namespace engine;

namespace {

// Time moves only when a frame works or the pacer sleeps; a sleep may overrun, as the system's do.
class FakeClock : public WindowPacer::Clock {
public:
    double now() override { return t; }
    void sleep(double seconds) override { t += seconds + overrun; }
    // Input arrives `inputIn` seconds into an idle wait (never, when negative).
    bool sleepUntilInput(double seconds) override
    {
        const bool woken = inputIn >= 0.0 && inputIn < seconds;
        t += woken ? inputIn : seconds;
        inputIn = -1.0;
        ++idleWaits;
        return woken;
    }
    double t = 100.0;
    double overrun = 0.0;
    double inputIn = -1.0;
    int idleWaits = 0;
};

constexpr double MS = 0.001;

// Runs frames whose work and swap take `busy` seconds each; returns the last frame's sleep.
double run(WindowPacer& pacer, FakeClock& clock, int frames, double busy)
{
    double slept = 0.0;
    for (int i = 0; i < frames; ++i) {
        clock.t += busy;
        slept = pacer.frameDone();
    }
    return slept;
}

TEST(WindowPacerTest, SleepsOnlyWhereTheSwapDoesNotWaitForTheDisplay)
{
    struct Case {
        const char* what;
        int hz;
        double busy, overrun;
        bool vsync;
        double sleep; // each frame once the pacer has decided
    };
    const double p60 = 1.0 / 60, p144 = 1.0 / 144;
    for (const Case& c : {
             Case{"vsync holds: the swap took the rest of the period", 60, p60, 0, true, 0},
             Case{"vsync holds at 144 Hz", 144, p144, 0, true, 0},
             Case{"vsync holds, a frame a little early", 60, 0.8 * p60, 0, true, 0},
             Case{"no vsync: sleeps out the period", 60, 4 * MS, 0, false, p60 - 4 * MS},
             Case{"no vsync at 144 Hz", 144, 4 * MS, 0, false, p144 - 4 * MS},
             Case{"the display gave no rate: 60 Hz", 0, 4 * MS, 0, false, p60 - 4 * MS},
             Case{"sleeps that overrun are made up", 60, 4 * MS, 1 * MS, false, p60 - 5 * MS},
             Case{"frames slower than the display never sleep", 60, 25 * MS, 0, true, 0},
         }) {
        FakeClock clock;
        clock.overrun = c.overrun;
        WindowPacer pacer(clock, c.hz);
        run(pacer, clock, 20, c.busy);
        const double start = clock.t;
        EXPECT_NEAR(run(pacer, clock, 1, c.busy), c.sleep, 1e-9) << c.what;
        EXPECT_EQ(pacer.vsyncHolds(), c.vsync) << c.what;
        // Paced, frames follow each other a period apart; otherwise as the swap lets them.
        EXPECT_NEAR(clock.t - start, c.vsync ? c.busy : pacer.period(), 1e-9) << c.what;
    }
}

TEST(WindowPacerTest, AHitchDoesNotChangeItsMindButAWindowThatStopsWaitingDoes)
{
    FakeClock clock;
    WindowPacer pacer(clock, 60);
    const double period = pacer.period();
    run(pacer, clock, 20, period);
    ASSERT_TRUE(pacer.vsyncHolds());
    // One quick frame among waiting ones changes nothing.
    EXPECT_EQ(run(pacer, clock, 1, 2 * MS), 0.0);
    run(pacer, clock, 3, period);
    EXPECT_TRUE(pacer.vsyncHolds());

    // A hidden window whose swap no longer waits: the pacer takes over within a few frames.
    std::vector<double> sleeps;
    for (int i = 0; i < 8; ++i)
        sleeps.push_back(run(pacer, clock, 1, 3 * MS));
    EXPECT_EQ(sleeps.front(), 0.0);
    EXPECT_NEAR(sleeps.back(), period - 3 * MS, 1e-9);
    EXPECT_FALSE(pacer.vsyncHolds());
    EXPECT_NEAR(run(pacer, clock, 1, 40 * MS), 0.0, 1e-9) << "a frame that ran late sleeps nothing";
    EXPECT_NEAR(run(pacer, clock, 1, 3 * MS), period - 3 * MS, 1e-9) << "and does not hurry the next";

    // Back on screen, waiting again: the pacer stops sleeping.
    run(pacer, clock, 8, period);
    EXPECT_TRUE(pacer.vsyncHolds());
    EXPECT_EQ(run(pacer, clock, 1, period), 0.0);
}

TEST(WindowPacerTest, AFrameThatDrewNothingSleepsOutItsPeriodEvenUnderVsync)
{
    FakeClock clock;
    WindowPacer pacer(clock, 60);
    const double period = pacer.period();
    run(pacer, clock, 20, period);
    ASSERT_TRUE(pacer.vsyncHolds());
    // No swap to wait on: without its own sleep the loop would spin.
    for (int i = 0; i < 30; ++i) {
        clock.t += 1 * MS;
        EXPECT_NEAR(pacer.frameSkipped(), period - 1 * MS, 1e-9);
    }
    EXPECT_TRUE(pacer.vsyncHolds()) << "quick frames that never swapped say nothing of the swap";
    EXPECT_EQ(run(pacer, clock, 1, period), 0.0);

    // Without vsync the two kinds of frame share one beat.
    run(pacer, clock, 20, 3 * MS);
    ASSERT_FALSE(pacer.vsyncHolds());
    const double start = clock.t;
    for (int i = 0; i < 10; ++i) {
        clock.t += 2 * MS;
        if (i % 2)
            pacer.frameSkipped();
        else
            pacer.frameDone();
    }
    EXPECT_NEAR(clock.t - start, 10 * period, 1e-9);
}

// A screen standing still drops to the idle rate; input ends the wait at once and brings the
// display's rate back, as does any frame that draws.
TEST(WindowPacerTest, AStillScreenIdlesUntilInputOrAChangedPicture)
{
    FakeClock clock;
    WindowPacer pacer(clock, 60);
    const double period = pacer.period();
    run(pacer, clock, 20, period);
    const auto still = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            clock.t += 1 * MS;
            pacer.frameSkipped();
        }
    };
    still(int(WindowPacer::IDLE_AFTER / period) - 2);
    EXPECT_FALSE(pacer.idle()) << "a moment of stillness keeps the display's rate";
    EXPECT_EQ(clock.idleWaits, 0);
    still(4);
    ASSERT_TRUE(pacer.idle());
    const double start = clock.t;
    still(10);
    EXPECT_NEAR(clock.t - start, 10 * WindowPacer::IDLE_PERIOD, 1e-9) << "frames a tenth of a second apart";

    clock.inputIn = 5 * MS;
    clock.t += 1 * MS;
    EXPECT_NEAR(pacer.frameSkipped(), 5 * MS, 1e-9) << "input ends the wait";
    EXPECT_FALSE(pacer.idle());
    clock.t += 1 * MS;
    EXPECT_NEAR(pacer.frameSkipped(), period - 1 * MS, 1e-9) << "and the next frame keeps the display's beat";

    still(int(WindowPacer::IDLE_AFTER / period) + 2);
    ASSERT_TRUE(pacer.idle());
    run(pacer, clock, 1, period);
    EXPECT_FALSE(pacer.idle()) << "a frame that drew is movement";
}

} // namespace
