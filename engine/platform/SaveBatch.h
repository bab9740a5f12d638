#pragma once
#include <functional>

namespace engine {

// While a batch is open, the stores that take part (the settings, the profile) hold their saves
// and each writes once when the outermost batch closes, rather than once per change: a scene
// being built may change a dozen values, and every atomic write waits for the disk twice.
// Main thread only; batches nest.
class SaveBatch {
public:
    SaveBatch();
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

    static bool isOpen();
    // Runs `flush` when the outermost batch closes, once per `owner` however often it is asked,
    // in the order the owners first asked. Outside a batch, runs it at once.
    static void defer(const void* owner, std::function<void()> flush);
};

} // namespace engine
