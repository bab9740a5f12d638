#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/HeadlessRunner.h"

class Ball;
struct ObstacleKind;
namespace engine {
class GameObject;
}

// Plays the loaded level to its end the way a player does: it picks a waiting ball and a target
// still standing, works out where on the screen to lift the finger so that the ball's flight
// passes through the target, and swipes there through the scripted touch input.
class BotPlayer {
public:
    struct Result {
        bool cleared = false;
        int balls = 0;
        int hits = 0;
        int perfect = 0;
        int score = 0;
        float seconds = 0.0f;
        std::string popup; // the popup that ended the game, empty on a time-out
        // Two-sided games: the other side's points, the turns played, the first side's result.
        int enemyScore = 0;
        int turns = 0;
        int isWin = 0;
        // The targets still standing when it ended ("CAN at (0.50, 1.95, 10.00)"): on a level it
        // did not clear, the ones it could not reach.
        std::vector<std::string> standing;
        std::string json() const;
        // {"mode", "score", "enemyScore", "winner", "turns", "seconds"}; "winner" is `first`,
        // `second`, "draw", or "none" when the game did not end.
        std::string matchJson(const std::string& mode, const char* first, const char* second) const;
    };

    struct Aim {
        glm::vec2 screen{0.0f}; // where the finger lifts, in screen fractions
        glm::vec3 start{0.0f};  // the ball's position
        glm::vec3 target{0.0f};
        float miss = 0.0f;      // predicted distance of the flight from the target
        float seconds = 0.0f;   // predicted flight time from the release to the target's depth
    };

    // A piece of the level the bot may aim at, and how its kind says it will move.
    struct Piece {
        engine::GameObject* object = nullptr;
        const ObstacleKind* kind = nullptr;
        glm::vec3 at{0.0f}; // centre of its collider now
    };
    // Seconds from queueing the swipe to the ball leaving the rack.
    static constexpr float RELEASE_SECONDS = 0.06f;

    // Called before each throw with what the bot is about to do.
    std::function<void(int throwNumber, const Aim&)> onThrow;
    // Called before each frame; an online game paces its frames to the clock here.
    std::function<void()> beforeFrame;
    // Game seconds after which the bot gives up, and seconds it waits for anything to aim at
    // (a kind of level whose targets it does not know) before giving up.
    float maxSeconds = 600.0f;
    float idleSeconds = 20.0f;

    // Plays the level already loaded in the game scene until a result or continue popup opens.
    Result play(engine::HeadlessRunner& runner);

    // One throw, if the game is ready for one: no input queued, a turn of this side not yet
    // thrown (two-sided games), half a second since the last throw, every ball at rest (on a timed
    // level only the one thrown) and one waiting. It aims at the target tried least (ahead of a
    // moving one) and queues the swipe; the frames that follow play it.
    enum class Try { NOT_READY, NOTHING_TO_AIM_AT, NO_AIM, THROWN };
    Try tryThrow();

    // Where the flight of a power-5 ball from `start`, released at `screen`, crosses the target's
    // depth; none when the release point aims at nothing.
    static std::optional<glm::vec3> predict(const glm::vec3& start, glm::vec2 screen, float targetZ,
                                            float* seconds = nullptr);
    // The release point for a ball at `start` to pass through `target`.
    static std::optional<Aim> aim(const glm::vec3& start, const glm::vec3& target);
    // Points to aim at: the targets of the level still in play, centre of their colliders.
    static std::vector<glm::vec3> targets();
    static std::vector<Piece> pieces();
    // Every knock-down target of the level still in play, by kind and place.
    static std::vector<std::string> standingTargets();
    // The aim at a piece, led by its kind to where it will be when the ball gets there; none when
    // it cannot be hit on the way.
    static std::optional<Aim> aimAt(const glm::vec3& start, const Piece& piece);

private:
    Ball* readyBall(bool stillOnly = false) const;
    bool settled() const;
    void swipe(const Aim& aim);

    std::map<std::pair<int, int>, int> _tries; // per target cell, so a stubborn target is not retried forever
    float _lastThrow = -10.0f;
    int _throws = 0;
};
