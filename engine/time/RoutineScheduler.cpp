/*
 * Runs coroutines on behalf of components. start puts a routine in a task slot and resumes it;
 * when it reaches a wait, the awaiter calls suspend, which files the wait in a list by kind.
 * afterUpdate and endOfFrame go through those lists and resume what is due, until the root routine
 * is done or stopped and finish frees the slot. Handles and waits name a task by slot and
 * generation, so those left over from an ended routine no longer match.
 */
#include "engine/time/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace engine {

// Hands control straight to the awaiting routine, or back to the caller of resume when there is
// none. The finished frame stays suspended, so done() can still be asked before it is destroyed.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept
{
    if (auto c = h.promise().continuation)
        return c;
    return std::noop_coroutine();
}

// The awaited routine joins its parent's task, so its waits are filed under that task. Returning
// its handle starts it at once, without a trip through the scheduler.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept
{
    _h.promise().task = parent.promise().task;
    _h.promise().continuation = parent;
    return _h;
}

void Routine::promise_type::unhandled_exception()
{
    // Rethrowing is how the exception's type is found. Once this returns, the routine counts as
    // finished, so a routine awaiting it carries on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error("routine failed: ", e.what());
    } catch (...) {
        Log::error("routine failed with an unknown exception");
    }
}

void WaitAwaiter::await_suspend(Routine::Handle h)
{
    RoutineTask* task = h.promise().task;
    if (!task) {
        Log::error("a routine waited without being started by a component; it will never resume");
        return;
    }
    if (task->stopRequested)
        return; // it is destroyed as soon as control comes back to the scheduler
    RoutineScheduler::get().suspend(*task, h, *this);
}

RoutineScheduler& RoutineScheduler::get()
{
    static RoutineScheduler* scheduler = new RoutineScheduler(); // outlives static teardown
    return *scheduler;
}

RoutineTask* RoutineScheduler::lookup(std::uint32_t slot, std::uint32_t generation)
{
    if (slot == 0 || slot >= _tasks.size())
        return nullptr;
    RoutineTask* t = _tasks[slot].get();
    return (t->inUse && t->generation == generation) ? t : nullptr;
}

bool RoutineScheduler::isRunning(RoutineHandle h) const
{
    return const_cast<RoutineScheduler*>(this)->lookup(h.slot, h.generation) != nullptr;
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine)
{
    if (!owner.gameObject().activeInHierarchy()) {
        Log::warn("routine not started: object \"", owner.gameObject().name(), "\" is inactive");
        return {};
    }
    // From here the scheduler owns the frame, and finish destroys it. On the earlier return, the
    // parameter's destructor does so.
    Routine::Handle h = routine.release();
    if (!h)
        return {};
    if (_tasks.empty())
        _tasks.push_back(std::make_unique<RoutineTask>()); // slot 0 means "none"
    std::uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_tasks.size());
        _tasks.push_back(std::make_unique<RoutineTask>());
    }
    // Promises keep a pointer to this task, so it is held by unique_ptr and does not move when
    // _tasks grows.
    RoutineTask& t = *_tasks[slot];
    t.slot = slot;
    t.inUse = true;
    t.owner = &owner;
    t.root = h;
    t.leaf = h;
    t.running = false;
    t.stopRequested = false;
    h.promise().task = &t;
    ++_running;
    const RoutineHandle handle{slot, t.generation};
    // Must come before resume: a routine without waits ends inside that call, and finish then
    // removes this entry and raises the generation. The handle returned is in that case already
    // stale.
    owner._routines.push_back(handle);
    resume(slot, t.generation);
    return handle;
}

void RoutineScheduler::resume(std::uint32_t slot, std::uint32_t generation)
{
    RoutineTask* t = lookup(slot, generation);
    if (!t)
        return;
    t->running = true;
    // The leaf is the innermost routine that is waiting; the root resumes later, when those it
    // awaits have finished.
    t->leaf.resume();
    t->running = false;
    if (t->root.done() || t->stopRequested)
        finish(slot);
}

void RoutineScheduler::finish(std::uint32_t slot)
{
    RoutineTask& t = *_tasks[slot];
    // Destroying the root frame destroys every routine it is awaiting as well.
    t.root.destroy();
    if (Component* owner = t.owner.get())
        std::erase(owner->_routines, RoutineHandle{slot, t.generation});
    t.root = {};
    t.leaf = {};
    t.owner = nullptr;
    t.inUse = false;
    // Outdates old handles and waits: after {3, 5} ends, slot 3 is next used as {3, 6}.
    ++t.generation;
    _free.push_back(slot);
    --_running;
}

void RoutineScheduler::stop(RoutineHandle handle)
{
    RoutineTask* t = lookup(handle.slot, handle.generation);
    if (!t)
        return;
    // A frame cannot be destroyed while it is executing. A suspended one is finished at once, and
    // its wait entry is dropped when processList fails to look it up.
    if (t->running)
        t->stopRequested = true; // stopping itself: it ends at its next wait
    else
        finish(handle.slot);
}

void RoutineScheduler::suspend(RoutineTask& task, std::coroutine_handle<> leaf, const WaitAwaiter& wait)
{
    task.leaf = leaf;
    Wait w{task.slot, task.generation, Time::frameCount(), 0.0, {}};
    switch (wait.kind) {
    case WaitAwaiter::NEXT_FRAME:
        _nextFrame.push_back(std::move(w));
        break;
    case WaitAwaiter::END_OF_FRAME:
        _endOfFrame.push_back(std::move(w));
        break;
    case WaitAwaiter::GAME_SECONDS:
        // Stored as a point in time: a wait of 0.5 seconds begun at 10.0 is due at 10.5.
        w.at = Time::timeAsDouble() + wait.seconds;
        _gameTime.push_back(std::move(w));
        break;
    case WaitAwaiter::REAL_SECONDS:
        w.at = Time::realtimeAsDouble() + wait.seconds;
        _realTime.push_back(std::move(w));
        break;
    case WaitAwaiter::UNTIL:
        w.condition = wait.condition;
        _until.push_back(std::move(w));
        break;
    }
}

void RoutineScheduler::processList(std::vector<Wait>& list, int kind)
{
    const std::uint64_t frame = Time::frameCount();
    // Resumes below may register new waits into `list`; they wait for a later frame.
    _scratch.clear();
    _scratch.swap(list);
    for (Wait& w : _scratch) {
        if (!lookup(w.slot, w.generation))
            continue;
        // A wait has to be from an earlier frame, even if its time is up. Otherwise a routine
        // resumed from _nextFrame that then calls waitUntil could run again in the same
        // afterUpdate, as _until is processed later.
        bool ready = w.frame < frame;
        if (ready) {
            switch (kind) {
            case WaitAwaiter::GAME_SECONDS: ready = Time::timeAsDouble() >= w.at; break;
            case WaitAwaiter::REAL_SECONDS: ready = Time::realtimeAsDouble() >= w.at; break;
            case WaitAwaiter::UNTIL:
                // A throwing condition ends its own routine, as a throwing body does; it must not
                // unwind out of the frame and strand the waits after it.
                try {
                    // An empty condition is never ready, so that routine waits until it is
                    // stopped.
                    ready = w.condition && w.condition();
                } catch (const std::exception& e) {
                    Log::error("routine condition failed: ", e.what());
                    stop({w.slot, w.generation});
                    continue;
                }
                break;
            default: break;
            }
        }
        // End-of-frame waits are due in the frame that made them. One made during this pass goes
        // into the emptied list and is left for the next call.
        if (kind == WaitAwaiter::END_OF_FRAME)
            ready = true;
        if (ready)
            resume(w.slot, w.generation);
        else
            list.push_back(std::move(w));
    }
    _scratch.clear();
}

void RoutineScheduler::afterUpdate()
{
    processList(_nextFrame, WaitAwaiter::NEXT_FRAME);
    processList(_gameTime, WaitAwaiter::GAME_SECONDS);
    processList(_realTime, WaitAwaiter::REAL_SECONDS);
    processList(_until, WaitAwaiter::UNTIL);
}

void RoutineScheduler::endOfFrame()
{
    processList(_endOfFrame, WaitAwaiter::END_OF_FRAME);
}

void RoutineScheduler::reset()
{
    // Slot 0 is the placeholder. The slots and their generations are kept, so handles from before
    // the reset stay stale.
    for (std::uint32_t i = 1; i < _tasks.size(); ++i) {
        if (_tasks[i]->inUse)
            finish(i);
    }
    _nextFrame.clear();
    _endOfFrame.clear();
    _gameTime.clear();
    _realTime.clear();
    _until.clear();
}

} // namespace engine
