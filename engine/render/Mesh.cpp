/*
 * Builds vertex and index lists for simple shapes and answers cached questions about them. Round
 * shapes pass a profile to lathe(), flat ones place faces with addFace(), and each factory ends in
 * finish(), which drops empty triangles and then settles the winding. Measurements are stored with
 * the revision they were taken at, so code that edits the vertices later has to call markChanged()
 * to have them taken again.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

constexpr float TAU = glm::two_pi<float>();

// One point of a lathe profile: radius and height, the profile normal (radial, up) and the v of
// the texture.
struct ProfilePoint {
    float r, y, nr, ny, v;
};

void addQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Revolves each strip of the profile round the y axis; the points of one strip are joined, the
// strips are not, which keeps hard edges hard.
void lathe(Mesh& m, const std::vector<std::vector<ProfilePoint>>& strips, int segments)
{
    for (const auto& strip : strips) {
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (const ProfilePoint& p : strip) {
            // One point more than there are segments: the last lies on the first but carries u = 1
            // instead of 0, so the texture does not run backwards across the seam. With 24
            // segments a ring has 25 vertices.
            for (int s = 0; s <= segments; ++s) {
                const float u = static_cast<float>(s) / static_cast<float>(segments);
                const float a = u * TAU;
                const float c = std::cos(a), sn = std::sin(a);
                m.vertices.push_back({{p.r * c, p.y, p.r * sn}, glm::normalize(glm::vec3(p.nr * c, p.ny, p.nr * sn)),
                                      {u, p.v}});
            }
        }
        const auto ring = static_cast<std::uint32_t>(segments + 1);
        for (std::size_t i = 0; i + 1 < strip.size(); ++i) {
            for (int s = 0; s < segments; ++s) {
                const auto a = base + static_cast<std::uint32_t>(i) * ring + static_cast<std::uint32_t>(s);
                addQuad(m, a, a + 1, a + 1 + ring, a + ring);
            }
        }
    }
}

// Winds every triangle so that its face agrees with its vertex normals; the renderer culls by
// winding, and the builders above need not care which way they walked.
void orient(Mesh& m)
{
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A negative dot means the face points away from its normals, and swapping two corners
        // turns it. In plane() the edges run along +x and +z, whose cross product is -y against a
        // normal of +y, so both triangles are swapped.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f)
            std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m)
{
    // Degenerate triangles (lathe rows at radius 0) are harmless but cost fill on software GL.
    std::vector<std::uint32_t> kept;
    kept.reserve(m->indices.size());
    for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        const glm::vec3& a = m->vertices[m->indices[i]].position;
        const glm::vec3& b = m->vertices[m->indices[i + 1]].position;
        const glm::vec3& c = m->vertices[m->indices[i + 2]].position;
        // The length is twice the triangle's area. The centre row of a cylinder cap has all its
        // points in one place, so one triangle of each quad is empty: 24 segments make 48
        // triangles, of which 24 stay.
        if (glm::length(glm::cross(b - a, c - a)) > 1e-10f)
            kept.insert(kept.end(), {m->indices[i], m->indices[i + 1], m->indices[i + 2]});
    }
    m->indices = std::move(kept);
    orient(*m);
    return m;
}

// uAxis and vAxis are half extents. Each face gets four vertices of its own, so neighbouring faces
// can keep different normals along a shared edge.
void addFace(Mesh& m, const glm::vec3& centre, const glm::vec3& normal, const glm::vec3& uAxis, const glm::vec3& vAxis,
             glm::vec2 uv0 = {0, 0}, glm::vec2 uv1 = {1, 1})
{
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({centre - uAxis - vAxis, normal, {uv0.x, uv0.y}});
    m.vertices.push_back({centre + uAxis - vAxis, normal, {uv1.x, uv0.y}});
    m.vertices.push_back({centre + uAxis + vAxis, normal, {uv1.x, uv1.y}});
    m.vertices.push_back({centre - uAxis + vAxis, normal, {uv0.x, uv1.y}});
    addQuad(m, base, base + 1, base + 2, base + 3);
}

void addBox(Mesh& m, const glm::vec3& size, bool frontCarriesTexture)
{
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    // Front face (-z) is seen from the camera: u runs with +x, v with +y.
    addFace(m, -Z * h.z, -Z, X * h.x, Y * h.y);
    const glm::vec2 edge0 = frontCarriesTexture ? glm::vec2(0.0f) : glm::vec2(0.0f);
    // With the picture on the front, the other five faces sample just its first 2% in u and v,
    // which gives them nearly one colour instead of a squeezed copy.
    const glm::vec2 edge1 = frontCarriesTexture ? glm::vec2(0.02f) : glm::vec2(1.0f);
    addFace(m, Z * h.z, Z, -X * h.x, Y * h.y, edge0, edge1);
    addFace(m, X * h.x, X, Z * h.z, Y * h.y, edge0, edge1);
    addFace(m, -X * h.x, -X, -Z * h.z, Y * h.y, edge0, edge1);
    addFace(m, Y * h.y, Y, X * h.x, Z * h.z, edge0, edge1);
    addFace(m, -Y * h.y, -Y, X * h.x, -Z * h.z, edge0, edge1);
}

} // namespace

// Only queues the handle, so a mesh may die where no GL context is current. A mesh that never got
// a handle has id 0, which releaseMesh() ignores.
Mesh::~Mesh() { gpu::releaseMesh(gpu); }

float Mesh::boundingRadius() const
{
    // Revisions start at 1 and the cached one at 0, so the first call measures. A mesh without
    // vertices gives 0.
    if (_radiusRevision != _revision) {
        _radius = 0.0f;
        for (const Vertex& v : vertices)
            _radius = std::max(_radius, glm::length(v.position));
        _radiusRevision = _revision;
    }
    return _radius;
}

bool Mesh::isFlat() const
{
    if (_flatRevision != _revision) {
        // The empty test is needed because all_of is true for an empty range. Exact comparison
        // works for planes and quads, since addFace() copies one normal into all four vertices.
        _flat = !vertices.empty() && std::all_of(vertices.begin(), vertices.end(), [this](const Vertex& v) {
            return v.normal == vertices.front().normal;
        });
        _flatRevision = _revision;
    }
    return _flat;
}

std::shared_ptr<Mesh> Mesh::box(const glm::vec3& size)
{
    auto m = std::make_shared<Mesh>();
    addBox(*m, size, false);
    return finish(m);
}

std::shared_ptr<Mesh> Mesh::board(float width, float height, float thickness)
{
    auto m = std::make_shared<Mesh>();
    addBox(*m, {width, height, thickness}, true);
    return finish(m);
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments)
{
    auto m = std::make_shared<Mesh>();
    const float h = height * 0.5f;
    // Caps and wall are separate strips, so the rim points appear twice with different normals and
    // the edge shades hard. Only the wall runs through v; each cap stays on one row.
    lathe(*m,
          {{{0, -h, 0, -1, 0}, {radius, -h, 0, -1, 0}},
           {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}},
           {{radius, h, 0, 1, 1}, {0, h, 0, 1, 1}}},
          segments);
    return finish(m);
}

std::shared_ptr<Mesh> Mesh::can(float radius, float height, int segments)
{
    auto m = std::make_shared<Mesh>();
    const float h = height * 0.5f;
    const float neck = radius * 0.82f;
    const float rim = height * 0.04f;
    // v 0..1 spans the straight body so a label picture maps onto it whole.
    const float bodyLo = -h + rim * 1.5f, bodyHi = h - rim * 3.0f;
    // Points off the straight body clamp to the label's edge rows. For height 0.12 the body runs
    // from -0.0528 to 0.0456, so y = 0 gives about 0.54, while the neck at 0.0552 gives 1.
    const auto v = [&](float y) { return std::clamp((y - bodyLo) / (bodyHi - bodyLo), 0.0f, 1.0f); };
    lathe(*m,
          {{{0, -h + rim, 0, -1, 0}, {neck, -h, 0.3f, -1, 0}},
           {{neck, -h, 0.6f, -1, v(-h)}, {radius, bodyLo, 1, -0.2f, 0}},
           {{radius, bodyLo, 1, 0, 0}, {radius, bodyHi, 1, 0, 1}},
           {{radius, bodyHi, 1, 0.3f, 1}, {neck, h - rim, 0.6f, 1, v(h - rim)}},
           {{neck, h - rim, 1, 0, 1}, {neck, h, 0.3f, 1, 1}},
           {{neck, h, 0, 1, 1}, {neck * 0.92f, h - rim * 0.6f, 0, 1, 1}, {0, h - rim * 0.6f, 0, 1, 1}}},
          segments);
    return finish(m);
}

std::shared_ptr<Mesh> Mesh::plate(float radius, float thickness, int segments)
{
    auto m = std::make_shared<Mesh>();
    const float t = thickness * 0.5f;
    const float well = radius * 0.62f;
    // For thickness 0.02 the base lies at -0.01, the well floor at 0.006, and the rim spans 0.002
    // to 0.018, higher than half the thickness. On the upper face v is the distance from the axis
    // over the radius, hence 0.62 where the well ends.
    lathe(*m,
          {{{0, -t, 0, -1, 0.5f}, {well, -t, 0, -1, 0.5f}, {radius, -t + thickness * 0.6f, 0.3f, -1, 0.5f}},
           {{radius, -t + thickness * 0.6f, 1, 0, 1}, {radius, t + thickness * 0.4f, 1, 0.2f, 1}},
           {{radius, t + thickness * 0.4f, -0.3f, 1, 1}, {well, t - thickness * 0.2f, 0, 1, 0.62f},
            {0, t - thickness * 0.2f, 0, 1, 0}}},
          segments);
    // u/v of a plate run round and out; the centre stays unmarked by texture seams.
    return finish(m);
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int rings, int segments)
{
    auto m = std::make_shared<Mesh>();
    std::vector<ProfilePoint> strip;
    for (int i = 0; i <= rings; ++i) {
        // Runs from -90 to +90 degrees: with 12 rings a step is 15 degrees and i = 6 is the
        // equator. The cosine and sine serve as the unit normal and, times the radius, as the
        // position.
        const float phi = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings) - glm::half_pi<float>();
        const float c = std::cos(phi), s = std::sin(phi);
        strip.push_back({radius * c, radius * s, c, s, static_cast<float>(i) / static_cast<float>(rings)});
    }
    lathe(*m, {strip}, segments);
    return finish(m);
}

std::shared_ptr<Mesh> Mesh::plane(float width, float depth, float uvRepeat)
{
    auto m = std::make_shared<Mesh>();
    addFace(*m, {0, 0, 0}, {0, 1, 0}, {width * 0.5f, 0, 0}, {0, 0, depth * 0.5f}, {0, 0}, {uvRepeat, uvRepeat});
    return finish(m);
}

std::shared_ptr<Mesh> Mesh::quad(float width, float height)
{
    auto m = std::make_shared<Mesh>();
    addFace(*m, {0, 0, 0}, {0, 0, -1}, {width * 0.5f, 0, 0}, {0, height * 0.5f, 0});
    return finish(m);
}

} // namespace engine
