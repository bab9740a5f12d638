/*
 * Builds a playable board from a level number, saves boards from the level tool, and feeds
 * parachute and drum levels with new objects while they run. load() clears the board, reads and
 * checks the level file, copies it into the inherited fields, then sets scenery, spawner,
 * obstacles and balls in that order. The spawner coroutines read those fields each frame, so
 * load() stops the old one before it changes them. The drum spawner also depends on
 * `_stayObstacleCount`, which the trigger callbacks keep up to date.
 */
#include "core/Maptool.h"
#include "core/ObstacleField.h"

#include <algorithm>
#include <cmath>

#include "core/BallManager.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/ObjectList.h"
#include "engine/object/Singleton.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"

using engine::Random;

Maptool* Maptool::Instance() { return engine::sceneInstance<Maptool>(); }

std::string Maptool::levelName(int level) { return "Map/" + std::to_string(level); }
std::string Maptool::hardName(int level) { return "Map/" + std::to_string(level) + "_h"; }
std::string Maptool::objectsName(int level) { return "Map/" + std::to_string(level) + "_ob"; }

ObstacleField* Maptool::manager()
{
    // Looked up on first use and kept. The current game's own manager is preferred over the
    // general instance; the result can still be null, so callers test it.
    if (!_obstacleManager) {
        Game* game = Game::Instance();
        _obstacleManager = (game && game->obstacleManager) ? game->obstacleManager.get() : ObstacleField::Instance();
    }
    return _obstacleManager.get();
}

void Maptool::clearObstalce()
{
    if (ObstacleField* m = manager())
        m->clear(_isEditor);
}

void Maptool::setGround(int type)
{
    // A plate level shows two grounds, the normal one and the plate one. HTARGET and ONESHOT are
    // in none of the tests, so they switch off whichever grounds the scene has set.
    const bool normal = type == GameManager::CAN || type == GameManager::PANEL || type == GameManager::FRUITS ||
                        type == GameManager::RTARGET || type == GameManager::PARASUIT || type == GameManager::PLATE;
    if (_normalGround)
        _normalGround->setActive(normal);
    if (_plateGround)
        _plateGround->setActive(type == GameManager::PLATE);
    if (_drumGround)
        _drumGround->setActive(type == GameManager::DRUM);
}

void Maptool::setTheme(int type)
{
    const bool circus = type == GameManager::PLATE || type == GameManager::HTARGET || type == GameManager::DRUM ||
                        type == GameManager::ONESHOT;
    if (_themeOutside)
        _themeOutside->setActive(!circus);
    if (_themeCircus)
        _themeCircus->setActive(circus);
}

bool Maptool::isHardmode(int level)
{
    auto bytes = engine::Resources::loadBytes(hardName(level), engine::ReadLimit::LEVEL);
    // A missing flag file means not hard. The answer is also stored, and save() later decides from
    // it whether to write the flag.
    _isHardMode = bytes && LevelFile::isHard(*bytes);
    return _isHardMode;
}

void Maptool::load(int level)
{
    _loadProblem.clear();
    // The old spawner goes first: it reads the level fields replaced below and would keep dropping
    // objects onto the new board.
    stopRoutine(_spawner);
    _spawner = {};
    GameManager& gm = GameManager::Instance();
    Game* game = Game::Instance();

    // Runs once for a normal level. In challenge mode it repeats with the next file until a can
    // level turns up, clearing the board and resetting the game on each pass.
    while (true) {
        clearObstalce();
        if (game)
            game->resetData(gm.gameMode == GameManager::CHALLENGE);

        auto bytes = engine::Resources::loadBytes(levelName(level), engine::ReadLimit::LEVEL);
        if (!bytes) {
            _loadProblem = levelName(level) + " is missing";
            return;
        }
        std::string reason;
        auto file = LevelFile::parse(*bytes, &reason);
        // valueProblem() replaces the parse reason, so an empty string after this line means that
        // the file has its full length and its values passed.
        if (file)
            reason = file->valueProblem();
        if (!file || !reason.empty()) {
            // A damaged level plays like a missing one: an empty board.
            _loadProblem = levelName(level) + " is damaged: " + reason;
            engine::Log::warn(_loadProblem);
            return;
        }
        // Assigns the base part only; the loader's own members, such as scene references, editor
        // flag and save folder, stay as they are.
        static_cast<LevelFile&>(*this) = *file;

        // The file gives a strength range and a coin toss gives the side: a draw of 2 becomes a
        // wind of 2 or -2.
        const float size = Random::range(_windMin, _windMax);
        if (game)
            game->wind = Random::range(0, 1) == 0 ? size : -size;
        gm.gameType = static_cast<GameManager::GameType>(_type);

        if (gm.gameMode == GameManager::CHALLENGE && _type != GameManager::CAN) {
            PlayerInfo& player = PlayerInfo::Instance();
            // Skipping a level moves the player's stored progress forward too, so the index is
            // taken from the raised level.
            player.level += 1;
            const int next = GameManager::getChallengeIndex(player.level);
            // The chain ends in one file for every later step; if that is not a can level either,
            // skipping would never end.
            if (next == level) {
                _loadProblem = "challenge file " + std::to_string(level) + " is not a can level; nothing to play";
                engine::Log::warn(_loadProblem);
                clearObstalce();
                return;
            }
            // From here on `level` is the file really used; the hard flag and the object list
            // below must be those of this file, not of the number first asked for.
            level = next;
            continue;
        }
        break;
    }

    setGround(_type);
    setTheme(_type);
    // On these kinds `_limit` is the playing time, as elapsedShare() uses it, and the balls do not
    // run out. On the others it is the ball supply.
    const bool timed = _type == GameManager::RTARGET || _type == GameManager::PARASUIT ||
                       _type == GameManager::HTARGET || _type == GameManager::DRUM;
    if (game) {
        if (_type == GameManager::FRUITS) {
            game->missionFruitB = _fruitB;
            game->missionFruitM = _fruitM;
            game->missionFruitS = _fruitS;
        }
        game->isInfinityBall = timed;
    }
    if (!_isEditor && gameObject().activeInHierarchy()) {
        if (_type == GameManager::PARASUIT)
            _spawner = startRoutine(parasuitSpawner());
        else if (_type == GameManager::DRUM)
            _spawner = startRoutine(drumSpawner());
    }

    isHardmode(level);

    ObstacleField* m = manager();
    if (auto list = engine::Resources::loadBytes(objectsName(level), engine::ReadLimit::LEVEL); list && m) {
        // The object list is optional, and without one the board stays as cleared above. Damage in
        // it is only logged: the records that could be read are built and loadProblem() stays
        // empty.
        clearObstalce();
        std::string damage;
        for (const ObjectRecord& r : ObjectList::parse(*list, &damage)) {
            engine::GameObject* go =
                m->createObstacle(static_cast<ObstacleType>(r.type), r.position, r.rotation, r.scale, r.extPos,
                                  r.extraValue, r.extraValue2, r.extraValue3);
            // A record that yields no object is passed over, and the level tool skips the
            // finishing step of play.
            if (!go || _isEditor)
                continue;
            m->finishPlaced(*go);
        }
        if (!damage.empty())
            engine::Log::warn(objectsName(level), " is damaged: ", damage);
    }

    if (!_isEditor) {
        if (BallManager* balls = BallManager::Instance()) {
            // The reset comes before the supply is set. Timed levels get 5 balls here, together
            // with the infinite flag set earlier.
            balls->reset(gm.gameMode == GameManager::CHALLENGE);
            balls->setBall(0, timed ? 5 : _limit);
        }
        if (m)
            m->setFruits();
    }
}

bool Maptool::save()
{
    const std::string folder = _saveFolder.empty() ? engine::Application::contentRoot() + "/Map" : _saveFolder;
    engine::Files::makeDirectories(folder);
    const std::string base = folder + "/" + std::to_string(_level);
    bool ok = engine::Files::writeAtomic(base + ".bytes", write());

    if (_isHardMode) {
        const std::uint8_t one = 1;
        // The write stands left of the &&, so it runs even when an earlier one failed, and `ok`
        // still remembers that failure.
        ok = engine::Files::writeAtomic(base + "_h.bytes", &one, 1) && ok;
    } else {
        engine::Files::remove(base + "_h.bytes");
    }

    std::vector<ObjectRecord> records;
    if (ObstacleField* m = manager())
        records = m->placedRecords();
    // An empty list is stored as no file. Removing the old one matters, or the next load would
    // bring back obstacles that were deleted in the tool.
    if (records.empty())
        engine::Files::remove(base + "_ob.bytes");
    else
        ok = engine::Files::writeAtomic(base + "_ob.bytes", ObjectList::write(records)) && ok;
    return ok;
}

void Maptool::awake()
{
    // A collider supplied by the scene is kept as the spawn area and not resized.
    if (getComponent<engine::Collider>())
        return;
    // Drums appear at x -2..2 of (x, 10, 37), scaled up to 1: the box holds a whole new batch.
    auto* area = gameObject().addComponent<engine::BoxCollider>();
    area->setIsTrigger(true);
    area->setSize({6.0f, 2.0f, 2.0f});
    // The centre is a world position, while the collider wants it relative to this object, hence
    // the conversion.
    area->setCenter(transform().inverseTransformPoint({SPAWN_AREA_CENTER[0], SPAWN_AREA_CENTER[1], SPAWN_AREA_CENTER[2]}));
}

void Maptool::onTriggerEnter(engine::Collider&) { spawnAreaEnter(); }

void Maptool::onTriggerExit(engine::Collider& other) { spawnAreaExit(other.gameObject()); }

void Maptool::spawnAreaEnter() { ++_stayObstacleCount; }

void Maptool::spawnAreaExit(engine::GameObject& leaving)
{
    // Must pair with spawnAreaEnter(): a missed exit would leave the count above zero and hold
    // back every later drum batch.
    --_stayObstacleCount;
    if (ObstacleField* m = manager())
        m->leftSpawnArea(leaving);
}

int Maptool::elapsedShare() const
{
    Game* game = Game::Instance();
    const float playTime = game ? game->playTime() : 0.0f;
    // A timed level without a time is a content error; it counts as over.
    if (_limit <= 0)
        return 100;
    // Whole percent, cut off and not capped: 45 seconds of 60 give 75, and overtime gives more
    // than 100, which phase() places in the last phase.
    return static_cast<int>(playTime / static_cast<float>(_limit) * 100.0f);
}

int Maptool::phase(int share, int areaA, int areaB)
{
    // Both borders belong to the earlier phase. With areas 30 and 70, a share of 30 is phase 0, 31
    // to 70 is phase 1 and 71 is phase 2.
    if (share <= areaA)
        return 0;
    if (share > areaB)
        return 2;
    return 1;
}

int Maptool::batchSize(int bits, int sizes)
{
    std::vector<int> allowed;
    for (int b = 0; b < sizes; ++b) {
        // With bits 5 (binary 101) and 3 sizes, the allowed batches are 1 and 3, each equally
        // likely. Bits at or above `sizes` are ignored.
        if (bits & (1 << b))
            allowed.push_back(b + 1);
    }
    if (allowed.empty())
        return 1;
    return allowed[static_cast<std::size_t>(Random::range(0, static_cast<int>(allowed.size()) - 1))];
}

float Maptool::fallDraw(float min, float max, float tic)
{
    // A step of 0 is a content error; it counts as 1.
    if (!(tic > 0.0f))
        tic = 1.0f;
    // Loaded levels keep the range within ten thousand steps; past that (or not a number) the
    // count would not fit the conversion below, so such a range draws its lowest speed.
    const float steps = (max - min) / tic;
    if (!(std::abs(steps) <= 1.0e4f))
        return min;
    // Cuts the draw down to a whole number of steps: from 1 to 2 in steps of 0.25 there are 4
    // steps, a draw of 2.7 gives k = 2, and the speed is 1.5.
    const int k = static_cast<int>(Random::range(0.0f, steps));
    return min + tic * static_cast<float>(k);
}

engine::Routine Maptool::parasuitSpawner()
{
    float t = 0.0f;
    bool parity = true;
    while (true) {
        co_await engine::endOfFrame();
        // Checked each frame, so the spawner ends by itself once the game leaves stage mode.
        if (GameManager::Instance().gameMode != GameManager::STAGE)
            co_return;
        Game* game = Game::Instance();
        // Skips before the clock advances, so a freeze does not bring the next batch closer.
        if (game && game->isFreeze)
            continue;
        t += engine::Time::deltaTime();
        const int share = elapsedShare();
        const float durations[] = {_parasuitDurationA, _parasuitDurationB, _parasuitDurationC};
        // Duration and count have separate area borders, so the same share can fall in different
        // phases for the two.
        if (t <= durations[phase(share, _parasuitDurationAreaA, _parasuitDurationAreaB)])
            continue;
        t = 0.0f;
        const int counts[] = {_parasuitCountA, _parasuitCountB, _parasuitCountC};
        const int batch = batchSize(counts[phase(share, _parasuitCountAreaA, _parasuitCountAreaB)], 3);
        const float speed = fallDraw(_parasuitGravityMin, _parasuitGravityMax, _parasuitGravityTic);

        ObstacleField* m = manager();
        engine::Camera* camera = engine::Camera::main();
        if (m && camera) {
            // Each slot is removed once drawn, so two parachutists of a batch never share one.
            // batchSize() allows at most 3 here, which the 4 slots cover.
            std::vector<int> slots = {0, 1, 2, 3};
            for (int j = 0; j < batch; ++j) {
                const auto pick = static_cast<std::size_t>(Random::range(0, static_cast<int>(slots.size()) - 1));
                const int s = slots[pick];
                slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(pick));
                // Alternate batches are shifted by half a slot: with parity the slots lie at
                // 0.2375, 0.4125, 0.5875 and 0.7625 of the width, without it at 0.15, 0.325, 0.5
                // and 0.675.
                const float x = static_cast<float>(2 * s + (parity ? 1 : 0)) * 0.0875f + 0.15f;
                glm::vec3 pos = camera->viewportToWorldPoint({x, 1.25f, 19.0f});
                // Spreads the batch in depth, at 0, 2.3 and 4.6 behind the first position.
                pos.z += 2.3f * static_cast<float>(j);
                engine::GameObject* go =
                    m->createObstacle(ObstacleTypes::PARASUIT, pos, glm::vec3(1.0f), glm::vec3(1.0f), glm::vec3(0.0f), speed, 0.5f, 0.0f);
                if (!go)
                    continue;
                const int r = Random::range(0, 99);
                // One roll decides the size: with Big 20 and Middle 30, rolls 0 to 19 give 1.8, 20
                // to 49 give 1.26 and the rest 0.9.
                const float scale = r < _parasuitBig ? 1.8f : (r < _parasuitBig + _parasuitMiddle ? 1.26f : 0.9f);
                go->transform().setLocalScale(glm::vec3(scale));
                float angle = Random::range(0, 1) == 0 ? 15.0f : -15.0f;
                if (Random::range(0, 99) < _parasuitLong)
                    angle *= 2.0f;
                go->transform().setLocalEulerAngles({0.0f, 0.0f, angle});
            }
        } else {
            engine::Log::warn("parachutists need an obstacle manager and a camera");
        }
        parity = !parity;
    }
}

engine::Routine Maptool::drumSpawner()
{
    float t = 0.0f;
    // Starts the count afresh, so entries counted during an earlier level cannot block the first
    // batch.
    _stayObstacleCount = 0;
    while (true) {
        co_await engine::endOfFrame();
        if (GameManager::Instance().gameMode != GameManager::STAGE)
            co_return;
        Game* game = Game::Instance();
        if (game && game->isFreeze)
            continue;
        t += engine::Time::deltaTime();
        const int share = elapsedShare();
        const float durations[] = {_drumDurationA, _drumDurationB, _drumDurationC};
        // The clock runs on while the spawn area is occupied; the drop follows as soon as it clears.
        if (!(t > durations[phase(share, _drumDurationAreaA, _drumDurationAreaB)]) || _stayObstacleCount > 0)
            continue;
        t = 0.0f;
        const int counts[] = {_drumCountA, _drumCountB, _drumCountC};
        const int batch = batchSize(counts[phase(share, _drumCountAreaA, _drumCountAreaB)], 2);
        const float factor = fallDraw(_drumGravityMin, _drumGravityMax, _drumGravityTic);
        ObstacleField* m = manager();
        if (!m)
            continue;
        int previous = 0;
        for (int i = 0; i < batch; ++i) {
            int x = Random::range(-2, 2);
            // Keeps the two drums of a batch at least 2 apart. The redraw can always succeed: a
            // first drum at 0 leaves -2 and 2, one at 1 leaves -2 and -1.
            while (i > 0 && std::abs(x - previous) < 2)
                x = Random::range(-2, 2);
            previous = x;
            const float scale = Random::range(0, 99) > _drumBig ? 0.5f : 1.0f;
            const ObstacleType kind = Random::range(0, 99) < _drumDoubleSide ? ObstacleTypes::DRUM_D : ObstacleTypes::DRUM_S;
            m->createObstacle(kind, {static_cast<float>(x), 10.0f, 37.0f}, glm::vec3(1.0f), glm::vec3(scale),
                              glm::vec3(0.0f), factor, 0.0f, 0.0f);
        }
    }
}
