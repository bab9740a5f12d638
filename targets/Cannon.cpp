#include "targets/Cannon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameLayers.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Random.h"
#include "targets/Fruits.h"
#include "targets/ObstacleManager.h"
#include "targets/ObstacleTemplates.h"

namespace {
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
} // namespace

Cannon::Launch Cannon::launchOf(float powerFactor, float speedFactor, float wait)
{
    const float p = std::clamp(finiteOr(powerFactor, 1.0f), POWER_FACTOR_MIN, POWER_FACTOR_MAX);
    const float s = std::clamp(finiteOr(speedFactor, 1.0f), SPEED_FACTOR_MIN, SPEED_FACTOR_MAX);
    return {.power = p * s, .speed = s, .wait = std::clamp(finiteOr(wait, 1.0f), 0.0f, WAIT_MAX)};
}

void Cannon::arm(Fruits& f, bool drawWait)
{
    const Launch l = launchOf(_extraValue, _extraValue2, _extraValue3);
    f._speed = l.speed;
    f._power = l.power;
    f._hide = drawWait ? engine::Random::range(MIN_WAIT, std::max(MIN_WAIT, l.wait)) : l.wait;
}

void Cannon::reset()
{
    Obstacle::reset();
    for (auto& ref : _fruits) {
        if (Fruits* f = ref.get())
            f->reset();
    }
}

void Cannon::setFruits(int type)
{
    _selectFruits = (type >= 0 && type <= 2) ? type * 2 + engine::Random::range(0, 1) : -1;
    if (_selectFruits >= static_cast<int>(_fruits.size()))
        _selectFruits = -1;
    for (std::size_t i = 0; i < _fruits.size(); ++i) {
        Fruits* f = _fruits[i].get();
        if (!f)
            continue;
        if (static_cast<int>(i) != _selectFruits) {
            f->gameObject().setActive(false);
            continue;
        }
        f->gameObject().setActive(true);
        arm(*f, _type != Normal);
        f->reset();
    }
}

void Cannon::setBomb()
{
    Fruits* bomb = _fruits.empty() ? nullptr : _fruits[0].get();
    if (!bomb)
        return;
    arm(*bomb, false);
    // The first arming brings it out; after that it flies on from wherever it is.
    if (!bomb->gameObject().activeSelf()) {
        bomb->gameObject().setActive(true);
        bomb->reset();
    }
}

void Cannon::checkCannonType(Fruits& fruits)
{
    if (_type == EveryTime)
        arm(fruits, true);
}

Fruits* Cannon::current() const
{
    if (_isBomb)
        return _fruits.empty() ? nullptr : _fruits[0].get();
    if (_selectFruits < 0 || _selectFruits >= static_cast<int>(_fruits.size()))
        return nullptr;
    return _fruits[static_cast<std::size_t>(_selectFruits)].get();
}

void Cannon::fruitTaken(Fruits& fruits) { startRoutine(takeAfterStep(engine::Ref<Fruits>(&fruits))); }

engine::Routine Cannon::takeAfterStep(engine::Ref<Fruits> fruits)
{
    co_await engine::nextFrame();
    // Only if it is still this launcher's fruit: a level cleared away meanwhile took it already.
    if (!fruits || current() != fruits.get())
        co_return;
    setFruits(-1);
    // The launcher is one of the manager's objects.
    if (ObstacleManager* manager = gameObject().getComponentInParent<ObstacleManager>())
        manager->setFruits();
}

namespace {
using namespace ObstacleTemplates;

// A projectile waits in the mouth and falls back half a unit into it: it passes through launchers
// (its own and its neighbours') and the scenery, so nothing can hold it above the catch, and meets
// only balls and the other projectiles.
constexpr const char* PROJECTILE_LAYER = "Projectile";
constexpr const char* LAUNCHER_LAYER = "Launcher";
constexpr int SCENERY_LAYER = 0;

// Each build checks them again: a test may have cleared the matrix.
void launcherLayers()
{
    const int projectile = GameLayers::layer(PROJECTILE_LAYER);
    for (int other : {GameLayers::layer(LAUNCHER_LAYER), SCENERY_LAYER}) {
        if (!engine::Physics::getIgnoreLayerCollision(projectile, other))
            engine::Physics::ignoreLayerCollision(projectile, other);
    }
}

// Six fruits (two of each size, largest first) or one bomb, each a child of its launcher.
engine::GameObject* buildCannon(const ObstacleKind& kind, Cannon::CannonType cannonType, bool isBomb)
{
    launcherLayers();
    engine::GameObject* root = nullptr;
    // Iron, not a target: a ball that strikes the barrel sparks and counts no hit.
    Cannon* cannon = makeRoot<Cannon>(root, kind, "Iron");
    root->setLayer(GameLayers::layer(LAUNCHER_LAYER));
    cannon->_type = cannonType;
    cannon->_isBomb = isBomb;
    const int count = isBomb ? 1 : 6;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* f =
            engine::GameObject::create(isBomb ? "Bomb" : "Fruit" + std::to_string(i), &root->transform());
        // A fruit is what a ball is thrown at; a bomb only stands in the way, like the barrel.
        f->setTag(isBomb ? "Iron" : "Obstacle");
        f->setLayer(GameLayers::layer(PROJECTILE_LAYER));
        auto* fruit = f->addComponent<Fruits>();
        fruit->_cannon = cannon;
        fruit->_effectFruits = "Effect/FruitBurst";
        cannon->_fruits.emplace_back(fruit);
        // Loaded launchers show one fruit; an idle one none. The bomb stays out until armed.
        f->setActive(false);
    }
    kind.shape(*root);
    return root;
}

// The barrel below the mouth, and its fruits (big, big, middle, middle, small, small) or its one
// bomb: at 540 x 960 the smallest is still about 28 px across at the far end of the field.
void launcherShape(engine::GameObject& root)
{
    box(root, {Cannon::WIDTH, Cannon::HEIGHT, Cannon::WIDTH}, {0.0f, -Cannon::HEIGHT * 0.5f, 0.0f});
    Cannon* cannon = root.getComponent<Cannon>();
    if (!cannon)
        return;
    for (std::size_t i = 0; i < cannon->_fruits.size(); ++i) {
        engine::GameObject& f = cannon->_fruits[i]->gameObject();
        sphere(f, cannon->_isBomb ? Cannon::BOMB_RADIUS : Cannon::FRUIT_RADIUS[std::min<std::size_t>(i, 5)]);
        // It flies on its own rules, never on gravity.
        body(f, Body::FLOATING, cannon->_isBomb ? 0.5f : 0.3f);
    }
}

// The bot aims at the loaded fruit; its lead picks the moment and the place.
void aimAtFruit(engine::GameObject& root, std::vector<engine::GameObject*>& out)
{
    Cannon* cannon = root.getComponent<Cannon>();
    Fruits* f = cannon && !cannon->_isBomb ? cannon->current() : nullptr;
    if (f && f->isActiveAndEnabled())
        out.push_back(&f->gameObject());
}

// Worth a throw only high in its flight, where it moves least and stands clear of the barrel.
std::optional<glm::vec3> leadFruit(engine::GameObject& piece, float seconds)
{
    Fruits* f = piece.getComponent<Fruits>();
    if (!f)
        return std::nullopt;
    const Fruits::Ahead a = f->ahead(seconds);
    if (a.rise < 0.6f)
        return std::nullopt;
    return a.position;
}

ObstacleKind launcher(ObstacleType type, const char* name, Cannon::CannonType cannonType, bool isBomb)
{
    return {.type = type,
            .name = name,
            .build = [=](const ObstacleKind& k) { return buildCannon(k, cannonType, isBomb); },
            .shape = launcherShape,
            .aimAt = isBomb ? nullptr : aimAtFruit,
            .lead = isBomb ? nullptr : leadFruit,
            .look = "cannon"};
}

[[maybe_unused]] const bool registered =
    ObstacleKinds::add(launcher(Obstacle::FRUITS_NORMAL, "FRUITS_NORMAL", Cannon::Normal, false)) &&
    ObstacleKinds::add(launcher(Obstacle::FRUITS_NEXT, "FRUITS_NEXT", Cannon::NextFruits, false)) &&
    ObstacleKinds::add(launcher(Obstacle::FRUITS_EVERY, "FRUITS_EVERY", Cannon::EveryTime, false)) &&
    ObstacleKinds::add(launcher(Obstacle::CANNON_NORMAL, "CANNON_NORMAL", Cannon::Normal, true)) &&
    ObstacleKinds::add(launcher(Obstacle::CANNON_NEXT, "CANNON_NEXT", Cannon::NextFruits, true)) &&
    ObstacleKinds::add(launcher(Obstacle::CANNON_EVERY, "CANNON_EVERY", Cannon::EveryTime, true));
} // namespace
