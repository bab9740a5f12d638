/*
 * Turns a collider's description and world scale into a Bullet collision shape, and works out the
 * local box and volume of the same description. buildShape hands back ownership through
 * BuiltShape, together with the vertex and index arrays that a triangle mesh goes on reading.
 * shapeLocalBox and shapeVolume do their own arithmetic on the description, so a change to how
 * scale affects a kind has to be made in all three. They expect a scale without negative parts, as
 * colliderScale returns it.
 */
#include "engine/physics/internal/PhysicsShapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/object/Transform.h"
#include "engine/physics/internal/BulletMath.h"

namespace engine {
namespace {

// Smallest radius or half extent handed to Bullet for the primitive kinds, so that a zero size or
// scale still gives a shape with some thickness.
constexpr float MIN_EXTENT = 1e-4f;
// Bullet keeps boxes and cylinders rounded by this margin inside their outline; small shapes
// need a smaller one or their corners melt away.
constexpr float DEFAULT_MARGIN = 0.04f;

// Round kinds can't stretch into ellipses, so the larger of the two scales across the axis wins:
// direction 1 with scale (2, 5, 3) looks at axes 2 and 0 and gives 3.
float axisRadiusScale(const glm::vec3& s, int axis)
{
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    return std::max(s[a], s[b]);
}

// A half extent of 0.05 gets a margin of 0.01; from 0.2 upward the default applies.
void fitMargin(btConvexInternalShape& shape, float smallestHalfExtent)
{
    shape.setMargin(std::min(DEFAULT_MARGIN, 0.2f * smallestHalfExtent));
}

} // namespace

glm::vec3 colliderScale(const Collider& c) { return glm::abs(c.transform().lossyScale()); }

// The centre takes the signed scale, unlike the shape's size, so a mirrored transform moves an
// offset collider to the other side.
glm::vec3 colliderWorldPosition(const Collider& c)
{
    const Transform& t = c.transform();
    return t.position() + t.rotation() * (c.center() * t.lossyScale());
}

glm::quat colliderWorldRotation(const Collider& c) { return c.transform().rotation(); }

// The scale is baked into the dimensions and vertices, so a new scale needs a new build. The
// convex flag matters to meshes alone, where it picks a hull over a triangle mesh.
void buildShape(const ColliderShape& s, const glm::vec3& scale, bool convex, BuiltShape& out)
{
    out = BuiltShape{};
    using Kind = ColliderShape::Kind;
    switch (s.kind) {
    case Kind::SPHERE: {
        const float r = std::max(MIN_EXTENT, s.radius * std::max({scale.x, scale.y, scale.z}));
        out.shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case Kind::BOX: {
        const glm::vec3 he = glm::max(s.size * scale * 0.5f, glm::vec3(MIN_EXTENT));
        auto box = std::make_unique<btBoxShape>(toBt(he));
        fitMargin(*box, std::min({he.x, he.y, he.z}));
        out.shape = std::move(box);
        break;
    }
    case Kind::CAPSULE: {
        const float r = std::max(MIN_EXTENT, s.radius * axisRadiusScale(scale, s.direction));
        // Bullet wants the distance between the cap centres, not the full height: height 2 with
        // radius 0.5 leaves 1, while height 0.8 clamps to 0 and gives a ball.
        const float straight = std::max(0.0f, s.height * scale[s.direction] - 2.0f * r);
        if (s.direction == 0)
            out.shape = std::make_unique<btCapsuleShapeX>(r, straight);
        else if (s.direction == 2)
            out.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
        else
            out.shape = std::make_unique<btCapsuleShape>(r, straight);
        break;
    }
    case Kind::CYLINDER: {
        const float r = std::max(MIN_EXTENT, s.radius * axisRadiusScale(scale, s.direction));
        const float half = std::max(MIN_EXTENT, 0.5f * s.height * scale[s.direction]);
        std::unique_ptr<btCylinderShape> cyl;
        if (s.direction == 0)
            cyl = std::make_unique<btCylinderShapeX>(btVector3(half, r, r));
        else if (s.direction == 2)
            cyl = std::make_unique<btCylinderShapeZ>(btVector3(r, r, half));
        else
            cyl = std::make_unique<btCylinderShape>(btVector3(r, half, r));
        fitMargin(*cyl, std::min(r, half));
        out.shape = std::move(cyl);
        break;
    }
    case Kind::MESH: {
        static const std::vector<glm::vec3> none;
        const auto& verts = s.vertices ? *s.vertices : none;
        out.vertices.reserve(verts.size());
        for (const glm::vec3& v : verts)
            out.vertices.push_back(toBt(v * scale));
        if (convex) {
            if (out.vertices.empty()) {
                out.shape = std::make_unique<btEmptyShape>();
                break;
            }
            // btConvexHullShape copies the points, which is why the array can be cleared
            // afterwards.
            auto hull = std::make_unique<btConvexHullShape>(&out.vertices[0].x(), static_cast<int>(out.vertices.size()),
                                                            static_cast<int>(sizeof(btVector3)));
            // The hull grows by its margin, so keep it thin.
            hull->setMargin(0.005f);
            out.shape = std::move(hull);
            out.vertices.clear();
            break;
        }
        if (s.indices)
            out.indices = *s.indices;
        // Without one whole triangle an empty shape stands in, so that out.shape is still set.
        if (out.indices.size() < 3 || out.vertices.empty()) {
            out.shape = std::make_unique<btEmptyShape>();
            break;
        }
        // Bullet keeps pointers into both arrays instead of copying them, so neither may be
        // resized or freed while the shape lives. Indices beyond a multiple of three are ignored:
        // 8 of them make 2 triangles.
        out.mesh = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(out.vertices.size()), out.vertices[0].m_floats, static_cast<int>(sizeof(btVector3)));
        // The shape refers to out.mesh without owning it, so the mesh has to outlive the shape.
        out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
        break;
    }
    }
}

// The collider's centre offset isn't included; the primitives' boxes are symmetric about the
// origin.
void shapeLocalBox(const ColliderShape& s, const glm::vec3& scale, glm::vec3& min, glm::vec3& max)
{
    using Kind = ColliderShape::Kind;
    glm::vec3 he(0.0f);
    switch (s.kind) {
    case Kind::SPHERE:
        he = glm::vec3(s.radius * std::max({scale.x, scale.y, scale.z}));
        break;
    case Kind::BOX:
        he = s.size * scale * 0.5f;
        break;
    case Kind::CAPSULE:
    case Kind::CYLINDER: {
        const float r = s.radius * axisRadiusScale(scale, s.direction);
        he = glm::vec3(r);
        // A capsule is never shorter than its ball: radius 0.5 and height 0.6 give max(0.5, 0.3) =
        // 0.5.
        he[s.direction] = s.kind == Kind::CAPSULE ? std::max(r, 0.5f * s.height * scale[s.direction])
                                                  : 0.5f * s.height * scale[s.direction];
        break;
    }
    case Kind::MESH:
        if (!s.vertices || s.vertices->empty()) {
            min = max = glm::vec3(0.0f);
            return;
        }
        min = glm::vec3(INFINITY);
        max = glm::vec3(-INFINITY);
        for (const glm::vec3& v : *s.vertices) {
            min = glm::min(min, v * scale);
            max = glm::max(max, v * scale);
        }
        return;
    }
    min = -he;
    max = he;
}

float shapeVolume(const ColliderShape& s, const glm::vec3& scale)
{
    using Kind = ColliderShape::Kind;
    const float pi = glm::pi<float>();
    switch (s.kind) {
    case Kind::SPHERE: {
        const float r = s.radius * std::max({scale.x, scale.y, scale.z});
        return 4.0f / 3.0f * pi * r * r * r;
    }
    case Kind::CAPSULE: {
        const float r = s.radius * axisRadiusScale(scale, s.direction);
        const float straight = std::max(0.0f, s.height * scale[s.direction] - 2.0f * r);
        return pi * r * r * straight + 4.0f / 3.0f * pi * r * r * r;
    }
    case Kind::CYLINDER: {
        const float r = s.radius * axisRadiusScale(scale, s.direction);
        return pi * r * r * s.height * scale[s.direction];
    }
    case Kind::BOX:
    case Kind::MESH: {
        // A mesh counts as its bounding box, not the volume it encloses; one without vertices
        // gives 0.
        glm::vec3 lo, hi;
        shapeLocalBox(s, scale, lo, hi);
        const glm::vec3 d = glm::max(hi - lo, glm::vec3(0.0f));
        return d.x * d.y * d.z;
    }
    }
    return 0.0f;
}

} // namespace engine
