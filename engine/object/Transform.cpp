/*
 * Converts between Euler angles and quaternions, and keeps a tree of transforms whose local values
 * are the source and whose world matrix and rotation are a cache. Setters write local values and
 * call markDirty, which flags the subtree; world setters first convert through the parent. Readers
 * go through updateCache, which rebuilds on demand. Parent changes are reported to World, which
 * also keeps the order of the roots.
 */
#include "engine/object/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"

namespace engine {

glm::quat quatFromEuler(const glm::vec3& d)
{
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float wrapDegrees(float a)
{
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign, so -450 becomes -90 and then 270.
    if (a < 0.0f)
        a += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360, which is outside the
    // promised range; it becomes 0.
    if (a >= 360.0f - 1e-4f)
        a = 0.0f;
    return a;
}
} // namespace

glm::vec3 eulerFromQuat(const glm::quat& q)
{
    // m[col][row]; with R = Ry * Rx * Rz, R(1,2) = -sin x.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // cos x from the row's other two entries: asin alone loses most of its digits near +-90, and
    // treating anything within a quarter degree of straight up as straight up dropped the roll.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    // The two entries are cos x sin z and cos x cos z, so their length is |cos x| and x comes out
    // between -90 and 90.
    const float cx = std::hypot(m[0][1], m[1][1]);
    float x = std::atan2(sx, cx);
    float y, z;
    if (cx > 3e-4f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so z takes none of it.
        z = 0.0f;
        // With z at 0, m[1][0] is sin y sin x and m[0][0] is cos y. sx is close to 1 or -1 here,
        // so multiplying by it leaves sin y.
        y = std::atan2(sx * m[1][0], m[0][0]);
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

void Transform::markDirty()
{
    // Does not stop at nodes that are already dirty: the version must move on every change, not
    // just on the first since a read.
    ++_poseVersion;
    _dirty = true;
    for (Transform* c : _children)
        c->markDirty();
}

void Transform::updateCache() const
{
    if (!_dirty)
        return;
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1.0f), _localScale);
    if (_parent) {
        // These calls refresh the parent first, so a read climbs until it meets a clean ancestor.
        _localToWorld = _parent->localToWorldMatrix() * local;
        _worldRotation = glm::normalize(_parent->rotation() * _localRotation);
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
    }
    _dirty = false;
}

void Transform::setLocalPosition(const glm::vec3& p)
{
    _localPosition = p;
    markDirty();
}

void Transform::setLocalRotation(const glm::quat& q)
{
    _localRotation = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(const glm::vec3& s)
{
    _localScale = s;
    markDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const
{
    updateCache();
    return _localToWorld;
}

glm::vec3 Transform::position() const
{
    return glm::vec3(localToWorldMatrix()[3]);
}

glm::quat Transform::rotation() const
{
    updateCache();
    return _worldRotation;
}

glm::vec3 Transform::lossyScale() const
{
    return _parent ? _parent->lossyScale() * _localScale : _localScale;
}

void Transform::setPosition(const glm::vec3& p)
{
    setLocalPosition(_parent ? _parent->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const glm::quat& q)
{
    // World rotation is parent * local, so local is inverse(parent) * world.
    setLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q)
{
    setPosition(p);
    setRotation(q);
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const
{
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const
{
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.0f));
}

void Transform::translate(const glm::vec3& delta, Space space)
{
    setPosition(position() + (space == Space::SELF ? transformDirection(delta) : delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space)
{
    const glm::quat r = quatFromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::SELF)
        setLocalRotation(_localRotation * r);
    else
        setRotation(r * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp)
{
    const glm::vec3 dir = target - position();
    // Closer than 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f)
        return;
    // quatLookAtLH points +z at the target, which is this engine's forward.
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

void Transform::setParent(Transform* parent, bool worldPositionStays)
{
    // A descendant as parent would close a loop, and root() and markDirty() would never end.
    if (parent == _parent || parent == this || (parent && parent->isChildOf(*this)))
        return;
    // Read before relinking, since all three depend on the old parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();

    if (_parent)
        std::erase(_parent->_children, this);
    _parent = parent;
    if (_parent)
        _parent->_children.push_back(this);

    if (worldPositionStays) {
        if (_parent) {
            _localPosition = _parent->inverseTransformPoint(worldPos);
            _localRotation = glm::normalize(glm::inverse(_parent->rotation()) * worldRot);
            const glm::vec3 ps = _parent->lossyScale();
            // World scale 6 under a parent scale of 2 gives 3; a parent scale of 0 cannot be
            // divided out and gives 0.
            _localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            _localPosition = worldPos;
            _localRotation = worldRot;
            _localScale = worldScale;
        }
    }
    // Needed even when the local values are kept, since the new parent changes the world pose. It
    // precedes hierarchyChanged, whose callbacks may read that pose.
    markDirty();
    World::get().hierarchyChanged(*_owner);
}

Transform& Transform::root()
{
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return *t;
}

bool Transform::isChildOf(const Transform& other) const
{
    // Starts at this, so a transform counts as a child of itself.
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == &other)
            return true;
    }
    return false;
}

Transform* Transform::getChild(int index) const
{
    return (index >= 0 && index < childCount()) ? _children[static_cast<std::size_t>(index)] : nullptr;
}

int Transform::siblingIndex() const
{
    if (!_parent)
        return World::get().rootIndex(*_owner);
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(it - _parent->_children.begin());
}

void Transform::setSiblingIndex(int index)
{
    if (!_parent) {
        World::get().setRootIndex(*_owner, index);
        return;
    }
    auto& list = _parent->_children;
    std::erase(list, this);
    // The index counts places in the list without this entry: among 4 siblings, 3 or more means
    // last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::setAsLastSibling()
{
    // Relies on the clamp in setSiblingIndex to land at the end.
    setSiblingIndex(1 << 30);
}

Transform* Transform::find(std::string_view path) const
{
    const Transform* t = this;
    while (!path.empty() && t) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first match wins and there is no going back: with two children named A, "A/B" looks
        // only in the first.
        for (Transform* c : t->_children) {
            if (c->_owner->name() == name) {
                next = c;
                break;
            }
        }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this, and gives null rather than the transform itself.
    return const_cast<Transform*>(t == this ? nullptr : t);
}

} // namespace engine
