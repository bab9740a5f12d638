#include "engine/platform/Random.h"

#include <cstdlib>
#include <utility>

namespace engine {

std::mt19937_64& Random::generator()
{
    // LOBTOSS_SEED fixes the draws of a whole process (pictures to compare run to run).
    static std::mt19937_64 g{[] {
        const char* env = std::getenv("LOBTOSS_SEED");
        return env && *env ? std::strtoull(env, nullptr, 10) : std::uint64_t{std::random_device{}()};
    }()};
    return g;
}

void Random::setSeed(std::uint64_t seed) { generator().seed(seed); }

int Random::range(int min, int max)
{
    if (max < min)
        std::swap(min, max);
    return std::uniform_int_distribution<int>(min, max)(generator());
}

float Random::range(float min, float max)
{
    if (max < min)
        std::swap(min, max);
    if (min == max)
        return min;
    // The closed interval: uniform_real_distribution alone never returns max.
    const double u = static_cast<double>(generator()()) / static_cast<double>(std::mt19937_64::max());
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

float Random::value() { return range(0.0f, 1.0f); }

} // namespace engine
