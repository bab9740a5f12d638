#pragma once
#include <cstdint>
#include <vector>

namespace Vk {

// Lays out the table of a MULTI match once the opponent is known: against a person from the two
// match informations, or against the computer when nobody answered.
namespace MatchSetup {

// `enemyData` is the opponent's 28-byte match information. The board is the first player's:
// when the opponent starts, its numbers replace ours. False (nothing changed) when the
// information is short or the game scene is not loaded.
bool gameStart(bool isMyFirst, const std::vector<std::uint8_t>& myData, const std::vector<std::uint8_t>& enemyData);
// The computer plays at the stake tier chosen (the computer opponent's level).
bool setAIMatch();

} // namespace MatchSetup
} // namespace Vk
