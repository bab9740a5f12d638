#pragma once
#include <string>
#include <vector>

#include "core/CustomLevel.h"

class LevelEditor;

// Proving a player's level: the bot plays it in a process of its own, from a data folder of its
// own, as `level check --play` plays the shipped ones. A level it clears is marked proved with the
// balls it needed and the star thresholds that sets; one it cannot clear says which targets it
// could not reach.
struct LevelProof {
    bool ran = false;      // the bot gave a result line
    bool cleared = false;
    int balls = 0, perfect = 0, hits = 0, score = 0, limit = 0;
    float seconds = 0.0f;
    int star3 = 0, star2 = 0; // percent of the limit: what the proof sets
    std::vector<std::string> unreached;
    int mission = 0;       // the score a mission level asks for; 0 on a level of targets
    std::string error;     // why it did not run, or why the bot did not play it

    // One line: "proved: 4 of 10 balls, 2 perfect; stars at 70% and 50%" or why not.
    std::string summary() const;

    // Plays NAME of `folder` with the bot (`exe`: the game's executable; empty: this process's
    // own) seeded with `seed`, within `wallSeconds`.
    static LevelProof play(const std::string& folder, const std::string& name, const std::string& exe = {},
                           long long seed = 1, int wallSeconds = 300);
    // The star thresholds a cleared run sets: one miss of slack below what the bot reached, as
    // the shipped levels' star table is made.
    static void thresholds(int balls, int perfect, int limit, int& star3, int& star2);

    // Proves the level saved as NAME in `folder` and, when the bot clears it, writes the
    // thresholds into its level file and the proof into its rules file.
    static LevelProof prove(const std::string& folder, const std::string& name, const std::string& exe = {});
    // The same for the editor's level: saved first under its name, then proved; the editor takes
    // the new thresholds.
    static LevelProof prove(LevelEditor& editor, const std::string& folder);
};
