/*
 * Checks LevelLoader in two ways: whole loads of files written into the fixture's map folder, and
 * draws made on a loader whose fields are set in memory. Load tests write files by level number,
 * call load, and look at the live objects, the loader's fields and the session. Spawner tests
 * either step the scene and watch the manager's obstacles grow, or call the batch draws with a
 * chosen share of the level's time. Fields changed by hand are set after the load or assignment
 * that would replace them.
 */
#include "core/LevelLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>
#include <map>

#include "engine/platform/Random.h"
#include "profile/PlayerInfo.h"
#include "support/targets/LevelFields.h"
#include "support/targets/LevelScene.h"
#include "targets/Drum.h"
#include "targets/Parasuit.h"

namespace {


engine::Bytes fileBytes(const std::string& path) { return engine::Files::read(path).value_or(engine::Bytes{}); }

} // namespace

class LevelLoaderTest : public LevelScene {};

TEST_F(LevelLoaderTest, EveryKindRoundTripsThroughLoadAndSave)
{
    std::vector<ObjectRecord> objects;
    for (int type = 0; type < OBSTACLE_TYPE_COUNT; ++type) {
        ObjectRecord r;
        r.type = type;
        // The numbers differ by type, so a record written in the wrong place shows up. Type 4
        // stands at x 0.5 * 4 - 3 = -1 and z 12 + 4 = 16.
        r.position = {0.5f * type - 3.0f, 1.25f, 12.0f + type};
        r.rotation = {10.0f, 20.0f + type, 30.0f};
        r.scale = {2.0f, 1.0f, 0.5f};
        r.extPos = {r.position.x + 3.0f, 2.0f, r.position.z - 1.0f};
        r.extraValue = 1.5f;
        r.extraValue2 = -2.0f;
        r.extraValue3 = 0.125f;
        objects.push_back(r);
    }
    loader->_isEditor = true;
    // The list holds the kinds 0 to 8 and two numbers outside them, 42 and -1, whose files must
    // also come back unchanged. Level numbers start at 1, so level 11 holds kind -1.
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 42, -1};
    for (int n = 1; n <= static_cast<int>(std::size(kinds)); ++n) {
        const int type = kinds[n - 1];
        writeLevel(n, everyField(type));
        writeBytes(std::to_string(n) + "_h.bytes", {1});
        writeObjects(n, objects);

        loader->load(n);
        ASSERT_EQ(liveObjects(), OBSTACLE_TYPE_COUNT) << type;
        loader->_level = n;
        loader->_saveFolder = (dataDir() / "saved").string();
        ASSERT_TRUE(loader->save());
        for (const char* suffix : {".bytes", "_h.bytes", "_ob.bytes"}) {
            const std::string name = std::to_string(n) + suffix;
            EXPECT_EQ(fileBytes(loader->_saveFolder + "/" + name), fileBytes(mapDir() + "/" + name))
                << "type " << type << " file " << name;
        }
    }
}

TEST_F(LevelLoaderTest, SavingDropsStaleHardFlagAndEmptyObjectList)
{
    loader->_isEditor = true;
    // Saving goes back into the folder the level was loaded from, so the old hard flag and object
    // list are still there. Merely not writing them would leave them for the next load, so save
    // has to delete both.
    loader->_saveFolder = mapDir();
    LevelFile f;
    writeLevel(3, f);
    writeBytes("3_h.bytes", {1});
    writeObjects(3, {record(Obstacle::CAN)});
    loader->load(3);
    EXPECT_TRUE(loader->_isHardMode);
    loader->_isHardMode = false;
    loader->clearObstacle();
    loader->_level = 3;
    ASSERT_TRUE(loader->save());
    EXPECT_FALSE(engine::Files::exists(mapDir() + "/3_h.bytes"));
    EXPECT_FALSE(engine::Files::exists(mapDir() + "/3_ob.bytes"));
    EXPECT_TRUE(engine::Files::exists(mapDir() + "/3.bytes"));
}

TEST_F(LevelLoaderTest, WindIsDrawnInRangeWithEitherSign)
{
    const struct {
        float min, max;
    } cases[] = {{0, 0}, {2, 2}, {1, 3}};
    for (const auto& c : cases) {
        LevelFile f;
        f._windMin = c.min;
        f._windMax = c.max;
        writeLevel(7, f);
        bool positive = false, negative = false;
        for (int i = 0; i < 40; ++i) {
            loader->load(7);
            EXPECT_GE(std::fabs(game->session().wind()), c.min);
            EXPECT_LE(std::fabs(game->session().wind()), c.max);
            positive |= game->session().wind() > 0;
            negative |= game->session().wind() < 0;
        }
        EXPECT_EQ(positive && negative, c.max > 0) << c.min << ".." << c.max;
    }
}


// The level-scene fuzz target's findings, kept in its seed folder: each is refused at load.
TEST_F(LevelLoaderTest, FuzzFindingsAreRefused)
{
    engine::LogCapture quiet;
    int found = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(LOBTOSS_SOURCE_DIR) + "/fuzz/corpus/LevelSceneFuzz")) {
        if (e.path().filename().string().rfind("repro-", 0) != 0)
            continue;
        ++found;
        SCOPED_TRACE(e.path().filename().string());
        const engine::Bytes bytes = fileBytes(e.path().string());
        // The split below reads the first byte and takes size() - 1, which on empty bytes would
        // wrap round to a huge number.
        ASSERT_FALSE(bytes.empty());
        // As the target splits its input: the first byte counts the level file's words.
        const std::size_t split = std::min<std::size_t>(bytes.size() - 1, 4u * bytes[0]);
        // The first byte is the split count and goes into neither file. With 30 bytes and a first
        // byte of 5, the split is min(29, 20) = 20: bytes 1 to 20 become the level and the last 9
        // the object list.
        writeBytes("7.bytes", engine::Bytes(bytes.begin() + 1, bytes.begin() + 1 + static_cast<std::ptrdiff_t>(split)));
        writeBytes("7_ob.bytes", engine::Bytes(bytes.begin() + 1 + static_cast<std::ptrdiff_t>(split), bytes.end()));
        loader->load(7);
        EXPECT_NE(loader->loadProblem(), "");
        EXPECT_EQ(liveObjects(), 0);
    }
    EXPECT_GE(found, 3);
}

TEST_F(LevelLoaderTest, DamagedFilesNeverBuildBeyondWhatIsWhole)
{
    engine::LogCapture quiet;
    writeObjects(1, {record(Obstacle::CAN), record(Obstacle::CAN)});
    // The damage is done on written bytes. The object count comes first, low byte first, so b[0] =
    // 9 claims nine records where two follow and both are still built, while b[3] = 0xFF sets the
    // sign bit and makes the count negative.
    const struct {
        const char* name;
        engine::Bytes level;
        engine::Bytes objects;
        int built;
    } cases[] = {
        {"empty level file", {}, {}, 0},
        {"header only", engine::Bytes(20, 0), {}, 0},
        {"drum section cut", [] { LevelFile f; f._type = 7; auto b = f.write(); b.resize(60); return b; }(), {}, 0},
        {"objects: count above records", LevelFile{}.write(),
         [] { auto b = ObjectList::write({record(Obstacle::CAN), record(Obstacle::CAN)}); b[0] = 9; return b; }(), 2},
        {"objects: negative count", LevelFile{}.write(),
         [] { auto b = ObjectList::write({record(Obstacle::CAN)}); b[3] = 0xFF; return b; }(), 0},
        // A kind no object has is damage, as `level check` says: the level is not played.
        {"objects: unknown kinds", LevelFile{}.write(), ObjectList::write({record(99), record(-4), record(Obstacle::CAN)}), 0},
        {"objects: garbage", LevelFile{}.write(), engine::Bytes{0xFF, 0x13, 0x00}, 0},
    };
    for (const auto& c : cases) {
        writeBytes("5.bytes", c.level);
        // An object list left by the case before would be read with this level, so a case without
        // one has to delete the file.
        if (c.objects.empty())
            engine::Files::remove(mapDir() + "/5_ob.bytes");
        else
            writeBytes("5_ob.bytes", c.objects);
        loader->load(1);
        loader->load(5);
        EXPECT_EQ(liveObjects(), c.built) << c.name;
    }
}

TEST_F(LevelLoaderTest, ChallengePassesOverLevelsThatAreNotCans)
{
    GameManager::Instance().gameMode = GameManager::CHALLENGE;
    LevelFile panel;
    panel._type = GameManager::PANEL;
    LevelFile can;
    can._type = GameManager::CAN;
    can._limit = 7;
    writeLevel(2001, panel);
    writeLevel(2002, panel);
    writeLevel(2003, can);
    // Player level 1 goes with file 2001 in this mode. Files 2001 and 2002 are panels, so the
    // level goes 1, 2, 3 until file 2003 is a can level, and the limit of 7 shows that this file
    // was the one read.
    PlayerInfo::Instance().level = 1;
    loader->load(2001);
    EXPECT_EQ(PlayerInfo::Instance().level, 3);
    EXPECT_EQ(GameManager::Instance().gameType, GameManager::CAN);
    EXPECT_EQ(loader->_limit, 7);

    // The last file of the chain serves every later step; a wrong kind there ends the skipping.
    writeLevel(2222, panel);
    // File 2222 also serves the next step, so skipping on would read this panel again for ever.
    // The level goes up once, from 432 to 433, and the loader stops with nothing built.
    PlayerInfo::Instance().level = 432;
    loader->load(2222);
    EXPECT_EQ(PlayerInfo::Instance().level, 433);
    EXPECT_EQ(liveObjects(), 0);
}

TEST_F(LevelLoaderTest, GroundAndBackdropByKind)
{
    auto piece = [](const char* name) { return engine::GameObject::create(name); };
    loader->_normalGround = piece("normal");
    loader->_plateGround = piece("plate");
    loader->_drumGround = piece("drum");
    loader->_themeOutside = piece("outside");
    loader->_themeCircus = piece("circus");
    const struct {
        int type;
        const char* shown; // n normal, p plate, d drum; o outside, c circus
    } cases[] = {{0, "no"}, {1, "no"}, {2, "npc"}, {3, "no"}, {4, "no"}, {5, "no"}, {6, "c"}, {7, "dc"}, {8, "c"}, {12, "o"}};
    // The pieces keep their state between cases, so each call has to hide as well as show. Kind 2
    // shows the normal and the plate ground with the circus, and kind 3 after it must hide the
    // plate and go back to outside.
    for (const auto& c : cases) {
        loader->setGround(c.type);
        loader->setTheme(c.type);
        const std::string s = c.shown;
        EXPECT_EQ(loader->_normalGround->activeSelf(), s.find('n') != std::string::npos) << c.type;
        EXPECT_EQ(loader->_plateGround->activeSelf(), s.find('p') != std::string::npos) << c.type;
        EXPECT_EQ(loader->_drumGround->activeSelf(), s.find('d') != std::string::npos) << c.type;
        EXPECT_EQ(loader->_themeOutside->activeSelf(), s.find('o') != std::string::npos) << c.type;
        EXPECT_EQ(loader->_themeCircus->activeSelf(), s.find('c') != std::string::npos) << c.type;
    }
}

TEST_F(LevelLoaderTest, PhasesSplitTheLevelTime)
{
    // Both limits belong to the phase they end: with 30 and 70, a share of 30 is still phase 0 and
    // 31 is phase 1, 70 is still 1 and 71 is 2. Limits of 100 keep the whole level in phase 0.
    const struct {
        int share, a, b, phase;
    } cases[] = {{0, 30, 70, 0}, {30, 30, 70, 0}, {31, 30, 70, 1}, {70, 30, 70, 1}, {71, 30, 70, 2}, {100, 100, 100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelLoader::phase(c.share, c.a, c.b), c.phase) << c.share;
}

namespace {
// Both time limits are 100, so shares up to 100 stay in the first phase, where the A settings
// apply. Fall speeds can be 1, 1.5 or 2. A countBits of 0b10 makes each batch a pair, and 0 drops
// drums singly.
LevelFile drumLevel(int countBits, int drumBig)
{
    LevelFile f;
    f._type = GameManager::DRUM;
    f._limit = 60;
    f._drumDurationAreaA = f._drumDurationAreaB = 100;
    f._drumCountAreaA = f._drumCountAreaB = 100;
    f._drumCountA = countBits;
    f._drumBig = drumBig;
    f._drumGravityMin = 1.0f;
    f._drumGravityMax = 2.0f;
    f._drumGravityTic = 0.5f;
    return f;
}
} // namespace

TEST_F(LevelLoaderTest, DrumsOfOneBatchStandApart)
{
    writeLevel(40, drumLevel(0b10, 50));
    loader->load(40);
    int batches = 0;
    for (int frame = 0; frame < 900; ++frame) {
        const auto before = manager->_obstacles.size();
        step();
        if (manager->_obstacles.size() == before)
            continue;
        ++batches;
        ASSERT_EQ(manager->_obstacles.size(), before + 2) << "frame " << frame;
        // Slots -2..2, a pitch apart in the world.
        const float a = manager->_obstacles[before]->transform().position().x / LevelLoader::DRUM_PITCH;
        const float b = manager->_obstacles[before + 1]->transform().position().x / LevelLoader::DRUM_PITCH;
        // Neighbouring slots are not allowed: -1 and 1 pass, 0 and 1 would not.
        EXPECT_GE(std::fabs(a - b), 2.0f);
        for (float x : {a, b})
            EXPECT_TRUE(x >= -2 && x <= 2 && std::fabs(x - std::round(x)) < 1e-5f) << x;
    }
    EXPECT_GE(batches, 5);
}

TEST_F(LevelLoaderTest, FallSpeedRangesTooFineToCountDrawTheirLowestSpeed)
{
    // Set on the loader itself, as the level tool may: no load check saw them.
    const struct {
        float max, tic;
    } cases[] = {{50.0f, 1e-30f}, {std::numeric_limits<float>::infinity(), 0.5f}};
    // The number of steps between the lowest and highest speed cannot be counted here: (50 - 1) /
    // 1e-30 is about 4.9e31, far more than an int can hold, and an infinite top gives an infinite
    // count. The draw then falls back to the lowest speed, 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tic);
        writeLevel(40, drumLevel(0b1, 50));
        loader->load(40);
        loader->_drumGravityMax = c.max;
        loader->_drumGravityTic = c.tic;
        const auto before = manager->_obstacles.size();
        runSeconds(3.0);
        ASSERT_GT(manager->_obstacles.size(), before);
        for (auto i = before; i < manager->_obstacles.size(); ++i)
            EXPECT_EQ(manager->_obstacles[i]->_extraValue, 1.0f);
    }
}

TEST_F(LevelLoaderTest, DrumSizeThreshold)
{
    const std::pair<int, float> cases[] = {{99, 1.0f}, {-1, 0.5f}};
    for (auto [big, scale] : cases) {
        writeLevel(41, drumLevel(0, big));
        loader->load(41);
        step(20);
        ASSERT_FALSE(manager->_obstacles.empty());
        for (auto& o : manager->_obstacles) {
            EXPECT_FLOAT_EQ(o->transform().localScale().x, scale) << big;
            EXPECT_TRUE(o->_extraValue == 1.0f || o->_extraValue == 1.5f || o->_extraValue == 2.0f) << o->_extraValue;
        }
    }
}

TEST_F(LevelLoaderTest, OccupiedSpawnAreaHoldsTheDrop)
{
    writeLevel(42, drumLevel(0, 50));
    loader->load(42);
    step(); // the first drum appears at the end of this frame
    ASSERT_EQ(manager->_obstacles.size(), 1u);
    auto* first = dynamic_cast<Drum*>(manager->_obstacles[0].get());
    ASSERT_NE(first, nullptr);
    step(5);
    // The drum still inside the spawn area is counted, and while the count is above zero no
    // further drop is made.
    EXPECT_EQ(loader->_stayObstacleCount, 1);
    EXPECT_EQ(manager->_obstacles.size(), 1u);
    EXPECT_FALSE(first->isReady);

    // It falls out of the area, becomes hittable, and the next drop follows at once.
    ASSERT_TRUE(runUntil([&] { return first->isReady; }, 120));
    EXPECT_EQ(loader->_stayObstacleCount, 0);
    step(2);
    EXPECT_EQ(manager->_obstacles.size(), 2u);
}

TEST_F(LevelLoaderTest, ParachutesDropOneAtATimeWithoutBatchBitsAndPauseWhileFrozen)
{
    LevelFile f;
    f._type = GameManager::PARASUIT;
    f._limit = 600;
    f._parasuitDurationAreaA = f._parasuitDurationAreaB = 100;
    f._parasuitCountAreaA = f._parasuitCountAreaB = 100;
    f._parasuitDurationA = 1.0f;
    f._parasuitGravityMin = f._parasuitGravityMax = 0.3f;
    f._parasuitGravityTic = 0.1f;
    writeLevel(50, f);
    loader->load(50);

    runSeconds(0.6);
    EXPECT_TRUE(manager->_obstacles.empty());
    // 0.6 s of the 1 s interval have passed. The two frozen seconds would be enough for a drop if
    // the timer ran on, so an empty board shows that it stands still.
    game->session().setFreeze(true);
    runSeconds(2.0);
    EXPECT_TRUE(manager->_obstacles.empty());
    game->session().setFreeze(false);
    // The interval resumes where it stood: about 0.4 s are left, not a whole second.
    ASSERT_TRUE(runUntil([&] { return !manager->_obstacles.empty(); }, 60));
    // 0.6 s played, 2 s frozen and the remaining 0.4 s make 3.0 s, with a little room for frames.
    // An interval begun again after the freeze would end at 3.6 s.
    EXPECT_LT(engine::Time::time(), 3.1f);
    ASSERT_EQ(manager->_obstacles.size(), 1u);
    Obstacle* p = manager->_obstacles[0].get();
    EXPECT_NE(dynamic_cast<Parasuit*>(p), nullptr);
    EXPECT_FLOAT_EQ(p->_extraValue, 0.3f);
    EXPECT_FLOAT_EQ(p->_extraValue2, 0.5f);
    const float s = p->transform().localScale().x;
    EXPECT_TRUE(s == 1.8f || s == 1.26f || s == 0.9f) << s;
    // Spawned above the top edge of the screen.
    EXPECT_GT(engine::Camera::main()->worldToViewportPoint(p->transform().position()).y, 1.0f);

    GameManager::Instance().gameMode = GameManager::TWO_PLAYER;
    const auto count = manager->_obstacles.size();
    runSeconds(3.0);
    EXPECT_EQ(manager->_obstacles.size(), count); // the spawner ends outside STAGE
}

namespace {
// With limits of 40 and 80, shares up to 40 use countA, 41 to 80 countB and higher ones countC.
// The speeds are 1 to 2 in steps of 0.25, which binary floats hold exactly.
LevelFile parachuteLevel(int countA, int countB, int countC)
{
    LevelFile f;
    f._type = GameManager::PARASUIT;
    f._parasuitCountAreaA = 40;
    f._parasuitCountAreaB = 80;
    f._parasuitCountA = countA;
    f._parasuitCountB = countB;
    f._parasuitCountC = countC;
    f._parasuitGravityMin = 1.0f;
    f._parasuitGravityMax = 2.0f;
    f._parasuitGravityTic = 0.25f;
    return f;
}
} // namespace

// Each phase of the level's time allows its own batch sizes; a batch never drops two parachutists
// in one slot, and the columns of a batch are the odd or the even ones by parity.
TEST_F(LevelLoaderTest, ParachuteBatchesFollowTheirPhaseSlotsAndParity)
{
    // Bit 0 allows one parachutist in a batch, bit 1 two and bit 2 three. 0b101 therefore gives
    // one or three but never two, and with no bit set the batch is one. The shares 40 and 41 sit
    // on either side of the first limit.
    const struct {
        int countA, countB, countC;
        int share;
        std::vector<int> sizes;
    } cases[] = {
        {0b001, 0b010, 0b100, 10, {1}},
        {0b001, 0b010, 0b100, 40, {1}},
        {0b001, 0b010, 0b100, 41, {2}},
        {0b001, 0b010, 0b100, 81, {3}},
        {0b000, 0b000, 0b000, 90, {1}},
        {0b101, 0b000, 0b000, 0, {1, 3}},
        {0b111, 0b000, 0b000, 0, {1, 2, 3}},
    };
    // Columns lie 0.175 apart, and the second row is shifted by half of that, 0.0875, so the two
    // rows never share a column. Parity true picks the second row.
    const float columns[2][4] = {{0.15f, 0.325f, 0.5f, 0.675f}, {0.2375f, 0.4125f, 0.5875f, 0.7625f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "share " << c.share << " bits " << c.countA << c.countB << c.countC);
        static_cast<LevelFile&>(*loader) = parachuteLevel(c.countA, c.countB, c.countC);
        engine::Random::setSeed(11);
        std::map<int, int> seen;
        for (int n = 0; n < 60; ++n) {
            const bool parity = n % 2 == 0;
            const LevelLoader::ParasuitBatch batch = loader->drawParasuitBatch(c.share, parity);
            const int size = static_cast<int>(batch.drops.size());
            ++seen[size];
            ASSERT_NE(std::find(c.sizes.begin(), c.sizes.end(), size), c.sizes.end()) << size;
            EXPECT_GE(batch.speed, 1.0f);
            EXPECT_LE(batch.speed, 2.0f);
            // The speed must lie on a step: 1.75 - 1 = 0.75 is three steps of 0.25 and leaves no
            // remainder. The numbers are exact in binary, so fmod cannot return nearly a whole
            // step through rounding.
            EXPECT_FLOAT_EQ(std::fmod(batch.speed - 1.0f, 0.25f), 0.0f) << batch.speed;
            std::vector<int> slots;
            for (std::size_t j = 0; j < batch.drops.size(); ++j) {
                const LevelLoader::ParasuitDrop& d = batch.drops[j];
                EXPECT_EQ(std::count(slots.begin(), slots.end(), d.slot), 0) << "slot " << d.slot << " twice";
                slots.push_back(d.slot);
                EXPECT_FLOAT_EQ(d.column, columns[parity ? 1 : 0][d.slot]);
                EXPECT_FLOAT_EQ(d.depth, 2.3f * static_cast<float>(j));
            }
        }
        EXPECT_EQ(seen.size(), c.sizes.size()) << "every allowed size comes up";
    }
}

// The size and tilt draws of a parachutist, by the level's shares of big, middle and steep ones.
TEST_F(LevelLoaderTest, ParachuteSizeAndTiltByTheLevelsShares)
{
    const struct {
        int big, middle, steep;
        std::vector<float> scales, tilts;
    } cases[] = {
        {100, 0, 0, {1.8f}, {15.0f}},
        {0, 100, 0, {1.26f}, {15.0f}},
        {0, 0, 0, {0.9f}, {15.0f}},
        {0, 0, 100, {0.9f}, {30.0f}},
        {50, 25, 50, {1.8f, 1.26f, 0.9f}, {15.0f, 30.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.big << "/" << c.middle << "/" << c.steep);
        LevelFile f = parachuteLevel(0b100, 0b100, 0b100);
        f._parasuitBig = c.big;
        f._parasuitMiddle = c.middle;
        f._parasuitLong = c.steep;
        static_cast<LevelFile&>(*loader) = f;
        engine::Random::setSeed(5);
        std::map<float, int> scales, tilts;
        for (int n = 0; n < 40; ++n) {
            for (const LevelLoader::ParasuitDrop& d : loader->drawParasuitBatch(0, true).drops) {
                ++scales[d.scale];
                ++tilts[std::fabs(d.tilt)];
                // The direction of the lean is counted in the same map under 1000 and -1000, keys
                // that a tilt of 15 or 30 cannot meet.
                ++tilts[d.tilt > 0 ? 1000.0f : -1000.0f];
            }
        }
        // The number of sizes is checked before the loop below, since looking up a missing key
        // with [] would add it to the map.
        EXPECT_EQ(scales.size(), c.scales.size());
        for (float s : c.scales)
            EXPECT_GT(scales[s], 0) << s;
        for (float t : c.tilts)
            EXPECT_GT(tilts[t], 0) << t;
        EXPECT_GT(tilts[1000.0f], 0) << "leaning both ways";
        EXPECT_GT(tilts[-1000.0f], 0) << "leaning both ways";
    }
}

// The same seed gives the same batches: a level's spawns can be replayed.
TEST_F(LevelLoaderTest, SeededSpawnDrawsRepeat)
{
    static_cast<LevelFile&>(*loader) = parachuteLevel(0b111, 0b111, 0b111);
    loader->_drumCountA = 0b11;
    loader->_drumBig = 50;
    loader->_drumDoubleSide = 50;
    loader->_drumGravityMin = 0.5f;
    loader->_drumGravityMax = 1.5f;
    loader->_drumGravityTic = 0.1f;
    // Both kinds of batch are drawn in turn and flattened into one list, so a value that depends
    // on more than the seed and the settings makes the two lists differ.
    auto draw = [&] {
        std::vector<float> out;
        for (int n = 0; n < 20; ++n) {
            const auto p = loader->drawParasuitBatch(0, n % 2 == 0);
            out.push_back(p.speed);
            for (const auto& d : p.drops)
                out.insert(out.end(), {static_cast<float>(d.slot), d.scale, d.tilt});
            const auto b = loader->drawDrumBatch(0);
            out.push_back(b.factor);
            for (const auto& d : b.drops)
                out.insert(out.end(), {static_cast<float>(d.x), d.scale, static_cast<float>(d.kind)});
        }
        return out;
    };
    engine::Random::setSeed(99);
    const auto first = draw();
    engine::Random::setSeed(99);
    EXPECT_EQ(draw(), first);
}

TEST_F(LevelLoaderTest, DrumKindByTheDoubleSidedShare)
{
    const std::pair<int, int> cases[] = {{0, Obstacle::DRUM_S}, {100, Obstacle::DRUM_D}};
    for (auto [share, kind] : cases) {
        static_cast<LevelFile&>(*loader) = drumLevel(0b11, 50);
        loader->_drumDoubleSide = share;
        for (int n = 0; n < 30; ++n) {
            for (const auto& d : loader->drawDrumBatch(0).drops)
                EXPECT_EQ(d.kind, kind) << share;
        }
    }
}

// Values no designer meant, set on the loader directly: every draw stays a finite number and
// the share of the level's time a whole one.
TEST_F(LevelLoaderTest, AbsurdSpawnerValuesDrawFiniteNumbers)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        // The rows cover a NaN in each place, infinite ends, a range whose step count 3e38 / 1e-38
        // overflows a float, ends the wrong way round, and steps below and at zero.
        float min, max, tic;
    } cases[] = {{nan, 2.0f, 0.1f}, {1.0f, nan, 0.1f}, {1.0f, 2.0f, nan}, {-inf, inf, 0.1f}, {1.0f, 3e38f, 1e-38f},
                 {2.0f, 1.0f, 0.1f}, {1.0f, 2.0f, -1.0f}, {1.0f, 2.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " " << c.max << " " << c.tic);
        for (int n = 0; n < 20; ++n) {
            const float v = LevelLoader::fallDraw(c.min, c.max, c.tic);
            EXPECT_TRUE(std::isfinite(v)) << v;
        }
    }
    writeLevel(43, drumLevel(0b1, 50));
    loader->load(43);
    // No ordered comparison with NaN is true, so a timer tested against this interval never
    // reaches it and no drum drops.
    loader->_drumDurationA = nan;
    loader->_limit = 1;
    runSeconds(1.0);
    EXPECT_TRUE(manager->_obstacles.empty()) << "an interval that is not a number never comes round";
    game->setPlayTime(3e38f);
    // A play time of 3e38 against a limit of 1 gives a percentage beyond what an int can hold, and
    // converting such a float to int is undefined in C++. The share has to be bounded before the
    // conversion.
    const int share = loader->elapsedShare();
    EXPECT_GE(share, 100);
    // Both limits are 100 and a share equal to its limit stays in the phase before, so phase 2
    // also requires the share to come out above 100.
    EXPECT_EQ(LevelLoader::phase(share, loader->_drumDurationAreaA, loader->_drumDurationAreaB), 2);
}
