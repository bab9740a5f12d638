#pragma once
#include <cstdint>
#include <string>

// How a game ended and what it earned. The play controller fills it when the game ends; the
// profile records it in one save (PlayerInfo::applyResult) and the results screens show it.
struct GameResult {
    enum Ending : std::int32_t {
        CLEARED = 0,           // a stage level's goal reached
        CHALLENGE_CLEARED = 1, // a challenge round cleared; the challenge goes on
        OUT_OF_PLAY = 2,       // the balls or the time ran out; a continue is offered
        MATCH_OVER = 3,        // a two-side game decided (isWin says how)
        GAME_OVER = 4,         // the continue was turned down: the stage or the challenge is lost
    };
    // The game modes, numbered as the play controller numbers them.
    enum Mode : std::int32_t { STAGE = 0, CHALLENGE = 1, TWO_PLAYER = 2, MULTI = 3 };

    Ending ending = OUT_OF_PLAY;
    std::int32_t mode = STAGE;
    int level = 0;
    std::string custom;     // the name of the player's level played, empty on a shipped one
    int score = 0;
    int enemyScore = 0;
    int isWin = 0;          // Def::WIN, Def::LOSE or Def::DRAW
    bool won = false;       // cleared, or the match won
    const char* popup = ""; // the popup shown for it, one of UIScreens' names

    bool cleared = false; // a stage level cleared: it and its grade are recorded
    int stars = 0;        // the cleared level's grade, 1 to 3
    int reward = 0;       // gold earned
    // The balls of the level: its limit, thrown, hit and hit perfectly.
    int limit = 0;
    int shots = 0;
    int hits = 0;
    int perfectHits = 0;
    // Filled by the profile as it records the result: the clear earned the store-review prompt.
    bool askReview = false;
};
