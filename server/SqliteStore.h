#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/SqlStore.h"

namespace server {

class WriteQueue;

// The services' tables in one SQLite file in WAL mode, the default store. Reads borrow a
// connection of a small pool; every write is queued to the one writer connection (WriteQueue),
// so the writes of this process commit in groups and never wait in SQLite's busy handler.
// The file and its WAL are readable by their owner only: they hold password hashes and saves.
class SqliteStore final : public SqlStore {
public:
    // Opens or creates the file; throws std::runtime_error when it cannot.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;

    void read(const std::function<void(SqlConnection&)>& read) override;
    void write(const std::function<void(SqlConnection&)>& write) override;
    Dialect dialect() const override { return Dialect::SQLITE; }
    std::string describe() const override { return _path; }
    // From a connection of its own, so the writer's commits count as another's.
    std::optional<std::uint64_t> changeStamp() override;

    // Read connections at most; a read finding none free waits for one. Not a handful: on a
    // loaded machine a reader preempted mid-query keeps its connection, and a small pool had
    // the other reads queue behind it (a read p99 of 40 ms with eight).
    static constexpr std::size_t MAX_READERS = 64;

    class Connection;

private:
    std::unique_ptr<Connection> borrow();
    void giveBack(std::unique_ptr<Connection> c);

    std::string _path;
    std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<std::unique_ptr<Connection>> _idle;
    std::size_t _readers = 0;
    std::unique_ptr<Connection> _writer, _checkpointer;
    // A few, so that a reader preempted while it looks does not hold up the others.
    struct Watch;
    static constexpr std::size_t WATCHES = 4;
    std::vector<std::unique_ptr<Watch>> _watches;
    std::atomic<std::uint64_t> _stamp{0};
    std::unique_ptr<WriteQueue> _writes; // after the connections: its threads stop first
};

} // namespace server
