#include "server/WriteQueue.h"

#include <algorithm>
#include <future>
#include <stdexcept>
#include <string>

#include <sqlite3.h>

namespace server {

namespace {
// Throws with SQLite's reason when `sql` fails.
void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db));
}
} // namespace

// The caller's, on its stack until answered. A promise, not a semaphore: its state outlives
// whichever side lets go last, so the writer may still be inside set_value() as the caller goes.
struct WriteQueue::Job {
    const std::function<void()>& write;
    std::exception_ptr error;
    std::promise<void> done;
};

WriteQueue::WriteQueue(sqlite3* db, sqlite3* checkpointer)
    : _db(db), _checkpointDb(checkpointer), _thread([this] { loop(); }), _checkpointThread([this] { checkpoints(); })
{
    // Before any write: the hook replaces SQLite's own checkpoint after each commit.
    sqlite3_wal_hook(_db, &WriteQueue::walHook, this);
}

WriteQueue::~WriteQueue()
{
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_one();
    _thread.join();
    {
        std::lock_guard lock(_checkpointMutex);
        _checkpointDue = true;
    }
    _checkpointWake.notify_one();
    _checkpointThread.join();
}

int WriteQueue::walHook(void* self, sqlite3* db, const char*, int pages)
{
    auto* queue = static_cast<WriteQueue*>(self);
    if (pages >= MAX_WAL_PAGES) {
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (pages >= CHECKPOINT_PAGES) {
        {
            std::lock_guard lock(queue->_checkpointMutex);
            queue->_checkpointDue = true;
        }
        queue->_checkpointWake.notify_one();
    }
    return SQLITE_OK;
}

void WriteQueue::checkpoints()
{
    for (;;) {
        {
            std::unique_lock lock(_checkpointMutex);
            _checkpointWake.wait(lock, [this] { return _checkpointDue; });
            _checkpointDue = false;
        }
        {
            std::lock_guard lock(_mutex);
            if (_stop && _queue.empty())
                return;
        }
        // Passive: never waits for the writer or a reader, copies what it can; the writer's
        // next commit asks again.
        sqlite3_wal_checkpoint_v2(_checkpointDb, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
}

void WriteQueue::run(const std::function<void()>& write)
{
    Job job{write, nullptr, {}};
    auto committed = job.done.get_future();
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(&job);
    }
    _wake.notify_one();
    committed.get();
}

void WriteQueue::loop()
{
    std::vector<Job*> group;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            if (_queue.empty())
                return;
            // No waiting for company: what arrived while the last group committed is the next.
            const auto n = static_cast<std::ptrdiff_t>(std::min(_queue.size(), MAX_GROUP));
            group.assign(_queue.begin(), _queue.begin() + n);
            _queue.erase(_queue.begin(), _queue.begin() + n);
        }
        commit(group);
        group.clear();
    }
}

void WriteQueue::commit(std::vector<Job*>& group)
{
    auto answer = [](Job* j, std::exception_ptr error) {
        if (error)
            j->done.set_exception(std::move(error));
        else
            j->done.set_value();
    };
    // Each pass answers at least one write, so a failing disk cannot keep this going.
    while (!group.empty()) {
        try {
            exec(_db, "BEGIN IMMEDIATE");
        } catch (...) {
            for (Job* j : group)
                answer(j, std::current_exception());
            return;
        }
        std::vector<Job*> ran;
        bool undone = false;
        for (std::size_t i = 0; i < group.size(); ++i) {
            Job* j = group[i];
            try {
                exec(_db, "SAVEPOINT write");
                j->write();
                exec(_db, "RELEASE write");
                ran.push_back(j);
                continue;
            } catch (...) {
                j->error = std::current_exception();
            }
            if (sqlite3_get_autocommit(_db)) {
                // SQLite undid the whole transaction (a full disk, an I/O error): the others
                // that ran lost their changes with it and go again without this one.
                answer(j, j->error);
                ran.insert(ran.end(), group.begin() + static_cast<std::ptrdiff_t>(i) + 1, group.end());
                group = std::move(ran);
                undone = true;
                break;
            }
            sqlite3_exec(_db, "ROLLBACK TO write", nullptr, nullptr, nullptr);
            sqlite3_exec(_db, "RELEASE write", nullptr, nullptr, nullptr);
            answer(j, j->error);
        }
        if (undone)
            continue;
        try {
            exec(_db, "COMMIT");
        } catch (...) {
            if (!sqlite3_get_autocommit(_db))
                sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
            for (Job* j : ran)
                answer(j, std::current_exception());
            return;
        }
        for (Job* j : ran)
            answer(j, nullptr);
        return;
    }
}

} // namespace server
