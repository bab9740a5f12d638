#include "app/GameLooks.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string>

#include "app/Effects.h"
#include "app/GameScene.h"
#include "app/Looks.h"
#include "core/ObstacleKinds.h"
#include "core/Palette.h"
#include "engine/object/Objects.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "targets/Obstacle.h"
#include "targets/PanelPlate.h"
#include "targets/Plate.h"

namespace app {
namespace {

using namespace engine;
using glm::vec3;
using glm::vec4;

vec4 rgb(int hex)
{
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, 1.0f};
}

// Meshes are shared between every object of a size; the renderer batches what shares one. The
// cache is never freed: a mesh dying at exit would hand its GPU handle to a garbage list that
// may already be gone.
MeshPtr cachedMesh(const std::string& key, const std::function<MeshPtr()>& make)
{
    static auto* cache = new std::map<std::string, MeshPtr>;
    MeshPtr& m = (*cache)[key];
    if (!m)
        m = make();
    return m;
}

std::string key(const char* shape, std::initializer_list<float> sizes)
{
    std::string k = shape;
    for (float s : sizes)
        k += ":" + std::to_string(s);
    return k;
}

MeshPtr box(vec3 size)
{
    return cachedMesh(key("box", {size.x, size.y, size.z}), [size] { return Mesh::box(size); });
}
MeshPtr cylinder(float r, float h)
{
    return cachedMesh(key("cyl", {r, h}), [r, h] { return Mesh::cylinder(r, h); });
}
MeshPtr sphere(float r)
{
    return cachedMesh(key("sph", {r}), [r] { return Mesh::sphere(r); });
}

// Looks hang on children of their own, so a physics object's transform (scaled by the level)
// carries them and its colliders stay as they are.
MeshRenderer* look(GameObject& parent, MeshPtr mesh, const Material& m, vec3 at = vec3(0.0f),
                   vec3 euler = vec3(0.0f), bool shadows = true)
{
    GameObject* o = GameObject::create("Look", &parent.transform());
    o->transform().setLocalPosition(at);
    o->transform().setLocalEulerAngles(euler);
    auto* r = o->addComponent<MeshRenderer>();
    r->set(std::move(mesh), m);
    r->castShadows = shadows;
    return r;
}

// Cylinders are built along y; colliders may lie along x or z.
vec3 axisEuler(int direction)
{
    return direction == 0 ? vec3(0.0f, 0.0f, 90.0f) : direction == 2 ? vec3(90.0f, 0.0f, 0.0f) : vec3(0.0f);
}

// A mesh for each collider of the object itself, in one material.
void shapeOfColliders(GameObject& go, const Material& m)
{
    for (BoxCollider* c : go.getComponents<BoxCollider>())
        look(go, box(c->size()), m, c->center());
    for (CylinderCollider* c : go.getComponents<CylinderCollider>())
        look(go, cylinder(c->radius(), c->height()), m, c->center(), axisEuler(c->direction()));
    for (SphereCollider* c : go.getComponents<SphereCollider>())
        look(go, sphere(c->radius()), m, c->center());
}

TextMesh* label(GameObject& parent, const std::string& text, vec3 at, float height, vec4 color)
{
    GameObject* o = GameObject::create("Number", &parent.transform());
    o->transform().setLocalPosition(at);
    auto* t = o->addComponent<TextMesh>();
    t->setText(text);
    t->characterSize = height;
    t->color = color;
    return t;
}

// The sky behind the scene follows whichever backdrop the level shows.
class SkyColor : public Component {
public:
    vec4 color{1.0f};
    void onEnable() override
    {
        if (Camera* cam = Camera::main())
            cam->backgroundColor = color;
    }
};

Looks::CanLook canLook(std::string_view finish)
{
    if (finish == "wood")
        return Looks::CanLook::WOOD;
    if (finish == "iron")
        return Looks::CanLook::IRON;
    if (finish == "warning")
        return Looks::CanLook::WARNING;
    return Looks::CanLook::NORMAL;
}

void decorateCan(GameObject& root, std::string_view finish)
{
    static int labels = 0; // neighbouring cans wear different labels
    for (CylinderCollider* c : root.getComponents<CylinderCollider>()) {
        look(root, cachedMesh(key("can", {c->radius(), c->height()}), [c] { return Mesh::can(c->radius(), c->height()); }),
             Looks::can(canLook(finish), labels++), c->center());
    }
}

// Boards of numbered plates: the plates stand a little proud of the board, a number on each. A
// blank board's plates carry none.
void decorateBoard(GameObject& root, int cols, int rows, bool numbered)
{
    for (BoxCollider* c : root.getComponents<BoxCollider>()) {
        const vec3 size = c->size();
        const Palette& pal = Palette::current();
        look(root, box(size), Looks::board(pal.board), c->center());
        const float cellW = size.x / static_cast<float>(cols), cellH = size.y / static_cast<float>(rows);
        const float front = c->center().z - size.z * 0.5f;
        const vec3 plateSize{cellW * 0.86f, cellH * 0.86f, 0.04f};
        int n = 0;
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col, ++n) {
                const vec3 at = c->center() + vec3((static_cast<float>(col) + 0.5f) * cellW - size.x * 0.5f,
                                                   size.y * 0.5f - (static_cast<float>(row) + 0.5f) * cellH, 0.0f);
                look(root, box(plateSize), Looks::board(n % 2 ? pal.plateB : pal.plateA),
                     {at.x, at.y, front - plateSize.z * 0.5f}, vec3(0.0f), false);
                // Nine plates show 2 to 9 scattered, one left blank; larger boards count up.
                const int number = cols * rows == 9 ? ((n * 5) % 9 ? (n * 5) % 9 + 1 : 0) : n + 1;
                if (numbered && number > 0)
                    label(root, std::to_string(number), {at.x, at.y, front - plateSize.z - 0.01f}, cellH * 0.6f,
                          pal.plateNumber);
            }
        }
    }
}

// The two-sided games' board: the backboard, and a face on each plate that moves with it. The
// plates carry their own numbers, dealt in play.
void decorateMultiBoard(GameObject& root)
{
    const Palette& pal = Palette::current();
    if (auto* c = root.getComponent<BoxCollider>())
        look(root, box(c->size()), Looks::board(pal.board), c->center());
    int n = 0;
    for (Transform* t : root.transform().children()) {
        GameObject& plate = t->gameObject();
        auto* c = plate.getComponent<BoxCollider>();
        if (!c || c->isTrigger())
            continue;
        look(plate, box(c->size()), Looks::board(n++ % 2 ? pal.plateB : pal.plateA), c->center(), vec3(0.0f), false);
    }
}

// A board of hanging plates: the board and its legs from the root's colliders, and a face on
// each plate, which carries its own number.
void decoratePanel(GameObject& root)
{
    const Palette& pal = Palette::current();
    const std::vector<BoxCollider*> parts = root.getComponents<BoxCollider>();
    for (std::size_t i = 0; i < parts.size(); ++i)
        look(root, box(parts[i]->size()), i == 0 ? Looks::board(pal.board) : Looks::wood(), parts[i]->center());
    int n = 0;
    for (PanelPlate* plate : root.getComponentsInChildren<PanelPlate>(true)) {
        GameObject& p = plate->gameObject();
        if (auto* c = p.getComponent<BoxCollider>())
            look(p, box(c->size()), Looks::board(n++ % 2 ? pal.plateB : pal.plateA), c->center(), vec3(0.0f), false);
    }
}

// Concentric discs facing the player, thin along z.
void rings(GameObject& parent, vec3 at, float radius, float depth)
{
    const Palette& pal = Palette::current();
    for (int i = 0; i < 4; ++i) {
        const float r = radius * (1.0f - 0.24f * static_cast<float>(i));
        look(parent, cylinder(r, depth + 0.01f * static_cast<float>(i)), Looks::board(i % 2 ? pal.ringB : pal.ringA), at,
             axisEuler(2), i == 0);
    }
}

Material fruit(float radius)
{
    const Palette& pal = Palette::current();
    Material m = Material::colored(radius > 0.25f ? pal.fruitBig : radius > 0.2f ? pal.fruitMiddle : pal.fruitSmall);
    m.specular = 0.5f;
    return m;
}

Material bomb()
{
    Material m = Material::colored(Palette::current().bomb);
    m.specular = 0.8f;
    m.shininess = 50.0f;
    return m;
}

// A bomb dressed for colour vision wears its fuse: a light band round it and a stub on top, so it
// is a bomb by its shape, whatever its colour looks like.
void bombLook(GameObject& go, float radius)
{
    look(go, sphere(radius), bomb());
    if (!Palette::current().marks)
        return;
    Material band = Material::colored(Palette::LABEL);
    band.lit = false;
    look(go, cylinder(radius * 1.02f, radius * 0.22f), band, vec3(0.0f), vec3(0.0f), false);
    look(go, cylinder(radius * 0.22f, radius * 0.6f), band, vec3(0.0f, radius * 1.1f, 0.0f), vec3(0.0f), false);
}

void decorateCannon(GameObject& root)
{
    for (BoxCollider* c : root.getComponents<BoxCollider>()) {
        look(root, box(c->size()), Looks::board(rgb(0x4A4E57)), c->center());
        // An iron collar round the mouth on top; the loaded fruit sits in it.
        look(root, cylinder(c->size().x * 0.5f, c->size().y * 0.16f), Looks::can(Looks::CanLook::IRON),
             c->center() + vec3(0.0f, c->size().y * 0.45f, 0.0f));
    }
    for (Transform* t : root.transform().children()) {
        GameObject& f = t->gameObject();
        auto* s = f.getComponent<SphereCollider>();
        if (s && f.name() == "Bomb")
            bombLook(f, s->radius());
        else if (s)
            look(f, sphere(s->radius()), fruit(s->radius()));
    }
}

void decorateParachutist(GameObject& root)
{
    if (auto* c = root.getComponent<CapsuleCollider>()) {
        const float r = c->radius(), body = c->height() - 2.0f * r;
        const Material suit = Looks::board(rgb(0x3D5A80));
        look(root, cylinder(r, body), suit, c->center());
        look(root, sphere(r), Looks::board(rgb(0xF1C27D)), c->center() + vec3(0.0f, body * 0.5f, 0.0f));
        look(root, sphere(r), suit, c->center() - vec3(0.0f, body * 0.5f, 0.0f));
        MeshRenderer* canopy = look(root, sphere(0.8f), Looks::board(rgb(0xE63946)), c->center() + vec3(0.0f, 1.3f, 0.0f));
        canopy->gameObject().transform().setLocalScale({1.0f, 0.4f, 1.0f});
    }
    for (Transform* t : root.transform().children()) {
        GameObject& b = t->gameObject();
        if (auto* s = b.getComponent<SphereCollider>())
            bombLook(b, s->radius());
    }
}

void decoratePlates(GameObject& root)
{
    for (Plate* plate : root.getComponentsInChildren<Plate>(true)) {
        GameObject& p = plate->gameObject();
        const float r = p.getComponent<BoxCollider>()->size().x * 0.5f;
        // Standing up, the eating side towards the player.
        look(p, cachedMesh(key("plate", {r}), [r] { return Mesh::plate(r, 0.04f); }), Looks::plate(), vec3(0.0f),
             vec3(-90.0f, 0.0f, 0.0f));
    }
}

void decorateBall(GameObject& go)
{
    // The scene names each ball template after its design: "Ball7".
    int design = 0;
    const std::string& name = go.name();
    if (name.starts_with("Ball"))
        std::from_chars(name.data() + 4, name.data() + name.size(), design);
    if (auto* s = go.getComponent<SphereCollider>())
        look(go, sphere(s->radius()), Looks::ball(design));
}

// The effects riding on a ball, by the names the scene gives them.
const std::map<std::string, std::string, std::less<>>& ballEffects()
{
    static const std::map<std::string, std::string, std::less<>> m = {
        {"Fireball", "Effect/FireballGlow"}, {"Shine", "Effect/Shine"}, {"Tail", "Effect/Tail"}};
    return m;
}

void hangEffect(GameObject& go, std::string_view path)
{
    if (GameObject* e = Effects::build(path)) {
        e->transform().setParent(&go.transform(), false);
        e->transform().setLocalPosition(vec3(0.0f));
    }
}

void decorateEffect(GameObject& go)
{
    const std::string& name = go.name();
    // A ball's effect may already be the renderer's own particles.
    if (go.getComponent<ParticleSystem>())
        return;
    if (const auto it = ballEffects().find(name); it != ballEffects().end())
        hangEffect(go, it->second);
    else
        hangEffect(go, name); // a one-shot stand-in, named after the effect it stands for
}

void decorateGround(GameObject& go)
{
    const std::string& n = go.name();
    const Looks::Ground g = n == "PlateGround" ? Looks::Ground::PLATE : n == "DrumGround" ? Looks::Ground::DRUM
                                                                                          : Looks::Ground::NORMAL;
    GameObject* floor = Looks::buildGround(g, &go.transform());
    float top = 0.0f;
    if (auto* c = go.getComponent<BoxCollider>())
        top = go.transform().position().y + c->center().y + c->size().y * 0.5f;
    floor->transform().setPosition({0.0f, top, 0.0f});
}

void decorateBackdrop(GameObject& go)
{
    const bool circus = go.name() == "ThemeCircus";
    float far = 38.0f;
    if (auto* c = go.getComponent<BoxCollider>())
        far = go.transform().position().z - c->size().z * 0.5f;
    const Looks::Backdrop backdrop = circus ? Looks::Backdrop::CIRCUS : Looks::Backdrop::OUTSIDE;
    GameObject* scenery = Looks::buildBackdrop(backdrop, far, &go.transform());
    scenery->transform().setPosition(vec3(0.0f));
    go.addComponent<SkyColor>()->color = Looks::sky(backdrop);
    // The tent's own floor, under where a level's ground goes: the ring, reaching back to the wall.
    for (Transform* t : go.transform().children()) {
        GameObject& floor = t->gameObject();
        auto* c = floor.getComponent<BoxCollider>();
        if (floor.name() != "Floor" || !c)
            continue;
        const float top = floor.transform().position().y + c->center().y + c->size().y * 0.5f;
        GameObject* ring = Looks::buildGround(Looks::Ground::PLATE, &floor.transform());
        ring->transform().setPosition({0.0f, top, far - 30.0f});
    }
}

void decorateCamera(GameObject& cam, float groundTop)
{
    GameObject* sun = GameObject::create("Sun", &cam.transform());
    sun->transform().setEulerAngles({55.0f, -25.0f, 0.0f});
    sun->addComponent<Light>()->shadowPlaneY = groundTop;
}

} // namespace

void GameLooks::install()
{
    Effects::registerTemplates();
    GameScene::decorate = decorateScene;
    for (ObstacleKind* kind : ObstacleKinds::all())
        kind->dress = [](GameObject& root, const ObstacleKind& k) { decorateObstacle(root, k.look); };
}

void GameLooks::uninstall()
{
    GameScene::decorate = nullptr;
    for (ObstacleKind* kind : ObstacleKinds::all())
        kind->dress = nullptr;
}

void GameLooks::decorateScene(GameObject& go, std::string_view kind)
{
    if (kind == "camera")
        decorateCamera(go, GameScene::GROUND_TOP);
    else if (kind == "ground")
        decorateGround(go);
    else if (kind == "backdrop")
        decorateBackdrop(go);
    else if (kind == "ball")
        decorateBall(go);
    else if (kind == "ready-area") {
        for (Transform* t : go.transform().children())
            shapeOfColliders(t->gameObject(), Looks::wood());
    } else
        decorateEffect(go); // "effect" and the effects riding on a ball, named after themselves
}

namespace {

int hexColor(std::string_view text)
{
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value;
}

// A target on a stick: the stick reaches down through the ground, so the target stands on
// something wherever it travels. A hit lights a halo behind it for a moment.
void decorateRings(GameObject& root, std::string_view)
{
    auto* c = root.getComponent<CylinderCollider>();
    if (!c)
        return;
    rings(root, c->center(), c->radius(), c->height());
    const float behind = c->height() * 0.5f + 0.05f;
    look(root, cylinder(0.04f, 3.0f), Looks::board(rgb(0x6B6E76)), c->center() + vec3(0.0f, -1.5f, behind));
    for (Transform* t : root.transform().children()) {
        if (t->gameObject().name() != "EffectHit")
            continue;
        Material glow = Material::colored(rgb(0xFFE066));
        glow.lit = false;
        look(t->gameObject(), cylinder(c->radius() * 1.3f, 0.02f), glow, c->center() + vec3(0.0f, 0.0f, behind),
             axisEuler(2), false);
    }
}

// A row of boards standing on a rail that hangs from the tent on two ropes; each board wears a
// target on its face and leans, shrinks and falls with its own object.
void decorateGallery(GameObject& root, std::string_view)
{
    if (auto* c = root.getComponent<BoxCollider>()) {
        look(root, box(c->size()), Looks::board(rgb(0xB3122E)), c->center());
        for (int side : {-1, 1}) {
            const vec3 at = c->center() + vec3(static_cast<float>(side) * (c->size().x * 0.5f - 0.15f), 5.0f, 0.0f);
            look(root, cylinder(0.03f, 10.0f), Looks::board(rgb(0xD9C7A0)), at);
        }
    }
    for (Transform* t : root.transform().children()) {
        GameObject& board = t->gameObject();
        auto* b = board.getComponent<BoxCollider>();
        if (!b)
            continue;
        look(board, box(b->size()), Looks::board(rgb(0xF3E3C3)), b->center());
        const float front = b->center().z - b->size().z * 0.5f;
        rings(board, b->center() + vec3(0.0f, 0.0f, front - 0.01f), std::min(b->size().x, b->size().y) * 0.42f, 0.02f);
    }
}

// The looks a kind may name, by the first part of its look ("can/wood": "can", then "wood").
using Dresser = void (*)(GameObject&, std::string_view);
const std::map<std::string_view, Dresser>& dressers()
{
    static const std::map<std::string_view, Dresser> table = {
        {"can", decorateCan},
        {"board", [](GameObject& root, std::string_view how) {
             const bool big = how.starts_with("5x5");
             decorateBoard(root, big ? 5 : 3, big ? 5 : 3, !how.ends_with("blank"));
         }},
        {"multiboard", [](GameObject& root, std::string_view) { decorateMultiBoard(root); }},
        {"panel", [](GameObject& root, std::string_view) { decoratePanel(root); }},
        {"plates", [](GameObject& root, std::string_view) { decoratePlates(root); }},
        {"cannon", [](GameObject& root, std::string_view) { decorateCannon(root); }},
        {"rings", decorateRings},
        {"gallery", decorateGallery},
        {"parachutist", [](GameObject& root, std::string_view) { decorateParachutist(root); }},
        {"drum", [](GameObject& root, std::string_view hex) {
             // The shell in its colour, each head a pale skin on its end.
             shapeOfColliders(root, Looks::board(rgb(hexColor(hex))));
             for (Transform* t : root.transform().children()) {
                 if (auto* c = t->gameObject().getComponent<CylinderCollider>(); c && c->isTrigger())
                     look(t->gameObject(), cylinder(c->radius(), c->height()), Looks::board(rgb(0xF4EBD0)), c->center(),
                          axisEuler(c->direction()));
             }
         }},
        {"paint", [](GameObject& root, std::string_view hex) { shapeOfColliders(root, Looks::board(rgb(hexColor(hex)))); }},
        {"wood", [](GameObject& root, std::string_view) { shapeOfColliders(root, Looks::wood()); }},
    };
    return table;
}

} // namespace

void GameLooks::decorateObstacle(GameObject& root, std::string_view lookName)
{
    const std::size_t slash = lookName.find('/');
    const std::string_view family = lookName.substr(0, slash);
    const std::string_view how = slash == std::string_view::npos ? std::string_view() : lookName.substr(slash + 1);
    if (auto it = dressers().find(family); it != dressers().end())
        it->second(root, how);
}

} // namespace app
