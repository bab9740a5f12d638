/*
 * Compares the saved profile with fixed goals and sends what it finds to the Adapter as messages.
 * Both functions only read the profile, so a caller must store a new value before calling them.
 * The star goals and the star leaderboard share one source, totalStar(), and the other figures
 * come straight from stored fields.
 */
#include "profile/Achievements.h"

#include "services/Def.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"

namespace Achievements {

void check(const PlayerInfo& player)
{
    Adapter& a = Adapter::Instance();
    const PlayerInfo::Saved& s = player.saved();
    const int stars = player.totalStar();
    // At 60 stars with no flag set, the 10 and 50 goals are sent and the 100 goal is not.
    const auto unlock = [&](bool condition, bool granted, const std::string& id) {
        if (condition && !granted)
            a.send(MESSAGE::ACHI_UNLOCK, id);
    };
    unlock(stars >= 10, s._achi_star_10, Def::ACHI_STAR_10());
    unlock(stars >= 50, s._achi_star_50, Def::ACHI_STAR_50());
    unlock(stars >= 100, s._achi_star_100, Def::ACHI_STAR_100());
    unlock(stars >= 1000, s._achi_star_1000, Def::ACHI_STAR_1000());
    unlock(s._challengeBestScore >= 100, s._achi_challenge_can_100, Def::ACHI_CHALLENGE_CAN_100());
    unlock(s._winCount >= 1, s._achi_multi_win_1, Def::ACHI_MULTI_WIN_1());
    unlock(s._winCount >= 10, s._achi_multi_win_10, Def::ACHI_MULTI_WIN_10());
    unlock(s._winCount >= 100, s._achi_multi_win_100, Def::ACHI_MULTI_WIN_100());
    // Sent as a running count instead of a yes or no: 37 wins sends 37, and 0 is sent as well,
    // until the flag is set.
    if (!s._achi_multi_win_1000)
        a.send(MESSAGE::ACHI_STEP, Def::ACHI_MULTI_WIN_1000(), s._winCount);
    unlock(s._isFirstTwoPlay, s._achi_two_play, Def::ACHI_TWO_PLAY());
}

void submitLeaderboards(const PlayerInfo& player)
{
    Adapter& a = Adapter::Instance();
    a.send(MESSAGE::LEADER_UPLOAD, Def::LEADER_STAR(), player.totalStar());
    a.send(MESSAGE::LEADER_UPLOAD, Def::LEADER_CHALLENGE(), player.challengeBestScore());
    a.send(MESSAGE::LEADER_UPLOAD, Def::LEADER_GOLD(), player.gold());
    a.send(MESSAGE::LEADER_UPLOAD, Def::LEADER_MULTI(), player.win());
}

} // namespace Achievements
