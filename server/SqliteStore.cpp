/*
 * Keeps the data in one SQLite file and hands out connections to it by purpose. A read borrows a
 * connection from a pool that grows on demand up to a limit, and returns it even when the callback
 * throws. A write is passed to the queue's thread, which alone uses the writer connection, and the
 * caller blocks until it is answered. Change stamps come from separate watching connections, each
 * behind its own mutex. Connections are opened without SQLite's own locking, so these arrangements
 * are what keep two threads off the same one.
 */
#include "server/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

#include "server/WriteQueue.h"

namespace server {

namespace {
// The database and its -wal and -shm files: SQLite gives the last two the first one's mode, so
// making that one private before SQLite opens it keeps all three private whatever the umask.
void makePrivate(const std::string& path)
{
    // O_NOFOLLOW makes the open fail if the path itself is a symbolic link. The mode given here
    // applies only to a file being created, so one that already exists needs the fchmod below.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!ok)
        throw std::runtime_error("cannot make " + path + " private: " + std::strerror(errno));
    // Side files left by an earlier run keep their old mode until changed here. They are often
    // absent, so the result is ignored.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        ::chmod((path + suffix).c_str(), 0600);
}

[[noreturn]] void fail(sqlite3* db, const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* s) : _db(db), _s(s) {}
    ~SqliteStatement() override { sqlite3_finalize(_s); }
    void bindText(int at, std::string_view text) override
    {
        // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so the caller's view need
        // not outlive it.
        check(sqlite3_bind_text(_s, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    }
    void bindBlob(int at, std::string_view bytes) override
    {
        check(sqlite3_bind_blob(_s, at, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    }
    void bindInteger(int at, std::int64_t v) override { check(sqlite3_bind_int64(_s, at, v)); }
    bool step() override
    {
        const int rc = sqlite3_step(_s);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(_db, "step");
        return false;
    }
    std::int64_t integer(int col) override { return sqlite3_column_int64(_s, col); }
    std::string text(int col) override
    {
        // Read as bytes with an explicit length, so zero bytes inside the value survive. NULL and
        // an empty blob both come back as a null pointer and give an empty string.
        const void* p = sqlite3_column_blob(_s, col);
        const int n = sqlite3_column_bytes(_s, col);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
    }
    void reset() override
    {
        // Resetting also ends the read the statement holds open; left open, it would keep an old
        // snapshot alive and limit what a checkpoint can copy. Bindings survive a reset, hence the
        // second call.
        sqlite3_reset(_s);
        sqlite3_clear_bindings(_s);
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            fail(_db, "bind");
    }
    sqlite3* _db;
    sqlite3_stmt* _s;
};
} // namespace

class SqliteStore::Connection final : public SqlConnection {
public:
    sqlite3* db = nullptr;

    enum Role { WRITER, READER, CHECKPOINTER };
    Connection(const std::string& path, Role role)
    {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // The message belongs to the handle, so it is copied before the close. A failed open
            // can still leave a handle that needs closing.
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
            if (sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) {
                std::string why = sqlite3_errmsg(db);
                // The destructor does not run when a constructor throws, so the handle is closed
                // by hand.
                sqlite3_close(db);
                throw std::runtime_error(std::string(pragma) + ": " + why);
            }
        }
    }
    ~Connection() override
    {
        // Statements must be finalized first: sqlite3_close refuses to close a connection that
        // still has any.
        _statements.clear();
        sqlite3_close(db);
    }

    Statement& prepare(const Sql& sql) override
    {
        // The key is the pointer, not the text, so it must point to a string that outlives the
        // connection. Two uses of one literal share one statement, so a second Query on it must
        // wait until the first is destroyed.
        auto it = _statements.find(sql.sqlite);
        if (it != _statements.end())
            return *it->second;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql.sqlite, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            fail(db, "prepare");
        return *(_statements[sql.sqlite] = std::make_unique<SqliteStatement>(db, s));
    }
    void execute(const char* sql) override
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(db, "schema");
    }
    Dialect dialect() const override { return Dialect::SQLITE; }

private:
    std::map<const char*, std::unique_ptr<SqliteStatement>> _statements;
};

SqliteStore::SqliteStore(const std::string& path) : _path(path)
{
    makePrivate(path);
    // The writer opens first because it switches the file to WAL; that mode is stored in the file,
    // so the later connections find it set.
    _writer = std::make_unique<Connection>(path, Connection::WRITER);
    _checkpointer = std::make_unique<Connection>(path, Connection::CHECKPOINTER);
    _writes = std::make_unique<WriteQueue>(_writer->db, _checkpointer->db);
    for (std::size_t i = 0; i < WATCHES; ++i)
        _watches.push_back(std::make_unique<Watch>(path));
}

// data_version differs between two reads on one connection when another connection committed
// in between: this process's writer or another process on the file.
struct SqliteStore::Watch {
    explicit Watch(const std::string& path) : connection(path, Connection::READER) {}
    std::mutex mutex;
    Connection connection;
    // Version numbers compare only within one connection, so each watch keeps its own; -1 stands
    // for no look yet.
    std::int64_t seen = -1;
};

std::optional<std::uint64_t> SqliteStore::changeStamp()
{
    // Any watch will do: a commit before this call is either after this watch's last look, and
    // seen now, or before it, and counted then (the count moves before that look returned).
    static const Sql version = "PRAGMA data_version";
    static std::atomic<std::size_t> next{0};
    const std::size_t first = next.fetch_add(1, std::memory_order_relaxed);
    std::unique_lock<std::mutex> lock;
    Watch* watch = nullptr;
    // Takes the first free watch, starting one further along each call: a ticket of 6 tries 2, 3,
    // 0, 1.
    for (std::size_t i = 0; i < WATCHES && !watch; ++i) {
        Watch& w = *_watches[(first + i) % WATCHES];
        if (w.mutex.try_lock()) {
            lock = std::unique_lock(w.mutex, std::adopt_lock);
            watch = &w;
        }
    }
    if (!watch) {
        watch = _watches[first % WATCHES].get();
        lock = std::unique_lock(watch->mutex);
    }
    // Declared after the lock, so the statement is reset before another thread can take this
    // watch.
    Query q(watch->connection, version);
    if (!q.step())
        fail(watch->connection.db, "data_version");
    const std::int64_t v = q.integer(0);
    if (v != watch->seen) {
        watch->seen = v;
        // Several watches may each notice the same commit, so one commit can move the stamp more
        // than once.
        _stamp.fetch_add(1);
    }
    return _stamp.load();
}

SqliteStore::~SqliteStore() = default;

std::unique_ptr<SqliteStore::Connection> SqliteStore::borrow()
{
    {
        std::unique_lock lock(_mutex);
        _returned.wait(lock, [this] { return !_idle.empty() || _readers < MAX_READERS; });
        if (!_idle.empty()) {
            auto c = std::move(_idle.back());
            _idle.pop_back();
            return c;
        }
        // The place is claimed under the lock, but the connection is opened outside it, so a slow
        // open does not hold up other readers.
        ++_readers;
    }
    try {
        return std::make_unique<Connection>(_path, Connection::READER);
    } catch (...) {
        {
            std::lock_guard lock(_mutex);
            --_readers;
        }
        // The place just freed may be what a waiting reader needs; without this it could sleep on.
        _returned.notify_one();
        throw;
    }
}

void SqliteStore::giveBack(std::unique_ptr<Connection> c)
{
    {
        std::lock_guard lock(_mutex);
        _idle.push_back(std::move(c));
    }
    _returned.notify_one();
}

void SqliteStore::read(const std::function<void(SqlConnection&)>& read)
{
    auto c = borrow();
    try {
        read(*c);
    } catch (...) {
        giveBack(std::move(c));
        throw;
    }
    giveBack(std::move(c));
}

void SqliteStore::write(const std::function<void(SqlConnection&)>& write)
{
    // The callback runs on the queue's thread, so it must not call write() itself: it would wait
    // for the thread it is running on.
    _writes->run([&] { write(*_writer); });
}

} // namespace server
