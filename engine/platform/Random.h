#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The game's random draws, from one process-wide generator so that a test can seed it and replay
// a level's spawns exactly. Integer ranges include both ends; float ranges may return either end.
class Random {
public:
    static int range(int min, int max);
    static float range(float min, float max);
    static float value(); // [0, 1]
    static void setSeed(std::uint64_t seed);
    static std::mt19937_64& generator();
};

} // namespace engine
