#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A `.lobreplay`: everything a headless copy of the same build needs to play a game again and
// what the game claimed at its end. Byte layout in docs/replays.md. It lives in the engine's base
// because the services server reads the claim of a submitted replay without the game.
struct ReplayFile {
    static constexpr std::uint8_t FORMAT = 1;
    // Nothing the game writes comes near this; a larger file is no replay of ours.
    static constexpr std::size_t MAX_BYTES = 256 * 1024;
    static constexpr std::size_t MAX_EVENTS = 20000;
    static constexpr std::size_t MAX_BOARD = 64;

    // What started the game. Numbered for the file: values never change.
    enum Mode : std::uint8_t { STAGE = 0, CHALLENGE = 1, TWO_PLAYER = 2, COMPUTER = 3, ONLINE = 4, MODE_END };

    // What the player did, on the 60 Hz tick of game time since the game began.
    // TOUCH: a finger came onto the screen (`side` 1) or left it (0); waiting balls stop rolling
    // back to the ready area while one is down.
    enum Kind : std::uint8_t { THROW = 0, FIREBALL = 1, FREEZE = 2, CONTINUE = 3, TOUCH = 4, KIND_END };
    struct Event {
        std::uint32_t tick = 0;
        Kind kind = THROW;
        std::uint8_t side = 0;     // 0 the first player, 1 the second (two players on one device)
        std::uint8_t power = 0;    // THROW: 1..5
        std::uint32_t ball = 0;    // THROW: the ball's index on its rack
        float x = 0.0f, y = 0.0f;  // THROW: where the finger lifted, in screen fractions
        // THROW: the first side's score when this throw was made, to name the throw where a
        // replay first goes another way.
        std::int32_t scoreBefore = 0;
        bool operator==(const Event&) const = default;
    };

    // What the game reported at its end.
    struct Claim {
        bool cleared = false;
        std::int32_t score = 0;
        std::int32_t enemyScore = 0;
        std::uint8_t stars = 0;
        std::uint8_t winner = 0; // two-sided: 0 none, 1 first side, 2 second side, 3 draw
        std::uint32_t balls = 0;
        std::uint32_t centiseconds = 0;
        bool operator==(const Claim&) const = default;
    };

    std::string version;          // the game's version string
    std::uint64_t codeHash = 0;   // the physics- and rules-relevant code of the build
    std::uint64_t contentHash = 0; // the level (or board) content the game was played on
    Mode mode = STAGE;
    std::uint32_t level = 0;      // stage level, challenge start, or the computer's strength
    std::uint8_t ballDesign = 0;  // the first player's ball
    // The random generator as the game began: its seed and the draws already taken from it.
    std::uint64_t seed = 0;
    std::uint64_t draws = 0;
    // The numbered board of a match against the computer or online, as dealt before the game.
    std::vector<std::uint8_t> board;
    Claim claim;
    std::vector<Event> events;

    bool operator==(const ReplayFile&) const = default;

    std::vector<std::uint8_t> write() const;
    // The file's fault in one line ("not a replay file", "damaged: ..."), or empty when `out` was
    // filled. Nothing is read past `bytes`.
    static std::string read(const std::vector<std::uint8_t>& bytes, ReplayFile& out);

    static const char* modeName(Mode mode);
    // The file's last four bytes: CRC-32 (IEEE) of all before them.
    static std::uint32_t checksum(const std::uint8_t* data, std::size_t size);
    // Claim fields as JSON-ready text: `cleared`, `score`, `stars`, `balls`, `seconds`.
    double seconds() const { return claim.centiseconds / 100.0; }
};

// 64-bit FNV-1a, the hash of a build's code and of content.
std::uint64_t replayHash(const void* data, std::size_t size, std::uint64_t h = 0xcbf29ce484222325ull);
