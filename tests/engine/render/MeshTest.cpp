/*
 * Builds each stock mesh shape and checks its geometry: indices, normals, texture coordinates,
 * bounding radius and the way its triangles face. A second test checks which meshes call
 * themselves flat, and that the answer follows an edit to the vertices.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

struct Shape {
    const char* name;
    std::function<MeshPtr()> make;
    float radius; // half the diagonal of the shape's box: no vertex lies further out
};

// The renderer culls by winding, so every triangle must face the way its normals say; a shape
// that failed this would show holes.
TEST(MeshTest, ShapesAreClosedOverValidIndicesAndFaceTheirNormals)
{
    // Expected radii come from half sizes: the 2 by 1 by 0.5 box gives the length of (1, 0.5,
    // 0.25), about 1.146. The can halves its height of 0.3 to 0.15, but the plate's row uses its
    // whole 0.04.
    const Shape shapes[] = {
        {"box", [] { return Mesh::box({2, 1, 0.5f}); }, glm::length(glm::vec3(1, 0.5f, 0.25f))},
        {"board", [] { return Mesh::board(1, 2, 0.1f); }, glm::length(glm::vec3(0.5f, 1, 0.05f))},
        {"cylinder", [] { return Mesh::cylinder(0.5f, 2); }, glm::length(glm::vec2(0.5f, 1))},
        {"sphere", [] { return Mesh::sphere(0.3f); }, 0.3f},
        {"plane", [] { return Mesh::plane(4, 2); }, glm::length(glm::vec2(2, 1))},
        {"quad", [] { return Mesh::quad(2, 2); }, glm::length(glm::vec2(1, 1))},
        {"can", [] { return Mesh::can(0.12f, 0.3f); }, glm::length(glm::vec2(0.12f, 0.15f))},
        {"plate", [] { return Mesh::plate(0.3f, 0.04f); }, glm::length(glm::vec2(0.3f, 0.04f))},
    };
    for (const Shape& s : shapes) {
        const MeshPtr m = s.make();
        ASSERT_FALSE(m->indices.empty()) << s.name;
        // This and the index check below must stop the test on failure, because the triangle loop
        // reads i + 2 and the vertices without checks of its own.
        ASSERT_EQ(m->indices.size() % 3, 0u) << s.name;
        EXPECT_LE(m->boundingRadius(), s.radius * 1.0001f) << s.name;
        // The radius must be tight as well as large enough: for the can, between about 0.173 and
        // 0.192.
        EXPECT_GE(m->boundingRadius(), s.radius * 0.9f) << s.name;
        for (std::uint32_t i : m->indices)
            ASSERT_LT(i, m->vertices.size()) << s.name;
        for (const Vertex& v : m->vertices) {
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << s.name;
            ASSERT_TRUE(v.uv.x >= -1e-5f && v.uv.x <= 1.00001f && v.uv.y >= -1e-5f && v.uv.y <= 1.00001f) << s.name;
        }
        for (std::size_t i = 0; i < m->indices.size(); i += 3) {
            const Vertex& a = m->vertices[m->indices[i]];
            const Vertex& b = m->vertices[m->indices[i + 1]];
            const Vertex& c = m->vertices[m->indices[i + 2]];
            // The cross product points to the side from which a, b, c run counter-clockwise.
            // Summing the three normals suits curved shapes, whose corners differ, and a triangle
            // without area gives zero and passes.
            const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            ASSERT_GE(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << s.name << " triangle " << i / 3;
        }
    }
}

// Flat meshes get their light worked out once per object, so only truly flat ones may say so.
TEST(MeshTest, OnlyShapesFacingOneWayAreFlat)
{
    // The last row is an empty mesh: with no normals to disagree, it must still not count as flat.
    const std::pair<MeshPtr, bool> cases[] = {
        {Mesh::plane(4, 2), true}, {Mesh::quad(1, 1), true},       {Mesh::box({1, 1, 1}), false},
        {Mesh::can(0.12f, 0.3f), false}, {Mesh::sphere(0.3f), false}, {std::make_shared<Mesh>(), false},
    };
    for (const auto& [mesh, flat] : cases)
        EXPECT_EQ(mesh->isFlat(), flat) << mesh->vertices.size() << " vertices";

    const MeshPtr bent = Mesh::plane(1, 1);
    ASSERT_TRUE(bent->isFlat());
    bent->vertices[0].normal = glm::normalize(glm::vec3(0.1f, 1.0f, 0.0f));
    // isFlat was already asked before the edit, so an answer kept from then would be out of date;
    // markChanged has to make the mesh look again.
    bent->markChanged();
    EXPECT_FALSE(bent->isFlat());
}

} // namespace
