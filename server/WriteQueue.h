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
//
// The WAL is copied back into the database (a checkpoint, two fsyncs) on a thread of its own
// with its own connection, so a commit never waits for the disk; only when the WAL has grown
// past MAX_WAL_PAGES (writes outrunning the copy) does the writer checkpoint itself.
class WriteQueue {
public:
    // `db` is the writer's connection and `checkpointer` another on the same file; each is used
    // by this queue's threads only from here on.
    WriteQueue(sqlite3* db, sqlite3* checkpointer);
    // Finishes what is queued, then stops the thread.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Runs `write` on the writer's connection inside a transaction and waits for its commit.
    // Rethrows what `write` threw (its changes undone), or the commit's failure.
    void run(const std::function<void()>& write);

    // Writes in one transaction at most; more wait for the next.
    static constexpr std::size_t MAX_GROUP = 64;
    // WAL pages (4 KiB) that start a checkpoint, and past which the writer runs it itself.
    static constexpr int CHECKPOINT_PAGES = 1000;
    static constexpr int MAX_WAL_PAGES = 32 * 1024;

private:
    struct Job;
    void loop();
    void commit(std::vector<Job*>& group);
    void checkpoints();
    static int walHook(void* self, sqlite3* db, const char* name, int pages);

    sqlite3* _db;
    sqlite3* _checkpointDb;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<Job*> _queue;
    bool _stop = false;
    std::mutex _checkpointMutex;
    std::condition_variable _checkpointWake;
    bool _checkpointDue = false;
    std::thread _thread;
    std::thread _checkpointThread;
};

} // namespace server
