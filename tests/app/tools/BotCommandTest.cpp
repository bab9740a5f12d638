#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"
#include "support/app/GameSceneFixture.h"

namespace {

// The command as a player or a level validator runs it: its own process, its own content folder.
class BotCommandTest : public GameSceneFixture {
protected:
    std::string run(const std::string& args, int* status, const std::string& env = "")
    {
        const std::string quiet = args.find(" 2>") == std::string::npos ? " 2>/dev/null" : "";
        // A data folder of the test's own unless it names one: tests running at once would
        // otherwise share (and wait on) one profile, and a busy folder changes the report.
        const std::string data = env.find("LOBTOSS_DATA_DIR=") == std::string::npos
                                     ? "LOBTOSS_DATA_DIR='" + (dataDir() / "bot").string() + "' "
                                     : "";
        const std::string cmd = data + env + std::string(LOBTOSS_EXE) + " bot " + args + quiet;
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

// A result the profile could not keep is said in one line, and the JSON says it was not saved.
TEST_F(BotCommandTest, AResultThatCannotBeSavedIsSaid)
{
    writeLevel(1, GameManager::CAN, 6, threeCansOnAStand());
    const std::string notAFolder = (dataDir() / "not-a-folder").string();
    ASSERT_TRUE(engine::Files::write(notAFolder, std::string_view("a file")));
    const std::string errPath = (dataDir() / "stderr.txt").string();
    int status = -1;
    const std::string out = run("--level 1 --seed 7 --quiet --content " + content() + " 2>" + errPath, &status,
                                "LOBTOSS_DATA_DIR=" + notAFolder + " ");
    ASSERT_EQ(status, 0) << out;
    const auto j = nlohmann::json::parse(lastLine(out));
    EXPECT_TRUE(j["cleared"].get<bool>());
    EXPECT_EQ(j["saved"], false) << out;
    const std::string err = *engine::Files::readText(errPath);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("could not be saved"), std::string::npos) << err;

    // Saved as usual, the line carries no such key.
    const std::string saved = run("--level 1 --seed 7 --quiet --content " + content(), &status,
                                  "LOBTOSS_DATA_DIR=" + (dataDir() / "bot-data").string() + " ");
    EXPECT_FALSE(nlohmann::json::parse(lastLine(saved)).contains("saved")) << saved;
}

// A level the game will not play is not reported as a game: the line says why, exit status 1.
TEST_F(BotCommandTest, ALevelThatIsNotPlayedSaysWhy)
{
    writeLevel(1, GameManager::CAN, std::numeric_limits<int>::max(), threeCansOnAStand());
    writeLevel(2, GameManager::CAN, 6, std::vector<Placed>(2000, {Obstacle::CAN, {0, 1, 12}}));
    writeLevel(3, GameManager::CAN, 6); // nothing to knock off
    const struct {
        int level;
        const char* reason;
    } cases[] = {{1, "_limit"}, {2, "more than the 200"}, {3, "no throw was made"}};
    for (const auto& c : cases) {
        const std::string errPath = (dataDir() / "stderr.txt").string();
        int status = -1;
        const std::string out = run("--level " + std::to_string(c.level) + " --quiet --content " + content() + " 2>" + errPath,
                                    &status, "LOBTOSS_DATA_DIR=" + (dataDir() / "bot-data").string() + " ");
        EXPECT_EQ(status, 1) << c.level << ": " << out;
        const auto j = nlohmann::json::parse(lastLine(out), nullptr, false);
        ASSERT_TRUE(j.is_object()) << out;
        EXPECT_FALSE(j["cleared"].get<bool>());
        EXPECT_NE(j.value("reason", "").find(c.reason), std::string::npos) << out;
        const std::string err = *engine::Files::readText(errPath);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("level " + std::to_string(c.level) + " not played"), std::string::npos) << err;
    }
}

// A relay that cannot be reached ends the online bot's wait in one line: an address that does
// not resolve or a port nobody listens on at once, one that takes the connection but never
// answers after the connect time-out (not the minute a match may take to start).
TEST_F(BotCommandTest, AnUnreachableRelayFailsInOneLine)
{
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t len = sizeof at;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&at), &len);
    const std::string silentAddress = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
    for (const std::string& relay : {std::string("garbage"), std::string("127.0.0.1:1"), silentAddress}) {
        const std::string errPath = (dataDir() / "stderr.txt").string();
        int status = -1;
        const std::string out = run("--mode online --quiet --relay " + relay + " 2>" + errPath, &status,
                                    "LOBTOSS_DATA_DIR=" + (dataDir() / "bot-data").string() + " ");
        EXPECT_EQ(status, 2) << relay;
        EXPECT_EQ(out, "") << relay;
        const std::string err = *engine::Files::readText(errPath);
        EXPECT_EQ(err, "lobtoss bot: the relay at " + relay + " could not be reached\n") << relay;
    }
    ::close(silent);
}

} // namespace
