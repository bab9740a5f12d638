// Whole `lobtoss serve` processes sharing one PostgreSQL database: what one process stored, the
// other answers, and a process killed under load loses nothing it acknowledged.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "support/PostgresCluster.h"
#include "support/ServerProcess.h"

using json = nlohmann::json;

namespace {

struct Player {
    std::string token, id;
};

httplib::Headers auth(const Player& p) { return {{"Authorization", "Bearer " + p.token}}; }
std::string fileOf(const Player& p) { return "/v1/user/" + p.id + "/userInfo.json"; }

class SharedDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _cluster = PostgresCluster::shared();
        if (!_cluster)
            GTEST_SKIP() << PostgresCluster::NOT_INSTALLED;
        ASSERT_TRUE(_cluster->running()) << _cluster->error();
        _database = _cluster->newDatabase();
        _root = std::filesystem::temp_directory_path() / ("lobtoss-shared-db." + std::to_string(::getpid()));
        std::filesystem::remove_all(_root);
    }
    void TearDown() override { std::filesystem::remove_all(_root); }

    // A services process of its own data folder (its served files) on the shared database.
    std::unique_ptr<ServerProcess> serve(const std::string& name)
    {
        auto p = std::make_unique<ServerProcess>(LOBTOSS_EXE, (_root / name).string(),
                                                 std::vector<std::string>{"--database", _database, "--accounts-per-hour", "1000",
                                                                          "--threads", "64"});
        EXPECT_GT(p->port(), 0) << name;
        return p;
    }
    static Player signIn(int port, const std::string& name, int* status = nullptr)
    {
        httplib::Client c("127.0.0.1", port);
        auto r = c.Post("/v1/signin", json{{"account", name}, {"password", "correct horse"}}.dump(), "application/json");
        if (status)
            *status = r ? r->status : 0;
        if (!r || r->status != 200)
            return {};
        auto b = json::parse(r->body);
        return {b["token"], b["player"]};
    }

    PostgresCluster* _cluster = nullptr;
    std::string _database;
    std::filesystem::path _root;
};

} // namespace

TEST_F(SharedDatabaseTest, WhatOneProcessStoresTheOtherAnswers)
{
    auto a = serve("a"), b = serve("b");
    httplib::Client ca("127.0.0.1", a->port()), cb("127.0.0.1", b->port());

    // The account made through one is the account signed in to through the other.
    const Player anna = signIn(a->port(), "anna");
    ASSERT_FALSE(anna.token.empty());
    int status = 0;
    EXPECT_EQ(signIn(b->port(), "anna", &status).id, anna.id);
    EXPECT_EQ(status, 200);
    httplib::Client wrong("127.0.0.1", b->port());
    EXPECT_EQ(wrong.Post("/v1/signin", json{{"account", "anna"}, {"password", "not the one"}}.dump(), "application/json")->status,
              401);

    // An upload through one, read through the other with the same token; a second upload
    // through the other replaces it for both.
    ASSERT_EQ(ca.Put(fileOf(anna), auth(anna), R"({"save_version":4})", "application/json")->status, 204);
    auto read = cb.Get(fileOf(anna), auth(anna));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, 200);
    EXPECT_EQ(read->body, R"({"save_version":4})");
    ASSERT_EQ(cb.Put(fileOf(anna), auth(anna), R"({"save_version":5})", "application/json")->status, 204);
    EXPECT_EQ(ca.Get(fileOf(anna), auth(anna))->body, R"({"save_version":5})");

    // Scores and steps sent to both land on one board and one achievement.
    const Player ben = signIn(b->port(), "ben");
    EXPECT_EQ(ca.Post("/v1/leaderboards/stars/scores", auth(anna), json{{"score", 30}}.dump(), "application/json")->status, 204);
    EXPECT_EQ(cb.Post("/v1/leaderboards/stars/scores", auth(ben), json{{"score", 50}}.dump(), "application/json")->status, 204);
    EXPECT_EQ(cb.Post("/v1/leaderboards/stars/scores", auth(anna), json{{"score", 20}}.dump(), "application/json")->status, 204);
    EXPECT_EQ(ca.Post("/v1/achievements/wins/steps", auth(anna), json{{"steps", 9}}.dump(), "application/json")->status, 204);
    EXPECT_EQ(cb.Post("/v1/achievements/wins/steps", auth(anna), json{{"steps", 3}}.dump(), "application/json")->status, 204);
    for (httplib::Client* c : {&ca, &cb}) {
        const json board = json::parse(c->Get("/v1/leaderboards/stars", auth(anna))->body);
        EXPECT_EQ(board["entries"], 2);
        EXPECT_EQ(board["top"][0]["player"], "ben");
        EXPECT_EQ(board["mine"]["rank"], 2);
        EXPECT_EQ(board["mine"]["score"], 30);
        EXPECT_EQ(json::parse(c->Get("/v1/achievements", auth(anna))->body)["achievements"][0]["steps"], 9);
    }

    // Signed out through one, the token opens nothing through the other.
    const Player annaAgain = signIn(b->port(), "anna");
    EXPECT_EQ(cb.Post("/v1/signout", auth(anna), "", "application/json")->status, 204);
    EXPECT_EQ(ca.Get("/v1/me", auth(anna))->status, 401);
    EXPECT_EQ(ca.Get("/v1/me", auth(annaAgain))->status, 200);

    // The operator's delete on the shared database ends the account for every process.
    const std::string command = std::string(LOBTOSS_EXE) + " serve --data " + (_root / "operator").string() +
                                " --database " + _database + " --delete-account anna >/dev/null 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    EXPECT_EQ(ca.Get("/v1/me", auth(annaAgain))->status, 401);
    EXPECT_EQ(cb.Get(fileOf(annaAgain), auth(annaAgain))->status, 401);
    EXPECT_EQ(json::parse(ca.Get("/v1/leaderboards/stars", auth(ben))->body)["entries"], 1);
}

// Fifty players uploading at once, half through each of two processes; one process is SIGKILLed
// mid-upload. Every upload either process acknowledged is in the database, and the survivor's
// players never notice.
TEST_F(SharedDatabaseTest, AProcessKilledUnderFiftyWritersLosesNoAcknowledgedWrite)
{
    constexpr int PLAYERS = 50;
    auto killed = serve("killed"), survivor = serve("survivor");
    std::vector<Player> players(PLAYERS);
    for (int p = 0; p < PLAYERS; ++p) {
        players[p] = signIn(survivor->port(), "writer-" + std::to_string(p));
        ASSERT_FALSE(players[p].token.empty()) << p;
    }
    std::vector<int> acked(PLAYERS, 0), sent(PLAYERS, 0), failedOnSurvivor(PLAYERS, 0);
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int p = 0; p < PLAYERS; ++p) {
        const bool onKilled = p % 2 == 0;
        writers.emplace_back([&, p, onKilled, port = onKilled ? killed->port() : survivor->port()] {
            httplib::Client own("127.0.0.1", port);
            own.set_keep_alive(true);
            for (int n = 1; !stop; ++n) {
                sent[p] = n;
                auto r = own.Put(fileOf(players[p]), auth(players[p]),
                                 json{{"save_version", 1}, {"n", n}, {"pad", std::string(4000, 'x')}}.dump(),
                                 "application/json");
                if (!r || r->status != 204) {
                    if (!onKilled)
                        failedOnSurvivor[p] = n;
                    return;
                }
                acked[p] = n;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    killed->kill(SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
    for (auto& w : writers)
        w.join();

    httplib::Client c("127.0.0.1", survivor->port());
    for (int p = 0; p < PLAYERS; ++p) {
        SCOPED_TRACE(p);
        EXPECT_GT(acked[p], 0);
        EXPECT_EQ(failedOnSurvivor[p], 0);
        auto r = c.Get(fileOf(players[p]), auth(players[p]));
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200);
        const int stored = json::parse(r->body)["n"];
        // The last acknowledged upload, or the one in flight at the kill that committed unanswered.
        EXPECT_GE(stored, acked[p]);
        EXPECT_LE(stored, sent[p]);
    }
    // A process started again on the database serves the same.
    killed = serve("killed");
    httplib::Client again("127.0.0.1", killed->port());
    for (int p = 0; p < PLAYERS; p += 7)
        EXPECT_EQ(again.Get(fileOf(players[p]), auth(players[p]))->body, c.Get(fileOf(players[p]), auth(players[p]))->body);
}

// The password given in the address reaches the database and nothing else: not the start-up
// line, not the refusal of a wrong one.
TEST_F(SharedDatabaseTest, TheDatabasePasswordIsNeverPrinted)
{
    const std::string exe = LOBTOSS_EXE;
    const std::string folder = (_root / "quiet").string();
    const auto out = _root / "out.txt";
    std::filesystem::create_directories(_root);
    auto run = [&](const std::string& address) {
        // --delete-account connects, answers and exits: the start-up path without a server to stop.
        const std::string command = exe + " serve --data " + folder + " --database '" + address +
                                    "' --delete-account nobody >" + out.string() + " 2>&1";
        const int rc = WEXITSTATUS(std::system(command.c_str()));
        std::ifstream in(out);
        return std::make_pair(rc, std::string(std::istreambuf_iterator<char>(in), {}));
    };
    const std::string wrongPassword = "wrong-" + _cluster->password();
    const std::string bad = "postgresql://lobtoss:" + wrongPassword + "@127.0.0.1:" + std::to_string(_cluster->port()) + "/postgres";
    struct Case {
        const char* what;
        std::string address, secret;
        int exit;
    };
    const Case cases[] = {
        {"right password", _database, _cluster->password(), 1}, // no such account
        {"wrong password", bad, wrongPassword, 2},
        {"password as an option", "postgresql://lobtoss@127.0.0.1:" + std::to_string(_cluster->port()) +
                                      "/postgres?password=" + wrongPassword, wrongPassword, 2},
        {"unreadable address", "postgresql://lobtoss:" + wrongPassword + "@127.0.0.1:notaport/x%zz", wrongPassword, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [rc, text] = run(c.address);
        EXPECT_EQ(rc, c.exit) << text;
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find(c.secret), std::string::npos) << text;
    }
    // The server's own line names the database without its password.
    auto p = serve("listening");
    EXPECT_NE(p->banner().find("database postgresql://lobtoss@127.0.0.1:" + std::to_string(_cluster->port()) + "/"),
              std::string::npos)
        << p->banner();
    EXPECT_EQ(p->banner().find(_cluster->password()), std::string::npos) << p->banner();
}
