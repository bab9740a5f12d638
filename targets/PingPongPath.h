#pragma once
#include <glm/glm.hpp>

#include "targets/Obstacle.h"

// Back-and-forth movement between a start point and an end point, one leg per `legSeconds`.
// Each moving kind keeps its own; reset() of a kind leaves it alone, so the next frame puts the
// object back on its path.
struct PingPongPath {
    glm::vec3 _originPos{0.0f};
    glm::vec3 _targetPos{0.0f};
    bool _isPingPong = false; // false: going from start to end
    float _time = 0.0f;

    void set(const glm::vec3& origin, const glm::vec3& target)
    {
        _originPos = origin;
        _targetPos = target;
    }

    bool isStill() const { return _originPos == _targetPos; }

    // Advances by dt and returns where the object belongs; a still path returns the start point.
    // A leg of no length (or a nonsense one) is over at the first frame that takes any time, and a
    // frame of no time (a pause) moves nothing: 0 / 0 must not turn the pose into NaN.
    glm::vec3 step(float dt, float legSeconds)
    {
        if (isStill())
            return _originPos;
        if (!(dt > 0.0f))
            dt = 0.0f;
        _time += dt;
        float fraction = legSeconds > 0.0f ? _time / legSeconds : (_time > 0.0f ? 1.0f : 0.0f);
        if (!(fraction >= 0.0f))
            fraction = 1.0f; // only an infinite frame over an infinite leg gets here
        const float t = glm::min(fraction, 1.0f);
        const glm::vec3 p = _isPingPong ? glm::mix(_targetPos, _originPos, t) : glm::mix(_originPos, _targetPos, t);
        if (!(fraction < 1.0f)) {
            _time = 0.0f;
            _isPingPong = !_isPingPong;
        }
        return p;
    }

    // Where the path puts the object `seconds` from now (up to a few seconds), frame by frame as
    // the game moves it.
    glm::vec3 ahead(float seconds, float legSeconds, float frame = 1.0f / 60.0f) const
    {
        PingPongPath copy = *this;
        glm::vec3 p = copy.step(0.0f, legSeconds);
        if (!(frame > 0.0f))
            return p;
        for (float left = glm::min(seconds, 5.0f); left > 0.0f; left -= frame)
            p = copy.step(glm::min(frame, left), legSeconds);
        return p;
    }
};

// The start point is where the object stands, the end point its ext-position marker; both are taken
// again once the loader has moved the marker.
inline void takePath(Obstacle& obstacle, PingPongPath& path)
{
    const glm::vec3 origin = obstacle.transform().position();
    path.set(origin, obstacle._extPos ? obstacle._extPos->transform().position() : origin);
}
