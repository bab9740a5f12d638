#pragma once
#include <memory>
#include <vector>

#include "engine/object/Object.h"
#include "engine/time/Routine.h"

namespace engine {

struct RoutineTask {
    std::uint32_t slot = 0;
    std::uint32_t generation = 1;
    Ref<Component> owner; // a routine may delete its own owner while it runs
    Routine::Handle root;
    std::coroutine_handle<> leaf; // the innermost awaiting frame, resumed on wake
    bool running = false;
    bool stopRequested = false;
    bool inUse = false;
};

// Resumes suspended routines at the points of the frame their waits name.
class RoutineScheduler {
public:
    static RoutineScheduler& get();

    RoutineHandle start(Component& owner, Routine routine);
    void stop(RoutineHandle handle);
    bool isRunning(RoutineHandle handle) const;
    std::size_t runningCount() const { return _running; }

    // Frame points, called by the engine loop.
    void afterUpdate();
    void endOfFrame();

    void reset();

    // Used by the waits.
    void suspend(RoutineTask& task, std::coroutine_handle<> leaf, const WaitAwaiter& wait);

private:
    struct Wait {
        std::uint32_t slot;
        std::uint32_t generation;
        std::uint64_t frame; // frame it was registered in: it never resumes in that same frame
        double at;
        std::function<bool()> condition;
    };

    RoutineTask* lookup(std::uint32_t slot, std::uint32_t generation);
    void resume(std::uint32_t slot, std::uint32_t generation);
    void finish(std::uint32_t slot);
    void processList(std::vector<Wait>& list, int kind);

    std::vector<std::unique_ptr<RoutineTask>> _tasks{};
    std::vector<std::uint32_t> _free;
    std::size_t _running = 0;
    std::vector<Wait> _nextFrame, _endOfFrame, _gameTime, _realTime, _until;
    std::vector<Wait> _scratch;
};

} // namespace engine
