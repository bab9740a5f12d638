#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work posted from other threads (HTTP, cloud completions) to run on the main thread at the
// start of the next frame, in posting order.
class MainThreadQueue {
public:
    static void post(std::function<void()> work);
    // Runs everything posted so far; work posted while draining waits for the next frame.
    static void drain();
    static std::size_t pending();
};

} // namespace engine
