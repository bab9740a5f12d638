/*
 * Counts open batches and holds one pending flush per owner until the count returns to zero, then
 * runs them in order.
 */
#include "engine/platform/SaveBatch.h"

#include <utility>
#include <vector>

namespace engine {
namespace {
struct State {
    int depth = 0;
    std::vector<std::pair<const void*, std::function<void()>>> pending;
};

State& st()
{
    static State s;
    return s;
}
} // namespace

SaveBatch::SaveBatch() { ++st().depth; }

SaveBatch::~SaveBatch()
{
    State& s = st();
    if (--s.depth > 0)
        return;
    // A flush may itself change and save something: that one is written at once.
    auto pending = std::move(s.pending);
    // A moved-from vector has no promised contents, so it is emptied explicitly.
    s.pending.clear();
    for (auto& [owner, flush] : pending)
        flush();
}

bool SaveBatch::isOpen() { return st().depth > 0; }

void SaveBatch::defer(const void* owner, std::function<void()> flush)
{
    State& s = st();
    if (s.depth == 0) {
        flush();
        return;
    }
    for (const auto& p : s.pending) {
        // The first flush is kept and this one dropped, so a flush should read its data when it
        // runs.
        if (p.first == owner)
            return;
    }
    s.pending.emplace_back(owner, std::move(flush));
}

} // namespace engine
