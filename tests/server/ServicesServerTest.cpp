/*
 * Runs the services server inside the test process and drives it over HTTP, checking the status
 * codes, the bodies and what is left in the store. The server blocks in run() on a thread of its
 * own while the test thread sends requests; a test signs in, then passes the token it got along
 * with later requests. Tests of limits change a copy of options() and restart the server with it
 * before they sign in. Some tests also start the game's program as a second process on the same
 * store, to show that a running server notices changes it did not make.
 */
#include "server/ServicesServer.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/platform/Log.h"
#include "support/PostgresCluster.h"

using json = nlohmann::json;

// The server library in this process, on a loopback port of its own, and a plain HTTP client;
// every test on both stores, a SQLite file in the data folder and a PostgreSQL database.
class ServicesServerTest : public ::testing::TestWithParam<StorageBackend> {
protected:
    void SetUp() override
    {
        _dir = std::filesystem::temp_directory_path() / ("lobtoss-serve-test." + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        if (GetParam() == StorageBackend::POSTGRES) {
            // One cluster serves the tests, and a new database for each keeps their accounts
            // apart, as the emptied folder does for SQLite.
            _cluster = PostgresCluster::shared();
            // A skip or a failed assertion here leaves SetUp before start(), and googletest still
            // calls TearDown; stop() therefore has to cope with a null _server.
            if (!_cluster)
                GTEST_SKIP() << PostgresCluster::NOT_INSTALLED;
            ASSERT_TRUE(_cluster->running()) << _cluster->error();
            _database = _cluster->newDatabase();
        }
        start(options());
    }
    void TearDown() override
    {
        stop();
        std::filesystem::remove_all(_dir);
    }

    // Returned by value: a test changes its copy and hands it to restart().
    server::ServicesServer::Options options() const
    {
        server::ServicesServer::Options o{_dir.string(), 4};
        o.database = _database;
        return o;
    }
    bool onPostgres() const { return GetParam() == StorageBackend::POSTGRES; }
    // Every byte the store keeps: the data folder's files, or each table's rows as text.
    std::string stored()
    {
        std::string bytes;
        // On SQLite this takes in the write-ahead log as well, so rows not yet moved into the main
        // database file are searched too.
        for (const auto& f : std::filesystem::recursive_directory_iterator(_dir)) {
            std::ifstream in(f.path(), std::ios::binary);
            bytes += std::string(std::istreambuf_iterator<char>(in), {});
        }
        // The query wants the bare database name, the part of the address after its last slash.
        // Casting the whole row to text covers each of its columns, even one added later; a new
        // table has to be added to the list by hand.
        if (onPostgres())
            for (const char* table : {"accounts", "sessions", "cloud_files", "achievements", "scores"})
                for (const auto& row : _cluster->query(_database.substr(_database.rfind('/') + 1),
                                                       std::string("SELECT t::text FROM ") + table + " t"))
                    bytes += row + "\n";
        return bytes;
    }
    // The port has to be bound before the thread starts run(). Port 0 lets the system choose a
    // free one, so each start has a new port and needs a new client.
    void start(const server::ServicesServer::Options& o)
    {
        _server = std::make_unique<server::ServicesServer>(o);
        _port = _server->bind("127.0.0.1", 0);
        ASSERT_GT(_port, 0);
        _thread = std::thread([this] { _server->run(); });
        _client = std::make_unique<httplib::Client>("127.0.0.1", _port);
        // Waits for any answer at all, sleeping 5 ms between at most 200 tries.
        for (int i = 0; i < 200 && !_client->Get("/v1/health"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void stop()
    {
        if (!_server)
            return;
        // run() has to return before the join can, and the object has to outlive the thread that
        // is inside it.
        _server->stop();
        _thread.join();
        _server.reset();
    }
    void restart(const server::ServicesServer::Options& o)
    {
        stop();
        start(o);
    }
    // Gives 0, which is no HTTP status, when no answer came. When asked for, the Retry-After text
    // is copied whatever the status, and is empty if the header is absent.
    int signInStatus(const std::string& name, const std::string& password, std::string* retryAfter = nullptr)
    {
        auto r = _client->Post("/v1/signin", json{{"account", name}, {"password", password}}.dump(), "application/json");
        if (!r)
            return 0;
        if (retryAfter)
            *retryAfter = r->get_header_value("Retry-After");
        return r->status;
    }

    struct Player {
        std::string token, id;
    };
    // Anything but a 200 gives an empty Player. The shared default password means a test can sign
    // the same account in again by its name alone.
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
    // The path carries the id from the sign-in answer, not the account's name.
    std::string fileOf(const Player& p) { return "/v1/user/" + p.id + "/userInfo.json"; }

    std::filesystem::path _dir;
    PostgresCluster* _cluster = nullptr;
    std::string _database; // empty: SQLite in _dir
    std::unique_ptr<server::ServicesServer> _server;
    std::thread _thread;
    std::unique_ptr<httplib::Client> _client;
    int _port = 0;
};

TEST_P(ServicesServerTest, FirstSignInMakesTheAccountAndLaterOnesMustKnowItsPassword)
{
    Player a = signIn("anna");
    ASSERT_EQ(a.token.size(), 64u);
    Player again = signIn("anna");
    EXPECT_EQ(again.id, a.id);
    EXPECT_NE(again.token, a.token); // a session each
    // The same name with another password must not make a second account or open the first.
    auto wrong = _client->Post("/v1/signin", json{{"account", "anna"}, {"password", "not the one"}}.dump(),
                               "application/json");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    // Names are checked before they reach anything; so is a too-short password.
    for (const json& bad : {json{{"account", "../x"}, {"password", "12345678"}},
                            json{{"account", "bob"}, {"password", "short"}}, json{{"account", 3}},
                            json::array()}) {
        // A name that climbs out of a folder, a password of five characters, a number as the name,
        // and a body that is no object: each is a 400, not a failed sign-in.
        auto r = _client->Post("/v1/signin", bad.dump(), "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << bad.dump();
    }
    // The database keeps hashes, never a token or a password.
    const std::string db = stored();
    EXPECT_NE(db.find("anna"), std::string::npos); // what is kept is what was looked at
    EXPECT_EQ(db.find(a.token), std::string::npos);
    EXPECT_EQ(db.find("correct horse"), std::string::npos);
}

TEST_P(ServicesServerTest, APlayersFileIsAnsweredToThatPlayersTokenOnly)
{
    Player anna = signIn("anna");
    Player ben = signIn("ben");
    // With the right token the missing file is a 404, so the 401 and 403 answers further down come
    // from the token, not from the file.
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
    // 403 is for a real session of the wrong player, 401 for no valid session. The made-up token
    // has the right form, so only looking it up can refuse it.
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
        // Writing is tried with the same headers as reading. None of these may store version 99,
        // which the read after the loop confirms by finding version 3.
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

TEST_P(ServicesServerTest, BodiesOverTheirCapAreRefusedAndLeaveTheStoredFile)
{
    Player anna = signIn("anna");
    ASSERT_EQ(_client->Put(fileOf(anna), auth(anna), "{\"v\":1}", "application/json")->status, 204);
    // The cap itself is still allowed, and one byte more is not. A run of x's is no JSON, yet it
    // gets a 204: the file is not parsed.
    const std::string exactly(server::ServicesServer::MAX_CLOUD_FILE, 'x');
    EXPECT_EQ(_client->Put(fileOf(anna), auth(anna), exactly, "application/json")->status, 204);
    // Puts a short, known body back, so the last read can tell an untouched file from one the
    // refused upload cut or replaced.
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
    // The score in it is fine, so it is the 5000 characters of padding that get it refused.
    EXPECT_EQ(big->status, 413);
}

TEST_P(ServicesServerTest, LeaderboardsKeepEachPlayersBestAndAchievementStepsOnlyRise)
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
    // With a limit of 1 Ben is not in the top list, yet his own row still comes, with his rank on
    // the whole board: 25 is behind 40, so 2.
    auto board = json::parse(_client->Get("/v1/leaderboards/stars?limit=1", auth(ben))->body);
    ASSERT_EQ(board["top"].size(), 1u);
    // On a board "player" is the account's name; in a sign-in answer the same key holds the id.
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
    // A lower count is accepted and changes nothing: 150 is still there below. Only a negative one
    // is an error.
    EXPECT_EQ(steps(20), 204);
    EXPECT_EQ(steps(-1), 400);
    EXPECT_EQ(_client->Post("/v1/achievements/star_10/unlock", auth(anna), "", "application/json")->status, 204);
    auto list = json::parse(_client->Get("/v1/achievements", auth(anna))->body)["achievements"];
    ASSERT_EQ(list.size(), 2u);
    // The unlocked one comes first although it was reported last; the indexes here depend on that
    // order.
    EXPECT_EQ(list[0]["id"], "star_10");
    EXPECT_TRUE(list[0]["unlocked"]);
    EXPECT_EQ(list[1]["steps"], 150);
    // Ben sees none of Anna's.
    EXPECT_TRUE(json::parse(_client->Get("/v1/achievements", auth(ben))->body)["achievements"].empty());
}

TEST_P(ServicesServerTest, ServedFilesStayInsideTheirFolders)
{
    // The server is already running: folders and files that appear later are served without a
    // restart.
    std::filesystem::create_directories(_dir / "promotion");
    std::ofstream(_dir / "promotion" / "document.json") << R"({"RATE":"10"})";
    std::ofstream(_dir / "promotion" / "icon_1.png") << "PNG";
    EXPECT_EQ(_client->Get("/v1/promotion")->body, R"({"RATE":"10"})");
    auto icon = _client->Get("/v1/promotion/icon_1.png");
    EXPECT_EQ(icon->status, 200);
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
    // The parent folder written plainly and percent-encoded, the document asked for as if it were
    // a picture, a picture from the other folder, and an advert list that does not exist. On
    // SQLite services.db really is there to be leaked.
    for (const char* path : {"/v1/promotion/../services.db", "/v1/promotion/%2e%2e%2fservices.db",
                             "/v1/promotion/document.json", "/v1/adverts/icon_1.png", "/v1/adverts"}) {
        auto r = _client->Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
    }
}

TEST_P(ServicesServerTest, WrongPasswordsMakeTheNextAttemptWaitLongerThenAnswer429)
{
    auto o = options();
    // Short enough to sit out in a test. The fifth wrong password starts a wait of 300 ms, and the
    // next one that is looked at doubles it to 600 ms.
    o.signIns.firstDelay = std::chrono::milliseconds(300);
    restart(o);
    ASSERT_EQ(signInStatus("anna", "correct horse"), 200);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(signInStatus("anna", "wrong guess"), 401) << i; // the free ones
    engine::LogCapture log;
    std::string retry;
    // Held back before the password is looked at: the right one waits too.
    EXPECT_EQ(signInStatus("anna", "correct horse", &retry), 429);
    // The header counts whole seconds, so 300 ms is rounded up to 1.
    EXPECT_EQ(retry, "1");
    // A guess that is held back does not count as a failure. If it did, the wait would already
    // have grown and the 350 ms below would be too short.
    EXPECT_EQ(signInStatus("anna", "wrong guess"), 429);
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_EQ(signInStatus("anna", "wrong guess"), 401);
    // Twice as long now: 350 ms is not enough.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_EQ(signInStatus("anna", "correct horse"), 429);
    // 350 and 300 ms make 650 since the last failure, just past the 600 ms wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(signInStatus("anna", "correct horse"), 200);
    // Another account from the same address has its own count.
    EXPECT_EQ(signInStatus("ben", "correct horse"), 200);
    // One line for the address, however many refusals.
    const std::string& text = log.text();
    const std::string line = "throttling sign-ins from 127.0.0.1";
    ASSERT_NE(text.find(line), std::string::npos);
    // Searches again from one character past the first hit, so a second such line would be found.
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos);
    EXPECT_EQ(text.find("correct horse"), std::string::npos);
}

TEST_P(ServicesServerTest, GuessesSentAtOnceGetNoMoreThanGuessesOneAfterAnother)
{
    auto o = options();
    o.threads = 32; // every guesser gets a connection
    restart(o);
    ASSERT_EQ(signInStatus("anna", "correct horse"), 200);
    engine::LogCapture quiet;
    std::atomic<int> looked{0}, held{0};
    std::vector<std::thread> guessers;
    for (int i = 0; i < 16; ++i)
        guessers.emplace_back([&] {
            // A client each, so that the guesses travel on separate connections and really
            // overlap.
            httplib::Client c("127.0.0.1", _port);
            auto r = c.Post("/v1/signin", json{{"account", "anna"}, {"password", "wrong guess"}}.dump(), "application/json");
            if (r && r->status == 401)
                ++looked;
            else if (r && r->status == 429)
                ++held;
        });
    for (auto& t : guessers)
        t.join();
    // The count has to be taken in one step with the decision to look. Otherwise several guesses
    // could pass before the first failure was recorded, and more than five would be looked at.
    // With 16 sent, 11 are left over; a guess that got no answer would leave the sum short.
    EXPECT_EQ(looked, 5);
    EXPECT_EQ(held, 11);
}

TEST_P(ServicesServerTest, AnAddressIsThrottledAcrossAccountsAndInTheAccountsItMakes)
{
    auto o = options();
    // Below the five free guesses an account has, so the address reaches its limit first.
    o.signIns.freeAddressFailures = 4;
    o.signIns.accountsPerHour = 3;
    restart(o);
    engine::LogCapture quiet;
    for (const char* name : {"anna", "ben", "cid"})
        ASSERT_EQ(signInStatus(name, "correct horse"), 200) << name;
    std::string retry;
    EXPECT_EQ(signInStatus("dora", "correct horse", &retry), 429); // a fourth new account this hour
    // Nearly the whole hour of 3600 seconds is left; 3000 allows for a slow run.
    EXPECT_GE(std::stoi(retry), 3000);
    EXPECT_EQ(signInStatus("anna", "correct horse"), 200); // signing in to one made before is fine
    // Two wrong guesses at each of two accounts: under each account's allowance, at the address's.
    for (const char* name : {"anna", "anna", "ben", "ben"})
        EXPECT_EQ(signInStatus(name, "wrong guess"), 401);
    // Nobody has guessed at cid, and the password is right: the two failures at anna and two at
    // ben add up to the address's four.
    EXPECT_EQ(signInStatus("cid", "correct horse", &retry), 429);
    EXPECT_EQ(retry, "1");
}

TEST_P(ServicesServerTest, BehindTheTrustedProxyTheForwardedAddressIsTheOneThrottled)
{
    auto o = options();
    o.signIns.accountsPerHour = 1;
    // The test's own client connects from this address, so it plays the proxy and its forwarded
    // header is believed.
    o.trustedProxy = "127.0.0.1";
    restart(o);
    engine::LogCapture quiet;
    auto make = [&](const std::string& name, const std::string& forwarded) {
        return _client
            ->Post("/v1/signin", {{"X-Forwarded-For", forwarded}},
                   json{{"account", name}, {"password", "correct horse"}}.dump(), "application/json")
            ->status;
    };
    EXPECT_EQ(make("anna", "10.0.0.1"), 200);
    EXPECT_EQ(make("ben", "10.0.0.1"), 429);
    // The proxy appends the address it saw: what the client wrote before it counts for nothing.
    EXPECT_EQ(make("ben", "10.0.0.1, 10.0.0.2"), 200);
    EXPECT_EQ(make("cid", "10.0.0.2, 10.0.0.1"), 429);
}

TEST_P(ServicesServerTest, TokensExpireUnusedSessionsAreCappedAndSignOutEndsOne)
{
    auto o = options();
    // Long enough that a slow, sanitized server on a busy machine still answers well inside it.
    o.sessions.lifetime = std::chrono::milliseconds(1200);
    // Set before any sign-in; the second half of the test opens one session more than this.
    o.sessions.perAccount = 3;
    restart(o);
    // Asking is also using: each successful call pushes the token's end another lifetime away.
    auto me = [&](const Player& p) { return _client->Get("/v1/me", auth(p))->status; };
    const Player used = signIn("anna");
    const Player unused = signIn("ben");
    // Used every 250 ms for more than two lifetimes, it stays alive; the unused one does not.
    for (int i = 0; i < 11; ++i) {
        // Eleven rounds of 250 ms make 2750 ms, more than two lifetimes of 1200 ms, while each gap
        // stays well below one.
        EXPECT_EQ(me(used), 200) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_EQ(me(unused), 401);
    // Longer than one lifetime since the last use, so even the token that was kept alive runs out.
    std::this_thread::sleep_for(std::chrono::milliseconds(1400));
    EXPECT_EQ(me(used), 401);

    // A fourth sign-in ends the oldest of three.
    std::vector<Player> sessions;
    for (int i = 0; i < 4; ++i)
        sessions.push_back(signIn("cid"));
    EXPECT_EQ(me(sessions[0]), 401);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(me(sessions[i]), 200) << i;
    // Ends this session alone: the same account's next one still works two lines down.
    EXPECT_EQ(_client->Post("/v1/signout", auth(sessions[1]), "", "application/json")->status, 204);
    EXPECT_EQ(me(sessions[1]), 401);
    EXPECT_EQ(me(sessions[2]), 200);
}

// A view is kept until something commits: a score through this server, or another process's
// change to the same store (the operator's delete); each reader keeps a view of its own.
TEST_P(ServicesServerTest, AKeptLeaderboardViewGivesWayToEveryCommitOfThisProcessOrAnother)
{
    Player anna = signIn("anna");
    Player ben = signIn("ben");
    Player cleo = signIn("cleo");
    // Gives back nothing because ASSERT_EQ can only be used in a function returning void. A
    // failure leaves this lambda, not the test.
    auto score = [&](const Player& p, int s) {
        ASSERT_EQ(_client->Post("/v1/leaderboards/stars/scores", auth(p), json{{"score", s}}.dump(), "application/json")->status,
                  204);
    };
    auto view = [&](const Player& p, int limit) {
        return json::parse(_client->Get("/v1/leaderboards/stars?limit=" + std::to_string(limit), auth(p))->body);
    };
    score(anna, 30);
    score(ben, 20);
    score(cleo, 10);
    // The first round builds the views and the second can be answered from kept ones. Two readers
    // and two limits take turns, so a view kept under too narrow a key would give Ben Cleo's rank,
    // or three rows where one was asked for.
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        EXPECT_EQ(view(ben, 1)["mine"]["rank"], 2);
        EXPECT_EQ(view(cleo, 1)["mine"]["rank"], 3);
        EXPECT_EQ(view(ben, 3)["top"].size(), 3u);
        EXPECT_EQ(view(ben, 1)["top"].size(), 1u);
    }
    // Cleo goes from 10 to 50, so the order is Cleo 50, Anna 30, Ben 20, and Ben drops from second
    // to third.
    score(cleo, 50);
    json board = view(ben, 1);
    EXPECT_EQ(board["top"][0]["player"], "cleo");
    EXPECT_EQ(board["mine"]["rank"], 3);
    EXPECT_EQ(view(ben, 1), board);

    // A separate process makes this commit, so the server under test has to notice it through the
    // store.
    const std::string command = std::string(LOBTOSS_EXE) + " serve --data " + _dir.string() +
                                (onPostgres() ? " --database " + _database : "") + " --delete-account cleo >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    board = view(ben, 1);
    EXPECT_EQ(board["top"][0]["player"], "anna");
    // Without Cleo, Anna's 30 leads and Ben's 20 is second of two.
    EXPECT_EQ(board["mine"]["rank"], 2);
    EXPECT_EQ(board["entries"], 2);
}

TEST_P(ServicesServerTest, TheOperatorDeletesAnAccountWithEverythingItOwnsWhileServing)
{
    Player anna = signIn("anna");
    // A second session of the same account: the deletion must end both.
    Player annaElsewhere = signIn("anna");
    Player ben = signIn("ben");
    for (const Player& p : {anna, ben}) {
        ASSERT_EQ(_client->Put(fileOf(p), auth(p), R"({"save_version":1})", "application/json")->status, 204);
        ASSERT_EQ(_client->Post("/v1/leaderboards/stars/scores", auth(p), json{{"score", 7}}.dump(), "application/json")->status, 204);
        ASSERT_EQ(_client->Post("/v1/achievements/star_10/unlock", auth(p), "", "application/json")->status, 204);
    }
    // std::system gives a wait status, from which WEXITSTATUS takes the program's own exit code: 0
    // for a deleted account, 1 for a name nobody has.
    auto run = [&](const std::string& name) {
        const std::string command = std::string(LOBTOSS_EXE) + " serve --data " + _dir.string() +
                                    (onPostgres() ? " --database " + _database : "") + " --delete-account " + name +
                                    " >/dev/null 2>&1";
        return WEXITSTATUS(std::system(command.c_str()));
    };
    EXPECT_EQ(run("anna"), 0);
    EXPECT_EQ(run("nobody"), 1);
    for (const Player& p : {anna, annaElsewhere}) {
        EXPECT_EQ(_client->Get("/v1/me", auth(p))->status, 401);
        // 401 and not 404: the session went with the account, so the request fails before any file
        // matters.
        EXPECT_EQ(_client->Get(fileOf(p), auth(p))->status, 401);
    }
    auto board = json::parse(_client->Get("/v1/leaderboards/stars", auth(ben))->body);
    EXPECT_EQ(board["entries"], 1);
    EXPECT_EQ(board["top"][0]["player"], "ben");
    EXPECT_EQ(_client->Get(fileOf(ben), auth(ben))->status, 200);
    // The name is free again, and nothing of the old account comes with it.
    auto again = _client->Post("/v1/signin", json{{"account", "anna"}, {"password", "another one"}}.dump(), "application/json");
    // The password is a new one, so this works only if the old one was deleted too.
    ASSERT_EQ(again->status, 200);
    const json fresh = json::parse(again->body);
    EXPECT_TRUE(fresh["created"]);
    const Player reborn{fresh["token"], fresh["player"]};
    EXPECT_TRUE(json::parse(_client->Get("/v1/achievements", auth(reborn))->body)["achievements"].empty());
    // Asked under the new account's own id and token, so a 404 here means it has no cloud file.
    EXPECT_EQ(_client->Get(fileOf(reborn), auth(reborn))->status, 404);
}

TEST_P(ServicesServerTest, TheDataFolderAndDatabaseAreTheOwnersAloneWhateverTheUmask)
{
    stop();
    // The folder SetUp's server used is removed, so that the next start has to create it under the
    // umask set below.
    std::filesystem::remove_all(_dir);
    // A umask of 0 takes no permission away, so the modes seen below are the ones the server asks
    // for. It applies to the whole process, the server's threads included, and is put back
    // straight after the start.
    const mode_t before = ::umask(0);
    start(options());
    ::umask(before);
    signIn("anna"); // a write: the WAL and its index exist now
    auto mode = [](const std::filesystem::path& p) {
        struct stat st{};
        // A missing file gives -1, which equals no mode, so it fails the comparison. The mask
        // drops the file type bits.
        return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(_dir), 0700);
    if (onPostgres()) {
        // The served files' folder only: nothing of the accounts is written beside them.
        EXPECT_FALSE(std::filesystem::exists(_dir / "services.db"));
        return;
    }
    for (const char* f : {"services.db", "services.db-wal", "services.db-shm"})
        EXPECT_EQ(mode(_dir / f), 0600) << f;
    // An existing folder and database left open to all are closed at the next start.
    stop();
    // The other half of the rule: modes set only on creation would leave these two at 0777.
    std::filesystem::permissions(_dir, std::filesystem::perms::all);
    std::filesystem::permissions(_dir / "services.db", std::filesystem::perms::all);
    start(options());
    EXPECT_EQ(mode(_dir), 0700);
    EXPECT_EQ(mode(_dir / "services.db"), 0600);
}

TEST_P(ServicesServerTest, ScoresOutsideABoardsRangeAreRefused)
{
    Player anna = signIn("anna");
    struct Case {
        // Kept as text and pasted into the body, because no one number type holds all of these
        // exactly: a double loses 2^53 + 1 and a signed 64-bit integer cannot reach 2^63.
        const char* score;
        int status;
    };
    // The range runs from 0 to 2^53 inclusive. Up to there a double holds each whole number
    // exactly; 2^53 + 1 is the first it cannot.
    const Case cases[] = {
        {"0", 204},
        {"9007199254740992", 204}, // 2^53
        {"9007199254740993", 400},
        {"9223372036854775807", 400},
        {"9223372036854775808", 400}, // 2^63: stored wrapped to a negative number before
        {"18446744073709551615", 400},
        {"-1", 400},
        {"1.5", 400},
        {"1e20", 400},
    };
    for (const Case& c : cases) {
        auto r = _client->Post("/v1/leaderboards/big/scores", auth(anna), std::string("{\"score\":") + c.score + "}",
                               "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << c.score;
    }
    auto board = json::parse(_client->Get("/v1/leaderboards/big", auth(anna))->body);
    // A board keeps the best score, so the highest accepted value on top shows that no larger,
    // refused one was stored.
    EXPECT_EQ(board["top"][0]["score"], 9007199254740992LL);
}

TEST_P(ServicesServerTest, SymbolicLinksInServedFoldersAreNotFollowed)
{
    // Beside the data folder, not in it, so TearDown does not remove it and the test does so at
    // its end.
    const auto outside = _dir.parent_path() / ("lobtoss-serve-outside." + std::to_string(::getpid()));
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "secret.png") << "SECRET";
    std::ofstream(outside / "adverts.json") << R"({"secret":true})";
    std::filesystem::create_directories(_dir / "promotion");
    std::ofstream(_dir / "promotion" / "real.png") << "PNG";
    // A valid picture name in the right folder: only noticing that it is a link can refuse it.
    std::filesystem::create_symlink(outside / "secret.png", _dir / "promotion" / "leak.png");
    std::filesystem::create_symlink(outside, _dir / "adverts"); // a whole folder elsewhere
    // Shows that the folder is being served, so the 404s below are about the links.
    EXPECT_EQ(_client->Get("/v1/promotion/real.png")->status, 200);
    for (const char* path : {"/v1/promotion/leak.png", "/v1/adverts", "/v1/adverts/secret.png"}) {
        auto r = _client->Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
        EXPECT_EQ(r->body.find("SECRET"), std::string::npos) << path;
    }
    std::filesystem::remove_all(outside);
}

// Without this the TEST_P bodies would not run at all. Each runs once per store, with the store's
// name at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Stores, ServicesServerTest, ::testing::Values(StorageBackend::SQLITE, StorageBackend::POSTGRES),
                         [](const auto& info) { return std::string(backendName(info.param)); });
