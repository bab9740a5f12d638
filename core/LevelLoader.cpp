/*
 * Puts a level on the board from its bytes and, on parachute and drum levels, keeps dropping
 * targets while a stage runs. Loading leads into build, which stops the old spawner, clears the
 * board, checks the files, copies the level's fields into this object and only then sets the
 * scene, starts a spawner and places the objects. The spawners read those fields at the end of
 * each frame: the elapsed share of time picks a phase, the phase picks interval and batch size,
 * and the draw functions settle the rest. Trigger events keep a count that holds drums back while
 * their spawn area is occupied.
 */
#include "core/LevelLoader.h"
#include "core/ObstacleField.h"

#include <algorithm>
#include <cmath>

#include "core/BallManager.h"
#include "core/CustomLevel.h"
#include "core/Game.h"
#include "core/GameRecorder.h"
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

LevelLoader* LevelLoader::Instance() { return engine::sceneInstance<LevelLoader>(); }

std::string LevelLoader::levelName(int level) { return "Map/" + std::to_string(level); }
std::string LevelLoader::hardName(int level) { return "Map/" + std::to_string(level) + "_h"; }
std::string LevelLoader::objectsName(int level) { return "Map/" + std::to_string(level) + "_ob"; }

Game* LevelLoader::game()
{
    // A failed lookup is not remembered: while this is null, each call searches the object again.
    if (!_game)
        _game = gameObject().getComponent<Game>();
    return _game.get();
}

ObstacleField* LevelLoader::manager()
{
    // The field the game holds takes precedence over the scene's instance, so both work on the
    // same board. The choice is kept for later calls.
    if (!_obstacleManager) {
        Game* game = this->game();
        _obstacleManager = (game && game->obstacleManager) ? game->obstacleManager.get() : ObstacleField::Instance();
    }
    return _obstacleManager.get();
}

void LevelLoader::clearObstacle()
{
    // The board cleared, no player's level is being played any more.
    _customName.clear();
    if (ObstacleField* m = manager())
        m->clear(_isEditor);
}

void LevelLoader::setGround(int type)
{
    // PLATE is in this list and has a ground of its own, so it shows both. HTARGET and ONESHOT
    // show none of the three.
    const bool normal = type == GameManager::CAN || type == GameManager::PANEL || type == GameManager::FRUITS ||
                        type == GameManager::RTARGET || type == GameManager::PARASUIT || type == GameManager::PLATE;
    if (_normalGround)
        _normalGround->setActive(normal);
    if (_plateGround)
        _plateGround->setActive(type == GameManager::PLATE);
    if (_drumGround)
        _drumGround->setActive(type == GameManager::DRUM);
}

void LevelLoader::setTheme(int type)
{
    // The two backdrops are set from one flag, so whichever kind is passed, exactly one of them
    // ends up shown when both are present.
    const bool circus = type == GameManager::PLATE || type == GameManager::HTARGET || type == GameManager::DRUM ||
                        type == GameManager::ONESHOT;
    if (_themeOutside)
        _themeOutside->setActive(!circus);
    if (_themeCircus)
        _themeCircus->setActive(circus);
}

bool LevelLoader::isHardmode(int level)
{
    // A player's level carries its own flag; it has no number among the shipped ones.
    if (!_customName.empty())
        return _isHardMode;
    // A level without a flag file, or with an empty one, is not hard. The answer is also stored in
    // _isHardMode, which save() reads.
    auto bytes = engine::Resources::loadBytes(hardName(level), engine::ReadLimit::LEVEL);
    _isHardMode = bytes && LevelFile::isHard(*bytes);
    return _isHardMode;
}

LevelLoader::Source LevelLoader::shipped(int level)
{
    // The hard flag is left unset here; for a shipped level build gets it through isHardmode
    // instead.
    Source s;
    s.levelLabel = levelName(level);
    s.objectsLabel = objectsName(level);
    s.level = engine::Resources::loadBytes(levelName(level), engine::ReadLimit::LEVEL);
    s.objects = engine::Resources::loadBytes(objectsName(level), engine::ReadLimit::LEVEL);
    return s;
}

void LevelLoader::load(int level)
{
    _customName.clear();
    // Theme and ground borrowed by an earlier player's level would otherwise carry over to this
    // one.
    _themeOf = _groundOf = -1;
    build(level, nullptr);
}

bool LevelLoader::loadCustom(const std::string& folder, const std::string& name)
{
    _customName.clear();
    _themeOf = _groundOf = -1;
    // The name is checked before any path is made from it. A refused name still stops the spawner
    // and clears the board, so it leaves the same empty board as a missing level.
    if (!CustomLevel::validName(name)) {
        stopRoutine(_spawner);
        _spawner = {};
        clearObstacle();
        _loadProblem = "\"" + name + "\" is no level name";
        return false;
    }
    const CustomLevel::Paths paths = CustomLevel::paths(folder, name);
    Source s;
    s.levelLabel = "levels/" + name;
    s.objectsLabel = "levels/" + name + "_ob";
    s.level = engine::Files::read(paths.level, engine::ReadLimit::LEVEL);
    s.hard = engine::Files::read(paths.hard, engine::ReadLimit::LEVEL);
    s.objects = engine::Files::read(paths.objects, engine::ReadLimit::LEVEL);
    // The rules file is optional: without it both values stay -1 and build uses the look of the
    // level's own kind.
    if (auto text = engine::Files::readText(paths.rules, engine::ReadLimit::LEVEL)) {
        const CustomLevel::Rules rules = CustomLevel::Rules::parse(*text);
        _themeOf = rules.themeOf;
        _groundOf = rules.groundOf;
    }
    build(0, &s);
    if (!_loadProblem.empty())
        return false;
    // The name is stored only after build has succeeded, because build calls clearObstacle, which
    // wipes it. After a failure it stays empty, and reload then falls back to the shipped level.
    _customName = name;
    _customFolder = folder;
    return true;
}

void LevelLoader::reload(int level)
{
    if (_customName.empty()) {
        load(level);
        return;
    }
    // Copies are needed: loadCustom takes references and clears _customName first, so passing the
    // member itself would leave it with an empty name.
    const std::string name = _customName, folder = _customFolder;
    loadCustom(folder, name);
}

void LevelLoader::build(int level, const Source* custom)
{
    _loadProblem.clear();
    // The old spawner goes before the board is cleared, so it cannot drop targets of the previous
    // level onto the new one.
    stopRoutine(_spawner);
    _spawner = {};
    GameManager& gm = GameManager::Instance();
    Game* game = this->game();
    if (gm.gameMode == GameManager::STAGE)
        GameRecorder::Instance().begin(ReplayFile::STAGE, level);
    else if (gm.gameMode == GameManager::CHALLENGE && !(game && game->isChallengeCleared()))
        GameRecorder::Instance().begin(ReplayFile::CHALLENGE, level); // the next steps are the same game

    Source source;
    // A second pass happens only when a shipped challenge step is skipped for not being a can
    // level. Each pass clears the board and resets the game data again before it reads the next
    // file.
    while (true) {
        clearObstacle();
        if (game)
            game->resetData(gm.gameMode == GameManager::CHALLENGE);

        source = custom ? *custom : shipped(level);
        const auto& bytes = source.level;
        if (!bytes) {
            _loadProblem = source.levelLabel + " is missing";
            return;
        }
        // parse gives the reason when the file cannot be read; valueProblem replaces it when the
        // file reads but holds unplayable values. Only a file that passes both goes on.
        std::string reason;
        auto file = LevelFile::parse(*bytes, &reason);
        if (file)
            reason = file->valueProblem();
        if (!file || !reason.empty()) {
            // A damaged level plays like a missing one: an empty board.
            _loadProblem = source.levelLabel + " is damaged: " + reason;
            engine::Log::warn(_loadProblem);
            return;
        }
        const std::string objects =
            source.objects ? ObjectList::valueProblem(ObjectList::parse(*source.objects)) : std::string();
        // A bad objects file refuses the level here, before anything is copied or built. Challenge
        // files of another kind than CAN are let through, since a shipped one is skipped below and
        // its objects are never placed.
        if (!objects.empty() && !(gm.gameMode == GameManager::CHALLENGE && file->_type != GameManager::CAN)) {
            _loadProblem = source.objectsLabel + " is damaged: " + objects;
            engine::Log::warn(_loadProblem);
            return;
        }
        // Only the LevelFile part of this object is overwritten. Coming after the checks, it
        // leaves the earlier fields untouched when a file is refused.
        static_cast<LevelFile&>(*this) = *file;

        // The strength is drawn between the level's bounds and an even draw then picks the side:
        // with bounds 1 and 3, a draw of 2.2 gives a wind of 2.2 or -2.2.
        const float size = Random::range(_windMin, _windMax);
        if (game)
            game->session().setWind(Random::range(0, 1) == 0 ? size : -size);
        gm.gameType = static_cast<GameManager::GameType>(_type);

        // Skipping advances the player's own challenge level, so the step counts as passed. A
        // player's level is not part of that sequence and is played whatever its kind.
        if (!custom && gm.gameMode == GameManager::CHALLENGE && _type != GameManager::CAN) {
            PlayerInfo& player = PlayerInfo::Instance();
            player.level += 1;
            const int next = GameManager::getChallengeIndex(player.level);
            // The chain ends in one file for every later step; if that is not a can level either,
            // skipping would never end.
            if (next == level) {
                _loadProblem = "challenge file " + std::to_string(level) + " is not a can level; nothing to play";
                engine::Log::warn(_loadProblem);
                clearObstacle();
                return;
            }
            level = next;
            continue;
        }
        break;
    }

    // A value of 0 or more is a kind borrowed through the rules file; -1 falls back to the level's
    // own kind. Only the look changes, as the rules of play follow _type.
    setGround(_groundOf >= 0 ? _groundOf : _type);
    setTheme(_themeOf >= 0 ? _themeOf : _type);
    // On these kinds _limit is the playing time rather than a ball supply, so the balls are made
    // endless here and given a fixed count further down.
    const bool timed = _type == GameManager::RTARGET || _type == GameManager::PARASUIT ||
                       _type == GameManager::HTARGET || _type == GameManager::DRUM;
    if (game) {
        if (_type == GameManager::FRUITS) {
            game->session().missionFruitB = _fruitB;
            game->session().missionFruitM = _fruitM;
            game->session().missionFruitS = _fruitS;
        }
        game->isInfinityBall = timed;
    }
    // A spawner waits for the end of a frame before it drops anything, so the placed objects below
    // are on the board first.
    if (!_isEditor && gameObject().activeInHierarchy()) {
        if (_type == GameManager::PARASUIT)
            _spawner = startRoutine(parasuitSpawner());
        else if (_type == GameManager::DRUM)
            _spawner = startRoutine(drumSpawner());
    }

    // isHardmode cannot serve a player's level yet: _customName is still empty at this point, so
    // it would look up the flag of shipped level 0.
    if (custom)
        _isHardMode = source.hard && LevelFile::isHard(*source.hard);
    else
        isHardmode(level);

    ObstacleField* m = manager();
    if (const auto& list = source.objects; list && m) {
        // Clears once more just before placing, so the listed objects start from an empty board. A
        // level without an objects file skips this whole block and still gets its balls below.
        clearObstacle();
        std::string damage;
        // A record count that disagrees with the file size is only logged: the whole records that
        // could be read are still placed. Bad values inside a record have already refused the
        // level above.
        for (const ObjectRecord& r : ObjectList::parse(*list, &damage)) {
            engine::GameObject* go =
                m->createObstacle(static_cast<ObstacleType>(r.type), r.position, r.rotation, r.scale, r.extPos,
                                  r.extraValue, r.extraValue2, r.extraValue3);
            if (!go || _isEditor)
                continue;
            m->finishPlaced(*go);
        }
        if (!damage.empty())
            engine::Log::warn(source.objectsLabel, " is damaged: ", damage);
    }

    if (!_isEditor) {
        // Timed kinds start with 5 balls, because their _limit is a time; the others get _limit as
        // their supply.
        if (BallManager* balls = BallManager::Instance()) {
            balls->reset(gm.gameMode == GameManager::CHALLENGE);
            balls->setBall(0, timed ? 5 : _limit);
        }
        if (m)
            m->setFruits();
    }
}

bool LevelLoader::save()
{
    const std::string folder = _saveFolder.empty() ? engine::Application::contentRoot() + "/Map" : _saveFolder;
    engine::Files::makeDirectories(folder);
    const std::string base = folder + "/" + (_saveName.empty() ? std::to_string(_level) : _saveName);
    // write() supplies the header and section from the fields this object inherits, so the file
    // holds whatever they are set to now.
    bool ok = engine::Files::writeAtomic(base + ".bytes", write());

    if (_isHardMode) {
        const std::uint8_t one = 1;
        // The write comes first in the condition so that it is still attempted after an earlier
        // failure, while ok keeps that failure.
        ok = engine::Files::writeAtomic(base + "_h.bytes", &one, 1) && ok;
    } else {
        // An old flag file would keep the level hard on its next load, so it is removed. The same
        // goes for an old objects file below when nothing is placed.
        engine::Files::remove(base + "_h.bytes");
    }

    std::vector<ObjectRecord> records;
    if (ObstacleField* m = manager())
        records = m->placedRecords();
    if (records.empty())
        engine::Files::remove(base + "_ob.bytes");
    else
        ok = engine::Files::writeAtomic(base + "_ob.bytes", ObjectList::write(records)) && ok;
    return ok;
}

void LevelLoader::awake()
{
    // A collider given by the scene is kept as it is, with its own size and place.
    if (getComponent<engine::Collider>())
        return;
    // Drums appear at slots -2..2 of (x, 10, 37), full size at most: the box holds a whole new batch.
    auto* area = gameObject().addComponent<engine::BoxCollider>();
    area->setIsTrigger(true);
    // The outer slots lie at x = -3 and 3 (2 times a pitch of 1.5). A width of 4 * 1.5 + 2 = 8
    // reaches from -4 to 4, one unit beyond each of them.
    area->setSize({4.0f * DRUM_PITCH + 2.0f, 2.0f, 2.0f});
    // The centre is a world position, while the collider wants one relative to its object, hence
    // the conversion.
    area->setCenter(transform().inverseTransformPoint({SPAWN_AREA_CENTER[0], SPAWN_AREA_CENTER[1], SPAWN_AREA_CENTER[2]}));
}

// The area counts what takes up room in it; a drum's head is a trigger on top of its body.
void LevelLoader::onTriggerEnter(engine::Collider& other)
{
    if (!other.isTrigger())
        spawnAreaEnter();
}

void LevelLoader::onTriggerExit(engine::Collider& other)
{
    if (!other.isTrigger())
        spawnAreaExit(other.gameObject());
}

void LevelLoader::spawnAreaEnter() { ++_stayObstacleCount; }

void LevelLoader::spawnAreaExit(engine::GameObject& leaving)
{
    // Entries and exits must pair up through the same trigger filter: drumSpawner drops nothing
    // while this count is above 0, so a missed exit would hold the drums back.
    --_stayObstacleCount;
    if (ObstacleField* m = manager())
        m->leftSpawnArea(leaving);
}

int LevelLoader::elapsedShare()
{
    Game* game = this->game();
    const float playTime = game ? game->playTime() : 0.0f;
    // A timed level without a time is a content error; it counts as over.
    if (_limit <= 0)
        return 100;
    // The result is a percentage: 15 of 60 gives 25, and it passes 100 once the time is exceeded.
    // Without a game it is 0. The clamp keeps the value within what an int can hold.
    const double share = static_cast<double>(playTime) / _limit * 100.0;
    return std::isfinite(share) ? static_cast<int>(std::clamp(share, -1e6, 1e6)) : 100;
}

int LevelLoader::phase(int share, int areaA, int areaB)
{
    // Both borders belong to the earlier phase: with areas 30 and 70, a share of 30 gives 0, 31
    // and 70 give 1, and 71 gives 2. If areaA is not below areaB, phase 1 never occurs.
    if (share <= areaA)
        return 0;
    if (share > areaB)
        return 2;
    return 1;
}

int LevelLoader::batchSize(int bits, int sizes)
{
    std::vector<int> allowed;
    // With bits 5 and sizes 3, bits 0 and 2 are set, so the batch is 1 or 3 with equal chance.
    // Bits at or above sizes are ignored.
    for (int b = 0; b < sizes; ++b) {
        if (bits & (1 << b))
            allowed.push_back(b + 1);
    }
    if (allowed.empty())
        return 1;
    return allowed[static_cast<std::size_t>(Random::range(0, static_cast<int>(allowed.size()) - 1))];
}

float LevelLoader::fallDraw(float min, float max, float tic)
{
    // A step of 0 is a content error; it counts as 1. Whatever the values, the number of steps
    // is a whole number the draw can hold.
    if (!(tic > 0.0f) || !std::isfinite(tic))
        tic = 1.0f;
    if (!std::isfinite(min))
        return 0.0f;
    // Loaded levels keep the range within ten thousand steps; past that (or not a number) the
    // count would not fit the conversion below, so such a range draws its lowest speed.
    const float steps = (max - min) / tic;
    if (!(std::abs(steps) <= 1.0e4f))
        return min;
    // The cast drops the fraction, which keeps the speed on the step grid: min 2, max 3 and tic
    // 0.25 make 4 steps, and a draw of 2.6 becomes 2, giving a speed of 2.5.
    const int k = static_cast<int>(Random::range(0.0f, steps));
    return min + tic * static_cast<float>(k);
}

LevelLoader::ParasuitBatch LevelLoader::drawParasuitBatch(int share, bool parity) const
{
    ParasuitBatch out;
    const int counts[] = {_parasuitCountA, _parasuitCountB, _parasuitCountC};
    // The limit of 3 keeps a batch below the four slots, so the list drawn from in the loop never
    // runs empty.
    const int batch = batchSize(counts[phase(share, _parasuitCountAreaA, _parasuitCountAreaB)], 3);
    out.speed = fallDraw(_parasuitGravityMin, _parasuitGravityMax, _parasuitGravityTic);
    std::vector<int> slots = {0, 1, 2, 3};
    for (int j = 0; j < batch; ++j) {
        ParasuitDrop d;
        const auto pick = static_cast<std::size_t>(Random::range(0, static_cast<int>(slots.size()) - 1));
        d.slot = slots[pick];
        // A taken slot leaves the list, so no two of a batch share a column.
        slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(pick));
        // Parity shifts the whole batch by half a slot, so successive batches fall between each
        // other's columns. Slot 2 with parity gives 5 * 0.0875 + 0.15 = 0.5875; the columns run
        // from 0.15 to 0.7625.
        d.column = static_cast<float>(2 * d.slot + (parity ? 1 : 0)) * 0.0875f + 0.15f;
        d.depth = 2.3f * static_cast<float>(j);
        const int r = Random::range(0, 99);
        // One draw decides among three sizes by adding up chances: with 20 big and 30 middle, 0 to
        // 19 gives 1.8, 20 to 49 gives 1.26 and the rest 0.9.
        d.scale = r < _parasuitBig ? 1.8f : (r < _parasuitBig + _parasuitMiddle ? 1.26f : 0.9f);
        d.tilt = Random::range(0, 1) == 0 ? 15.0f : -15.0f;
        if (Random::range(0, 99) < _parasuitLong)
            d.tilt *= 2.0f;
        out.drops.push_back(d);
    }
    return out;
}

LevelLoader::DrumBatch LevelLoader::drawDrumBatch(int share) const
{
    DrumBatch out;
    const int counts[] = {_drumCountA, _drumCountB, _drumCountC};
    const int batch = batchSize(counts[phase(share, _drumCountAreaA, _drumCountAreaB)], 2);
    out.factor = fallDraw(_drumGravityMin, _drumGravityMax, _drumGravityTic);
    int previous = 0;
    for (int i = 0; i < batch; ++i) {
        DrumDrop d;
        d.x = Random::range(-2, 2);
        // Redraws until the slots are at least two apart, 3 world units at the pitch of 1.5. A
        // partner always exists: even the middle slot 0 leaves -2 and 2. Checking only the
        // previous drum is enough because a batch holds at most two.
        while (i > 0 && std::abs(d.x - previous) < 2)
            d.x = Random::range(-2, 2);
        previous = d.x;
        d.scale = Random::range(0, 99) > _drumBig ? 0.5f : 1.0f;
        d.kind = Random::range(0, 99) < _drumDoubleSide ? ObstacleTypes::DRUM_D : ObstacleTypes::DRUM_S;
        out.drops.push_back(d);
    }
    return out;
}

namespace {
// The interval of the phase; one that is not a number never comes round.
bool due(float t, float interval) { return std::isnan(interval) ? false : t > interval; }
} // namespace

// Runs once per frame until the game leaves stage mode or build stops it. While the session is
// frozen the clock stands still, so a freeze delays the next batch by its own length.
engine::Routine LevelLoader::parasuitSpawner()
{
    float t = 0.0f;
    bool parity = true;
    while (true) {
        co_await engine::endOfFrame();
        if (GameManager::Instance().gameMode != GameManager::STAGE)
            co_return;
        Game* game = this->game();
        if (game && game->session().isFreeze())
            continue;
        t += engine::Time::deltaTime();
        const int share = elapsedShare();
        const float durations[] = {_parasuitDurationA, _parasuitDurationB, _parasuitDurationC};
        if (!due(t, durations[phase(share, _parasuitDurationAreaA, _parasuitDurationAreaB)]))
            continue;
        ObstacleField* m = manager();
        // Short intervals and slow falls would fill the sky without end: the drop waits while a
        // level's worth of them is still up.
        if (m && m->targetCount() >= static_cast<int>(ObjectList::MAX_OBJECTS))
            continue;
        t = 0.0f;
        const ParasuitBatch batch = drawParasuitBatch(share, parity);
        engine::Camera* camera = engine::Camera::main();
        if (m && camera) {
            for (const ParasuitDrop& d : batch.drops) {
                // The visible height runs from 0 to 1, so 1.25 starts them above the top edge, out
                // of sight.
                glm::vec3 pos = camera->viewportToWorldPoint({d.column, 1.25f, 19.0f});
                pos.z += d.depth;
                engine::GameObject* go = m->createObstacle(ObstacleTypes::PARASUIT, pos, glm::vec3(1.0f), glm::vec3(1.0f),
                                                           glm::vec3(0.0f), batch.speed, 0.5f, 0.0f);
                if (!go)
                    continue;
                // Creation was given plain ones for scale and rotation; the drawn size and tilt
                // replace them here.
                go->transform().setLocalScale(glm::vec3(d.scale));
                go->transform().setLocalEulerAngles({0.0f, 0.0f, d.tilt});
            }
        } else {
            engine::Log::warn("parachutists need an obstacle manager and a camera");
        }
        // Flipped after every due batch, even one that could not be placed for lack of a camera.
        parity = !parity;
    }
}

engine::Routine LevelLoader::drumSpawner()
{
    float t = 0.0f;
    float droppedAt = -1.0f;
    // The count starts afresh with each spawner, so drums left over from an earlier level cannot
    // block the first drop.
    _stayObstacleCount = 0;
    while (true) {
        co_await engine::endOfFrame();
        if (GameManager::Instance().gameMode != GameManager::STAGE)
            co_return;
        Game* game = this->game();
        if (game && game->session().isFreeze())
            continue;
        t += engine::Time::deltaTime();
        const int share = elapsedShare();
        const float durations[] = {_drumDurationA, _drumDurationB, _drumDurationC};
        // The clock runs on while the spawn area is occupied; the drop follows as soon as it clears.
        // A batch just dropped is only counted at the next physics step: until then the area
        // merely looks empty.
        const bool counted = engine::Time::fixedTime() > droppedAt;
        if (!due(t, durations[phase(share, _drumDurationAreaA, _drumDurationAreaB)]) || _stayObstacleCount > 0 || !counted)
            continue;
        t = 0.0f;
        const DrumBatch batch = drawDrumBatch(share);
        ObstacleField* m = manager();
        if (!m)
            continue;
        // Physics time stands still between steps, so the test above fails until a later step has
        // run and the new drums could be counted. The starting value of -1 lets the first batch
        // through.
        droppedAt = engine::Time::fixedTime();
        for (const DrumDrop& d : batch.drops) {
            const glm::vec3 pos{static_cast<float>(d.x) * DRUM_PITCH, SPAWN_AREA_CENTER[1], SPAWN_AREA_CENTER[2]};
            m->createObstacle(d.kind, pos, glm::vec3(1.0f), glm::vec3(d.scale), glm::vec3(0.0f), batch.factor, 0.0f, 0.0f);
        }
    }
}
