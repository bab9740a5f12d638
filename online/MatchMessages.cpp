/*
 * Packs a player's match information and starting draw into fixed byte layouts and reads them
 * back. MatchInfo yields 28 bytes, and Synchro puts the four draw bytes in front, making 32. Both
 * decoders check the length before touching a byte, and MatchInfo also brings the fields it reads
 * into range.
 */
#include "online/MatchMessages.h"

#include <algorithm>

#include "services/Def.h"

namespace Vk {

namespace {
bool isLetter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
} // namespace

std::vector<std::uint8_t> MatchInfo::encode() const
{
    std::vector<std::uint8_t> out(SIZE, 0);
    if (national != "none") {
        for (std::size_t i = 0; i < 2 && i < national.size(); ++i)
            out[i] = static_cast<std::uint8_t>(national[i]);
    }
    // Clamping turns 300 into 255 instead of letting the cast wrap it to 44.
    out[2] = static_cast<std::uint8_t>(std::clamp(ballType, 0, 255));
    std::copy(panels.begin(), panels.end(), out.begin() + 3);
    return out;
}

std::optional<MatchInfo> MatchInfo::decode(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < SIZE)
        return std::nullopt;
    MatchInfo info;
    // Both bytes must be letters; otherwise the default "none" stays, as it does for a one-letter
    // code padded with zero.
    if (isLetter(bytes[0]) && isLetter(bytes[1])) {
        info.national = {static_cast<char>(bytes[0]), static_cast<char>(bytes[1])};
        std::transform(info.national.begin(), info.national.end(), info.national.begin(),
                       [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    }
    info.ballType = std::min<int>(bytes[2], Def::BALL_PRODUCT_COUNT - 1);
    std::copy(bytes.begin() + 3, bytes.begin() + static_cast<std::ptrdiff_t>(SIZE), info.panels.begin());
    return info;
}

std::vector<std::uint8_t> Synchro::encode() const
{
    std::vector<std::uint8_t> out(userLevel.begin(), userLevel.end());
    out.insert(out.end(), info.begin(), info.end());
    return out;
}

std::optional<Synchro> Synchro::decode(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() != SIZE)
        return std::nullopt;
    Synchro s;
    std::copy(bytes.begin(), bytes.begin() + 4, s.userLevel.begin());
    s.info.assign(bytes.begin() + 4, bytes.end());
    return s;
}

int compareUserLevel(const UserLevel& mine, const UserLevel& theirs)
{
    for (std::size_t i = 0; i < mine.size(); ++i) {
        // The first differing byte decides: {5, 9, 0, 0} against {5, 12, 0, 0} gives 1. The other
        // device compares the same draws swapped and gets -1, so just one side starts.
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i] ? 1 : -1;
    }
    return 0;
}

std::vector<std::uint8_t> controlPayload(std::uint8_t code) { return {code}; }

std::vector<std::uint8_t> skipRecord() { return {Def::MULTI_SKIP}; }

DataKind dataKind(const std::vector<std::uint8_t>& payload)
{
    if (payload.empty())
        return DataKind::OTHER;
    // Only the first byte is looked at, so SHOT says nothing about the length or content of the
    // rest.
    if (payload[0] == Def::MULTI_DATA)
        return DataKind::SHOT;
    if (payload[0] == Def::MULTI_SKIP)
        return payload.size() == 1 ? DataKind::SKIP : DataKind::OTHER;
    return DataKind::OTHER;
}

} // namespace Vk
