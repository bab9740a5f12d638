#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A cylinder with half-sphere caps; the height includes the caps.
class CapsuleCollider : public Collider {
public:
    float radius() const { return _radius; }
    void setRadius(float r);
    float height() const { return _height; }
    void setHeight(float h);
    // The long axis in local space: 0 x, 1 y, 2 z.
    int direction() const { return _direction; }
    void setDirection(int axis);
    ColliderShape shape() const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

} // namespace engine
