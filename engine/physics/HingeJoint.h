#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {

class Rigidbody;
struct HingeJointState;

struct JointLimits {
    float min = 0.0f; // degrees
    float max = 0.0f;
};

// Pins the body on this object to another body (or to the world) at one point, leaving it free
// to turn about one axis. The bodies it links do not collide with each other. Destroying or
// disabling the joint releases the body.
class HingeJoint : public Component {
public:
    HingeJoint();
    ~HingeJoint() override;

    // Null pins the body to the world.
    Rigidbody* connectedBody() const { return _connectedBody.get(); }
    void setConnectedBody(Rigidbody* body);
    // The pivot in this object's local space.
    glm::vec3 anchor() const { return _anchor; }
    void setAnchor(const glm::vec3& a);
    // The turning axis in this object's local space.
    glm::vec3 axis() const { return _axis; }
    void setAxis(const glm::vec3& a);
    // The pivot in the connected body's local space, or in world space without one. While
    // autoConfigureConnectedAnchor is on it follows the anchor: it is worked out from the current
    // poses whenever the joint is created or the anchor, axis or connected body changes.
    glm::vec3 connectedAnchor() const;
    void setConnectedAnchor(const glm::vec3& a);
    bool autoConfigureConnectedAnchor() const { return _autoConfigure; }
    void setAutoConfigureConnectedAnchor(bool on);

    bool useLimits() const { return _useLimits; }
    void setUseLimits(bool on);
    JointLimits limits() const { return _limits; }
    void setLimits(const JointLimits& limits);
    // Degrees turned since the joint was created, 0 while it is not simulated.
    float angle() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend struct PhysicsAccess;

    void changed(bool reconfigure);
    glm::vec3 autoConnectedAnchor() const;

    std::unique_ptr<HingeJointState> _state;
    Ref<Rigidbody> _connectedBody;
    glm::vec3 _anchor{0.0f};
    glm::vec3 _axis{1.0f, 0.0f, 0.0f};
    mutable glm::vec3 _connectedAnchor{0.0f};
    mutable bool _needsAutoConfig = true;
    bool _autoConfigure = true;
    bool _useLimits = false;
    JointLimits _limits;
};

} // namespace engine
