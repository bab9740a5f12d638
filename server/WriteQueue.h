#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

namespace server {

// Every write of the process goes through one SQLite connection on a thread of its own, so no
// request waits in SQLite's busy handler for another's lock. What queued while a transaction
// committed goes into the next one together (group commit): one commit, one WAL append, for
// many requests. Each write runs inside a savepoint of its own, so one that throws is rolled
// back alone and its neighbours still commit. run() returns only once its write has committed.
class WriteQueue {
public:
    // `db` is the writer's connection, used by this queue's thread only from here on.
    explicit WriteQueue(sqlite3* db);
    // Finishes what is queued, then stops the thread.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Runs `write` on the writer's connection inside a transaction and waits for its commit.
    // Rethrows what `write` threw (its changes undone), or the commit's failure.
    void run(const std::function<void()>& write);

    // Writes in one transaction at most; more wait for the next.
    static constexpr std::size_t MAX_GROUP = 64;

private:
    struct Job;
    void loop();
    void commit(std::vector<Job*>& group);

    sqlite3* _db;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<Job*> _queue;
    bool _stop = false;
    std::thread _thread;
};

} // namespace server
