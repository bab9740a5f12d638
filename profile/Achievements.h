#pragma once

class PlayerInfo;

// What the profile reports to the game services, as ACHI_UNLOCK / ACHI_STEP and LEADER_UPLOAD
// messages through the Adapter.
namespace Achievements {

// Every check repeats the reports whose conditions hold: nothing raises the flags, and the game
// services ignore an achievement unlocked twice.
void check(const PlayerInfo& player);
void submitLeaderboards(const PlayerInfo& player);

} // namespace Achievements
