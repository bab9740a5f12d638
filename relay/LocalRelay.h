#pragma once
#include <string>

namespace relay {

// A relay inside the game's own process, on a free loopback port, for when no relay address is
// configured: MULTI then works on one machine (two copies of the game meet through the first
// one's relay only if they share it, so on its own this mostly serves tests and a lone player,
// who is matched with the computer). Started on first use, stopped when the process ends.
class LocalRelay {
public:
    // "127.0.0.1:PORT" of the running relay; "" when it could not start.
    // `shared`: a window's relay, shared with the other windows of this machine on SHARED_PORT
    // (the first to look serves it, the others find it there), so two copies of the game meet.
    static std::string address(bool shared = false);
    // Where the windowed game serves (or finds) the relay its windows share.
    static constexpr int SHARED_PORT = 5056;
};

} // namespace relay
