#include <sys/wait.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "support/app/GameSceneFixture.h"

namespace {

// The command as a player or a level validator runs it: its own process, its own content folder.
class BotCommandTest : public GameSceneFixture {
protected:
    std::string run(const std::string& args, int* status)
    {
        const std::string cmd = std::string(LOBTOSS_EXE) + " bot " + args + " 2>/dev/null";
        std::FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[512];
        while (p && std::fgets(buf, sizeof buf, p))
            out += buf;
        const int rc = p ? pclose(p) : -1;
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        return out;
    }
    static std::string lastLine(const std::string& out)
    {
        std::string s = out;
        while (!s.empty() && s.back() == '\n')
            s.pop_back();
        return s.substr(s.rfind('\n') + 1);
    }
    std::string content() const { return (dataDir() / "content").string(); }
};

TEST_F(BotCommandTest, PlaysALevelAndEndsWithOneJsonLine)
{
    const struct {
        int level;
        int type, limit, mission;
        std::vector<Placed> objects;
        bool cleared;
    } cases[] = {
        {1, GameManager::CAN, 6, 0, threeCansOnAStand(), true},
        {2, GameManager::PLATE, 10, 5, {{Obstacle::PLATE, {0, 1.2f, 11}}, {Obstacle::PLATE, {0, 2.0f, 14}}}, true},
        {3, GameManager::CAN, 1, 0, {{Obstacle::PILLAR, {-2.5f, -0.15f, 9}}, {Obstacle::CAN, {-2.5f, 1.85f, 9}},
                                      {Obstacle::PILLAR, {2.5f, -0.15f, 15}}, {Obstacle::CAN, {2.5f, 1.85f, 15}}}, false},
        // Numbered boards: one in the open, one behind a blank screen.
        {4, GameManager::PANEL, 6, 20, {{Obstacle::PANEL3, {0, -0.15f, 12}}}, true},
        {5, GameManager::PANEL, 8, 25, {{Obstacle::PANEL_BLANK, {0, -0.15f, 9}}, {Obstacle::PANEL4, {0.5f, -0.15f, 13}}}, true},
    };
    for (const auto& c : cases)
        writeLevel(c.level, c.type, c.limit, c.objects, c.mission);
    for (const auto& c : cases) {
        int status = -1;
        // Seeded: the boards' numbers and the wind are drawn, and one game must stand for them all.
        const std::string out = run("--level " + std::to_string(c.level) + " --seed 7 --content " + content(), &status);
        ASSERT_EQ(status, 0) << out;
        EXPECT_NE(out.find("throw 1:"), std::string::npos);
        const auto j = nlohmann::json::parse(lastLine(out));
        EXPECT_EQ(j["cleared"], c.cleared) << c.level;
        EXPECT_GE(j["balls"].get<int>(), 1);
        EXPECT_LE(j["balls"].get<int>(), c.limit);
        for (const char* key : {"hits", "perfect", "score", "seconds"})
            EXPECT_TRUE(j.contains(key)) << key;
        EXPECT_GT(j["seconds"].get<double>(), 0.0);
    }
}

TEST_F(BotCommandTest, PlaysTwoSidedGamesToTheirResult)
{
    const struct {
        const char* args;
        const char* mode;
        const char* first;
        const char* second;
    } cases[] = {
        {"--mode two --seed 3", "two", "player1", "player2"},
        {"--mode computer --computer-level 2 --seed 3 --quiet", "computer", "bot", "computer"},
    };
    for (const auto& c : cases) {
        int status = -1;
        const std::string out = run(c.args, &status);
        ASSERT_EQ(status, 0) << out;
        const auto j = nlohmann::json::parse(lastLine(out));
        EXPECT_EQ(j["mode"], c.mode);
        const int score = j["score"], enemy = j["enemyScore"];
        EXPECT_EQ(j["winner"], score > enemy ? c.first : score < enemy ? c.second : "draw") << out;
        EXPECT_EQ(j["turns"], 6);
        EXPECT_GT(j["seconds"].get<double>(), 0.0);
        EXPECT_EQ(j.size(), 6u);
    }
}

TEST_F(BotCommandTest, BadInputGetsOneLineAndAFailure)
{
    for (const std::string& args : std::vector<std::string>{"", "--level", "--level zero", "--level 40 --content " + content(), "--wat", "--level 1 --seed x",
                                                            "--mode three", "--mode computer --computer-level 5"}) {
        int status = -1;
        const std::string out = run(args, &status);
        EXPECT_NE(status, 0) << args;
        EXPECT_TRUE(out.empty()) << args;
    }
}

} // namespace
