/*
 * Makes the game's materials, backdrops and grounds from code, without image files. Each pattern
 * is a function from uv to a colour, which is painted into a texture on first use and then shared
 * through one cache. The material functions wrap such a texture with its shine, and the backdrop
 * and ground builders hang meshes wearing these materials under a root object that they return.
 * Patterns that run round a ball or can mostly repeat a whole number of times, so that they join
 * up where u wraps from 1 to 0.
 */
#include "app/Looks.h"

#include <array>
#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>

#include "services/Def.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace app {
namespace {

using namespace engine;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// Rounding down keeps the result at or above 0 for negative input too: -0.25 gives 0.75.
float fract(float x) { return x - std::floor(x); }
// Cheap value noise, the same everywhere.
float hash(float x, float y) { return fract(std::sin(x * 127.1f + y * 311.7f) * 43758.5453f); }
// Hashes the four corners of the grid cell round p and blends them by the position inside it. The
// curve u is flat at both ends, so neighbouring cells meet without a visible crease. The result
// stays between 0 and 1.
float noise(vec2 p)
{
    const vec2 i(std::floor(p.x), std::floor(p.y)), f = p - i;
    const vec2 u = f * f * (3.0f - 2.0f * f);
    const float a = hash(i.x, i.y), b = hash(i.x + 1, i.y), c = hash(i.x, i.y + 1), d = hash(i.x + 1, i.y + 1);
    return glm::mix(glm::mix(a, b, u.x), glm::mix(c, d, u.x), u.y);
}
// Splits 0xRRGGBB into parts from 0 to 1 with full alpha: 0xFF8000 gives 1, about 0.5, 0.
vec4 rgb(int hex) { return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, 1.0f}; }

// Paints a texture the first time its key is seen and returns the same one afterwards, ignoring
// the size and paint of later calls. The key must therefore name everything the painting depends
// on. Callers share the texture, so changing a setting on it changes it for all of them. The map
// is never deleted, so its textures do not depend on the order of destruction at exit.
TexturePtr cached(const std::string& key, int w, int h, const std::function<vec4(vec2)>& paint)
{
    static auto* cache = new std::map<std::string, TexturePtr>();
    auto& t = (*cache)[key];
    if (!t) {
        t = Texture::generate(w, h, paint);
        t->name = key;
    }
    return t;
}

// A ball design: a pattern of two colours over the sphere's u (round) and v (pole to pole).
struct BallDesign {
    // Both colours are 0xRRGGBB.
    int a, b;
    int pattern; // 0 plain, 1 stripes, 2 band, 3 spots, 4 halves, 5 star-ish segments, 6 checks
};
// The position in the list is the design number. Raising the product count without adding a row
// would compile and give a plain black ball, since missing rows are filled with zeros.
constexpr std::array<BallDesign, Def::BALL_PRODUCT_COUNT> BALLS = {{
    {0xF4F1E8, 0xD23B3B, 2}, // baseball-like white with a red band
    {0xE8463C, 0xFFFFFF, 1}, {0x2F7DE1, 0xFFE14D, 2}, {0x38B24A, 0xFFFFFF, 3}, {0xFFB830, 0xE0541B, 5},
    {0x7A4CD9, 0xF2F2F2, 4}, {0x1A1A1A, 0xF2F2F2, 6}, {0xFF7AB6, 0xFFFFFF, 3}, {0x26C6C6, 0x0D5C8C, 1},
    {0xD9D9D9, 0x8C8C8C, 0}, {0xFFD700, 0xB8860B, 5}, {0x8B4513, 0xF5DEB3, 1}, {0xE53935, 0x1E88E5, 4},
    {0x9CCC65, 0x33691E, 6},
}};

vec4 ballPaint(const BallDesign& d, vec2 uv)
{
    const vec4 a = rgb(d.a), b = rgb(d.b);
    switch (d.pattern) {
    case 1: return fract(uv.x * 6.0f) < 0.5f ? a : b;
    case 2: return std::abs(uv.y - 0.5f) < 0.08f ? b : a;
    case 3: {
        // Each cell of the 8 by 4 grid is measured from its own centre, so the length test draws
        // one spot per cell. Twice as many cells round as up keeps them square on the 128 by 64
        // texture.
        const vec2 cell(fract(uv.x * 8.0f) - 0.5f, fract(uv.y * 4.0f) - 0.5f);
        return glm::length(cell) < 0.25f ? b : a;
    }
    case 4: return uv.x < 0.5f ? a : b;
    // Distance from the equator shifts the stripes alike on both halves, bending them into
    // chevrons; from equator to pole the shift is one whole stripe pair.
    case 5: return fract(uv.x * 5.0f + std::abs(uv.y - 0.5f) * 2.0f) < 0.5f ? a : b;
    // Neighbouring cells differ by one in the sum, so odd and even sums alternate like a
    // chessboard.
    case 6: return (static_cast<int>(uv.x * 8.0f) + static_cast<int>(uv.y * 4.0f)) % 2 ? a : b;
    default: return a;
    }
}

// Label colours for ordinary cans as 0xRRGGBB; the can's variant picks one.
constexpr std::array<int, 6> LABELS = {0xD62828, 0x1D6FD6, 0x2A9D3F, 0xF4A300, 0x8E44AD, 0x0FA3A3};

MeshRenderer* addMesh(GameObject* o, MeshPtr mesh, const Material& m, bool shadows = false)
{
    auto* r = o->addComponent<MeshRenderer>();
    r->set(std::move(mesh), m);
    r->castShadows = shadows;
    return r;
}

GameObject* child(GameObject* parent, const char* name, vec3 pos)
{
    GameObject* o = GameObject::create(name, &parent->transform());
    o->transform().setLocalPosition(pos);
    return o;
}

} // namespace

vec4 Looks::ballColor(int design, vec2 uv)
{
    // The double remainder wraps any design number into the list, negative ones included: with 14
    // designs, 14 becomes 0 and -1 becomes 13.
    constexpr int n = static_cast<int>(BALLS.size());
    return ballPaint(BALLS[static_cast<std::size_t>(((design % n) + n) % n)], uv);
}

Material Looks::ball(int design)
{
    constexpr int n = static_cast<int>(BALLS.size());
    const int i = ((design % n) + n) % n;
    const BallDesign& d = BALLS[static_cast<std::size_t>(i)];
    // The key uses the wrapped index, so design numbers that wrap to the same row share one
    // texture.
    Material m = Material::textured(
        cached("ball" + std::to_string(i), 128, 64, [&d](vec2 uv) { return ballPaint(d, uv); }));
    m.specular = 0.5f;
    m.shininess = 40.0f;
    return m;
}

// The variant changes only the NORMAL can, where it wraps round the six labels: 7 gives the same
// can as 1. The other looks have one texture each.
Material Looks::can(CanLook look, int variant)
{
    Material m;
    switch (look) {
    case CanLook::NORMAL: {
        constexpr int n = static_cast<int>(LABELS.size());
        const int label = LABELS[static_cast<std::size_t>(((variant % n) + n) % n)];
        m.texture = cached("can" + std::to_string(label), 64, 64, [label](vec2 uv) {
            const vec4 c = rgb(label);
            if (uv.y < 0.08f || uv.y > 0.92f)
                return vec4(0.85f, 0.86f, 0.88f, 1.0f); // bare metal by the rims
            // Two full waves go round the can, so the white line meets itself at the seam. Its
            // middle swings between 0.38 and 0.62 of the height.
            const float wave = 0.5f + 0.12f * std::sin(uv.x * glm::two_pi<float>() * 2.0f);
            return std::abs(uv.y - wave) < 0.07f ? vec4(1.0f) : c;
        });
        m.specular = 0.6f;
        m.shininess = 30.0f;
        break;
    }
    case CanLook::WOOD: m = wood(); break;
    case CanLook::IRON:
        m.texture = cached("iron", 64, 64, [](vec2 uv) {
            // Noise that changes slowly round the can and quickly up it reads as fine brushed
            // lines.
            const float brushed = 0.5f + 0.1f * noise(vec2(uv.x * 4.0f, uv.y * 90.0f));
            const float rivet = (std::abs(uv.y - 0.15f) < 0.03f || std::abs(uv.y - 0.85f) < 0.03f) &&
                                        fract(uv.x * 12.0f) < 0.3f
                                    ? 0.25f
                                    : 0.0f;
            const float g = brushed + rivet;
            return vec4(g * 0.9f, g * 0.93f, g, 1.0f);
        });
        m.specular = 0.9f;
        m.shininess = 60.0f;
        break;
    case CanLook::WARNING:
        m.texture = cached("warning", 64, 64, [](vec2 uv) {
            if (std::abs(uv.y - 0.5f) < 0.2f)
                return fract((uv.x * 8.0f + uv.y * 2.0f)) < 0.5f ? rgb(0x111111) : rgb(0xFFD000);
            return rgb(0xE02020);
        });
        m.specular = 0.4f;
        break;
    }
    return m;
}

Material Looks::wood()
{
    Material m = Material::textured(cached("wood", 64, 128, [](vec2 uv) {
        // The noise pushes the six grain lines sideways by up to one and a half lines, so they
        // waver instead of running straight.
        const float grain = fract(uv.x * 6.0f + noise(vec2(uv.x * 3.0f, uv.y * 6.0f)) * 1.5f);
        const float t = 0.75f + 0.25f * grain;
        return vec4(0.72f * t, 0.5f * t, 0.28f * t, 1.0f);
    }));
    m.specular = 0.05f;
    return m;
}

Material Looks::plate()
{
    Material m = Material::textured(cached("plate", 64, 64, [](vec2 uv) {
        // v runs from the centre out to the rim.
        return uv.y > 0.7f && uv.y < 0.78f ? rgb(0x2B6CB0) : rgb(0xF7F5EF);
    }));
    m.specular = 0.7f;
    m.shininess = 50.0f;
    return m;
}

// A plain colour needs no texture, so new colours add nothing to the cache.
Material Looks::board(const vec4& color)
{
    Material m = Material::colored(color);
    m.specular = 0.2f;
    return m;
}

vec4 Looks::sky(Backdrop backdrop)
{
    return backdrop == Backdrop::CIRCUS ? vec4(0.12f, 0.06f, 0.14f, 1.0f) : vec4(0.36f, 0.66f, 0.94f, 1.0f);
}

// Builds one upright picture whose size grows with its distance, so it fills the same part of the
// view from the root. At distance 10 it is 22 wide and 13 high with its centre at 5.5, which puts
// its foot 1 below the root.
GameObject* Looks::buildBackdrop(Backdrop backdrop, float distance, Transform* parent)
{
    const bool circus = backdrop == Backdrop::CIRCUS;
    GameObject* root = GameObject::create(circus ? "ThemeCircus" : "ThemeOutside", parent);
    const float w = distance * 2.2f, h = distance * 1.3f;
    GameObject* wall = child(root, "Backdrop", {0.0f, h * 0.5f - 1.0f, distance});
    Material m;
    // Unlit, so the painted shading shows as it is and scene lights do not change it.
    m.lit = false;
    if (circus) {
        m.texture = cached("circus", 512, 256, [](vec2 uv) {
            // Tent canvas in red and cream stripes, darker up where the lights do not reach.
            const float fold = 0.85f + 0.15f * std::cos(fract(uv.x * 18.0f) * glm::two_pi<float>());
            vec4 c = fract(uv.x * 9.0f) < 0.5f ? rgb(0xB3122E) : rgb(0xF3E3C3);
            c = vec4(vec3(c) * fold * glm::mix(1.0f, 0.45f, uv.y), 1.0f);
            // Later tests paint over earlier ones: the seats replace the canvas below 0.18, then
            // the gold trim goes on just above them.
            if (uv.y < 0.18f)
                c = vec4(vec3(rgb(0x3B2A6B)) * (0.8f + 0.2f * fract(uv.x * 40.0f)), 1.0f); // seats
            if (std::abs(uv.y - 0.2f) < 0.01f)
                c = rgb(0xFFD54A);
            return c;
        });
    } else {
        m.texture = cached("outside", 512, 256, [](vec2 uv) {
            const vec4 sky = glm::mix(rgb(0xBFE6FF), rgb(0x5AA8F0), uv.y);
            // Two sines of different lengths keep the ridge from looking regular; its height stays
            // between 0.09 and 0.35 of the picture.
            const float hills = 0.22f + 0.08f * std::sin(uv.x * 9.0f) + 0.05f * std::sin(uv.x * 23.0f + 1.0f);
            const float far = 0.3f + 0.06f * std::sin(uv.x * 5.0f + 2.0f);
            const float cloud = noise(vec2(uv.x * 10.0f, uv.y * 5.0f)) * noise(vec2(uv.x * 4.0f, uv.y * 3.0f));
            // Edges blend over about a texel, so the ridges stay smooth when the picture is stretched.
            const auto edge = [](float d) { return glm::smoothstep(-0.004f, 0.004f, d); };
            // Clouds appear only where the product of the two noises passes 0.3 and only above
            // 0.55 of the height, clear of the hills.
            const vec4 clouds = glm::mix(sky, vec4(1.0f), 0.8f * glm::smoothstep(0.3f, 0.4f, cloud) * edge(uv.y - 0.55f));
            const vec4 farHills = glm::mix(rgb(0x7FB089), clouds, edge(uv.y - far));
            // The layers are laid from back to front: sky, clouds, far hills, then near hills over
            // them all.
            return glm::mix(glm::mix(rgb(0x3E8E41), rgb(0x2E6B30), uv.y / hills), farHills, edge(uv.y - hills));
        });
    }
    m.texture->repeat = false;
    // 512 texels across 2.2 × the distance: even a full-screen window shows a few hundred of them.
    m.texture->mipmaps = false;
    addMesh(wall, Mesh::quad(w, h), m);
    // The background takes the matching sky colour for whatever the picture does not cover.
    // Without a main camera at this moment it is left unset, so the camera should be created
    // first.
    if (Camera* cam = Camera::main())
        cam->backgroundColor = sky(backdrop);
    return root;
}

GameObject* Looks::buildGround(Ground ground, Transform* parent)
{
    // Indexed by the enum's value, so this order must follow the order of Ground.
    static const char* names[] = {"GroundNormal", "GroundPlate", "GroundDrum"};
    GameObject* root = GameObject::create(names[static_cast<int>(ground)], parent);
    // The 40 by 40 floor is centred 10 ahead of the root, so it reaches from z -10 to 30.
    GameObject* floor = child(root, "Floor", {0.0f, 0.0f, 10.0f});
    Material m;
    switch (ground) {
    case Ground::NORMAL:
        m.texture = cached("grass", 64, 64, [](vec2 uv) {
            // Coarse and fine noise in equal parts give patches with grain inside them.
            const float n = noise(uv * 16.0f) * 0.5f + noise(uv * 48.0f) * 0.5f;
            const float mow = fract(uv.y * 4.0f) < 0.5f ? 1.0f : 0.9f;
            return vec4(vec3(0.32f, 0.62f, 0.26f) * (0.8f + 0.3f * n) * mow, 1.0f);
        });
        m.uvScale = vec2(6.0f);
        break;
    case Ground::PLATE:
        m.texture = cached("ring", 128, 128, [](vec2 uv) {
            // The radius is 0 in the middle, 1 at the middle of each edge and about 1.4 in the
            // corners, so the corners always fall in the outer earth colour. The ring is one
            // picture, which is why uvScale is not set here as it is for grass and sand.
            const float r = glm::length(uv - vec2(0.5f)) * 2.0f;
            if (r < 0.7f)
                return glm::mix(rgb(0xC9302C), rgb(0x9E1E1A), r);
            if (r < 0.78f)
                return rgb(0xF2C14E);
            return vec4(vec3(rgb(0x4A2C1A)) * (0.8f + 0.2f * noise(uv * 30.0f)), 1.0f);
        });
        break;
    case Ground::DRUM:
        m.texture = cached("sand", 64, 64, [](vec2 uv) {
            const float n = noise(uv * 24.0f);
            return vec4(vec3(0.86f, 0.74f, 0.52f) * (0.85f + 0.2f * n), 1.0f);
        });
        m.uvScale = vec2(5.0f);
        break;
    }
    m.specular = 0.0f;
    addMesh(floor, Mesh::plane(40.0f, 40.0f), m);
    if (ground != Ground::NORMAL) {
        // A low ring fence round the arena, seen on both sides of the play.
        for (int side : {-1, 1}) {
            // Half its height of 0.6 lifts the fence to stand on the floor; its length of 14 round
            // z 9 covers z 2 to 16.
            GameObject* fence = child(root, "Fence", {static_cast<float>(side) * 4.5f, 0.3f, 9.0f});
            addMesh(fence, Mesh::box({0.3f, 0.6f, 14.0f}),
                    board(ground == Ground::PLATE ? rgb(0xF2C14E) : rgb(0x8D5A2B)));
        }
    }
    return root;
}

} // namespace app
