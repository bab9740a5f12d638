// The loader and `level check` decide alike: one validation of a level's values and objects.
#include "core/LevelLoader.h"

#include <climits>
#include <functional>
#include <limits>
#include <vector>

#include "support/targets/LevelFields.h"
#include "support/targets/LevelScene.h"
#include "tools/LevelTool.h"

class LevelValuesTest : public LevelScene {};

TEST_F(LevelValuesTest, LevelsWithValuesNoGameCanUseDoNotLoad)
{
    engine::LogCapture quiet;
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float INF = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        int type;
        // Starts from a sound level of the given type and spoils a field or two, so a refusal can
        // be put down to that change.
        std::function<void(LevelFile&)> change;
        const char* problem; // a field the reason names; empty when the level loads
    } cases[] = {
        {"parachutes as written", GameManager::PARASUIT, [](LevelFile&) {}, ""},
        {"drums as written", GameManager::DRUM, [](LevelFile&) {}, ""},
        {"a step of 0 counts as one", GameManager::DRUM, [](LevelFile& f) { f._drumGravityTic = 0; }, ""},
        {"a strong but real wind", GameManager::CAN, [](LevelFile& f) { f._windMin = f._windMax = 20; }, ""},
        {"wind range not a number", GameManager::CAN, [](LevelFile& f) { f._windMin = NaN; }, "_windMin"},
        {"endless wind", GameManager::CAN, [](LevelFile& f) { f._windMax = INF; }, "_windMax"},
        {"wind beyond any storm", GameManager::PLATE, [](LevelFile& f) { f._windMax = 1e9f; }, "_windMax"},
        {"parachute step not a number", GameManager::PARASUIT, [](LevelFile& f) { f._parasuitGravityTic = NaN; },
         "_parasuitGravityTic"},
        {"tiny drum step", GameManager::DRUM, [](LevelFile& f) { f._drumGravityTic = 1e-30f; }, "_drumGravityTic"},
        {"drum speed endless", GameManager::DRUM, [](LevelFile& f) { f._drumGravityMax = INF; }, "_drumGravityMax"},
        {"parachute time below zero", GameManager::PARASUIT, [](LevelFile& f) { f._parasuitDurationB = -1; },
         "_parasuitDurationB"},
        {"drum time of days", GameManager::DRUM, [](LevelFile& f) { f._drumDurationC = 1e6f; }, "_drumDurationC"},
        // Values whose sums and products would overflow, or that cost minutes of play.
        {"balls beyond counting", GameManager::CAN, [](LevelFile& f) { f._limit = INT_MAX; }, "_limit"},
        {"negative ball supply", GameManager::PANEL, [](LevelFile& f) { f._limit = -5; }, "_limit"},
        {"a day of hanging targets", GameManager::HTARGET, [](LevelFile& f) { f._limit = 86400; }, "_limit"},
        {"spawners with no time to share", GameManager::PARASUIT, [](LevelFile& f) { f._limit = 0; }, "_limit"},
        {"a score beyond reach", GameManager::PLATE, [](LevelFile& f) { f._missionValue = INT_MAX; }, "_missionValue"},
        {"fruits near 2^31", GameManager::FRUITS, [](LevelFile& f) { f._fruitM = INT_MAX - 1; }, "_fruitM"},
        {"fewer than no fruits", GameManager::FRUITS, [](LevelFile& f) { f._fruitS = -1; }, "_fruitS"},
        {"big chance overflowing the middle one", GameManager::PARASUIT,
         [](LevelFile& f) { f._parasuitBig = INT_MAX; f._parasuitMiddle = 10; }, "_parasuitBig"},
        {"drum chance far below never", GameManager::DRUM, [](LevelFile& f) { f._drumDoubleSide = INT_MIN; },
         "_drumDoubleSide"},
        {"parachutes that never fall", GameManager::PARASUIT,
         [](LevelFile& f) { f._parasuitGravityMin = f._parasuitGravityMax = 1e-30f; }, "_parasuitGravityMin"},
        {"drums that never fall", GameManager::DRUM, [](LevelFile& f) { f._drumGravityMax = 1e-30f; },
         "_drumGravityMax"},
        {"hanging targets all big", GameManager::HTARGET, [](LevelFile& f) { f._htargetBig = INT_MAX; }, "_htargetBig"},
        {"a never-chance is a chance", GameManager::DRUM, [](LevelFile& f) { f._drumBig = -1; }, ""},
    };
    for (const auto& c : cases) {
        // Adds the case's name to any failure in the loop body, since the expectations do not
        // mention it.
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one change does not leak into the next.
        LevelFile f = everyField(c.type);
        c.change(f);
        writeLevel(5, f);
        writeObjects(5, {record(Obstacle::CAN)});
        // Sets a known wind before loading. A refused level must leave it at 0, which is checked
        // below.
        game->session().setWind(0);
        loader->load(5);
        const std::string& problem = loader->loadProblem();
        // Looks at the first character: an empty string starts with its terminator, which is 0,
        // and means the level should load.
        if (*c.problem) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            // The manager may still hold the can of an earlier case that loaded, so 0 also shows
            // that a refused load leaves no old objects standing.
            EXPECT_EQ(liveObjects(), 0);
            EXPECT_EQ(game->session().wind(), 0.0f);
        } else {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(liveObjects(), 1);
        }
        // Holds for levels that load as well: whatever wind was drawn from the range must be a
        // real number.
        EXPECT_TRUE(std::isfinite(game->session().wind()));
        // What the loader refuses, the level tool reports.
        EXPECT_EQ(f.valueProblem().empty(), !*c.problem) << f.valueProblem();
        const auto found = LevelTool::problems(mapDir() + "/5.bytes", mapDir() + "/5_h.bytes", mapDir() + "/5_ob.bytes");
        EXPECT_EQ(found.empty(), !*c.problem) << (found.empty() ? "" : found[0]);
    }
}

// Object lists the loader refuses, and `level check` with it: a level's worth of objects, no
// crowd at one spot, nothing that is not an object kind or lies beyond the play area.
TEST_F(LevelValuesTest, ObjectListsNoGameCanUseDoNotLoad)
{
    engine::LogCapture quiet;
    // Spread out, the objects stand on a grid half a metre apart, 16 to a row and 16 rows to a
    // layer: object 17 lands at x -3.5, y 0.5, z 9. A cubic metre then holds four of them at most,
    // so the crowding rule stays out of the way. Otherwise all share one point.
    const auto many = [](std::size_t n, bool spread) {
        std::vector<ObjectRecord> out;
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(record(Obstacle::CAN, spread ? glm::vec3(-4.0f + 0.5f * (i % 16), 0.5f * (i / 16 % 16), 9.0f + i / 256)
                                                       : glm::vec3(0, 0, 10)));
        return out;
    };
    // Puts a sound pillar ahead of the spoilt can, so the fault is never in the first record and a
    // check of that one alone would miss it.
    const auto with = [](std::function<void(ObjectRecord&)> change) {
        ObjectRecord r = record(Obstacle::CAN);
        change(r);
        return std::vector<ObjectRecord>{record(Obstacle::PILLAR), r};
    };
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    // Both limits are tried from either side: MAX_OBJECTS and MAX_PER_CELL themselves load, and
    // one more is refused. Two thousand cans at one point break both rules, and the reason
    // expected is the total count.
    const struct {
        const char* name;
        std::vector<ObjectRecord> objects;
        const char* problem; // part of the reason; empty when the list loads
    } cases[] = {
        {"a shipped-size list", many(18, true), ""},
        {"a full level, spread out", many(ObjectList::MAX_OBJECTS, true), ""},
        {"eight at one spot", many(ObjectList::MAX_PER_CELL, false), ""},
        {"two thousand cans at one point", many(2000, false), "more than the 200"},
        {"a crowd at one point", many(ObjectList::MAX_PER_CELL + 1, false), "crowd the cubic metre"},
        {"one over the count", many(ObjectList::MAX_OBJECTS + 1, true), "more than the 200"},
        {"no such kind", with([](ObjectRecord& r) { r.type = 99; }), "no object kind"},
        {"position not a number", with([](ObjectRecord& r) { r.position.y = NaN; }), "not a finite number"},
        {"a can in orbit", with([](ObjectRecord& r) { r.position.z = 1e7f; }), "100 m"},
        {"a marker in orbit", with([](ObjectRecord& r) { r.extPos.x = -1e5f; }), "100 m"},
        {"a flat can", with([](ObjectRecord& r) { r.scale.y = 0; }), "scale"},
        {"a can the size of a town", with([](ObjectRecord& r) { r.scale = glm::vec3(1e4f); }), "scale"},
        {"spun without end", with([](ObjectRecord& r) { r.rotation.x = 1e9f; }), "turned"},
        {"a marker not a number", with([](ObjectRecord& r) { r.extPos.z = NaN; }), "not a finite number"},
        // Each kind clamps its own extra values.
        {"an extra value of the stars", with([](ObjectRecord& r) { r.extraValue2 = 1e20f; }), ""},
    };
    // One sound level file serves all the cases, so the object list alone decides whether the
    // level loads.
    LevelFile f;
    f._limit = 5;
    writeLevel(6, f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeObjects(6, c.objects);
        // The same loader and level number are used again and again, so each load must replace the
        // objects and the reason left by the one before.
        loader->load(6);
        const std::string& problem = loader->loadProblem();
        if (*c.problem) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            EXPECT_EQ(liveObjects(), 0);
        } else {
            EXPECT_EQ(problem, "");
            // Every record of an accepted list has to become an object; none may be dropped
            // silently.
            EXPECT_EQ(liveObjects(), static_cast<int>(c.objects.size()));
        }
        // The tool reads the same files from disk and must find something exactly when the loader
        // refused the list.
        const auto found = LevelTool::problems(mapDir() + "/6.bytes", mapDir() + "/6_h.bytes", mapDir() + "/6_ob.bytes");
        EXPECT_EQ(found.empty(), !*c.problem) << (found.empty() ? "" : found[0]);
    }
}
