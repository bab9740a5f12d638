#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class SqlStore;
class SqlConnection;

// The services server's storage: accounts and their sessions, one cloud file per player,
// achievements and leaderboard scores. The same tables, transactions and answers on either
// engine: a SQLite file in WAL mode (SqliteStore, the default) or a PostgreSQL database shared
// by any number of server processes (PostgresStore). Every statement is prepared (request text
// only ever reaches the engine as a bound value). Safe to call from many threads; every write
// returns once its transaction has committed.
class ServicesDatabase {
public:
    struct Sessions {
        // A token unused for this long opens nothing; each use renews it.
        std::chrono::milliseconds lifetime{std::chrono::hours(24 * 30)};
        int perAccount = 10; // past this a new sign-in ends the account's oldest session
    };

    // `where`: a SQLite file, or a postgresql:// address (PostgresStore). Opens or creates the
    // tables; throws std::runtime_error when it cannot.
    explicit ServicesDatabase(const std::string& where);
    ServicesDatabase(const std::string& where, Sessions sessions);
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

    // Where the data is, for a log line (never a password).
    std::string describe() const;
    // Moves whenever anything has committed since it was last read, here or in another process;
    // what was read under one value holds while it stands. None on a store that cannot tell
    // (PostgreSQL: another process's commits are not seen).
    std::optional<std::uint64_t> changeStamp();

private:
    void read(const std::function<void(SqlConnection&)>& read);
    // Runs `write` in a transaction; returns once it has committed.
    void write(const std::function<void(SqlConnection&)>& write);
    void createTables();

    Sessions _sessions;
    std::unique_ptr<SqlStore> _store;
};

} // namespace server
