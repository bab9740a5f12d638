/*
 * Runs prepared SQL through libpq over a bounded pool of connections, and gathers concurrent
 * writes into shared transactions. A read borrows a connection on the caller's own thread; a write
 * queues a job and blocks until a committer thread answers its promise. A committer runs a group
 * in one transaction and falls back to one transaction per job when that fails. The pool's state
 * is kept under _mutex, the queue and the stop flag under _queueMutex. Database failures travel as
 * PostgresError, whose SQLSTATE decides whether a write is tried again.
 */
#include "server/PostgresStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <future>
#include <map>
#include <stdexcept>

namespace server {

namespace {
// The server's primary message and SQLSTATE of a failed result, or the connection's message.
PostgresError errorOf(PGconn* conn, const PGresult* res, const std::string& password)
{
    // Both pointers belong to the result, so their text is copied into the exception before a
    // caller clears it.
    const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = primary ? primary : conn ? PQerrorMessage(conn) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    // An empty password is skipped: find would match it at once, and again after each replacement.
    for (auto at = password.empty() ? std::string::npos : message.find(password); at != std::string::npos;
         at = message.find(password, at))
        message.replace(at, password.size(), "***");
    return PostgresError(message.empty() ? "the database failed" : message, state ? state : "");
}

// `?` placeholders numbered as PostgreSQL wants them. The texts are our literals, with no `?`
// inside quotes.
std::string numbered(const char* sql, int& count)
{
    // "a = ? AND b = ?" becomes "a = $1 AND b = $2" with count 2, which then sizes the statement's
    // value list.
    std::string out;
    count = 0;
    for (const char* p = sql; *p; ++p) {
        if (*p == '?')
            out += "$" + std::to_string(++count);
        else
            out += *p;
    }
    return out;
}

// Serialization failure and deadlock: PostgreSQL gave the transaction up because of others running
// beside it, so the same work may succeed when run again from BEGIN.
bool retryable(const std::string& sqlstate) { return sqlstate == "40001" || sqlstate == "40P01"; }

// The first step executes and fetches the whole result; later steps only move along its rows. New
// values therefore take effect only after reset has dropped the old result.
class PostgresStatement final : public Statement {
public:
    PostgresStatement(PGconn* conn, std::string name, int params, const std::string& password)
        : _conn(conn), _name(std::move(name)), _values(static_cast<std::size_t>(params)),
          _formats(static_cast<std::size_t>(params), 0), _password(password)
    {
    }
    ~PostgresStatement() override { PQclear(_res); }

    void bindText(int at, std::string_view text) override { bind(at, std::string(text), 0); }
    // Binary, so a save's bytes arrive as they are, whatever they hold.
    void bindBlob(int at, std::string_view bytes) override { bind(at, std::string(bytes), 1); }
    // Sent as decimal text, so the server converts it to the parameter's own width; binary would
    // have to match that width exactly.
    void bindInteger(int at, std::int64_t v) override { bind(at, std::to_string(v), 0); }

    bool step() override
    {
        if (!_res) {
            // These pointers borrow from _values, which stays untouched until the call returns. A
            // parameter left unbound goes out as an empty value, not as NULL, because data() is
            // never null.
            std::vector<const char*> values;
            std::vector<int> lengths;
            for (const auto& v : _values) {
                values.push_back(v.data());
                lengths.push_back(static_cast<int>(v.size()));
            }
            // Rows come back binary: integers of their own width, bytes as stored.
            _res = PQexecPrepared(_conn, _name.c_str(), static_cast<int>(values.size()), values.data(), lengths.data(),
                                  _formats.data(), 1);
            const auto status = PQresultStatus(_res);
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                // Built before PQclear, since the message and state are read out of the result.
                PostgresError e = errorOf(_conn, _res, _password);
                PQclear(_res);
                _res = nullptr;
                throw e;
            }
            _row = 0;
        } else {
            ++_row;
        }
        // A command that returns no rows has a count of 0, so its first step already answers
        // false.
        return _row < PQntuples(_res);
    }
    std::int64_t integer(int col) override
    {
        // NULL reads as 0, so a caller cannot tell it from a stored zero here.
        if (PQgetisnull(_res, _row, col))
            return 0;
        const auto* p = reinterpret_cast<const unsigned char*>(PQgetvalue(_res, _row, col));
        const int n = PQgetlength(_res, _row, col);
        // An int2 of -2 arrives as FF FE: v becomes 0xFFFE, the top bit of the first byte is set,
        // and filling the bits from 16 up gives -2. Eight bytes need no filling, and a shift by 64
        // would be undefined.
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        // Network order, sign-extended from its width (int2, int4, int8).
        if (n > 0 && n < 8 && (p[0] & 0x80))
            v |= ~std::uint64_t{0} << (8 * n);
        return static_cast<std::int64_t>(v);
    }
    std::string text(int col) override
    {
        if (PQgetisnull(_res, _row, col))
            return {};
        // The length comes from libpq because a binary value may hold zero bytes.
        return std::string(PQgetvalue(_res, _row, col), static_cast<std::size_t>(PQgetlength(_res, _row, col)));
    }
    void reset() override
    {
        PQclear(_res);
        _res = nullptr;
        // The strings are emptied but the list keeps its size, which bind checks positions
        // against.
        for (auto& v : _values)
            v.clear();
    }

private:
    void bind(int at, std::string value, int format)
    {
        // Positions count from 1, as in SQL, hence the index one lower below.
        if (at < 1 || static_cast<std::size_t>(at) > _values.size())
            throw std::logic_error("bound past the statement's parameters");
        _values[static_cast<std::size_t>(at - 1)] = std::move(value);
        _formats[static_cast<std::size_t>(at - 1)] = format;
    }
    PGconn* _conn;
    std::string _name;
    std::vector<std::string> _values;
    std::vector<int> _formats;
    const std::string& _password;
    PGresult* _res = nullptr;
    int _row = 0;
};
} // namespace

// One libpq connection with the statements prepared on it. The pool lends it to one borrower at a
// time, so it has no lock of its own.
class PostgresStore::Connection final : public SqlConnection {
public:
    Connection(const std::string& address, const std::string& described, const std::string& password)
        : _password(password)
    {
        _conn = PQconnectdb(address.c_str());
        if (!_conn || PQstatus(_conn) != CONNECTION_OK) {
            // A failed connect still leaves an object to free, and its message must be copied out
            // before PQfinish.
            const PostgresError e = errorOf(_conn, nullptr, password);
            PQfinish(_conn);
            throw std::runtime_error("cannot connect to " + described + ": " + e.what());
        }
        // The server's notices ("already exists, skipping") are not the operator's business.
        PQsetNoticeProcessor(_conn, [](void*, const char*) {}, nullptr);
    }
    ~Connection() override
    {
        // Members would otherwise be destroyed after this body, leaving statements that point to a
        // closed connection.
        _statements.clear();
        PQfinish(_conn);
    }

    Statement& prepare(const Sql& sql) override
    {
        // The key is the pointer, not the text: an address must keep meaning the same SQL for as
        // long as the connection lives. A statement found here is returned as it was left, with
        // any old result and values.
        auto it = _statements.find(sql.sqlite);
        if (it != _statements.end())
            return *it->second;
        int params = 0;
        const std::string text = numbered(sql.text(Dialect::POSTGRES), params);
        // Entries stay until the connection closes, so the size gives s0, s1, s2 without repeats;
        // a failed prepare adds no entry and its name is used next time.
        const std::string name = "s" + std::to_string(_statements.size());
        PGresult* res = PQprepare(_conn, name.c_str(), text.c_str(), 0, nullptr);
        if (PQresultStatus(res) != PGRES_COMMAND_OK) {
            PostgresError e = errorOf(_conn, res, _password);
            PQclear(res);
            throw e;
        }
        PQclear(res);
        return *(_statements[sql.sqlite] = std::make_unique<PostgresStatement>(_conn, name, params, _password));
    }
    void execute(const char* sql) override
    {
        PGresult* res = PQexec(_conn, sql);
        const auto status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            PostgresError e = errorOf(_conn, res, _password);
            PQclear(res);
            throw e;
        }
        PQclear(res);
    }
    Dialect dialect() const override { return Dialect::POSTGRES; }

    // Reports what libpq last saw without asking the server, so a lost server shows only after a
    // call has failed.
    bool alive() const { return PQstatus(_conn) == CONNECTION_OK; }
    // After a failure: the transaction ends, whatever state it was left in.
    void rollback()
    {
        // Outside a transaction ROLLBACK only draws a warning, so this may be called even when
        // BEGIN failed.
        if (alive())
            PQclear(PQexec(_conn, "ROLLBACK"));
    }

private:
    PGconn* _conn = nullptr;
    const std::string& _password;
    std::map<const char*, std::unique_ptr<PostgresStatement>> _statements;
};

bool PostgresStore::isAddress(std::string_view where)
{
    return where.starts_with("postgresql://") || where.starts_with("postgres://");
}

std::string PostgresStore::describe(const std::string& address)
{
    // Rebuilt from chosen fields, so the password is left out by construction; parts the address
    // does not give are omitted.
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(address.c_str(), &error);
    // libpq's reason may quote the address, password and all.
    PQfreemem(error);
    if (!options)
        throw std::runtime_error("the database address is not one libpq reads (postgresql://USER@HOST:PORT/DATABASE)");
    std::map<std::string, std::string> fields;
    for (auto* o = options; o->keyword; ++o)
        if (o->val && *o->val)
            fields[o->keyword] = o->val;
    PQconninfoFree(options);
    std::string out = "postgresql://";
    if (fields.count("user"))
        out += fields["user"] + "@";
    out += fields.count("host") ? fields["host"] : fields.count("hostaddr") ? fields["hostaddr"] : "";
    if (fields.count("port"))
        out += ":" + fields["port"];
    if (fields.count("dbname"))
        out += "/" + fields["dbname"];
    return out;
}

PostgresStore::PostgresStore(const std::string& address, std::size_t connections)
    : _address(address), _described(describe(address)), _max(std::max<std::size_t>(1, connections))
{
    char* error = nullptr;
    if (PQconninfoOption* options = PQconninfoParse(address.c_str(), &error)) {
        // Kept only to be masked in error messages; connecting uses the whole address.
        for (auto* o = options; o->keyword; ++o)
            if (std::string_view(o->keyword) == "password" && o->val)
                _password = o->val;
        PQconninfoFree(options);
    }
    PQfreemem(error);
    // Opens one connection now, so an unreachable database fails the constructor rather than the
    // first query. It then waits in the pool.
    giveBack(borrow());
    for (int i = 0; i < COMMITTERS; ++i)
        _committers.emplace_back([this] { commitLoop(); });
}

PostgresStore::~PostgresStore()
{
    {
        // Set under the mutex, so a committer between checking and sleeping cannot miss the
        // wake-up. Jobs already queued are still committed before the threads end.
        std::lock_guard lock(_queueMutex);
        _stop = true;
    }
    _wake.notify_all();
    for (auto& t : _committers)
        t.join();
}

// The caller's, on its stack until answered (as in WriteQueue).
struct PostgresStore::Job {
    const std::function<void(SqlConnection&)>& write;
    std::promise<void> done;
};

// _open counts lent and idle connections together; when it reaches _max and none is idle, the
// caller waits.
std::unique_ptr<PostgresStore::Connection> PostgresStore::borrow()
{
    {
        std::unique_lock lock(_mutex);
        _returned.wait(lock, [this] { return !_idle.empty() || _open < _max; });
        if (!_idle.empty()) {
            auto c = std::move(_idle.back());
            _idle.pop_back();
            return c;
        }
        // The place is taken before connecting, which happens outside the lock: the limit holds
        // and a slow connect does not block others.
        ++_open;
    }
    try {
        return std::make_unique<Connection>(_address, _described, _password);
    } catch (...) {
        {
            std::lock_guard lock(_mutex);
            --_open;
        }
        // The freed place may be what another borrower is waiting for.
        _returned.notify_one();
        throw;
    }
}

void PostgresStore::giveBack(std::unique_ptr<Connection> c)
{
    {
        std::lock_guard lock(_mutex);
        if (c->alive())
            _idle.push_back(std::move(c));
        else
            --_open;
    }
    // A dead connection is closed here, outside the lock; one that went back to the pool has left
    // c empty.
    c.reset();
    _returned.notify_one();
}

void PostgresStore::read(const std::function<void(SqlConnection&)>& read)
{
    // A pooled connection may have lost its server (a restart) since its last use: a read is
    // safe to run again on a new one.
    for (int attempt = 0;; ++attempt) {
        auto c = borrow();
        try {
            read(*c);
            giveBack(std::move(c));
            return;
        } catch (...) {
            // Asked before giveBack takes the connection. Only a first loss is repeated, so the
            // callback may run twice and must not build on results of its first run.
            const bool lost = !c->alive();
            giveBack(std::move(c));
            if (!lost || attempt > 0)
                throw;
        }
    }
}

void PostgresStore::write(const std::function<void(SqlConnection&)>& write)
{
    // The queue holds this job's address, so the function must not leave before get() returns,
    // which also rethrows the write's failure.
    Job job{write, {}};
    auto committed = job.done.get_future();
    {
        std::lock_guard lock(_queueMutex);
        _queue.push_back(&job);
    }
    _wake.notify_one();
    committed.get();
}

void PostgresStore::commitLoop()
{
    std::vector<Job*> group;
    for (;;) {
        {
            std::unique_lock lock(_queueMutex);
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            // Woken with nothing queued means stopping; a stop with jobs left goes on to commit
            // them.
            if (_queue.empty())
                return;
            // No waiting for company: what arrived while the last group committed is the next.
            const auto n = static_cast<std::ptrdiff_t>(std::min(_queue.size(), MAX_GROUP));
            group.assign(_queue.begin(), _queue.begin() + n);
            _queue.erase(_queue.begin(), _queue.begin() + n);
        }
        commitGroup(group);
        group.clear();
    }
}

// Answers each job once, by value or exception. A job may vanish as soon as it is answered, so its
// pointer is not used afterwards.
void PostgresStore::commitGroup(std::vector<Job*>& group)
{
    auto alone = [this](Job* j) {
        try {
            writeAlone(j->write);
            j->done.set_value();
        } catch (...) {
            j->done.set_exception(std::current_exception());
        }
    };
    if (group.size() == 1) {
        alone(group.front());
        return;
    }
    std::unique_ptr<Connection> c;
    bool committing = false;
    try {
        c = borrow();
        c->execute("BEGIN");
        // If the second of three writes fails, all three are rolled back; each then runs alone, so
        // the other two can still commit. A callback must therefore bear being run again.
        for (Job* j : group)
            j->write(*c);
        // Set before COMMIT is sent, since from then on a lost connection leaves the outcome
        // unknown.
        committing = true;
        c->execute("COMMIT");
        giveBack(std::move(c));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const bool lost = c && !c->alive();
        if (c) {
            c->rollback();
            giveBack(std::move(c));
        }
        // A commit cut off with its connection may have happened: its writes are not run again,
        // and fail unacknowledged. Otherwise nothing of the group was kept, and each goes alone.
        for (Job* j : group) {
            if (committing && lost)
                j->done.set_exception(error);
            else
                alone(j);
        }
        return;
    }
    // Callers are released only once COMMIT has succeeded.
    for (Job* j : group)
        j->done.set_value();
}

void PostgresStore::writeAlone(const std::function<void(SqlConnection&)>& write)
{
    // A conflict repeats the whole transaction, callback included, up to MAX_TRIES runs.
    for (int attempt = 1;; ++attempt) {
        auto c = borrow();
        bool begun = false;
        try {
            c->execute("BEGIN");
            begun = true;
            write(*c);
            c->execute("COMMIT");
            giveBack(std::move(c));
            return;
        } catch (const PostgresError& e) {
            c->rollback();
            // Asked after the rollback, so a connection lost during it counts as well.
            const bool lost = !c->alive();
            giveBack(std::move(c));
            // A connection lost before its BEGIN took nothing with it; after it, whether the
            // commit happened is unknown, and the failure is the caller's answer.
            const bool again = lost ? !begun && attempt == 1 : retryable(e.sqlstate()) && attempt < MAX_TRIES;
            if (!again)
                throw;
        } catch (...) {
            // An exception that is not the database's own is passed on without another try.
            c->rollback();
            giveBack(std::move(c));
            throw;
        }
    }
}

} // namespace server
