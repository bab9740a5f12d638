/*
 * Keeps accounts, sessions, cloud files, achievements and scores in one SQLite file. Reads borrow
 * a query-only connection from a bounded pool through lease() and run on the calling thread;
 * changes are closures handed to write(), which passes them through a WriteQueue to the one writer
 * connection. Both sides run their SQL through Query, which borrows a statement cached in its
 * Connection. The constructor has to make the file private, open the writer, start the queue and
 * bring the tables up to date before anything else is called. Times are stored in milliseconds,
 * except an achievement's unlock time, which is in seconds.
 */
#include "server/ServicesDatabase.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/Secrets.h"
#include "server/WriteQueue.h"

namespace server {

namespace {
// Runs at every start, so each statement must do nothing when its table or index is already there.
// For the same reason a column added here does not reach an existing table: that takes an ALTER,
// as the constructor does for last_used. scores_by_rank has the order leaderboard() asks for, so
// the top rows can be read without sorting the board.
const char* const SCHEMA[] = {
    "CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, "
    "salt TEXT NOT NULL, hash TEXT NOT NULL, created INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sessions (token_hash TEXT PRIMARY KEY, account INTEGER NOT NULL "
    "REFERENCES accounts(id), created INTEGER NOT NULL, last_used INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS cloud_files (account INTEGER PRIMARY KEY REFERENCES accounts(id), "
    "data BLOB NOT NULL, updated INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS achievements (account INTEGER NOT NULL REFERENCES accounts(id), "
    "id TEXT NOT NULL, steps INTEGER NOT NULL DEFAULT 0, unlocked INTEGER NOT NULL DEFAULT 0, "
    "unlocked_at INTEGER NOT NULL DEFAULT 0, "
    "PRIMARY KEY (account, id))",
    "CREATE TABLE IF NOT EXISTS scores (board TEXT NOT NULL, account INTEGER NOT NULL REFERENCES accounts(id), "
    "score INTEGER NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY (board, account))",
    "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (board, score DESC, updated)",
};
// Run after SCHEMA: what a database made before sessions expired lacks.
const char* const SESSION_INDEXES[] = {
    "CREATE INDEX IF NOT EXISTS sessions_by_account ON sessions (account, created)",
    "CREATE INDEX IF NOT EXISTS sessions_by_use ON sessions (last_used)",
};

// The database and its -wal and -shm files: SQLite gives the last two the first one's mode, so
// making that one private before SQLite opens it keeps all three private whatever the umask.
void makePrivate(const std::string& path)
{
    // The mode given here counts only when the file is created; one that already exists keeps its
    // own, hence the fchmod below. O_NOFOLLOW makes the open fail if the path's last part is a
    // symbolic link.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!ok)
        throw std::runtime_error("cannot make " + path + " private: " + std::strerror(errno));
    // Files left by an earlier run keep the mode they were made with, so they are tightened too. A
    // missing one is normal, so the result is not looked at.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        ::chmod((path + suffix).c_str(), 0600);
}

// Wall clock rather than a steady one, because the values are stored and compared again after a
// restart.
std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Reads the connection's latest error, so call it before anything else uses that connection.
[[noreturn]] void fail(sqlite3* db, const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}
} // namespace

// One SQLite handle with its own statement cache. It is opened with NOMUTEX, so only one thread
// may use it at a time: a Lease ensures that for readers, and the writer is reached only through
// write() after construction.
struct ServicesDatabase::Connection {
    sqlite3* db = nullptr;
    // Pass only string literals as keys. SQL built at run time could reuse a freed buffer's
    // address and find another query's statement.
    std::map<const char*, sqlite3_stmt*> statements; // keyed by the SQL literal's address

    enum Role { WRITER, READER, CHECKPOINTER };
    Connection(const std::string& path, Role role)
    {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite can hand back a handle even when opening fails. The message belongs to that
            // handle, so it is copied before the close, and the close is done here because a
            // constructor that throws never reaches its destructor.
            std::string why = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw std::runtime_error("cannot open " + path + ": " + why);
        }
        // This process writes from one connection only; another process (the operator's delete)
        // may still hold the lock for a moment.
        sqlite3_busy_timeout(db, 5000);
        // WAL: readers never wait for the writer. NORMAL sync keeps every committed transaction
        // through a crash of this process; only a power cut may lose the last few.
        const auto pragmas = role == WRITER   ? std::vector<const char*>{"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                                                                         "PRAGMA foreign_keys=ON"}
                             : role == READER ? std::vector<const char*>{"PRAGMA query_only=ON"}
                                              : std::vector<const char*>{"PRAGMA synchronous=NORMAL"};
        for (const char* pragma : pragmas) {
            if (sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK)
                fail(db, pragma);
        }
    }
    // Statements go first: sqlite3_close refuses to close a connection that still has any.
    ~Connection()
    {
        for (auto& [_, s] : statements)
            sqlite3_finalize(s);
        sqlite3_close(db);
    }

    // The map keeps ownership of the statement. Two live Query objects with the same literal on
    // one connection would share its bindings and its position, so finish one before starting the
    // next.
    sqlite3_stmt* prepare(const char* sql)
    {
        auto it = statements.find(sql);
        if (it != statements.end())
            return it->second;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            fail(db, "prepare");
        statements[sql] = s;
        return s;
    }
};

namespace {
using Connection = ServicesDatabase::Connection;

// One use of a cached statement: binds in order, steps, and resets it when done.
class Query {
public:
    Query(Connection& c, const char* sql) : _c(c), _s(c.prepare(sql)) {}
    // The reset matters for reads too: a SELECT left on a row keeps its snapshot open, and a
    // checkpoint cannot get past that.
    ~Query()
    {
        sqlite3_reset(_s);
        sqlite3_clear_bindings(_s);
    }
    // SQLite numbers parameters from 1, so the first bind fills the first question mark.
    // SQLITE_TRANSIENT makes it copy the bytes, so the view need not live until step().
    Query& bind(std::string_view text)
    {
        check(sqlite3_bind_text(_s, ++_at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Query& bindBlob(std::string_view bytes)
    {
        check(sqlite3_bind_blob(_s, ++_at, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Query& bind(std::int64_t v)
    {
        check(sqlite3_bind_int64(_s, ++_at, v));
        return *this;
    }
    // True while a row is there to read.
    bool step()
    {
        // A statement that yields no rows, such as an INSERT, does all its work in this one call
        // and returns false. A broken constraint, or a lock held past the busy timeout, throws.
        int rc = sqlite3_step(_s);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(_c.db, "step");
        return false;
    }
    std::int64_t integer(int col) { return sqlite3_column_int64(_s, col); }
    std::string text(int col)
    {
        // Read as a blob with its byte count, so zero bytes inside the data survive. The pointer
        // is good only until the next step or reset, hence the copy; NULL and a zero-length value
        // both give an empty string.
        const void* p = sqlite3_column_blob(_s, col);
        int n = sqlite3_column_bytes(_s, col);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            fail(_c.db, "bind");
    }
    Connection& _c;
    sqlite3_stmt* _s;
    int _at = 0;
};

} // namespace

ServicesDatabase::Lease::Lease(ServicesDatabase& db, std::unique_ptr<Connection> c) : _db(db), _c(std::move(c)) {}
ServicesDatabase::Lease::~Lease()
{
    {
        std::lock_guard lock(_db._mutex);
        _db._idle.push_back(std::move(_c));
    }
    // Notified after the lock is released, so the woken thread does not at once block on the
    // mutex.
    _db._returned.notify_one();
}

// Reuses an idle reader, opens one while fewer than MAX_READERS exist, or else waits for a return.
// Do not ask for a second lease while holding one: with every reader lent out, threads doing so
// would wait for each other.
ServicesDatabase::Lease ServicesDatabase::lease()
{
    {
        std::unique_lock lock(_mutex);
        _returned.wait(lock, [this] { return !_idle.empty() || _readers < MAX_READERS; });
        if (!_idle.empty()) {
            auto c = std::move(_idle.back());
            _idle.pop_back();
            return Lease(*this, std::move(c));
        }
        // _readers counts open connections, lent or idle. The place is taken under the lock, so
        // the slow opening can happen outside it without two threads claiming the last one.
        ++_readers;
    }
    // A failed opening gives its place back and wakes a waiter; otherwise the pool would be one
    // smaller for good.
    try {
        return Lease(*this, std::make_unique<Connection>(_path, Connection::READER));
    } catch (...) {
        {
            std::lock_guard lock(_mutex);
            --_readers;
        }
        _returned.notify_one();
        throw;
    }
}

// Callers capture locals by reference and read results from them afterwards, which works because
// the closure has run by the time this returns.
void ServicesDatabase::write(const std::function<void(Connection&)>& write)
{
    _writes->run([&] { write(*_writer); });
}

ServicesDatabase::ServicesDatabase(const std::string& path) : ServicesDatabase(path, Sessions{}) {}

ServicesDatabase::ServicesDatabase(const std::string& path, Sessions sessions) : _path(path), _sessions(sessions)
{
    makePrivate(path);
    _writer = std::make_unique<Connection>(path, Connection::WRITER);
    _checkpointer = std::make_unique<Connection>(path, Connection::CHECKPOINTER);
    _writes = std::make_unique<WriteQueue>(_writer->db, _checkpointer->db);
    write([](Connection& c) {
        for (const char* sql : SCHEMA) {
            if (sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                fail(c.db, "schema");
        }
        // CREATE TABLE IF NOT EXISTS leaves an older sessions table as it was, so the column is
        // looked for by name. The inner scope resets the query before the table is altered.
        bool hasLastUse = false;
        {
            Query q(c, "SELECT 1 FROM pragma_table_info('sessions') WHERE name = 'last_used'");
            hasLastUse = q.step();
        }
        // Existing sessions take their creation time as last use. Left at the default 0 they would
        // seem unused since 1970 and all expire at once.
        if (!hasLastUse) {
            for (const char* sql : {"ALTER TABLE sessions ADD COLUMN last_used INTEGER NOT NULL DEFAULT 0",
                                    "UPDATE sessions SET last_used = created"}) {
                if (sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                    fail(c.db, "schema");
            }
        }
        // Kept out of SCHEMA because sessions_by_use names last_used, which an older table has
        // only after the step above.
        for (const char* sql : SESSION_INDEXES) {
            if (sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                fail(c.db, "schema");
        }
    });
}

ServicesDatabase::~ServicesDatabase() = default;

ServicesDatabase::SignIn ServicesDatabase::signIn(std::string_view name, std::string_view password, bool mayCreate)
{
    {
        // The lease is declared before the query, here and in the other reads, so the query is
        // destroyed first and its statement is reset before another thread can get the connection.
        auto c = lease();
        Query q(*c, "SELECT id, salt, hash FROM accounts WHERE name = ?");
        q.bind(name);
        if (q.step()) {
            const AccountId id = q.integer(0);
            const std::string hash = Secrets::passwordHash(password, q.text(1));
            if (!Secrets::sameText(hash, q.text(2)))
                return {SignIn::WRONG_PASSWORD, 0};
            return {SignIn::SIGNED_IN, id};
        }
    }
    if (!mayCreate)
        return {SignIn::NOT_CREATED, 0};
    // Hashed before write() is called, so the single writer is not kept busy with it.
    const std::string salt = Secrets::randomHex(16);
    const std::string hash = Secrets::passwordHash(password, salt);
    bool created = false;
    AccountId id = 0;
    // Two first sign-ins to one name race here: the loser finds the winner's row and is judged
    // against its password.
    write([&](Connection& c) {
        Query(c, "INSERT INTO accounts (name, salt, hash, created) VALUES (?, ?, ?, ?) ON CONFLICT (name) DO NOTHING")
            .bind(name)
            .bind(salt)
            .bind(hash)
            .bind(now())
            .step();
        // A name already taken changes no row, giving 0. The row id is then left over from some
        // earlier insert, so id is used only when created is true.
        created = sqlite3_changes(c.db) == 1;
        id = sqlite3_last_insert_rowid(c.db);
    });
    // With mayCreate false this goes one level deep at most, and answers NOT_CREATED if the
    // account was deleted in between.
    if (!created)
        return signIn(name, password, false);
    return {SignIn::CREATED, id};
}

std::string ServicesDatabase::openSession(AccountId account)
{
    const std::string token = Secrets::randomHex(32);
    const std::int64_t at = now();
    write([&](Connection& c) {
        // Inserted before the trimming so that it counts towards the cap: with a cap of 10 and 10
        // sessions open, this is the eleventh and the oldest goes. The cap is at least 1, since 0
        // would delete the session just made.
        Query(c, "INSERT INTO sessions (token_hash, account, created, last_used) VALUES (?, ?, ?, ?)")
            .bind(Secrets::sha256Hex(token))
            .bind(account)
            .bind(at)
            .bind(at)
            .step();
        // The oldest sessions past the cap end; so does every expired one, whoever it belonged to.
        Query(c, "DELETE FROM sessions WHERE account = ? AND rowid NOT IN "
                 "(SELECT rowid FROM sessions WHERE account = ? ORDER BY created DESC, rowid DESC LIMIT ?)")
            .bind(account)
            .bind(account)
            .bind(std::int64_t{std::max(1, _sessions.perAccount)})
            .step();
        // The same limit as in sessionAccount(): a session idle for exactly its lifetime still
        // stands.
        Query(c, "DELETE FROM sessions WHERE last_used < ?").bind(at - _sessions.lifetime.count()).step();
    });
    return token;
}

std::optional<ServicesDatabase::AccountId> ServicesDatabase::sessionAccount(std::string_view token)
{
    const std::string hash = Secrets::sha256Hex(token);
    const std::int64_t at = now();
    AccountId account = 0;
    std::int64_t lastUse = 0;
    {
        auto c = lease();
        Query q(*c, "SELECT account, last_used FROM sessions WHERE token_hash = ?");
        q.bind(hash);
        if (!q.step())
            return std::nullopt;
        account = q.integer(0);
        lastUse = q.integer(1);
    }
    // With a lifetime of 30 days a tenth is 3 days, so the 60,000 ms bound decides; with 5 minutes
    // it is 30 seconds. Uses within that interval are not recorded, so a session may end that much
    // early.
    const std::int64_t lifetime = _sessions.lifetime.count();
    if (at - lastUse > lifetime) {
        write([&](Connection& c) { Query(c, "DELETE FROM sessions WHERE token_hash = ?").bind(hash).step(); });
        return std::nullopt;
    }
    // Renewed at most every tenth of its lifetime (a minute at most), so reads stay reads.
    if (at - lastUse > std::min<std::int64_t>(lifetime / 10, 60'000))
        write([&](Connection& c) {
            // An UPDATE rather than an upsert, so a session closed since the read above is not
            // brought back.
            Query(c, "UPDATE sessions SET last_used = ? WHERE token_hash = ?").bind(at).bind(hash).step();
        });
    return account;
}

void ServicesDatabase::closeSession(std::string_view token)
{
    const std::string hash = Secrets::sha256Hex(token);
    write([&](Connection& c) { Query(c, "DELETE FROM sessions WHERE token_hash = ?").bind(hash).step(); });
}

std::string ServicesDatabase::accountName(AccountId account)
{
    auto c = lease();
    Query q(*c, "SELECT name FROM accounts WHERE id = ?");
    q.bind(account);
    return q.step() ? q.text(0) : std::string();
}

bool ServicesDatabase::deleteAccount(std::string_view name)
{
    bool found = false;
    write([&](Connection& c) {
        AccountId id = 0;
        {
            Query q(c, "SELECT id FROM accounts WHERE name = ?");
            q.bind(name);
            if (!q.step())
                return;
            id = q.integer(0);
        }
        // The writer enforces foreign keys, so the account's row can go only after the rows that
        // refer to it. A new table that references accounts needs its DELETE here, ahead of the
        // last one.
        for (const char* sql : {"DELETE FROM sessions WHERE account = ?", "DELETE FROM cloud_files WHERE account = ?",
                                "DELETE FROM achievements WHERE account = ?", "DELETE FROM scores WHERE account = ?",
                                "DELETE FROM accounts WHERE id = ?"})
            Query(c, sql).bind(id).step();
        found = true;
    });
    return found;
}

// No value means nothing was ever stored, which is not the same as an empty file.
std::optional<std::string> ServicesDatabase::readCloudFile(AccountId account)
{
    auto c = lease();
    Query q(*c, "SELECT data FROM cloud_files WHERE account = ?");
    q.bind(account);
    if (!q.step())
        return std::nullopt;
    return q.text(0);
}

void ServicesDatabase::writeCloudFile(AccountId account, std::string_view data)
{
    const std::int64_t at = now();
    write([&](Connection& c) {
        Query(c, "INSERT INTO cloud_files (account, data, updated) VALUES (?, ?, ?) "
                 "ON CONFLICT (account) DO UPDATE SET data = excluded.data, updated = excluded.updated")
            .bind(account)
            .bindBlob(data)
            .bind(at)
            .step();
    });
}

void ServicesDatabase::unlockAchievement(AccountId account, std::string_view id)
{
    const std::int64_t at = now() / 1000;
    write([&](Connection& c) {
        // SQLite evaluates the whole SET list against the old row, so the CASE sees unlocked as it
        // was before this call. A row made by setAchievementSteps() has 0 there and takes the new
        // time; a repeated unlock keeps the first.
        Query(c, "INSERT INTO achievements (account, id, unlocked, unlocked_at) VALUES (?, ?, 1, ?) "
                 "ON CONFLICT (account, id) DO UPDATE SET unlocked = 1, "
                 "unlocked_at = CASE WHEN unlocked = 1 THEN unlocked_at ELSE excluded.unlocked_at END")
            .bind(account)
            .bind(id)
            .bind(at)
            .step();
    });
}

void ServicesDatabase::setAchievementSteps(AccountId account, std::string_view id, int steps)
{
    write([&](Connection& c) {
        Query(c, "INSERT INTO achievements (account, id, steps) VALUES (?, ?, ?) "
                 "ON CONFLICT (account, id) DO UPDATE SET steps = MAX(steps, excluded.steps)")
            .bind(account)
            .bind(id)
            .bind(std::int64_t{steps})
            .step();
    });
}

std::vector<ServicesDatabase::Achievement> ServicesDatabase::achievements(AccountId account)
{
    auto c = lease();
    Query q(*c, "SELECT id, steps, unlocked, unlocked_at FROM achievements WHERE account = ? ORDER BY id");
    q.bind(account);
    std::vector<Achievement> out;
    while (q.step())
        out.push_back({q.text(0), static_cast<int>(q.integer(1)), q.integer(2) != 0, q.integer(3)});
    return out;
}

void ServicesDatabase::reportScore(std::string_view board, AccountId account, std::int64_t score)
{
    const std::int64_t at = now();
    write([&](Connection& c) {
        // An equal score fails the WHERE as a lower one does, so updated stays too. That column
        // orders ties: whoever reached 500 first stays ahead even after reporting 500 again.
        Query(c, "INSERT INTO scores (board, account, score, updated) VALUES (?, ?, ?, ?) "
                 "ON CONFLICT (board, account) DO UPDATE SET score = excluded.score, updated = excluded.updated "
                 "WHERE excluded.score > scores.score")
            .bind(board)
            .bind(account)
            .bind(score)
            .bind(at)
            .step();
    });
}

ServicesDatabase::Board ServicesDatabase::leaderboard(std::string_view board, int limit, AccountId account)
{
    auto c = lease();
    Board out;
    {
        Query q(*c, "SELECT a.name, s.score, s.account FROM scores s JOIN accounts a ON a.id = s.account "
                    "WHERE s.board = ? ORDER BY s.score DESC, s.updated LIMIT ?");
        q.bind(board).bind(std::int64_t{limit});
        while (q.step()) {
            // Equal scores share a rank: the rows come best first, so a row ties only its predecessor.
            const std::int64_t score = q.integer(1);
            // Scores of 900, 700, 700 and 500 get ranks 1, 2, 2 and 4: the third row copies its
            // predecessor's rank, and the fourth takes the three rows already listed plus one.
            const int rank = !out.top.empty() && out.top.back().score == score ? out.top.back().rank
                                                                                : static_cast<int>(out.top.size()) + 1;
            Entry e{rank, q.integer(2), q.text(0), score};
            if (e.account == account)
                out.mine = e;
            out.top.push_back(std::move(e));
        }
    }
    {
        Query q(*c, "SELECT COUNT(*) FROM scores WHERE board = ?");
        q.bind(board);
        if (q.step())
            out.entries = static_cast<int>(q.integer(0));
    }
    // Only for a player outside the rows above. One plus the number of strictly higher scores
    // gives the same rank as the loop: 500 below 900, 700 and 700 is 4. Without a score on this
    // board, mine stays empty.
    if (!out.mine) {
        Query q(*c, "SELECT s.score, (SELECT COUNT(*) FROM scores o WHERE o.board = s.board AND o.score > s.score), "
                    "a.name FROM scores s JOIN accounts a ON a.id = s.account WHERE s.board = ? AND s.account = ?");
        q.bind(board).bind(account);
        if (q.step())
            out.mine = Entry{static_cast<int>(q.integer(1)) + 1, account, q.text(2), q.integer(0)};
    }
    return out;
}

} // namespace server
