#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/GameManager.h"

// The design tables the level generator draws from (content/design/levels.json): where things
// stand on the field, when each kind of level first appears and how often after, and how the
// difficulty grows along the ladder in steps ("ramps").
struct LevelDesign {
    struct Range {
        int min = 0, max = 0;
    };
    struct Ramp {
        int from = 1;
        float windMin = 0, windMax = 0;
        Range cans, stands, slack, timed, targets;
        int movingPercent = 0, warningPercent = 0, ironPercent = 0, woodPercent = 0;
    };
    struct Field {
        float groundY = -0.2f;
        float xMin = -2.4f, xMax = 2.4f, zMin = 9.0f, zMax = 15.0f;
        float canHeight = 0.3f, canRadius = 0.11f;
        float pillarHeight = 1.0f;
        float panelHeight = 0.1f, panelWidth = 1.4f, panelDepth = 0.6f;
        float plateRowWidth = 2.0f;
        float panelBoardHeight = 1.6f;
        int platesPerRow = 5;
    };
    struct Hard {
        int every = 25, firstAt = 25, extraChancePercent = 3, after = 40;
    };

    static constexpr int KIND_COUNT = GameManager::DRUM + 1; // the playable GameType values CAN .. DRUM

    std::uint64_t seed = 1;
    int stageCount = 1000;
    Field field;
    std::array<int, KIND_COUNT> introductions{};
    std::array<int, KIND_COUNT> kindWeights{};
    Hard hard;
    std::vector<Ramp> ramps; // ascending `from`
    std::vector<int> challengeFiles;
    std::vector<int> challengeRampFrom;

    const Ramp& rampFor(int level) const;

    static std::optional<LevelDesign> parse(const std::string& json, std::string* error);
    static std::optional<LevelDesign> load(const std::string& path, std::string* error);
    static const char* kindName(int kind);
};
