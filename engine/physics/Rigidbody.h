#pragma once
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object/Component.h"

namespace engine {

// Axes a body may not move along or turn about, in world space.
enum class RigidbodyConstraints : unsigned {
    NONE = 0,
    FREEZE_POSITION_X = 1u << 1,
    FREEZE_POSITION_Y = 1u << 2,
    FREEZE_POSITION_Z = 1u << 3,
    FREEZE_ROTATION_X = 1u << 4,
    FREEZE_ROTATION_Y = 1u << 5,
    FREEZE_ROTATION_Z = 1u << 6,
    FREEZE_POSITION = FREEZE_POSITION_X | FREEZE_POSITION_Y | FREEZE_POSITION_Z,
    FREEZE_ROTATION = FREEZE_ROTATION_X | FREEZE_ROTATION_Y | FREEZE_ROTATION_Z,
    FREEZE_ALL = FREEZE_POSITION | FREEZE_ROTATION,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool hasAny(RigidbodyConstraints c) { return c != RigidbodyConstraints::NONE; }

enum class ForceMode {
    FORCE,           // newtons, spread over the next step
    IMPULSE,         // newton-seconds, now
    VELOCITY_CHANGE, // metres per second, now, whatever the mass
    ACCELERATION,    // metres per second squared over the next step, whatever the mass
};

struct RigidbodyState;

// A body moved by the simulation (or, when kinematic, by the game) and shaped by the colliders on
// its object and on children without a body of their own. Its pose is its object's transform:
// moving the transform from a script teleports the body, and every step writes the simulated pose
// back. Velocities and forces act at once; adding the body to the world waits for the next step.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return _mass; }
    void setMass(float kilograms);
    // Linear and angular damping per second, 0 for none.
    float drag() const { return _drag; }
    void setDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void setAngularDrag(float drag);
    bool useGravity() const { return _useGravity; }
    void setUseGravity(bool on);
    // A kinematic body ignores forces and gravity and pushes dynamic bodies as the game moves it.
    bool isKinematic() const { return _isKinematic; }
    void setIsKinematic(bool on);

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const; // radians per second, world space
    void setAngularVelocity(const glm::vec3& w);

    RigidbodyConstraints constraints() const { return _constraints; }
    void setConstraints(RigidbodyConstraints c);

    void sleep();
    void wakeUp();
    bool isSleeping() const;

    // Moves a kinematic body to the pose during the next step, so that what it meets is pushed
    // rather than teleported through. A dynamic body is placed there at the next step.
    void movePosition(const glm::vec3& position);
    void moveRotation(const glm::quat& rotation);

    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::FORCE);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::FORCE);
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::FORCE);

    glm::vec3 position() const;
    glm::quat rotation() const;
    // Same as setting the transform: a teleport.
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    // Centre of mass in world space; the colliders' volumes place it.
    glm::vec3 worldCenterOfMass() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend struct PhysicsAccess;

    std::unique_ptr<RigidbodyState> _state;
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::NONE;
};

} // namespace engine
