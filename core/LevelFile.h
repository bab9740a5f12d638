#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The level file proper: a header and the section of its kind, little-endian, 32-bit ints and
// floats. Fields are named as the loader knows them.
struct LevelFile {
    int _star2 = 10;
    int _star3 = 20;
    float _windMin = 0.0f;
    float _windMax = 0.0f;
    int _type = 0; // GameType; values outside the enumeration read a CAN section
    int _limit = 0;
    int _missionValue = 0;
    int _fruitB = 0, _fruitM = 0, _fruitS = 0;
    int _rTargetBigTarget = 0;
    int _htargetBig = 0;
    int _parasuitBig = 0, _parasuitMiddle = 0, _parasuitSmall = 0;
    int _parasuitLong = 0, _parasuitShort = 0;
    int _parasuitDurationAreaA = 0, _parasuitDurationAreaB = 0;
    float _parasuitDurationA = 0.0f, _parasuitDurationB = 0.0f, _parasuitDurationC = 0.0f;
    int _parasuitCountAreaA = 0, _parasuitCountAreaB = 0;
    int _parasuitCountA = 0, _parasuitCountB = 0, _parasuitCountC = 0;
    float _parasuitGravityMin = 0.0f, _parasuitGravityMax = 0.0f, _parasuitGravityTic = 0.0f;
    int _drumBig = 0, _drumSmall = 0;
    int _drumDoubleSide = 0, _drumSingleSide = 0;
    int _drumDurationAreaA = 0, _drumDurationAreaB = 0;
    float _drumDurationA = 0.0f, _drumDurationB = 0.0f, _drumDurationC = 0.0f;
    int _drumCountAreaA = 0, _drumCountAreaB = 0;
    int _drumCountA = 0, _drumCountB = 0, _drumCountC = 0;
    float _drumGravityMin = 0.0f, _drumGravityMax = 0.0f, _drumGravityTic = 0.0f;

    static constexpr std::size_t HEADER_SIZE = 20;

    // The hard flag file beside it: one byte, any value but 0 meaning hard; empty means not hard.
    static bool isHard(const std::vector<std::uint8_t>& bytes) { return !bytes.empty() && bytes[0] != 0; }
    // Size of a whole file of that kind: header and section.
    static std::size_t fileSize(int type);

    // A file shorter than its kind's section is damaged and read as no level at all: half a level
    // (a ball supply of 0, a spawner without its timings) is never played. Bytes past the section
    // are ignored.
    static std::optional<LevelFile> parse(const std::vector<std::uint8_t>& bytes, std::string* reason = nullptr);
    std::vector<std::uint8_t> write() const;
    // What makes a whole file unplayable though it reads, for the loader, `level check` and
    // `level dump` alike: a float of its header or section that is not a finite number, a value
    // outside the bounds that keep every sum and product the game makes of it in range (ball
    // supply or time, score, fruit counts, chances, wind, spawn intervals, fall speeds), or a fall
    // speed step so small that its range holds more steps than a draw can count. Empty when none.
    std::string valueProblem() const;
    // The header and the fields of this kind's section, by name.
    nlohmann::ordered_json toJson() const;
};
