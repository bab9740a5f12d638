#include "server/ServicesServer.h"

#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

using json = nlohmann::json;

// The server library in this process, on a loopback port of its own, and a plain HTTP client.
class ServicesServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dir = std::filesystem::temp_directory_path() / ("lobtoss-serve-test." + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        _server = std::make_unique<server::ServicesServer>(server::ServicesServer::Options{_dir.string(), 4});
        _port = _server->bind("127.0.0.1", 0);
        ASSERT_GT(_port, 0);
        _thread = std::thread([this] { _server->run(); });
        _client = std::make_unique<httplib::Client>("127.0.0.1", _port);
        for (int i = 0; i < 200 && !_client->Get("/v1/health"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void TearDown() override
    {
        _server->stop();
        _thread.join();
        _server.reset();
        std::filesystem::remove_all(_dir);
    }

    struct Player {
        std::string token, id;
    };
    Player signIn(const std::string& name, const std::string& password = "correct horse")
    {
        auto r = _client->Post("/v1/signin", json{{"account", name}, {"password", password}}.dump(), "application/json");
        EXPECT_TRUE(r);
        if (!r || r->status != 200)
            return {};
        auto body = json::parse(r->body);
        return {body["token"], body["player"]};
    }
    httplib::Headers auth(const Player& p) { return {{"Authorization", "Bearer " + p.token}}; }
    std::string fileOf(const Player& p) { return "/v1/user/" + p.id + "/userInfo.json"; }

    std::filesystem::path _dir;
    std::unique_ptr<server::ServicesServer> _server;
    std::thread _thread;
    std::unique_ptr<httplib::Client> _client;
    int _port = 0;
};

TEST_F(ServicesServerTest, FirstSignInMakesTheAccountAndLaterOnesMustKnowItsPassword)
{
    Player a = signIn("anna");
    ASSERT_EQ(a.token.size(), 64u);
    Player again = signIn("anna");
    EXPECT_EQ(again.id, a.id);
    EXPECT_NE(again.token, a.token); // a session each
    auto wrong = _client->Post("/v1/signin", json{{"account", "anna"}, {"password", "not the one"}}.dump(),
                               "application/json");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    // Names are checked before they reach anything; so is a too-short password.
    for (const json& bad : {json{{"account", "../x"}, {"password", "12345678"}},
                            json{{"account", "bob"}, {"password", "short"}}, json{{"account", 3}},
                            json::array()}) {
        auto r = _client->Post("/v1/signin", bad.dump(), "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << bad.dump();
    }
    // The database keeps hashes, never a token or a password.
    std::string db;
    for (const auto& f : std::filesystem::directory_iterator(_dir)) {
        std::ifstream in(f.path(), std::ios::binary);
        db += std::string(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(db.find(a.token), std::string::npos);
    EXPECT_EQ(db.find("correct horse"), std::string::npos);
}

TEST_F(ServicesServerTest, APlayersFileIsAnsweredToThatPlayersTokenOnly)
{
    Player anna = signIn("anna");
    Player ben = signIn("ben");
    auto missing = _client->Get(fileOf(anna), auth(anna));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404); // no cloud copy yet
    auto put = _client->Put(fileOf(anna), auth(anna), R"({"save_version":3})", "application/json");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 204);

    struct Case {
        const char* what;
        httplib::Headers headers;
        int status;
    };
    const Case cases[] = {
        {"another player's token", auth(ben), 403},
        {"no token", {}, 401},
        {"a made-up token", {{"Authorization", "Bearer " + std::string(64, 'a')}}, 401},
        {"not a bearer token", {{"Authorization", "Basic YW5uYTp4"}}, 401},
    };
    for (const Case& c : cases) {
        auto get = _client->Get(fileOf(anna), c.headers);
        ASSERT_TRUE(get);
        EXPECT_EQ(get->status, c.status) << c.what;
        auto over = _client->Put(fileOf(anna), c.headers, R"({"save_version":99})", "application/json");
        ASSERT_TRUE(over);
        EXPECT_EQ(over->status, c.status) << c.what;
    }
    auto mine = _client->Get(fileOf(anna), auth(anna));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->status, 200);
    EXPECT_EQ(mine->body, R"({"save_version":3})");

    // A signed-out token opens nothing.
    ASSERT_TRUE(_client->Post("/v1/signout", auth(anna), "", "application/json"));
    auto after = _client->Get(fileOf(anna), auth(anna));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 401);
}

TEST_F(ServicesServerTest, BodiesOverTheirCapAreRefusedAndLeaveTheStoredFile)
{
    Player anna = signIn("anna");
    ASSERT_EQ(_client->Put(fileOf(anna), auth(anna), "{\"v\":1}", "application/json")->status, 204);
    const std::string exactly(server::ServicesServer::MAX_CLOUD_FILE, 'x');
    EXPECT_EQ(_client->Put(fileOf(anna), auth(anna), exactly, "application/json")->status, 204);
    ASSERT_EQ(_client->Put(fileOf(anna), auth(anna), "{\"v\":2}", "application/json")->status, 204);
    const std::string over(server::ServicesServer::MAX_CLOUD_FILE + 1, 'x');
    auto r = _client->Put(fileOf(anna), auth(anna), over, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413);
    EXPECT_EQ(_client->Get(fileOf(anna), auth(anna))->body, "{\"v\":2}");
    // The small bodies have a small cap.
    auto big = _client->Post("/v1/leaderboards/stars/scores", auth(anna),
                             json{{"score", 1}, {"pad", std::string(5000, 'p')}}.dump(), "application/json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
}

TEST_F(ServicesServerTest, LeaderboardsKeepEachPlayersBestAndAchievementStepsOnlyRise)
{
    Player anna = signIn("anna");
    Player ben = signIn("ben");
    auto score = [&](const Player& p, int s) {
        return _client->Post("/v1/leaderboards/stars/scores", auth(p), json{{"score", s}}.dump(), "application/json")
            ->status;
    };
    EXPECT_EQ(score(anna, 40), 204);
    EXPECT_EQ(score(anna, 10), 204); // lower: kept 40
    EXPECT_EQ(score(ben, 25), 204);
    auto board = json::parse(_client->Get("/v1/leaderboards/stars?limit=1", auth(ben))->body);
    ASSERT_EQ(board["top"].size(), 1u);
    EXPECT_EQ(board["top"][0]["player"], "anna");
    EXPECT_EQ(board["top"][0]["score"], 40);
    EXPECT_EQ(board["mine"]["rank"], 2);
    EXPECT_EQ(board["mine"]["score"], 25);

    auto steps = [&](int n) {
        return _client->Post("/v1/achievements/wins_1000/steps", auth(anna), json{{"steps", n}}.dump(),
                             "application/json")
            ->status;
    };
    EXPECT_EQ(steps(150), 204);
    EXPECT_EQ(steps(20), 204);
    EXPECT_EQ(steps(-1), 400);
    EXPECT_EQ(_client->Post("/v1/achievements/star_10/unlock", auth(anna), "", "application/json")->status, 204);
    auto list = json::parse(_client->Get("/v1/achievements", auth(anna))->body)["achievements"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], "star_10");
    EXPECT_TRUE(list[0]["unlocked"]);
    EXPECT_EQ(list[1]["steps"], 150);
    // Ben sees none of Anna's.
    EXPECT_TRUE(json::parse(_client->Get("/v1/achievements", auth(ben))->body)["achievements"].empty());
}

TEST_F(ServicesServerTest, ServedFilesStayInsideTheirFolders)
{
    std::filesystem::create_directories(_dir / "promotion");
    std::ofstream(_dir / "promotion" / "document.json") << R"({"RATE":"10"})";
    std::ofstream(_dir / "promotion" / "icon_1.png") << "PNG";
    EXPECT_EQ(_client->Get("/v1/promotion")->body, R"({"RATE":"10"})");
    auto icon = _client->Get("/v1/promotion/icon_1.png");
    EXPECT_EQ(icon->status, 200);
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
    for (const char* path : {"/v1/promotion/../services.db", "/v1/promotion/%2e%2e%2fservices.db",
                             "/v1/promotion/document.json", "/v1/adverts/icon_1.png", "/v1/adverts"}) {
        auto r = _client->Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
    }
}
