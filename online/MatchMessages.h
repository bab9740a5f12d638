#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The byte layouts the two devices of an online match exchange. Every message is one relay event:
// a code and a byte payload. The shot record itself is the throw record's own layout
// (ReplaySystem::shotRecord / readShotRecord); everything else is here.
namespace Vk {

namespace MatchEvent {
constexpr std::uint8_t SYNCHRO = 0;         // 4-byte user level + 28-byte match information
constexpr std::uint8_t PING = 1;
constexpr std::uint8_t DATA = 2;            // shot record or skip record
constexpr std::uint8_t GIVEUP = 3;
constexpr std::uint8_t CLEAR = 4;
constexpr std::uint8_t FAIL = 5;
constexpr std::uint8_t READY_FOR_START = 6;
constexpr std::uint8_t CONNECT_CHECK = 7;
constexpr std::uint8_t CONNECT_SUCCESS = 8;
constexpr std::uint8_t LAST = CONNECT_SUCCESS;
} // namespace MatchEvent

// One player's match information: country, equipped ball, the board it would deal.
struct MatchInfo {
    static constexpr std::size_t SIZE = 28;
    static constexpr std::size_t BOARD = 25;
    std::string national = "none"; // two letters, or "none"
    int ballType = 0;              // 0..13 once read
    std::array<std::uint8_t, BOARD> panels{};

    // Two zero bytes stand for "none"; a code of any other length is cut or padded to two bytes.
    std::vector<std::uint8_t> encode() const;
    // None when fewer than SIZE bytes arrived; extra bytes are ignored. A ball above 13 reads as 13,
    // a country byte pair that is not two ASCII letters reads as "none" (it names a flag picture).
    static std::optional<MatchInfo> decode(const std::vector<std::uint8_t>& bytes);

    bool operator==(const MatchInfo&) const = default;
};

using UserLevel = std::array<std::uint8_t, 4>;

// The SYNCHRO payload: a draw for who starts, then the sender's match information.
struct Synchro {
    static constexpr std::size_t SIZE = 4 + MatchInfo::SIZE;
    UserLevel userLevel{};
    std::vector<std::uint8_t> info; // the 28 bytes as sent

    std::vector<std::uint8_t> encode() const;
    // None unless exactly SIZE bytes: a short draw could start both sides first, and a long one
    // is not what any device sends.
    static std::optional<Synchro> decode(const std::vector<std::uint8_t>& bytes);
};

// +1 when the local draw is the smaller (the local player starts), -1 when larger, 0 on a tie;
// bytes compared unsigned from index 0.
int compareUserLevel(const UserLevel& mine, const UserLevel& theirs);

// The one-byte payload of a control event: its own code.
std::vector<std::uint8_t> controlPayload(std::uint8_t code);
// The skip record: the sender's turn ran out.
std::vector<std::uint8_t> skipRecord();

// What a DATA payload holds, by its first byte; a skip record is exactly that one byte.
enum class DataKind { SHOT, SKIP, OTHER };
DataKind dataKind(const std::vector<std::uint8_t>& payload);

} // namespace Vk
