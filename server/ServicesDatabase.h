#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class WriteQueue;

// The services server's storage: accounts and their sessions, one cloud file per player,
// achievements and leaderboard scores, in one SQLite file in WAL mode. Every statement is
// prepared (request text only ever reaches SQLite as a bound value). Safe to call from many
// threads: reads borrow a connection of a small pool, and every write is queued to the one
// writer connection (WriteQueue), returning once its transaction has committed.
// The file and its WAL are readable by their owner only: they hold password hashes and saves.
class ServicesDatabase {
public:
    struct Sessions {
        // A token unused for this long opens nothing; each use renews it.
        std::chrono::milliseconds lifetime{std::chrono::hours(24 * 30)};
        int perAccount = 10; // past this a new sign-in ends the account's oldest session
    };

    // Opens or creates the file and its tables; throws std::runtime_error when it cannot.
    explicit ServicesDatabase(const std::string& path);
    ServicesDatabase(const std::string& path, Sessions sessions);
    ~ServicesDatabase();
    ServicesDatabase(const ServicesDatabase&) = delete;
    ServicesDatabase& operator=(const ServicesDatabase&) = delete;

    using AccountId = std::int64_t;

    // The first sign-in to a name makes the account with that password; later ones must match it.
    struct SignIn {
        enum Result { SIGNED_IN, CREATED, WRONG_PASSWORD, NOT_CREATED } result;
        AccountId account = 0;
    };
    // With `mayCreate` false an unknown name answers NOT_CREATED instead of making the account.
    SignIn signIn(std::string_view name, std::string_view password, bool mayCreate = true);
    // A new session; only the token's hash is stored, the token goes back to the player alone.
    std::string openSession(AccountId account);
    std::optional<AccountId> sessionAccount(std::string_view token);
    void closeSession(std::string_view token);
    std::string accountName(AccountId account);
    // The account and everything it owns (sessions, cloud file, achievements, scores), in one
    // transaction; false when there is no such account.
    bool deleteAccount(std::string_view name);

    std::optional<std::string> readCloudFile(AccountId account);
    void writeCloudFile(AccountId account, std::string_view data);

    struct Achievement {
        std::string id;
        int steps = 0;
        bool unlocked = false;
        std::int64_t unlockedAt = 0; // seconds since 1970; 0 while locked
    };
    void unlockAchievement(AccountId account, std::string_view id);
    // Steps only ever rise: a lower report leaves the stored count.
    void setAchievementSteps(AccountId account, std::string_view id, int steps);
    std::vector<Achievement> achievements(AccountId account);

    // A leaderboard keeps each player's best score.
    void reportScore(std::string_view board, AccountId account, std::int64_t score);
    struct Entry {
        int rank = 0; // from 1; equal scores share one
        AccountId account = 0;
        std::string player;
        std::int64_t score = 0;
    };
    struct Board {
        std::vector<Entry> top;
        std::optional<Entry> mine;
        int entries = 0; // players with a score on the board
    };
    Board leaderboard(std::string_view board, int limit, AccountId account);

    struct Connection;

    // Read connections at most; a read finding none free waits for one. Not a handful: on a
    // loaded machine a reader preempted mid-query keeps its connection, and a small pool had
    // the other reads queue behind it (a read p99 of 40 ms with eight).
    static constexpr std::size_t MAX_READERS = 64;

private:
    // A read connection from the pool, returned when the lease ends.
    class Lease {
    public:
        Lease(ServicesDatabase& db, std::unique_ptr<Connection> c);
        ~Lease();
        Connection* operator->() { return _c.get(); }
        Connection& operator*() { return *_c; }

    private:
        ServicesDatabase& _db;
        std::unique_ptr<Connection> _c;
    };
    Lease lease();
    // Runs `write` on the writer's connection in a transaction; returns once it has committed.
    void write(const std::function<void(Connection&)>& write);

    std::string _path;
    Sessions _sessions;
    std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<std::unique_ptr<Connection>> _idle;
    std::size_t _readers = 0;
    std::unique_ptr<Connection> _writer, _checkpointer;
    std::unique_ptr<WriteQueue> _writes; // after the connections: its threads stop first
};

} // namespace server
