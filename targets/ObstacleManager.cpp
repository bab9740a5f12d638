/*
 * Turns level records into live objects and back, and answers what is still left to hit.
 * createObstacle makes an object from a record and lists it in _obstacles, finishPlaced follows
 * once its values are in place, and placedRecords reads the layout back as records. reset works
 * from _obstacles, while isLeftObstacle and getLeftFruitsCount search the live children, so
 * disabled objects and those waiting to be destroyed no longer count. Cannons are loaded from the
 * fruit counters of the session.
 */
#include "targets/ObstacleManager.h"

#include "core/GameSession.h"

#include "core/Game.h"
#include "core/GameManager.h"
#include "core/ObstacleKinds.h"
#include "engine/object/Singleton.h"
#include "engine/object/Templates.h"
#include "engine/object/World.h"
#include "engine/platform/Log.h"
#include "targets/Cannon.h"
#include "targets/Drum.h"
#include "targets/Fruits.h"

ObstacleManager* ObstacleManager::Instance() { return engine::sceneInstance<ObstacleManager>(); }

// Cached after the first success; until a session is found, each call searches again.
GameSession* ObstacleManager::session()
{
    // The manager sits under the game's object, beside the play controller.
    if (!_session)
        _session = gameObject().getComponentInParent<GameSession>();
    return _session.get();
}

void ObstacleManager::awake()
{
    // Objects laid out by hand under the manager belong to the level too.
    for (Obstacle* o : beneath<Obstacle>())
        _obstacles.emplace_back(o);
}

engine::GameObject* ObstacleManager::createObstacle(ObstacleType type, const glm::vec3& pos, const glm::vec3& rotate,
                                                    const glm::vec3& scale, const glm::vec3& extPos, float extValue,
                                                    float extValue2, float extValue3)
{
    engine::GameObject* go =
        engine::Templates::instantiateAt(TEMPLATE_TABLE, type, pos, engine::quatFromEuler(rotate), &transform());
    if (!go) {
        engine::Log::warn("no object template for type ", static_cast<int>(type), "; record skipped");
        return nullptr;
    }
    go->transform().setLocalScale(scale);
    // Inactive parts are included, so one switched on later already has its session.
    for (Obstacle* part : go->getComponentsInChildren<Obstacle>(true))
        part->setSession(session());
    Obstacle* obstacle = go->getComponent<Obstacle>();
    // Such an object is still a child, so clear destroys it, but reset passes over it.
    if (!obstacle)
        return go;
    // The pose as the level states it, not as read back through a quaternion.
    obstacle->_resetPos = pos;
    obstacle->_resetAngle = rotate;
    if (obstacle->_extPos)
        obstacle->_extPos->transform().setPosition(extPos);
    obstacle->_placedExtPos = extPos;
    obstacle->_extraValue = extValue;
    obstacle->_extraValue2 = extValue2;
    obstacle->_extraValue3 = extValue3;
    _obstacles.emplace_back(obstacle);
    return go;
}

void ObstacleManager::finishPlaced(engine::GameObject& placed)
{
    // setExtraData goes first, so the kind's afterLoad works on an object that has already taken
    // up its extra values.
    if (Obstacle* o = placed.getComponent<Obstacle>())
        o->setExtraData();
    if (Obstacle* o = placed.getComponent<Obstacle>()) {
        if (const ObstacleKind* kind = ObstacleKinds::find(o->_obstacleType); kind && kind->afterLoad)
            kind->afterLoad(placed);
    }
}

// Counts over the whole world, not just beneath the manager as isLeftObstacle does.
int ObstacleManager::targetCount()
{
    int n = 0;
    for (Obstacle* o : engine::findObjectsOfType<Obstacle>())
        n += ObstacleKinds::isTarget(o->_obstacleType) ? 1 : 0;
    return n;
}

namespace {
// The marker's or object's pose as the level gave it, unless something really moved it.
glm::vec3 stablePosition(const glm::vec3& now, const glm::vec3& placed)
{
    // Every axis must differ by less than 0.0001: a placed 1.5 read back as 1.50003 gives 1.5,
    // while 1.5002 counts as a move and is kept.
    return glm::all(glm::lessThan(glm::abs(now - placed), glm::vec3(1e-4f))) ? placed : now;
}
} // namespace

std::vector<ObjectRecord> ObstacleManager::placedRecords()
{
    std::vector<ObjectRecord> records;
    for (Obstacle* o : beneath<Obstacle>()) {
        if (!o->isActiveAndEnabled())
            continue;
        engine::Transform& t = o->transform();
        ObjectRecord r;
        r.type = o->_obstacleType;
        r.position = stablePosition(t.position(), o->_resetPos);
        const glm::quat placed = engine::quatFromEuler(o->_resetAngle);
        // A quaternion and its negative are the same turn, hence the absolute value. The dot is
        // the cosine of half the angle between the poses, so the level's own angles are kept up to
        // a difference of about 0.16 degrees.
        r.rotation = std::abs(glm::dot(placed, t.rotation())) > 1.0f - 1e-6f ? o->_resetAngle : t.eulerAngles();
        r.scale = t.localScale();
        r.extPos = o->_extPos ? stablePosition(o->_extPos->transform().position(), o->_placedExtPos) : r.position;
        r.extraValue = o->_extraValue;
        r.extraValue2 = o->_extraValue2;
        r.extraValue3 = o->_extraValue3;
        records.push_back(r);
    }
    return records;
}

void ObstacleManager::leftSpawnArea(engine::GameObject& leaving)
{
    if (Drum* drum = leaving.getComponentInParent<Drum>())
        drum->isReady = true;
}

void ObstacleManager::reset()
{
    for (auto& ref : _obstacles) {
        if (Obstacle* o = ref.get())
            o->reset();
    }
}

bool ObstacleManager::isLeftObstacle()
{
    if (GameManager::Instance().gameType != GameManager::FRUITS) {
        for (Obstacle* o : beneath<Obstacle>()) {
            if (o->isActiveAndEnabled() && ObstacleKinds::isTarget(o->_obstacleType))
                return true;
        }
        return false;
    }
    // In fruit mode only fruits still in play count as left; bombs and ordinary targets do not.
    for (Fruits* f : beneath<Fruits>()) {
        if (f->isActiveAndEnabled() && !f->isBomb())
            return true;
    }
    return false;
}

int ObstacleManager::getLeftFruitsCount()
{
    int n = 0;
    for (Fruits* f : beneath<Fruits>())
        n += (f->isActiveAndEnabled() && !f->isBomb()) ? 1 : 0;
    return n;
}

void ObstacleManager::setFruits()
{
    engine::Log::info("child : ", transform().childCount());
    // A _selectFruits other than -1 marks a cannon already loaded, so a repeated call draws
    // nothing for it. Bomb cannons take nothing from the mission counters.
    for (Cannon* cannon : beneath<Cannon>()) {
        if (!cannon->isActiveAndEnabled() || cannon->_selectFruits != -1)
            continue;
        if (cannon->_isBomb)
            cannon->setBomb();
        else
            cannon->setFruits(getFruitsType());
    }
}

// Uses up the session's counters in the order B, M, S: with 1, 2 and 0 left, successive calls
// return 0, 1, 1 and then -1. Each successful call spends a fruit, so it is not a mere query.
int ObstacleManager::getFruitsType()
{
    GameSession* game = session();
    if (!game)
        return -1;
    if (game->missionFruitB > 0) {
        --game->missionFruitB;
        return 0;
    }
    if (game->missionFruitM > 0) {
        --game->missionFruitM;
        return 1;
    }
    if (game->missionFruitS > 0) {
        --game->missionFruitS;
        return 2;
    }
    return -1;
}

void ObstacleManager::clear(bool immediate)
{
    // Disabled up front, because a deferred destroy leaves the objects in place for a while.
    for (auto& ref : _obstacles) {
        if (Obstacle* o = ref.get())
            o->setEnabled(false);
    }
    const auto& children = transform().children();
    // Last to first, so the indices still to come stay valid when immediate destruction shrinks
    // the list.
    for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) {
        engine::GameObject* child = &children[static_cast<std::size_t>(i)]->gameObject();
        if (immediate)
            engine::World::get().destroyImmediate(child);
        else
            engine::destroy(child);
    }
    _obstacles.clear();
}
