/*
 * Exercises coroutines that a component owns, from starting and waiting to nesting, stopping and
 * failing. Tests hand a waitThen call or a local lambda to startRoutine on the shared host,
 * advance the clock with step or runSeconds, and then read counters or a trace the bodies filled
 * in. The bodies reach those locals by reference, so the locals and the lambda objects must
 * outlive the last frame in which a routine can resume. Where cleanup matters, the scheduler's
 * running count must fall back to zero.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/time/RoutineScheduler.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Host : public Component {};

class RoutineTest : public WorldFixture {
protected:
    Host* host()
    {
        // Created on first use and then shared, so routines of one test have the same owner. A
        // test that destroys the object must null _host itself, or the next call returns a
        // dangling pointer.
        if (!_host)
            _host = GameObject::create("Host")->addComponent<Host>();
        return _host;
    }
    Host* _host = nullptr;
};

// The two settings are copied into the coroutine frame, but done stays a reference across the
// wait, so the caller's int must outlive the routine.
Routine waitThen(double seconds, bool realtime, int& done)
{
    if (realtime)
        co_await waitSecondsRealtime(seconds);
    else
        co_await waitSeconds(seconds);
    ++done;
}

TEST_F(RoutineTest, RunsAtOnceToFirstWaitAndResumesNextFrame)
{
    std::vector<int> trace;
    // Captures live in the lambda object, not in the coroutine frame, so body has to stay in scope
    // until the last resume.
    auto body = [&]() -> Routine {
        trace.push_back(1);
        co_await nextFrame();
        trace.push_back(2);
        co_await nextFrame();
        trace.push_back(3);
    };
    host()->startRoutine(body());
    // No frame has run yet: startRoutine itself carried the body up to its first wait.
    EXPECT_EQ(trace, (std::vector<int>{1}));
    step();
    EXPECT_EQ(trace, (std::vector<int>{1, 2}));
    step();
    EXPECT_EQ(trace, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(RoutineScheduler::get().runningCount(), 0u);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameTimeWaitsButNotRealTime)
{
    int game = 0, real = 0;
    host()->startRoutine(waitThen(0.5, false, game));
    host()->startRoutine(waitThen(0.5, true, real));
    Time::setTimeScale(0.0f);
    runSeconds(2.0);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time::setTimeScale(1.0f);
    // 0.6 s covers the whole 0.5 s wait, even if none of it elapsed while the scale was zero.
    runSeconds(0.6);
    EXPECT_EQ(game, 1);
}

TEST_F(RoutineTest, GameTimeWaitEndsOnTime)
{
    int done = 0;
    host()->startRoutine(waitThen(1.0, false, done));
    // 0.95 s and then 1.05 s in total bracket the 1.0 s wait, so ending early or late by more than
    // 0.05 s fails.
    runSeconds(0.95);
    EXPECT_EQ(done, 0);
    runSeconds(0.1);
    EXPECT_EQ(done, 1);
}

TEST_F(RoutineTest, StopsWhenOwnerIsDeactivatedOrDestroyedButNotWhenDisabled)
{
    int done = 0;
    host()->startRoutine(waitThen(0.1, false, done));
    host()->setEnabled(false);
    runSeconds(0.2);
    EXPECT_EQ(done, 1); // a disabled component keeps its routines

    host()->startRoutine(waitThen(0.1, false, done));
    // Off and on again with no frame between: the routine must be dropped at the deactivation
    // itself, and reactivating must not revive it. The count therefore stays at the 1 left by the
    // first part.
    host()->gameObject().setActive(false);
    host()->gameObject().setActive(true);
    runSeconds(0.2);
    EXPECT_EQ(done, 1);

    host()->startRoutine(waitThen(0.1, false, done));
    destroy(&host()->gameObject());
    _host = nullptr;
    runSeconds(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(RoutineScheduler::get().runningCount(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectDoesNothing)
{
    int done = 0;
    host()->gameObject().setActive(false);
    // Has to exist before the start, since the message is logged during that call.
    LogCapture log;
    EXPECT_FALSE(host()->startRoutine(waitThen(0.0, false, done)));
    EXPECT_TRUE(log.contains("inactive"));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds)
{
    std::vector<std::string> trace;
    // The name is taken by value, so the coroutine frame keeps its own copy for use after the
    // wait.
    auto inner = [&](std::string name) -> Routine {
        trace.push_back(name + "-in");
        co_await waitSeconds(0.1);
        trace.push_back(name + "-out");
    };
    auto outer = [&]() -> Routine {
        co_await inner("a");
        co_await inner("b");
        trace.push_back("done");
    };
    host()->startRoutine(outer());
    runSeconds(0.5);
    EXPECT_EQ(trace, (std::vector<std::string>{"a-in", "a-out", "b-in", "b-out", "done"}));
}

TEST_F(RoutineTest, StoppingFromInsideAndStoppingOneOfMany)
{
    int ticks = 0;
    // Filled in only when startRoutine returns, yet the first pass of the loop runs inside that
    // call. Stopping at tick 3, two frames later, makes sure the handle is set by then.
    RoutineHandle self;
    auto selfStopper = [&]() -> Routine {
        for (;;) {
            ++ticks;
            if (ticks == 3)
                host()->stopRoutine(self);
            // Stopping does not cut the body short; it goes on to this wait and is not resumed
            // from it, so ticks stays at 3.
            co_await nextFrame();
        }
    };
    self = host()->startRoutine(selfStopper());
    int other = 0;
    host()->startRoutine(waitThen(0.2, false, other));
    step(15);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(other, 1);
    EXPECT_FALSE(RoutineScheduler::get().isRunning(self));
}

TEST_F(RoutineTest, MayTearDownItsOwnObjectWhileRunning)
{
    // The teardown happens in the routine itself or in a routine it awaits, and the routine then
    // either waits once more or simply ends; either way it must end without touching its owner.
    struct Case {
        bool fromChild;
        bool waitsAfter;
    };
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "fromChild=" << c.fromChild << " waitsAfter=" << c.waitsAfter);
        Host* h = host();
        // Fetched while the host is alive, because the routine needs the object's address later
        // and must not go through h once it is destroyed.
        GameObject* o = &h->gameObject();
        int after = 0, other = 0;
        auto tearDown = [&]() -> Routine {
            co_await nextFrame();
            World::get().destroyImmediate(o);
            if (c.waitsAfter)
                co_await nextFrame();
            // Without a second wait the body runs on to here in the frame of the teardown, so
            // after is 1. With the wait it is suspended ownerless and not resumed, so after stays
            // 0.
            ++after;
        };
        auto outer = [&]() -> Routine { co_await tearDown(); };
        h->startRoutine(c.fromChild ? outer() : tearDown());
        h->startRoutine(waitThen(1.0, false, other));
        _host = nullptr;
        step(3);
        EXPECT_EQ(after, c.waitsAfter ? 0 : 1);
        EXPECT_EQ(other, 0);
        EXPECT_EQ(World::get().objectCount(), 0u);
        EXPECT_EQ(RoutineScheduler::get().runningCount(), 0u);
    }
}

TEST_F(RoutineTest, ConditionThatThrowsEndsItsRoutineAndSparesTheOthers)
{
    int before = 0, after = 0, bystander = 0;
    auto failing = [&]() -> Routine {
        co_await waitUntil([&]() -> bool {
            // Counted before the throw, so a total of 1 after three frames shows that a failed
            // condition is not polled again.
            ++before;
            throw std::runtime_error("bad condition");
        });
        ++after;
    };
    auto waiting = [&]() -> Routine {
        co_await waitUntil([&] { return true; });
        ++bystander;
    };
    LogCapture log;
    const RoutineHandle h = host()->startRoutine(failing());
    host()->startRoutine(waiting());
    EXPECT_NO_THROW(step(3));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(bystander, 1);
    EXPECT_FALSE(RoutineScheduler::get().isRunning(h));
    EXPECT_TRUE(log.contains("bad condition"));
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdate)
{
    struct Late : Component {
        std::vector<std::string>* trace = nullptr;
        void lateUpdate() override { trace->push_back("late"); }
    };
    std::vector<std::string> trace;
    auto* late = GameObject::create("L")->addComponent<Late>();
    // Must be set before the first frame, as lateUpdate dereferences it unchecked.
    late->trace = &trace;
    auto r = [&]() -> Routine {
        co_await endOfFrame();
        trace.push_back("end");
    };
    host()->startRoutine(r());
    step();
    EXPECT_EQ(trace, (std::vector<std::string>{"late", "end"}));
}

} // namespace
