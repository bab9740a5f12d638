#pragma once
#include <string>
#include "engine/net/ReplayFile.h"

// What the result and choice popups do after their 0.4-second wait: back to the main screen, the
// retry of each mode, the next level, and the table of a two-player game. The popups add the
// advert requests that differ between them.
struct UIGameFlow {
    static constexpr double LEAVE_SECONDS = 0.4; // real time, so a frozen game still leaves

    // The STAGE level a returning player goes on with: the first one not cleared (level 1 when
    // that one has no file).
    static int resumeLevel();
    // Opens the game scene on STAGE level `level` with the in-game screen, ready to play; false
    // when the scene is missing or the level has no file.
    static bool openStage(int level);
    // The same for a level a player made (NAME in `folder`); false, with the loader's problem,
    // when the scene is missing or the level does not load.
    static bool openCustom(const std::string& folder, const std::string& name, std::string* why = nullptr);
    // Opens the game scene on the main screen, as a player's start does; false when the scene is
    // missing.
    static bool openMain();
    // Loads STAGE level `level` in the open game scene and shows the in-game screen; false when
    // it has no file.
    static bool startStage(int level);
    // A player's level on the scene already open, as startStage does: from a button, where
    // reloading the scene would destroy the button still answering the press.
    static bool startCustom(const std::string& folder, const std::string& name, std::string* why = nullptr);

    // Below a cleared level of 70 at most every second stage game asks for an interstitial, from
    // it on every one. True when it asked (and reset the count).
    static bool interstitialGate();

    // Clears the board and goes back to the main screen (the one below the game, when the game
    // was started from it).
    static void gotoMain();
    static void stageRetry();
    static void nextLevel();
    static void challengeRetry();
    // The main menu's CHALLENGE button: the challenge popup with the best score and the start.
    static void openChallenge();
    // A new CHALLENGE run from its first step in the in-game screen (the challenge popup's start).
    static void startChallenge();
    static void twoPlayerSetup();

    // Plays `file` in the game: in the open game scene when there is one (the results popup's
    // Watch), else in a newly loaded one. False when its mode is not played again.
    static bool watchReplay(const ReplayFile& file);
    // The replay of the game that just ended, or of the replay just watched.
    static ReplayFile lastGame();
};
