/*
 * Carries work between threads through one locked list: post() appends to it and drain() takes the
 * whole list and runs it.
 */
#include "engine/platform/MainThreadQueue.h"

#include "engine/platform/Log.h"

namespace engine {
namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
};
Queue& queue()
{
    static Queue* q = new Queue(); // worker threads may still post during static teardown
    return *q;
}
} // namespace

void MainThreadQueue::post(std::function<void()> work)
{
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.items.push_back(std::move(work));
}

void MainThreadQueue::drain()
{
    std::vector<std::function<void()>> work;
    {
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        // Taken under the lock but run outside it, so work may itself call post() without
        // deadlocking.
        work.swap(q.items);
    }
    for (auto& w : work) {
        // One item's exception does not stop those after it.
        try {
            w();
        } catch (const std::exception& e) {
            Log::error("main-thread work failed: ", e.what());
        }
    }
}

std::size_t MainThreadQueue::pending()
{
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.items.size();
}

} // namespace engine
