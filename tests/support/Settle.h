#pragma once
// Waits for every HTTP answer in flight and runs what it posts to the main thread, as frames
// would; a failure of the test when none comes within `rounds` rounds of 5 ms.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/platform/Http.h"
#include "engine/platform/MainThreadQueue.h"

inline void settleHttp(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        engine::MainThreadQueue::drain();
        if (engine::Http::inFlight() == 0 && engine::MainThreadQueue::pending() == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "no answer";
}
