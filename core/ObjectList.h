#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

// One placed object of the object list (64 bytes).
struct ObjectRecord {
    std::int32_t type = 0;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f}; // world Euler angles, degrees
    glm::vec3 scale{1.0f};
    glm::vec3 extPos{0.0f};
    float extraValue = 1.0f;
    float extraValue2 = 1.0f;
    float extraValue3 = 1.0f;

    static constexpr std::size_t SIZE = 64;
};

// The object list: a count and the records. Only whole records are read: a count larger than the
// records present reads those present, a smaller count reads that many, and a negative count or a
// file shorter than the count reads none. `damage` says what was wrong, empty when nothing was.
struct ObjectList {
    static std::vector<ObjectRecord> parse(const std::vector<std::uint8_t>& bytes, std::string* damage = nullptr);
    static std::vector<std::uint8_t> write(const std::vector<ObjectRecord>& records);
    static nlohmann::ordered_json toJson(const std::vector<ObjectRecord>& records);
    // What makes a list unplayable though it reads, for the loader and `level check` alike: more
    // objects than a level holds or too many crowded at one spot (each costs physics every step),
    // a type that is no object kind, a pose that is not finite or lies far outside the play
    // area (extra values are clamped by each kind). Empty when none.
    static std::string valueProblem(const std::vector<ObjectRecord>& records);

    static constexpr std::size_t MAX_OBJECTS = 200;
    static constexpr int MAX_PER_CELL = 8; // objects whose positions share one cubic metre
};
