// The services server's one writer: many writers at once, each acknowledged only once its write
// is durable, and one failing write never taking its group's others with it.
#include "server/WriteQueue.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "support/PostgresCluster.h"
#include "support/ServerProcess.h"
#include "server/ServicesDatabase.h"
#include "server/ServicesServer.h"

using json = nlohmann::json;

namespace {

// A scratch directory that exists as long as the object does. The process id in its name keeps
// test processes running side by side apart, but two live objects with the same name in one
// process would share one directory and wipe each other. The tests declare it first, so it is
// destroyed last, after whatever still has files open inside it.
class Folder {
public:
    explicit Folder(const std::string& name)
        : _path(std::filesystem::temp_directory_path() / ("lobtoss-" + name + "." + std::to_string(::getpid())))
    {
        // A crashed run may have left a directory behind under the same process id, so it is
        // emptied before use.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~Folder() { std::filesystem::remove_all(_path); }
    std::string operator/(const std::string& file) const { return (_path / file).string(); }
    std::string path() const { return _path.string(); }

private:
    std::filesystem::path _path;
};

// The caller owns the handle and closes it with sqlite3_close. A failed open is only recorded, so
// the handle comes back either way. WAL mode lets one connection read or checkpoint while another
// writes.
sqlite3* open(const std::string& path)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    return db;
}

// Returns void because ASSERT_EQ needs it. A failure leaves only this helper, and the calling test
// goes on.
void exec(sqlite3* db, const std::string& sql)
{
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

struct Player {
    std::string token, id;
};

// Signs in over HTTP and takes the token and player id from the reply. A failed request records a
// failure and returns an empty Player, since there may be no JSON body to parse.
Player signIn(httplib::Client& c, const std::string& name)
{
    auto r = c.Post("/v1/signin", json{{"account", name}, {"password", "correct horse"}}.dump(), "application/json");
    EXPECT_TRUE(r && r->status == 200);
    if (!r || r->status != 200)
        return {};
    auto b = json::parse(r->body);
    return {b["token"], b["player"]};
}

} // namespace

// Each way a write can fail: its own throw after it wrote, a constraint SQLite refuses, a disk
// too full for it (where SQLite may undo the whole transaction, not just the statement).
TEST(WriteQueueTest, AWriteFailingInsideAGroupFailsAloneAndItsNeighboursCommit)
{
    enum Failure { THROWS, CONSTRAINT, FULL };
    for (Failure failure : {THROWS, CONSTRAINT, FULL}) {
        SCOPED_TRACE(failure);
        Folder folder("write-queue");
        sqlite3* db = open(folder / "q.db");
        sqlite3* checkpointer = open(folder / "q.db");
        exec(db, "CREATE TABLE t (k INTEGER PRIMARY KEY, v BLOB)");
        // Key -1 is occupied from the start, so each CONSTRAINT writer that inserts it collides
        // with the primary key.
        exec(db, "INSERT INTO t VALUES (-1, 'taken')");
        sqlite3_stmt* pages = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &pages, nullptr);
        sqlite3_step(pages);
        const int used = sqlite3_column_int(pages, 0);
        sqlite3_finalize(pages);
        // The limit belongs to this connection, the one the writes go through. A FULL writer's 1
        // MiB blob cannot fit in 64 more pages of 4 KiB, while the neighbours' tiny rows can.
        exec(db, "PRAGMA max_page_count = " + std::to_string(used + 64)); // 256 KiB more at most

        constexpr int WRITERS = 24;
        // Ints rather than bools: vector<bool> packs several flags into one word, so threads
        // setting neighbouring elements would race. Here each thread writes an element of its own.
        std::vector<int> threw(WRITERS, 0);
        {
            // The queue has a block of its own, so it is destroyed after the threads are joined
            // and before the two handles it uses are closed.
            server::WriteQueue queue(db, checkpointer);
            // The first write holds the writer until the others have queued, so they share a group.
            std::atomic<int> queued{0};
            std::thread holder([&] {
                queue.run([&] {
                    while (queued < WRITERS)
                        std::this_thread::yield();
                    // The count tells only that each writer is about to call run, not that it is
                    // already in the queue. The pause gives the last of them time to get there.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                });
            });
            std::vector<std::thread> writers;
            for (int i = 0; i < WRITERS; ++i) {
                writers.emplace_back([&, i] {
                    // Writers 2, 7, 12, 17 and 22 fail, so five failures are spread among nineteen
                    // writes that must commit.
                    const bool fails = i % 5 == 2;
                    // Counted before run and not inside the callback: the holder keeps the writer
                    // busy until the count is full, so a count raised by a queued write would
                    // never get there.
                    ++queued;
                    try {
                        // The test needs run to block until the write is settled and to rethrow
                        // the callback's exception in the calling thread. The callback borrows
                        // locals by reference, which is sound only while the caller waits.
                        queue.run([&] {
                            const std::string key = fails && failure == CONSTRAINT ? "-1" : std::to_string(i);
                            const std::string value = fails && failure == FULL ? "zeroblob(1048576)" : "'ok'";
                            if (sqlite3_exec(db, ("INSERT INTO t VALUES (" + key + ", " + value + ")").c_str(), nullptr,
                                             nullptr, nullptr) != SQLITE_OK)
                                throw std::runtime_error(sqlite3_errmsg(db));
                            // The insert has already succeeded here, so the row is gone later only
                            // if the queue takes it back.
                            if (fails && failure == THROWS)
                                throw std::runtime_error("refused after writing");
                        });
                    } catch (const std::exception&) {
                        // The exception has to be caught inside the thread, because one that
                        // leaves a thread's function ends the whole process.
                        threw[i] = 1;
                    }
                });
            }
            for (auto& w : writers)
                w.join();
            holder.join();
        }
        sqlite3_close(db);
        sqlite3_close(checkpointer);

        // A fresh connection sees only what was committed to the file, not what the writing
        // connection might still have held.
        sqlite3* check = open(folder / "q.db");
        for (int i = 0; i < WRITERS; ++i) {
            const bool fails = i % 5 == 2;
            EXPECT_EQ(threw[i], fails ? 1 : 0) << "writer " << i;
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(check, ("SELECT v FROM t WHERE k = " + std::to_string(i)).c_str(), -1, &s, nullptr);
            // The row must be there exactly when the writer did not fail. Writer 2 must have none
            // and writer 3 must have one, so a group rolled back whole would show up as missing
            // neighbours.
            EXPECT_EQ(sqlite3_step(s) == SQLITE_ROW, !fails) << "writer " << i;
            sqlite3_finalize(s);
        }
        sqlite3_close(check);
    }
}

// The same writes through either store.
class StoreWritesTest : public ::testing::TestWithParam<StorageBackend> {
protected:
    // For SQLite the address stays empty, and where() then picks the folder's file. For PostgreSQL
    // each test gets a new database, so no rows carry over between tests. A machine without
    // PostgreSQL skips the test, but a cluster that is installed and does not run fails it.
    void SetUp() override
    {
        if (GetParam() == StorageBackend::SQLITE)
            return;
        PostgresCluster* cluster = PostgresCluster::shared();
        if (!cluster)
            GTEST_SKIP() << PostgresCluster::NOT_INSTALLED;
        ASSERT_TRUE(cluster->running()) << cluster->error();
        _database = cluster->newDatabase();
    }
    // Where ServicesDatabase opens the store: the folder's file, or the database's address.
    std::string where(const Folder& folder) const { return _database.empty() ? folder / "services.db" : _database; }
    std::string _database;
};

// Uploads, scores and achievement steps from many connections at once: every one answered 204,
// and every one in the database once it is opened again.
TEST_P(StoreWritesTest, ManyWritersAtOnceAreEachAcknowledgedAndStored)
{
    Folder folder("write-queue-server");
    // 32 players with 25 rounds of three requests make 2400 writes that must each be acknowledged.
    constexpr int PLAYERS = 32, WRITES = 25;
    std::vector<Player> players(PLAYERS);
    std::atomic<int> refused{0};
    {
        server::ServicesServer::Options options{folder.path(), 64};
        options.database = _database;
        // All the players sign up from one address within moments, so the hourly limit on new
        // accounts has to reach their number.
        options.signIns.accountsPerHour = PLAYERS;
        server::ServicesServer services(options);
        // Port 0 lets the system choose a free port, so test runs side by side do not collide.
        const int port = services.bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        std::thread serving([&] { services.run(); });
        httplib::Client c("127.0.0.1", port);
        // The server starts on another thread, so the test asks for its health up to 200 times, 5
        // ms apart, before it signs anyone in.
        for (int i = 0; i < 200 && !c.Get("/v1/health"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (int p = 0; p < PLAYERS; ++p)
            players[p] = signIn(c, "writer-" + std::to_string(p));

        std::vector<std::thread> writers;
        for (int p = 0; p < PLAYERS; ++p) {
            writers.emplace_back([&, p] {
                // Each thread has its own client, and keep-alive holds its connection open across
                // the rounds, so the server faces 32 connections at once.
                httplib::Client own("127.0.0.1", port);
                own.set_keep_alive(true);
                const httplib::Headers auth{{"Authorization", "Bearer " + players[p].token}};
                for (int n = 1; n <= WRITES; ++n) {
                    auto file = own.Put("/v1/user/" + players[p].id + "/userInfo.json", auth,
                                        json{{"save_version", 1}, {"n", n}}.dump(), "application/json");
                    // The score carries both player and round: player 3 in round 25 sends 325. The
                    // rounds rise, so each player's best must be the last one, and the remainder
                    // by 100 gives the round back.
                    auto score = own.Post("/v1/leaderboards/stars/scores", auth, json{{"score", p * 100 + n}}.dump(),
                                          "application/json");
                    auto steps = own.Post("/v1/achievements/wins/steps", auth, json{{"steps", n}}.dump(), "application/json");
                    // Pointers, because an httplib result can be moved but not copied. A result
                    // without a response tests false and counts as refused, like a status other
                    // than 204.
                    for (const auto& r : {&file, &score, &steps})
                        if (!*r || (*r)->status != 204)
                            ++refused;
                }
            });
        }
        for (auto& w : writers)
            w.join();
        // run() occupies the serving thread until stop() is called, so joining first would wait
        // for ever.
        services.stop();
        serving.join();
    }
    EXPECT_EQ(refused, 0);

    // The server is gone by now, so these reads come from the store itself and not from anything
    // it kept in memory.
    server::ServicesDatabase db(where(folder));
    // A limit of 100 is above the 32 players, so the page holds every one of them for the check on
    // scores below.
    const auto board = db.leaderboard("stars", 100, 0);
    EXPECT_EQ(board.entries, PLAYERS);
    for (const Player& p : players) {
        // The HTTP interface gives the player id as text, while the database takes it as a number.
        const auto id = std::stoll(p.id);
        const auto file = db.readCloudFile(id);
        ASSERT_TRUE(file) << p.id;
        EXPECT_EQ(json::parse(*file)["n"], WRITES);
        const auto achievements = db.achievements(id);
        ASSERT_EQ(achievements.size(), 1u);
        EXPECT_EQ(achievements[0].steps, WRITES);
    }
    for (const auto& e : board.top)
        EXPECT_EQ(e.score % 100, WRITES) << e.player;
}

// Writers at once, one in five writing a file for an account that is not there (the store's
// foreign key refuses it): whichever writes share a transaction, each refused one fails alone
// and every other is stored.
TEST_P(StoreWritesTest, AWriteTheStoreRefusesFailsAloneAmongManyAtOnce)
{
    Folder folder("store-refuses");
    server::ServicesDatabase db(where(folder));
    // Writers 2, 7, 12 and so on up to 37 are refused: eight of the forty, in all ten rounds.
    constexpr int WRITERS = 40, ROUNDS = 10;
    std::vector<server::ServicesDatabase::AccountId> ids;
    for (int i = 0; i < WRITERS; ++i)
        ids.push_back(db.signIn("writer-" + std::to_string(i), "correct horse").account);
    auto refused = [](int i) { return i % 5 == 2; };
    std::vector<int> threw(WRITERS, 0);
    std::atomic<int> ready{0};
    std::vector<std::thread> writers;
    for (int i = 0; i < WRITERS; ++i) {
        writers.emplace_back([&, i] {
            // A starting line: no thread writes until all have arrived, which makes it likely that
            // their writes overlap and share transactions.
            ++ready;
            while (ready < WRITERS)
                std::this_thread::yield();
            for (int round = 1; round <= ROUNDS; ++round) {
                try {
                    // Writer 7 uses account 1000007, far above the ids of the forty accounts just
                    // made, so the foreign key has nothing to point to.
                    db.writeCloudFile(refused(i) ? 1'000'000 + i : ids[i], "round " + std::to_string(round));
                } catch (const std::exception&) {
                    // Caught inside the loop, so a refused writer goes on and must be refused in
                    // each round, ten times in all.
                    ++threw[i];
                }
            }
        });
    }
    for (auto& w : writers)
        w.join();
    for (int i = 0; i < WRITERS; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(threw[i], refused(i) ? ROUNDS : 0);
        if (refused(i))
            EXPECT_FALSE(db.readCloudFile(1'000'000 + i));
        else
            EXPECT_EQ(db.readCloudFile(ids[i]), "round " + std::to_string(ROUNDS));
    }
}

// The backend's name becomes the suffix of each test name, so a failure shows which store it came
// from.
INSTANTIATE_TEST_SUITE_P(Stores, StoreWritesTest, ::testing::Values(StorageBackend::SQLITE, StorageBackend::POSTGRES),
                         [](const auto& info) { return std::string(backendName(info.param)); });

// A real `lobtoss serve` killed while every connection has an upload under way: what it
// acknowledged is there after the restart (SIGKILL drops no committed transaction in WAL mode).
TEST(WriteQueueTest, EveryAcknowledgedUploadOutlivesAKillWithUploadsInFlight)
{
    Folder folder("write-queue-kill");
    constexpr int PLAYERS = 8; // the server's default allows ten new accounts an hour per address
    // Held by pointer so that the killed process can later be replaced by a new one on the same
    // folder.
    auto server = std::make_unique<ServerProcess>(LOBTOSS_EXE, folder.path());
    ASSERT_GT(server->port(), 0);
    std::vector<Player> players(PLAYERS);
    {
        httplib::Client c("127.0.0.1", server->port());
        for (int p = 0; p < PLAYERS; ++p)
            players[p] = signIn(c, "killed-" + std::to_string(p));
    }
    // For each player, sent is set before a request and acked after its 204. With sent at 41 and
    // acked at 40, the kill came during upload 41, and the store may hold either 40 or 41 but
    // nothing else.
    std::vector<int> acked(PLAYERS, 0), sent(PLAYERS, 0);
    std::vector<std::thread> writers;
    for (int p = 0; p < PLAYERS; ++p) {
        writers.emplace_back([&, p, port = server->port()] {
            httplib::Client own("127.0.0.1", port);
            own.set_keep_alive(true);
            const httplib::Headers auth{{"Authorization", "Bearer " + players[p].token}};
            // The loop has no count of its own: it ends when a request fails, which is what the
            // kill brings about.
            for (int n = 1;; ++n) {
                sent[p] = n;
                auto r = own.Put("/v1/user/" + players[p].id + "/userInfo.json", auth,
                                 json{{"save_version", 1}, {"n", n}, {"pad", std::string(4000, 'x')}}.dump(),
                                 "application/json");
                if (!r || r->status != 204)
                    return;
                acked[p] = n;
            }
        });
    }
    // Long enough for uploads to be flowing. That each player had at least one acknowledged is
    // checked after the restart.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    server->kill(SIGKILL);
    // Joining comes before the counters are read: they are plain ints, and only the join makes the
    // threads' last values visible here.
    for (auto& w : writers)
        w.join();

    // The new process starts before the assignment destroys the old object, so the old server must
    // already be dead or two would share the folder. The new one may listen on another port, so
    // the port is asked for again.
    server = std::make_unique<ServerProcess>(LOBTOSS_EXE, folder.path());
    httplib::Client c("127.0.0.1", server->port());
    for (int p = 0; p < PLAYERS; ++p) {
        SCOPED_TRACE(p);
        EXPECT_GT(acked[p], 0);
        // The token dates from before the kill, so the sign-in has to outlive the restart as well.
        auto r = c.Get("/v1/user/" + players[p].id + "/userInfo.json", {{"Authorization", "Bearer " + players[p].token}});
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200);
        const int stored = json::parse(r->body)["n"];
        // The last acknowledged upload, or the one in flight at the kill that committed unanswered.
        EXPECT_GE(stored, acked[p]);
        EXPECT_LE(stored, sent[p]);
    }
}
