/*
 * Tries the level tool on small sets of level files written for each test: the dump of one level
 * as JSON, and the check of a whole content folder. Some files are sound and others are damaged on
 * purpose, and the tests read the returned status together with the text on the two streams. A
 * failed dump leaves the output empty and gives one line of error, while the check lists its
 * findings in the output.
 */
#include "tools/LevelTool.h"

#include <limits>
#include <random>
#include <sstream>

#include "engine/platform/Commands.h"
#include "support/targets/LevelScene.h"

class LevelToolTest : public LevelScene {
protected:
    // Both streams are emptied first, so the text a test reads belongs to the latest call.
    int dump(const std::string& target)
    {
        out.str("");
        err.str("");
        return LevelTool::dump(target, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(LevelToolTest, DumpNamesEveryFieldAndFindsTheSiblings)
{
    LevelFile f;
    f._type = GameManager::FRUITS;
    f._limit = 9;
    f._fruitB = 1;
    f._fruitM = 2;
    f._fruitS = 3;
    writeLevel(12, f);
    writeBytes("12_h.bytes", {1});
    ObjectRecord r = record(Obstacle::FRUITS_NEXT, {1, 0, 20});
    r.extraValue3 = 4.0f;
    writeObjects(12, {r});

    // The level number and the path of any of its three files must lead to the same dump, with the
    // siblings found from the name.
    for (const std::string& target : {std::string("12"), mapDir() + "/12.bytes", mapDir() + "/12_ob.bytes", mapDir() + "/12_h.bytes"}) {
        ASSERT_EQ(dump(target), 0) << target << ": " << err.str();
        const auto j = nlohmann::json::parse(out.str());
        EXPECT_EQ(j["level"]["_type"], 3) << target;
        EXPECT_EQ(j["level"]["_fruitS"], 3);
        // Not set above, so the value is the one a new LevelFile starts with.
        EXPECT_EQ(j["level"]["_star2"], 10);
        EXPECT_FALSE(j["level"].contains("_missionValue")); // not part of a fruit level
        EXPECT_EQ(j["_isHardMode"], true);
        ASSERT_EQ(j["objects"].size(), 1u);
        EXPECT_EQ(j["objects"][0]["name"], "FRUITS_NEXT");
        EXPECT_EQ(j["objects"][0]["_extraValue3"], 4.0);
        EXPECT_EQ(j["objects"][0]["position"], nlohmann::json::array({1.0, 0.0, 20.0}));
    }
}

TEST_F(LevelToolTest, BadInputGetsOneLineAndAFailure)
{
    writeBytes("3.bytes", {1, 2, 3});
    // Random bytes read as a level of some kind, with values no level holds.
    std::mt19937 rng(26);
    engine::Bytes noise(100);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(rng());
    writeBytes("9.bytes", noise);
    // In turn: a level that does not exist, a path that does not exist, a file of three bytes, and
    // the noise.
    const char* targets[] = {"77", "no/such/file.bytes", "3", "9"};
    for (const char* t : targets) {
        EXPECT_NE(dump(t), 0) << t;
        const std::string line = err.str();
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_TRUE(out.str().empty());
    }
    std::ostringstream o, e;
    EXPECT_EQ(engine::Commands::run({"level", "frobnicate"}, o, e), 2);
}

TEST_F(LevelToolTest, CheckReportsOnlyTheDamagedLevels)
{
    writeLevel(1, LevelFile{});
    writeObjects(1, {record(Obstacle::CAN), record(Obstacle::PILLAR)});
    LevelFile drum;
    drum._type = GameManager::DRUM;
    auto cut = drum.write();
    // Fifty bytes still hold the type, so the report can name the section that is missing.
    cut.resize(50);
    writeBytes("2.bytes", cut);
    writeLevel(3, LevelFile{});
    // Objects are counted from 0 in the report, so the second record is "object 1".
    writeObjects(3, {record(Obstacle::CAN), record(40)});
    writeLevel(4, LevelFile{});
    auto list = ObjectList::write({record(Obstacle::CAN)});
    // The list begins with its record count. It now claims 3 while one record follows.
    list[0] = 3;
    writeBytes("4_ob.bytes", list);
    LevelFile calm;
    calm._windMin = std::numeric_limits<float>::quiet_NaN();
    writeLevel(5, calm);

    std::ostringstream o, e;
    EXPECT_EQ(LevelTool::check((dataDir() / "content").string(), o, e), 1);
    const std::string report = o.str();
    EXPECT_EQ(report.find("Map/1:"), std::string::npos);
    EXPECT_NE(report.find("Map/2: level file shorter than the section of type 7"), std::string::npos) << report;
    EXPECT_NE(report.find("Map/3: object 1 has type 40, which has no template"), std::string::npos) << report;
    EXPECT_NE(report.find("Map/4: object list record count 3 disagrees"), std::string::npos) << report;
    EXPECT_NE(report.find("Map/5: level file _windMin is not a finite number"), std::string::npos) << report;
    EXPECT_NE(report.find("5 levels checked, 4 damaged"), std::string::npos) << report;

    // With the damaged files gone, levels 1, 3 and 4 remain. The last two have no object list any
    // more, which is not damage, so the check returns 0.
    engine::Files::remove(mapDir() + "/2.bytes");
    engine::Files::remove(mapDir() + "/3_ob.bytes");
    engine::Files::remove(mapDir() + "/4_ob.bytes");
    engine::Files::remove(mapDir() + "/5.bytes");
    std::ostringstream o2, e2;
    EXPECT_EQ(LevelTool::check((dataDir() / "content").string(), o2, e2), 0) << o2.str();
}
