#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/HeadlessRunner.h"

class Ball;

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
        std::string json() const;
    };

    struct Aim {
        glm::vec2 screen{0.0f}; // where the finger lifts, in screen fractions
        glm::vec3 start{0.0f};  // the ball's position
        glm::vec3 target{0.0f};
        float miss = 0.0f;      // predicted distance of the flight from the target
        float seconds = 0.0f;   // from the release until the ball reaches the target's depth
    };

    // Frames from the bot's choice to the release: the swipe's touch, move and lift.
    static constexpr int SWIPE_FRAMES = 3;

    // Called before each throw with what the bot is about to do.
    std::function<void(int throwNumber, const Aim&)> onThrow;
    // Game seconds after which the bot gives up, and seconds it waits for anything to aim at
    // (a kind of level whose targets it does not know) before giving up.
    float maxSeconds = 600.0f;
    float idleSeconds = 20.0f;

    // Plays the level already loaded in the game scene until a result or continue popup opens.
    Result play(engine::HeadlessRunner& runner);

    // One throw, if the game is ready for one: no input queued, half a second since the last
    // throw, every ball at rest and one waiting. It aims at the target tried least (ahead of a
    // moving one) and queues the swipe; the frames that follow play it.
    enum class Try { NOT_READY, NOTHING_TO_AIM_AT, NO_AIM, THROWN };
    Try tryThrow();

    // Where the flight of a power-5 ball from `start`, released at `screen`, crosses the target's
    // depth (and after how many seconds); none when the release point aims at nothing.
    static std::optional<glm::vec3> predict(const glm::vec3& start, glm::vec2 screen, float targetZ,
                                            float* seconds = nullptr);
    // The release point for a ball at `start` to pass through `target`.
    static std::optional<Aim> aim(const glm::vec3& start, const glm::vec3& target);
    // Points to aim at: the targets of the level still in play, centre of their colliders.
    static std::vector<glm::vec3> targets();
    // The release point for a piece that moves: aimed at where it will be when the ball gets
    // there, thrown now (`lead` as its kind gives it); none when this is no moment for it.
    static std::optional<Aim> aimAhead(const glm::vec3& start,
                                       const std::function<std::optional<glm::vec3>(float)>& lead);

private:
    Ball* readyBall() const;
    bool settled() const;
    void swipe(const Aim& aim);

    std::map<std::pair<int, int>, int> _tries; // per target cell, so a stubborn target is not retried forever
    float _lastThrow = -10.0f;
    int _throws = 0;
};
