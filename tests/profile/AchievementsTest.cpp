/*
 * Sets a player's counters through PlayerInfo, then reads from the Adapter's message history what
 * was reported. Each row of CASES runs as its own test: the profile is written, the history
 * cleared, checkAchievement called, and the unlocks and win steps found are compared with the row.
 * A separate test changes the gold and looks at the leaderboard uploads instead. Both work on
 * shared instances, so the history has to be cleared after the setup and right before the call
 * being tested.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/Def.h"
#include "support/WorldFixture.h"

namespace {

// The rows of CASES fill this by position, so the order of the fields matters.
struct Profile {
    int stars = 0;
    int challengeBest = 0;
    int wins = 0;
    bool firstTwoPlay = false;
    std::vector<std::string> flags; // achievement flags already set
};

// Setting names are turned into ids by idOf while a test runs, so building the table calls nothing
// in Def.
struct Case {
    const char* name;
    Profile profile;
    std::set<std::string> unlocked; // Def setting names
    int winSteps;                   // -1: no step report
};

// Gives `stars` stars, three per level and the remainder on the next, as one saved profile.
void giveStars(PlayerInfo& p, int stars)
{
    // Starts from the current save, so only the grades it fills are changed. Ten stars become 3,
    // 3, 3, 1; the last subtraction takes the count to -2, which ends the loop. Stars beyond the
    // last level are dropped.
    PlayerInfo::Saved s = p.saved();
    for (std::size_t level = 0; stars > 0 && level < s._clearGrade.size(); ++level) {
        s._clearGrade[level] = std::min(stars, 3);
        stars -= 3;
    }
    // A failed ASSERT leaves only this helper; the calling test is marked failed but carries on.
    ASSERT_TRUE(p.jsonParse(PlayerInfo::writeSaved(s)));
}

std::string idOf(const std::string& setting)
{
    // Built on the first call. A setting name that is not listed makes at() throw, so a misspelled
    // row fails its test.
    static const std::map<std::string, std::string> ids = {
        {"ACHI_STAR_10", Def::ACHI_STAR_10()},           {"ACHI_STAR_50", Def::ACHI_STAR_50()},
        {"ACHI_STAR_100", Def::ACHI_STAR_100()},         {"ACHI_STAR_1000", Def::ACHI_STAR_1000()},
        {"ACHI_CHALLENGE_CAN_100", Def::ACHI_CHALLENGE_CAN_100()}, {"ACHI_MULTI_WIN_1", Def::ACHI_MULTI_WIN_1()},
        {"ACHI_MULTI_WIN_10", Def::ACHI_MULTI_WIN_10()}, {"ACHI_MULTI_WIN_100", Def::ACHI_MULTI_WIN_100()},
        {"ACHI_TWO_PLAY", Def::ACHI_TWO_PLAY()},
    };
    return ids.at(setting);
}

} // namespace

// Rows sit at or near the thresholds. The step report carries the plain win count, even 0 or 150.
// In the last row 120 stars pass 10, 50 and 100, but two of those are flagged already, so only 50
// is reported; with the 1000-win flag set, no step is sent either.
const Case CASES[] = {
    {"nothing yet", {}, {}, 0},
    {"nine stars are not ten", {9, 0, 0, false, {}}, {}, 0},
    {"ten stars", {10, 0, 0, false, {}}, {"ACHI_STAR_10"}, 0},
    {"fifty stars", {50, 0, 0, false, {}}, {"ACHI_STAR_10", "ACHI_STAR_50"}, 0},
    {"a hundred stars", {100, 0, 0, false, {}}, {"ACHI_STAR_10", "ACHI_STAR_50", "ACHI_STAR_100"}, 0},
    {"every star", {3000, 0, 0, false, {}},
     {"ACHI_STAR_10", "ACHI_STAR_50", "ACHI_STAR_100", "ACHI_STAR_1000"}, 0},
    {"challenge 99", {0, 99, 0, false, {}}, {}, 0},
    {"challenge 100", {0, 100, 0, false, {}}, {"ACHI_CHALLENGE_CAN_100"}, 0},
    {"one win", {0, 0, 1, false, {}}, {"ACHI_MULTI_WIN_1"}, 1},
    {"nine wins", {0, 0, 9, false, {}}, {"ACHI_MULTI_WIN_1"}, 9},
    {"150 wins", {0, 0, 150, false, {}}, {"ACHI_MULTI_WIN_1", "ACHI_MULTI_WIN_10", "ACHI_MULTI_WIN_100"}, 150},
    {"first two-player game", {0, 0, 0, true, {}}, {"ACHI_TWO_PLAY"}, 0},
    {"flags hold reports back", {120, 0, 1500, true,
      {"achi_star_10", "achi_star_100", "achi_multi_win_1", "achi_multi_win_1000", "achi_two_play"}},
     {"ACHI_STAR_50", "ACHI_MULTI_WIN_10", "ACHI_MULTI_WIN_100"}, -1},
};

// WorldFixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class AchievementThresholds : public WorldFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(AchievementThresholds, ACheckReportsWhatTheCountersHaveReached)
{
    const Case& c = GetParam();
    {
        PlayerInfo& p = PlayerInfo::Instance();
        giveStars(p, c.profile.stars);
        p.setChallengeBestScore(c.profile.challengeBest);
        p.setWin(c.profile.wins);
        p.setIsFirstTwoPlay(c.profile.firstTwoPlay);
        for (const auto& flag : c.profile.flags)
            p.setAchievement(flag, true);
        Adapter& a = Adapter::Instance();
        a.clearHistory();
        p.checkAchievement();

        std::set<std::string> unlocked;
        // Stays -1 when no step message is found, matching the table's mark for no report.
        int steps = -1;
        for (const SentMessage& m : a.history()) {
            if (m.type == static_cast<int>(MESSAGE::ACHI_UNLOCK) && m.shape == SentMessage::STRING)
                unlocked.insert(m.strData);
            if (m.type == static_cast<int>(MESSAGE::ACHI_STEP)) {
                EXPECT_EQ(m.strData, Def::ACHI_MULTI_WIN_1000());
                steps = m.intData;
            }
        }
        std::set<std::string> expected;
        for (const auto& s : c.unlocked)
            expected.insert(idOf(s));
        // Compared as sets, so the order of the unlocks does not matter.
        EXPECT_EQ(unlocked, expected);
        EXPECT_EQ(steps, c.winSteps);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AchievementThresholds, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "first two-player game" becomes first_two_player_game. Two rows
                             // must not end up with the same name. The cast keeps a negative char
                             // out of isalnum.
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

class AchievementsTest : public WorldFixture {};

TEST_F(AchievementsTest, LeaderboardsGetAllFourScoresInOrder)
{
    PlayerInfo& p = PlayerInfo::Instance();
    giveStars(p, 7);
    p.setChallengeBestScore(42);
    p.setWin(3);
    Adapter& a = Adapter::Instance();
    a.clearHistory();
    // Buying something is a change of gold: the four boards are reported again.
    p.setGold(p.gold() + 5);
    // A vector keeps order and repeats, so a fifth upload or a swapped pair fails the comparison.
    std::vector<std::pair<std::string, int>> sent;
    for (const SentMessage& m : a.history())
        if (m.type == static_cast<int>(MESSAGE::LEADER_UPLOAD))
            sent.emplace_back(m.strData, m.intData);
    // The gold is read after the purchase, so the expected value includes the added 5.
    const std::vector<std::pair<std::string, int>> expected = {
        {Def::LEADER_STAR(), 7}, {Def::LEADER_CHALLENGE(), 42}, {Def::LEADER_GOLD(), p.gold()}, {Def::LEADER_MULTI(), 3}};
    EXPECT_EQ(sent, expected);
}
