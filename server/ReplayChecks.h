#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ReplayVerifier.h"

struct sqlite3;

namespace server {

// Leaderboard scores that come with their replay: each submission is kept (in `replays.db` of the
// data folder, a file of its own beside the services database) and handed to `jobs` threads that
// have the verifier play it again. A score is posted (`post`) only when its replay came out the
// same; a replay of another build stays pending, a forged one is refused and counted.
class ReplayChecks {
public:
    enum class State { CHECKING, POSTED, PENDING, REFUSED };
    static const char* stateName(State s);

    struct Submission {
        std::int64_t id = 0;
        std::int64_t account = 0;
        std::string board;
        std::int64_t score = 0;
        State state = State::CHECKING;
        std::string reason;
    };
    using Post = std::function<void(const std::string& board, std::int64_t account, std::int64_t score)>;

    ReplayChecks(const std::string& dataDir, std::unique_ptr<ReplayVerifier> verifier, int jobs, Post post);
    ~ReplayChecks();

    // A submission whose replay was read and found to be of this board and score, to check.
    Submission submit(std::int64_t account, const std::string& board, std::int64_t score, const std::vector<std::uint8_t>& replay);
    // A submission refused before any check (a replay of another level, an edited claim): kept
    // and counted as such.
    Submission refuse(std::int64_t account, const std::string& board, std::int64_t score, const std::string& reason);
    // The account's submissions to `board`, newest first (at most `limit`).
    std::vector<Submission> mine(std::int64_t account, const std::string& board, int limit = 20);
    // How many of the account's submissions were refused, on any board.
    int refusedCount(std::int64_t account);
    // Blocks until no submission waits or is being checked (tests, shutdown).
    void drain();

private:
    void work();
    Submission insert(std::int64_t account, const std::string& board, std::int64_t score, const std::vector<std::uint8_t>* replay,
                      State state, const std::string& reason);
    void settle(std::int64_t id, State state, const std::string& reason);

    std::unique_ptr<ReplayVerifier> _verifier;
    Post _post;
    std::mutex _dbLock;
    sqlite3* _db = nullptr;
    std::mutex _lock;
    std::condition_variable _wake, _idle;
    std::deque<std::int64_t> _queue;
    int _busy = 0;
    bool _stopping = false;
    std::vector<std::thread> _workers;
};

} // namespace server
