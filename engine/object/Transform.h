#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

enum class Space { SELF, WORLD };

// Euler angles are degrees applied z, then x, then y (so q = qy * qx * qz).
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q); // each angle in [0, 360)

// Position, rotation and scale of one object, relative to its parent. World values are cached and
// recomputed lazily after any change up the chain.
class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *_owner; }

    glm::vec3 localPosition() const { return _localPosition; }
    void setLocalPosition(const glm::vec3& p);
    glm::quat localRotation() const { return _localRotation; }
    void setLocalRotation(const glm::quat& q);
    glm::vec3 localEulerAngles() const { return eulerFromQuat(_localRotation); }
    void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }
    glm::vec3 localScale() const { return _localScale; }
    void setLocalScale(const glm::vec3& s);

    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    glm::vec3 lossyScale() const;

    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

    void translate(const glm::vec3& delta, Space space = Space::SELF);
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::SELF);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    Transform* parent() const { return _parent; }
    // worldPositionStays keeps the world pose; otherwise the local values are kept as they are.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    bool isChildOf(const Transform& other) const;
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* getChild(int index) const;
    const std::vector<Transform*>& children() const { return _children; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling() { setSiblingIndex(0); }
    // A direct child by name, or a path of names separated by '/'.
    Transform* find(std::string_view path) const;

    // Bumped whenever the world pose may have changed (own or an ancestor's move); the physics
    // layer compares it to know which bodies a script teleported.
    std::uint32_t poseVersion() const { return _poseVersion; }

private:
    friend class World;
    void markDirty();
    void updateCache() const;

    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    std::uint32_t _poseVersion = 0;

    mutable bool _dirty = true;
    mutable glm::mat4 _localToWorld{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace engine
