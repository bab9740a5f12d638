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
    glm::vec3 step(float dt, float legSeconds)
    {
        if (isStill())
            return _originPos;
        _time += dt;
        const float fraction = _time / legSeconds;
        const float t = glm::clamp(fraction, 0.0f, 1.0f);
        const glm::vec3 p = _isPingPong ? glm::mix(_targetPos, _originPos, t) : glm::mix(_originPos, _targetPos, t);
        if (!(fraction < 1.0f)) {
            _time = 0.0f;
            _isPingPong = !_isPingPong;
        }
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
