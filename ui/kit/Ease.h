#pragma once

// Easing of the result animations: delta runs from 0 to 1, and from 1 on the end value holds.
// The one-argument curves map a share of the way to a share of the change.
struct Ease {
    static float In(float began, float end, float delta)
    {
        return delta < 1.0f ? (end - began) * delta * delta + began : end;
    }
    static float Out(float began, float end, float delta)
    {
        return delta < 1.0f ? began - (end - began) * ((delta - 2.0f) * delta) : end;
    }
    static float In(float p)
    {
        if (p < 0.0f)
            return 0.0f;
        if (p > 1.0f)
            return 1.0f;
        return p * p;
    }
    static float Out(float p)
    {
        if (p < 0.0f)
            return 0.0f;
        if (p > 1.0f)
            return 1.0f;
        return (2.0f - p) * p;
    }
    // Not clamped: outside [0, 1] it keeps the curve's two parabolas.
    static float InOut(float p)
    {
        if (p < 0.5f)
            return 2.0f * p * p;
        return (4.0f - 2.0f * p) * p - 1.0f;
    }
};
