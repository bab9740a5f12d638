/*
 * Holds the single clock state, created on first use, and picks the fixed or the frame clock for
 * game time depending on inFixed.
 */
#include "engine/time/Time.h"

namespace engine {

Time::State& Time::s()
{
    static State state;
    return state;
}

float Time::deltaTime()
{
    return static_cast<float>(s().inFixed ? s().fixedDelta : s().delta);
}

float Time::unscaledDeltaTime()
{
    return static_cast<float>(s().unscaledDelta);
}

float Time::time()
{
    return static_cast<float>(timeAsDouble());
}

double Time::timeAsDouble()
{
    return s().inFixed ? s().fixedTime : s().time;
}

} // namespace engine
