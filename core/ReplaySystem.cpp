/*
 * Holds one shot, its throw and the plates it hit, and turns it into bytes and back. shotRecord
 * writes the fields in a fixed order, and readShotRecord takes them over only once shotRecordFault
 * finds nothing wrong. replay throws the held shot again through the ball manager and uses it up.
 * A power of 0 stands for no shot held.
 */
#include "core/ReplaySystem.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/BallManager.h"
#include "core/MultiBoard.h"
#include "engine/object/Singleton.h"
#include "services/Def.h"

namespace {

// Writes the low byte first whatever the machine's own order: 1.0f is 0x3F800000 and goes out as
// 00 00 80 3F.
void putFloat(std::vector<std::uint8_t>& out, float v)
{
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Does not check the length: the caller must make sure that four bytes exist from `at`.
float getFloat(const std::vector<std::uint8_t>& in, std::size_t at)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    return std::bit_cast<float>(bits);
}

} // namespace

ReplaySystem& ReplaySystem::Instance() { return engine::singleton<ReplaySystem>(); }

void ReplaySystem::resetThrowInfo()
{
    _power = 0;
    _startPos = glm::vec3(0.0f);
    _endPos = glm::vec3(0.0f);
}

void ReplaySystem::resetHitInfo()
{
    _isFireball = false;
    _isRight = false;
    _isDown = false;
    _targetIndex.clear();
}

bool ReplaySystem::replay()
{
    if (_power == 0)
        return false;
    BallManager* balls = BallManager::Instance();
    const bool thrown = balls && balls->replay(_ballIndex);
    // Cleared after the call, so the throw's values are still in place during it. It is cleared
    // even when no ball was thrown, and a second call returns false until a power is set again.
    resetThrowInfo();
    return thrown;
}

std::vector<std::uint8_t> ReplaySystem::shotRecord() const
{
    std::vector<std::uint8_t> out;
    // The header constant must match what is written before the hits: 6 single bytes, 6 floats of
    // 4 bytes and the hit count make 31.
    out.reserve(SHOT_HEADER_SIZE + _targetIndex.size());
    out.push_back(Def::MULTI_DATA);
    out.push_back(static_cast<std::uint8_t>(_ballIndex));
    out.push_back(static_cast<std::uint8_t>(_power));
    out.push_back(_isFireball ? 1 : 0);
    out.push_back(_isRight ? 1 : 0);
    out.push_back(_isDown ? 1 : 0);
    for (const glm::vec3& v : {_startPos, _endPos})
        for (int i = 0; i < 3; ++i)
            putFloat(out, v[i]);
    out.push_back(static_cast<std::uint8_t>(_targetIndex.size()));
    for (int t : _targetIndex)
        out.push_back(static_cast<std::uint8_t>(t));
    return out;
}

bool ReplaySystem::readShotRecord(const std::vector<std::uint8_t>& bytes)
{
    // Checked before the first assignment, so a refused record leaves the held shot as it was.
    if (shotRecordFault(bytes))
        return false;
    _ballIndex = bytes[1];
    _power = bytes[2];
    _isFireball = bytes[3] == 1;
    _isRight = bytes[4] == 1;
    _isDown = bytes[5] == 1;
    for (int i = 0; i < 3; ++i) {
        // The start takes bytes 6 to 17 and the end 18 to 29, so with i = 2 they are read from 14
        // and 26.
        _startPos[i] = getFloat(bytes, 6 + 4 * static_cast<std::size_t>(i));
        _endPos[i] = getFloat(bytes, 18 + 4 * static_cast<std::size_t>(i));
    }
    _targetIndex.assign(bytes.begin() + SHOT_HEADER_SIZE, bytes.end());
    return true;
}

const char* ReplaySystem::shotRecordFault(const std::vector<std::uint8_t>& bytes)
{
    // The size is tested first because the checks below index into the header without looking
    // again.
    if (bytes.size() < SHOT_HEADER_SIZE || bytes[0] != Def::MULTI_DATA)
        return "not a whole shot record";
    // The hit count and the length must agree: trailing bytes could carry hits the count hides.
    if (bytes.size() != SHOT_HEADER_SIZE + bytes[30])
        return "length does not match its hit count";
    if (bytes[1] >= BallManager::MAXIMUM_BALL_COUNT)
        return "ball index beyond the rack";
    // A record written while no shot is held has power 0 and is refused here.
    if (bytes[2] < 1 || bytes[2] > 5)
        return "power outside 1..5";
    for (std::size_t i = 0; i < 6; ++i) {
        const float v = getFloat(bytes, 6 + 4 * i);
        // The finite test is needed on its own: a NaN compares false with the reach and would
        // pass.
        if (!std::isfinite(v) || std::abs(v) > FIELD_REACH)
            return "position out of the field";
    }
    for (std::size_t i = 0; i < bytes[30]; ++i) {
        if (bytes[SHOT_HEADER_SIZE + i] >= MultiBoard::PLATE_COUNT)
            return "hit on a plate the board does not have";
    }
    return nullptr;
}
