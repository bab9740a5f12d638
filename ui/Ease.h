#pragma once

// Easing of the result animations: delta runs from 0 to 1, and from 1 on the end value holds.
struct Ease {
    static float In(float began, float end, float delta)
    {
        return delta < 1.0f ? (end - began) * delta * delta + began : end;
    }
    static float Out(float began, float end, float delta)
    {
        return delta < 1.0f ? began - (end - began) * ((delta - 2.0f) * delta) : end;
    }
};
