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
    static std::string address();
};

} // namespace relay
