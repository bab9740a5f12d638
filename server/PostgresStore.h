#pragma once
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/SqlStore.h"

namespace server {

// A failure PostgreSQL reported, with its SQLSTATE (e.g. "40P01" for a deadlock). The message
// is the server's primary one only: its detail lines may quote stored values.
class PostgresError : public std::runtime_error {
public:
    PostgresError(const std::string& message, std::string sqlstate)
        : std::runtime_error(message), _sqlstate(std::move(sqlstate))
    {
    }
    const std::string& sqlstate() const { return _sqlstate; }

private:
    std::string _sqlstate;
};

// The services' tables in a PostgreSQL database, through libpq: any number of server processes
// share one database, each with a pool of its own connections. Writes queue for a few committer
// threads; what queued while a committer was busy goes into its next transaction together
// (group commit: one COMMIT, one WAL flush, for many requests), each answered only after that
// commit. When any write of a group fails, the group is rolled back and each of its writes runs
// again alone, so one failing write never takes its neighbours with it. A write alone is retried
// when the server ends it for a deadlock or a serialization failure.
class PostgresStore final : public SqlStore {
public:
    // `address`: a postgresql:// URL in libpq's form. Its password, if any, is never written
    // anywhere; libpq also takes one from PGPASSWORD or the password file (PGPASSFILE,
    // ~/.pgpass). Connects once to check the address; throws std::runtime_error when it cannot.
    explicit PostgresStore(const std::string& address, std::size_t connections = DEFAULT_CONNECTIONS);
    ~PostgresStore() override;

    void read(const std::function<void(SqlConnection&)>& read) override;
    void write(const std::function<void(SqlConnection&)>& write) override;
    Dialect dialect() const override { return Dialect::POSTGRES; }
    std::string describe() const override { return _described; }

    // Whether `where` names a PostgreSQL database rather than a file.
    static bool isAddress(std::string_view where);
    // "postgresql://USER@HOST:PORT/DATABASE" of an address, without its password or options;
    // throws std::runtime_error (quoting nothing of it) when libpq cannot read it.
    static std::string describe(const std::string& address);

    // Connections of one process at most. A server's own max_connections (100 by default) is
    // shared by every services process and the operator's tools.
    static constexpr std::size_t DEFAULT_CONNECTIONS = 16;
    // Tries of a transaction the server ended for a deadlock or a serialization failure.
    static constexpr int MAX_TRIES = 5;
    // Writes in one transaction at most, and the threads committing them. A few, not one: a
    // group waits for its round trips one after another, and its rows stay locked until its
    // commit, so more committers would meet each other's locks more often.
    static constexpr std::size_t MAX_GROUP = 64;
    static constexpr int COMMITTERS = 3;

    class Connection;

private:
    struct Job;
    void commitLoop();
    void commitGroup(std::vector<Job*>& group);
    // One write in a transaction of its own, with the retries.
    void writeAlone(const std::function<void(SqlConnection&)>& write);

    std::unique_ptr<Connection> borrow();
    // A connection that lost its server is dropped, not pooled.
    void giveBack(std::unique_ptr<Connection> c);

    std::string _address;
    std::string _described;
    std::string _password; // scrubbed from every message libpq gives back
    std::size_t _max;
    std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<std::unique_ptr<Connection>> _idle;
    std::size_t _open = 0;
    std::mutex _queueMutex;
    std::condition_variable _wake;
    std::vector<Job*> _queue;
    bool _stop = false;
    std::vector<std::thread> _committers; // last: they stop before the pool goes
};

} // namespace server
