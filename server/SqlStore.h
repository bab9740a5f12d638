#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace server {

// The services server's storage engine, under ServicesDatabase: SQLite in a file of the data
// folder (SqliteStore) or a PostgreSQL database any number of server processes share
// (PostgresStore). ServicesDatabase writes its statements once and runs them on either.
enum class Dialect { SQLITE, POSTGRES };

// One statement's text for each engine. Where the two agree, `postgres` stays null and the
// SQLite text serves both, its `?` placeholders numbered for PostgreSQL. Texts are literals:
// request values only ever reach a statement as bound values.
struct Sql {
    Sql(const char* both) : sqlite(both) {} // NOLINT: a literal is a statement
    Sql(const char* sqlite, const char* postgres) : sqlite(sqlite), postgres(postgres) {}
    const char* text(Dialect d) const { return d == Dialect::POSTGRES && postgres ? postgres : sqlite; }
    const char* sqlite;
    const char* postgres = nullptr;
};

// A statement prepared on one connection and kept there. Binds count from 1, columns from 0;
// step() runs it the first time and moves to the next row, false when there is none.
class Statement {
public:
    virtual ~Statement() = default;
    virtual void bindText(int at, std::string_view text) = 0;
    virtual void bindBlob(int at, std::string_view bytes) = 0;
    virtual void bindInteger(int at, std::int64_t v) = 0;
    virtual bool step() = 0;
    virtual std::int64_t integer(int col) = 0;
    virtual std::string text(int col) = 0;
    // Forgets the bindings and the rows, ready for the next use.
    virtual void reset() = 0;
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    // Prepared on first use and kept by the connection, keyed by the literal's address.
    virtual Statement& prepare(const Sql& sql) = 0;
    // A statement with no parameters whose rows, if any, are dropped (the schema).
    virtual void execute(const char* sql) = 0;
    virtual Dialect dialect() const = 0;
};

class SqlStore {
public:
    virtual ~SqlStore() = default;
    // Runs `read` on a connection of its own (a write of another thread may commit between
    // two of its statements).
    virtual void read(const std::function<void(SqlConnection&)>& read) = 0;
    // Runs `write` in a transaction of its own and returns once that has committed; rethrows
    // what `write` threw (its changes undone) or the commit's failure. `write` may run again
    // when the engine asks for a transaction to be retried, so it only sets what it returns.
    virtual void write(const std::function<void(SqlConnection&)>& write) = 0;
    virtual Dialect dialect() const = 0;
    // A number that moves whenever anything has committed since it was last read (a write of
    // this process or of any other on the same data), so a result read under one value holds
    // while the value stands. None where another process's commits cannot be seen.
    virtual std::optional<std::uint64_t> changeStamp() { return std::nullopt; }
    // Where the data is, for a log line: a file, or a database address with no password.
    virtual std::string describe() const = 0;
};

// One use of a kept statement: binds in order, steps, and resets it when done.
class Query {
public:
    Query(SqlConnection& c, const Sql& sql) : _s(c.prepare(sql)) {}
    ~Query() { _s.reset(); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query& bind(std::string_view text)
    {
        _s.bindText(++_at, text);
        return *this;
    }
    Query& bindBlob(std::string_view bytes)
    {
        _s.bindBlob(++_at, bytes);
        return *this;
    }
    Query& bind(std::int64_t v)
    {
        _s.bindInteger(++_at, v);
        return *this;
    }
    bool step() { return _s.step(); }
    std::int64_t integer(int col) { return _s.integer(col); }
    std::string text(int col) { return _s.text(col); }

private:
    Statement& _s;
    int _at = 0;
};

} // namespace server
