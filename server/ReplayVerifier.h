#pragma once
#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <set>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// What playing a submitted replay again gave.
struct ReplayVerdict {
    enum Kind {
        MATCHES,     // it came out as it claims
        MISMATCH,    // it did not, or it is no sound replay: refused
        OTHER_BUILD, // a verifier of another build must play it: kept pending
        NO_VERDICT,  // the verifier could not run or timed out: refused, the player may send it again
    };
    Kind kind = NO_VERDICT;
    std::int64_t score = 0; // MATCHES: the replayed score
    std::string reason;
};

// The seam between the services server and whatever plays replays again. Called from several
// threads at once, one replay each.
class ReplayVerifier {
public:
    virtual ~ReplayVerifier() = default;
    virtual ReplayVerdict verify(const std::vector<std::uint8_t>& replay) = 0;
    // Stops the checks under way (the server is stopping); their verify calls return soon.
    virtual void cancel() {}
};

// Plays each replay in a child `EXE replay verify --json FILE` (the game's own executable), killed
// after `timeout`; `scratch` holds the file meanwhile. How many run at once is the caller's pool.
class ChildProcessVerifier : public ReplayVerifier {
public:
    ChildProcessVerifier(std::string exe, std::string scratch, std::chrono::milliseconds timeout);
    ReplayVerdict verify(const std::vector<std::uint8_t>& replay) override;
    void cancel() override;
    // The executable of this process when it is the game (it has the replay command), else empty.
    static std::string thisGame();

private:
    std::string _exe, _scratch;
    std::chrono::milliseconds _timeout;
    std::mutex _lock;
    std::set<pid_t> _running;
};

} // namespace server
