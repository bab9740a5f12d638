#include "engine/platform/Random.h"

#include <cstdlib>
#include <utility>

namespace engine {

namespace {

struct Counted {
    Random::Position at;
    bool seeded = false;
};

Counted& counted()
{
    static Counted c;
    return c;
}

// The generator as the draws below take it: each output is counted.
struct Counting {
    using result_type = std::mt19937_64::result_type;
    static constexpr result_type min() { return std::mt19937_64::min(); }
    static constexpr result_type max() { return std::mt19937_64::max(); }
    result_type operator()()
    {
        ++counted().at.draws;
        return Random::generator()();
    }
};

} // namespace

std::mt19937_64& Random::generator()
{
    // LOBTOSS_SEED fixes the draws of a whole process (pictures to compare run to run).
    // Such a process counts as seeded: a game it records keeps to the draws it was given.
    static std::mt19937_64 g{[] {
        const char* env = std::getenv("LOBTOSS_SEED");
        if (!env || !*env)
            return std::uint64_t{std::random_device{}()};
        const std::uint64_t seed = std::strtoull(env, nullptr, 10);
        counted() = {{seed, 0}, true};
        return seed;
    }()};
    return g;
}

void Random::setSeed(std::uint64_t seed)
{
    generator().seed(seed);
    counted() = {{seed, 0}, true};
}

// Both ask the generator first: a LOBTOSS_SEED is taken on its first use.
Random::Position Random::position()
{
    generator();
    return counted().at;
}

bool Random::seeded()
{
    generator();
    return counted().seeded;
}

void Random::restore(const Position& at)
{
    setSeed(at.seed);
    generator().discard(at.draws);
    counted().at.draws = at.draws;
}

int Random::range(int min, int max)
{
    if (max < min)
        std::swap(min, max);
    Counting g;
    return std::uniform_int_distribution<int>(min, max)(g);
}

float Random::range(float min, float max)
{
    if (max < min)
        std::swap(min, max);
    if (min == max)
        return min;
    // The closed interval: uniform_real_distribution alone never returns max.
    const double u = static_cast<double>(Counting{}()) / static_cast<double>(std::mt19937_64::max());
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

float Random::value() { return range(0.0f, 1.0f); }

} // namespace engine
