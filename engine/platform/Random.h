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

    // Where the generator stands: the seed it was last given and the outputs taken since, so a
    // replay can put it back exactly (`restore`). `seeded` is false until a seed was set: the
    // generator then started from the device and its seed is unknown.
    struct Position {
        std::uint64_t seed = 0;
        std::uint64_t draws = 0;
    };
    static Position position();
    static void restore(const Position& at);
    static bool seeded();
};

} // namespace engine
