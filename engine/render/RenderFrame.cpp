/*
 * Turns the live world into a RenderFrame, a plain list of what to draw that needs no GL.
 * gatherFrame() works out the view first, because sorting, shadows and quads all read it, then the
 * light, the meshes, the blob shadows, the quads and last the UI. Meshes are split by blend mode
 * and size and each list is sorted by depth; sprites, text and particles share one list sorted far
 * to near. Entries hold shared pointers to meshes and textures, which stay alive until the frame
 * is cleared.
 */
#include "engine/render/RenderFrame.h"

#include <algorithm>
#include <utility>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"

namespace engine {

// The view and light are not reset and keep the last frame's values, so hasCamera has to be
// checked before either is read.
void RenderFrame::clear()
{
    hasCamera = false;
    scenery.clear();
    opaque.clear();
    blended.clear();
    shadows.clear();
    quads.clear();
    particles = 0;
    ui.clear();
    keepWorld = worldUnchanged = false;
}

namespace {

// The first three columns are the object's axes in world space, and their lengths its scales.
// Taking the largest keeps a bounding sphere big enough under uneven scale: radius 0.5 scaled by
// (1, 3, 2) becomes 1.5.
float maxScale(const glm::mat4& m)
{
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

FrameView viewOf(const Camera& camera)
{
    FrameView v;
    v.viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const Transform& t = camera.transform();
    v.position = t.position();
    v.right = t.right();
    v.up = t.up();
    v.forward = t.forward();
    // glm stores columns, so after transposing, m[i] is row i of viewProj. A point is inside the
    // left plane when x + w >= 0 in clip space, which is row 3 plus row 0; the other planes follow
    // the same way.
    const glm::mat4 m = glm::transpose(v.viewProj);
    v.planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    // With normals of unit length the plane equation gives metres, which FrameView::visible()
    // compares with a radius.
    for (glm::vec4& p : v.planes)
        p /= glm::length(glm::vec3(p));
    return v;
}

// Orders by the depth of a point on each bounding sphere, `reach` radii behind its centre
// (ahead of it when negative); ties keep the world's order.
void sortByDepth(std::vector<MeshInstance>& list, const FrameView& view, float reach, bool farFirst)
{
    // Small key and index pairs are sorted instead of the instances, so each instance moves just
    // once. With reach 1, a floor at depth 10 with radius 20 gets key 30 and a ball at depth 12
    // with radius 0.5 gets 12.5, so near-first order draws the ball before the floor.
    std::vector<std::pair<float, std::size_t>> keyed;
    keyed.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        keyed.emplace_back(view.depthOf(glm::vec3(list[i].model[3])) + list[i].radius * reach, i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [farFirst](const auto& a, const auto& b) { return farFirst ? a.first > b.first : a.first < b.first; });
    std::vector<MeshInstance> sorted;
    sorted.reserve(list.size());
    for (const auto& [key, i] : keyed)
        sorted.push_back(std::move(list[i]));
    list = std::move(sorted);
}

const TexturePtr& shadowTexture()
{
    static auto* t = new TexturePtr(Texture::generate(32, 32, [](glm::vec2 uv) {
        // d runs from 0 at the centre to 1 at the middle of each edge and is clamped beyond, so
        // the corners are fully clear. Halfway out alpha is 0.75 squared, about 0.56.
        const float d = std::min(1.0f, glm::length(uv - glm::vec2(0.5f)) * 2.0f);
        return glm::vec4(0.0f, 0.0f, 0.0f, (1.0f - d * d) * (1.0f - d * d));
    }));
    return *t;
}

// Where a blob shadow falls: the first collider straight below that is not the caster's own,
// else the light's floor plane. Triggers never catch shadows.
float groundBelow(const MeshRenderer& r, const glm::vec3& centre, const Light& light)
{
    // The light's plane is the lowest answer: a hit beneath it does not pull the shadow down. The
    // ray starts inside the caster, so hits under the same root object are skipped; the loop then
    // stops at the next hit, which relies on nearest-first order.
    float ground = light.shadowPlaneY;
    const Transform& own = r.transform().root();
    for (const RaycastHit& hit : Physics::raycastAll(centre, {0, -1, 0}, light.shadowFadeHeight + 2.0f,
                                                     Physics::ALL_LAYERS, QueryTriggerInteraction::IGNORE)) {
        Transform* t = hit.transform();
        if (t && (&t->root() == &own))
            continue;
        ground = std::max(ground, hit.point.y);
        break;
    }
    return ground;
}

void gatherShadows(RenderFrame& f, const std::vector<MeshRenderer*>& renderers, const Light& light)
{
    for (MeshRenderer* r : renderers) {
        if (!r->enabled() || !r->castShadows || !r->mesh)
            continue;
        const glm::mat4& model = r->transform().localToWorldMatrix();
        const glm::vec3 c(model[3]);
        const float radius = r->mesh->boundingRadius() * maxScale(model);
        const float ground = groundBelow(*r, c, light);
        // The underside is taken as half a radius below the centre. For a centre at 2, radius 0.4
        // and ground 0, height is 1.8; with a fade height of 4 that gives fade 0.55 and a half
        // side s of 0.656, so a shadow grows wider and fainter as its caster rises.
        const float height = c.y - radius * 0.5f - ground;
        // A caster may sink 5 cm into the ground before its shadow goes. The upper limit also
        // keeps fade from turning negative.
        if (height < -0.05f || height > light.shadowFadeHeight)
            continue;
        // Lifted 3 mm so the quad does not fight the ground for depth.
        const float y = ground + 0.003f;
        const float fade = 1.0f - std::max(0.0f, height) / light.shadowFadeHeight;
        const float s = radius * (1.1f + 0.3f * std::max(0.0f, height));
        // The corners lie about 1.41 s from the centre, so 1.5 s covers the whole square.
        if (!f.view.visible({c.x, y, c.z}, s * 1.5f))
            continue;
        FrameQuad& q = f.shadows.emplace_back();
        q.texture = shadowTexture();
        q.color = glm::vec4(1, 1, 1, light.shadowStrength * fade);
        q.corners[0] = {c.x - s, y, c.z - s};
        q.corners[1] = {c.x + s, y, c.z - s};
        q.corners[2] = {c.x + s, y, c.z + s};
        q.corners[3] = {c.x - s, y, c.z + s};
    }
}

void planeQuad(RenderFrame& f, const Transform& t, glm::vec2 size, glm::vec2 offset, bool billboard,
               const TexturePtr& tex, const glm::vec4& color, bool additive, int order)
{
    glm::vec3 right, up;
    const glm::vec3 centre = t.position();
    if (billboard) {
        const glm::vec3 s = t.lossyScale();
        right = f.view.right * s.x;
        up = f.view.up * s.y;
    } else {
        // The matrix columns carry both rotation and scale, so size and offset are given in the
        // object's own units. A billboard takes the camera's axes instead and only the object's x
        // and y scale.
        const glm::mat4& m = t.localToWorldMatrix();
        right = glm::vec3(m[0]);
        up = glm::vec3(m[1]);
    }
    const glm::vec3 o = centre + right * offset.x + up * offset.y;
    const glm::vec3 hx = right * (size.x * 0.5f), hy = up * (size.y * 0.5f);
    if (!f.view.visible(o, glm::length(hx) + glm::length(hy)))
        return;
    f.quads.push_back({f.view.depthOf(o), order, tex, additive, {o - hx - hy, o + hx - hy, o + hx + hy, o - hx + hy}, color});
}

void gatherQuads(RenderFrame& f)
{
    for (SpriteRenderer* s : findObjectsOfType<SpriteRenderer>())
        if (s->enabled())
            planeQuad(f, s->transform(), s->size, {0, 0}, s->billboard, s->texture, s->color, s->additive,
                      s->sortingOrder);
    for (TextMesh* t : findObjectsOfType<TextMesh>()) {
        if (!t->enabled() || !t->texture())
            continue;
        // Text sits a hair in front of the surface it is printed on.
        planeQuad(f, t->transform(), t->size(), t->anchorOffset(), false, t->texture(), t->color, false, 1);
    }
    for (ParticleSystem* ps : findObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled())
            continue;
        // Particles go in without the visibility test that planeQuad() makes for sprites and text.
        // Order 2 puts them over text, which has 1, at equal depth.
        const TexturePtr& tex = ps->texture ? ps->texture : ParticleSystem::softDot();
        for (const auto& p : ps->particles()) {
            const glm::vec3 c = ps->worldPosition(p);
            const float h = ps->sizeOf(p) * 0.5f;
            const glm::vec3 hx = f.view.right * h, hy = f.view.up * h;
            f.quads.push_back({f.view.depthOf(c), 2, tex, ps->settings.additive,
                               {c - hx - hy, c + hx - hy, c + hx + hy, c - hx + hy}, ps->colorOf(p)});
            ++f.particles;
        }
    }
    // Order counts only when depths are exactly equal: a quad at depth 5.1 draws before one at 5.0
    // whatever their orders. Full ties keep the order of gathering.
    std::stable_sort(f.quads.begin(), f.quads.end(), [](const FrameQuad& a, const FrameQuad& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
}

} // namespace

void gatherFrame(RenderFrame& f, const Camera* camera, int width, int height)
{
    f.clear();
    f.width = width;
    f.height = height;
    // By default the view fills its target; Renderer::renderNow() overwrites these four
    // afterwards.
    f.viewX = f.viewY = 0;
    f.targetWidth = width;
    f.targetHeight = height;
    f.background = camera ? camera->backgroundColor : glm::vec4(0, 0, 0, 1);
    // An empty view gets no UI either, only the background and sizes set above.
    if (width <= 0 || height <= 0)
        return;
    if (!camera) {
        Canvas::buildAll(f.ui);
        return;
    }
    f.hasCamera = true;
    f.view = viewOf(*camera);

    Light* light = Light::main();
    if (light)
        f.light = {light->direction(), light->color * light->intensity, light->ambient};
    else
        f.light = {glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f)), glm::vec3(1.0f), glm::vec3(0.4f)};

    const std::vector<MeshRenderer*> renderers = findObjectsOfType<MeshRenderer>();
    for (MeshRenderer* r : renderers) {
        if (!r->enabled() || !r->mesh || r->mesh->indices.empty())
            continue;
        const glm::mat4& model = r->transform().localToWorldMatrix();
        MeshInstance i{r->mesh, r->material, model, r->mesh->boundingRadius() * maxScale(model)};
        // Blending is tested before size, so a huge blended mesh still goes with the blended ones.
        // A flat opaque floor of 20 by 20 m has a radius of about 14.1 and counts as scenery.
        if (r->material.blend != BlendMode::OPAQUE)
            f.blended.push_back(std::move(i));
        else if (i.radius >= SCENERY_RADIUS)
            f.scenery.push_back(std::move(i));
        else
            f.opaque.push_back(std::move(i));
    }
    // Opaque things near to far by the far side of their bounding sphere: what reaches far
    // behind the others (the floor after what stands on it, the backdrop after the floor) comes
    // later, so the depth test spares the pixels those hide. Blended things back to front by the
    // near side, so a huge backdrop sorts behind what stands in front of it.
    sortByDepth(f.scenery, f.view, 1.0f, false);
    sortByDepth(f.opaque, f.view, 1.0f, false);
    sortByDepth(f.blended, f.view, -0.5f, true);

    // The shadow plane, fade height and strength come from the Light, so the default light casts
    // no blob shadows.
    if (light)
        gatherShadows(f, renderers, *light);
    gatherQuads(f);
    Canvas::buildAll(f.ui);
}

} // namespace engine
