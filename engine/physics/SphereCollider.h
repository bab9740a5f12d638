#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere; the largest axis of the transform's scale scales the radius.
class SphereCollider : public Collider {
public:
    float radius() const { return _radius; }
    void setRadius(float r);
    ColliderShape shape() const override;

private:
    float _radius = 0.5f;
};

} // namespace engine
