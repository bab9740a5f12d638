/*
 * Keeps each submitted score in a SQLite table and settles it on a worker thread that has its
 * replay played again. A submission is stored as "checking" and its id goes into an in-memory
 * queue; a worker takes the id, reads the row back, asks the verifier and writes the final state.
 * The table is the lasting record and the queue only a view of it, rebuilt at start. One lock
 * guards the connection, the other the queue, the busy count and the stop flag, and the two are
 * never held together.
 */
#include "server/ReplayChecks.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "engine/platform/Log.h"

namespace server {

namespace {

// Runs on each start, hence IF NOT EXISTS. The first index serves the lookups by account, the
// second the search for "checking" rows at start. SQLite numbers the rows of an empty table from
// 1, so an id of 0 can mean "no row" in work().
const char* SCHEMA = R"(
CREATE TABLE IF NOT EXISTS replay_submissions (
  id INTEGER PRIMARY KEY,
  account INTEGER NOT NULL,
  board TEXT NOT NULL,
  score INTEGER NOT NULL,
  replay BLOB,
  state TEXT NOT NULL,
  reason TEXT NOT NULL DEFAULT '',
  created INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS replay_submissions_mine ON replay_submissions(account, board, id);
CREATE INDEX IF NOT EXISTS replay_submissions_state ON replay_submissions(state, id);
)";

// One statement: prepared, bound in order, stepped, finalized.
class Statement {
public:
    // When preparing fails, SQLite leaves the statement null, so the throw leaks nothing although
    // the destructor does not run.
    Statement(sqlite3* db, const char* sql) : _db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &_s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("replays.db: ") + sqlite3_errmsg(db));
    }
    // Also ends a query that was not stepped to its end, as in work() and refusedCount(), which
    // take one row.
    ~Statement() { sqlite3_finalize(_s); }
    // Parameters count from 1, hence the increment before use; the columns read below count from
    // 0.
    Statement& bind(std::int64_t v) { sqlite3_bind_int64(_s, ++_n, v); return *this; }
    // SQLITE_TRANSIENT has SQLite copy the bytes at once. Callers bind temporaries, such as the
    // state's name, that are gone before row() runs the statement.
    Statement& bind(const std::string& v) { sqlite3_bind_text(_s, ++_n, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); return *this; }
    Statement& bind(const std::vector<std::uint8_t>& v)
    {
        sqlite3_bind_blob(_s, ++_n, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while a result row is ready to read, false once the statement is done. An INSERT or
    // UPDATE does all its work in one call and gives false; any other result code throws.
    bool row()
    {
        const int rc = sqlite3_step(_s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw std::runtime_error(std::string("replays.db: ") + sqlite3_errmsg(_db));
        return rc == SQLITE_ROW;
    }
    std::int64_t integer(int col) { return sqlite3_column_int64(_s, col); }
    std::string text(int col)
    {
        // The text is fetched before its length, so the byte count is that of the UTF-8 form. A
        // NULL column reads as an empty string.
        const auto* p = sqlite3_column_text(_s, col);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(_s, col))) : std::string();
    }
    std::vector<std::uint8_t> blob(int col)
    {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(_s, col));
        return p ? std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(_s, col)) : std::vector<std::uint8_t>();
    }

private:
    sqlite3* _db;
    sqlite3_stmt* _s = nullptr;
    int _n = 0;
};

// The reverse of stateName(); a word it does not know reads as CHECKING.
ReplayChecks::State stateOf(const std::string& s)
{
    if (s == "posted")
        return ReplayChecks::State::POSTED;
    if (s == "pending")
        return ReplayChecks::State::PENDING;
    if (s == "refused")
        return ReplayChecks::State::REFUSED;
    return ReplayChecks::State::CHECKING;
}

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

// These words are stored in the table and also written out in the queries here, so changing one
// means changing those queries and the rows already stored.
const char* ReplayChecks::stateName(State s)
{
    switch (s) {
    case State::POSTED: return "posted";
    case State::PENDING: return "pending";
    case State::REFUSED: return "refused";
    default: return "checking";
    }
}

// The threads start last, because they use the connection and the queue at once; until then the
// queue needs no lock. A constructor that throws gets no destructor call, so each failure closes
// the connection itself.
ReplayChecks::ReplayChecks(const std::string& dataDir, std::unique_ptr<ReplayVerifier> verifier, int jobs, Post post)
    : _verifier(std::move(verifier)), _post(std::move(post))
{
    const std::string path = (std::filesystem::path(dataDir) / "replays.db").string();
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        // A failed open still gives a handle to read the error from and to close, unless there was
        // no memory for one.
        const std::string why = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        throw std::runtime_error("cannot open " + path + ": " + why);
    }
    // Waits up to five seconds for another connection's lock before failing as busy. Set first,
    // since the journal mode and the schema may need that lock.
    sqlite3_busy_timeout(_db, 5000);
    if (sqlite3_exec(_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(_db, SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(_db);
        sqlite3_close(_db);
        throw std::runtime_error("cannot set up " + path + ": " + why);
    }
    // Checks a stop cut short are taken up again.
    {
        Statement q(_db, "SELECT id FROM replay_submissions WHERE state = 'checking' ORDER BY id");
        while (q.row())
            _queue.push_back(q.integer(0));
    }
    // At least one thread, even for `jobs` of 0 or less: without one, the queue would never empty.
    for (int i = 0; i < std::max(1, jobs); ++i)
        _workers.emplace_back([this] { work(); });
}

ReplayChecks::~ReplayChecks()
{
    {
        // Set under the lock, so a worker between testing its condition and falling asleep cannot
        // miss the wake.
        std::lock_guard<std::mutex> g(_lock);
        _stopping = true;
    }
    _wake.notify_all();
    // Comes after the flag is set: a worker whose check is cut short must see the stop and leave
    // its row "checking" instead of refusing it.
    if (_verifier)
        _verifier->cancel();
    for (std::thread& t : _workers)
        t.join();
    // Only after the joins, as a worker may still write its verdict until it ends.
    sqlite3_close(_db);
}

ReplayChecks::Submission ReplayChecks::insert(std::int64_t account, const std::string& board, std::int64_t score,
                                              const std::vector<std::uint8_t>* replay, State state, const std::string& reason)
{
    Submission s{0, account, board, score, state, reason};
    // Held over both the insert and the reading of its id: the last rowid belongs to the
    // connection, so another thread's insert in between would give the wrong one.
    std::lock_guard<std::mutex> g(_dbLock);
    Statement q(_db, "INSERT INTO replay_submissions(account, board, score, replay, state, reason, created) VALUES (?, ?, ?, ?, ?, ?, ?)");
    q.bind(account).bind(board).bind(score).bind(replay ? *replay : std::vector<std::uint8_t>{}).bind(std::string(stateName(state)))
        .bind(reason).bind(nowSeconds());
    q.row();
    s.id = sqlite3_last_insert_rowid(_db);
    return s;
}

ReplayChecks::Submission ReplayChecks::submit(std::int64_t account, const std::string& board, std::int64_t score,
                                              const std::vector<std::uint8_t>& replay)
{
    // Stored before it is queued, so the worker that takes the id finds its row, and a stop
    // between the two steps leaves a row the next start picks up.
    Submission s = insert(account, board, score, &replay, State::CHECKING, "");
    {
        std::lock_guard<std::mutex> g(_lock);
        _queue.push_back(s.id);
    }
    _wake.notify_one();
    return s;
}

ReplayChecks::Submission ReplayChecks::refuse(std::int64_t account, const std::string& board, std::int64_t score,
                                              const std::string& reason)
{
    engine::Log::warn("serve: a replay for ", board, " from account ", account, " refused: ", reason);
    return insert(account, board, score, nullptr, State::REFUSED, reason);
}

void ReplayChecks::settle(std::int64_t id, State state, const std::string& reason)
{
    std::lock_guard<std::mutex> g(_dbLock);
    // A settled replay is no longer needed, except one kept for a verifier of its build.
    Statement q(_db, state == State::PENDING ? "UPDATE replay_submissions SET state = ?, reason = ? WHERE id = ?"
                                             : "UPDATE replay_submissions SET state = ?, reason = ?, replay = NULL WHERE id = ?");
    q.bind(std::string(stateName(state))).bind(reason).bind(id);
    q.row();
}

void ReplayChecks::work()
{
    for (;;) {
        std::int64_t id = 0;
        {
            std::unique_lock<std::mutex> g(_lock);
            // A stop wins over waiting ids: they are dropped from the queue but stay "checking" in
            // the table.
            _wake.wait(g, [this] { return _stopping || !_queue.empty(); });
            if (_stopping)
                return;
            id = _queue.front();
            _queue.pop_front();
            // Counted under the same lock as the removal, so drain() cannot find the queue empty
            // while this check goes uncounted.
            ++_busy;
        }
        Submission s;
        std::vector<std::uint8_t> replay;
        {
            std::lock_guard<std::mutex> g(_dbLock);
            // A row that is gone or already settled gives no result; the id in `s` then stays 0
            // and the check is skipped.
            Statement q(_db, "SELECT account, board, score, replay FROM replay_submissions WHERE id = ? AND state = 'checking'");
            q.bind(id);
            if (q.row()) {
                s = {id, q.integer(0), q.text(1), q.integer(2), State::CHECKING, ""};
                replay = q.blob(3);
            }
        }
        if (s.id != 0) {
            // Runs with no lock held, since playing a replay may take long and the other threads
            // must go on submitting and checking.
            const ReplayVerdict v = _verifier ? _verifier->verify(replay) : ReplayVerdict{ReplayVerdict::NO_VERDICT, 0, "no verifier"};
            bool stopping = false;
            {
                std::lock_guard<std::mutex> g(_lock);
                stopping = _stopping;
            }
            // A check the stop cut short stays "checking": the next start takes it up again.
            if (stopping && v.kind == ReplayVerdict::NO_VERDICT) {
            } else if (v.kind == ReplayVerdict::MATCHES && v.score == s.score) {
                // Called without a lock, possibly from several workers at once. Posting before
                // settling means a stop between the two posts the score again after the next start
                // rather than losing it.
                _post(s.board, s.account, s.score);
                settle(id, State::POSTED, "");
            } else if (v.kind == ReplayVerdict::MATCHES) {
                // A sound replay with another score is refused too: a claim of 1200 whose replay
                // gives 900 is stored as "the replay scores 900, not 1200".
                settle(id, State::REFUSED, "the replay scores " + std::to_string(v.score) + ", not " + std::to_string(s.score));
            } else if (v.kind == ReplayVerdict::OTHER_BUILD) {
                settle(id, State::PENDING, v.reason);
            } else {
                if (v.kind == ReplayVerdict::MISMATCH)
                    engine::Log::warn("serve: a replay for ", s.board, " from account ", s.account, " refused: ", v.reason);
                settle(id, State::REFUSED, v.reason);
            }
        }
        {
            std::lock_guard<std::mutex> g(_lock);
            --_busy;
        }
        _idle.notify_all();
    }
}

void ReplayChecks::drain()
{
    std::unique_lock<std::mutex> g(_lock);
    // Both conditions are needed, because an id leaves the queue before its check begins.
    // Submissions that arrive meanwhile are waited for as well.
    _idle.wait(g, [this] { return _queue.empty() && _busy == 0; });
}

std::vector<ReplayChecks::Submission> ReplayChecks::mine(std::int64_t account, const std::string& board, int limit)
{
    std::vector<Submission> out;
    std::lock_guard<std::mutex> g(_dbLock);
    // Ids grow with each insert, so descending ids give the newest first. SQLite takes a negative
    // limit as no limit.
    Statement q(_db, "SELECT id, score, state, reason FROM replay_submissions WHERE account = ? AND board = ? ORDER BY id DESC LIMIT ?");
    q.bind(account).bind(board).bind(static_cast<std::int64_t>(limit));
    while (q.row())
        out.push_back({q.integer(0), account, board, q.integer(1), stateOf(q.text(2)), q.text(3)});
    return out;
}

int ReplayChecks::refusedCount(std::int64_t account)
{
    std::lock_guard<std::mutex> g(_dbLock);
    Statement q(_db, "SELECT COUNT(*) FROM replay_submissions WHERE account = ? AND state = 'refused'");
    q.bind(account);
    return q.row() ? static_cast<int>(q.integer(0)) : 0;
}

} // namespace server
