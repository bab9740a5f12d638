/*
 * Remembers each reported name in a locked list, which both silences repeats and serves as the
 * record that notBuiltYetReported() copies out.
 */
#include "engine/platform/NotBuiltYet.h"

#include <algorithm>
#include <mutex>

#include "engine/platform/Log.h"

namespace engine {
namespace {

struct Reported {
    std::mutex mutex;
    std::vector<std::string> names;
};

Reported& reported()
{
    static auto* r = new Reported; // never freed: a late call during exit still finds it
    return *r;
}

} // namespace

void notBuiltYet(std::string_view what)
{
    Reported& r = reported();
    {
        const std::lock_guard lock(r.mutex);
        if (std::find(r.names.begin(), r.names.end(), what) != r.names.end())
            return;
        r.names.emplace_back(what);
    }
    // Logged after the lock is released, so a log sink may call back into these functions without
    // deadlocking.
    Log::warn(what, ": not built yet");
}

std::vector<std::string> notBuiltYetReported()
{
    Reported& r = reported();
    const std::lock_guard lock(r.mutex);
    return r.names;
}

} // namespace engine
