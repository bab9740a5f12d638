#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/Component.h"

// The record of one throw and the board plates it hit, so that the other device of an online
// match can throw the same ball and knock down the same plates even if its physics differs.
class ReplaySystem : public engine::Component {
public:
    static constexpr std::size_t SHOT_HEADER_SIZE = 31;

    static ReplaySystem& Instance();

    // Throw part; a power of 0 means it is empty.
    glm::vec3 _startPos{0.0f};
    glm::vec3 _endPos{0.0f};
    int _power = 0;
    int _ballIndex = -1;
    // Hit part.
    std::vector<int> _targetIndex;
    bool _isRight = false;
    bool _isDown = false;
    bool _isFireball = false;

    void resetThrowInfo();
    void resetHitInfo();
    // Throws the opponent's ball along the record, then empties the throw part; the hit part
    // stays for the board. False when nothing was thrown: an empty record, or no ball of that
    // index waiting on the opponent's rack.
    bool replay();

    // The shot record sent to the opponent: kind, the eight fields, integers cut to one byte.
    std::vector<std::uint8_t> shotRecord() const;
    // Fills every field from a received shot record; false (and nothing changed) when it has a
    // fault (below).
    bool readShotRecord(const std::vector<std::uint8_t>& bytes);
    // Why a received shot record cannot be replayed, or null when it can: a length other than the
    // header plus one byte per counted hit, a position
    // that is not a number within reach of the field, a power outside 1..5, a ball index beyond
    // a rack, a hit naming a plate the board does not have.
    static const char* shotRecordFault(const std::vector<std::uint8_t>& bytes);
    // Positions further out than this along any axis are no throw of this field.
    static constexpr float FIELD_REACH = 1000.0f;
};
