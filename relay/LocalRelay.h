#pragma once
#include <string>

namespace relay {

// A relay inside the game's own process on a free loopback port, for when no relay address is
// configured, so MULTI works with no set-up (a lone player finds an empty room, and the computer
// takes over). Started on first use, stopped when the process ends.
class LocalRelay {
public:
    // "127.0.0.1:PORT" of the running relay; "" when it could not start.
    static std::string address();
};

} // namespace relay
