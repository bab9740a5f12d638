// The services' HTTP contract as both sides use it: every path the game builds is one the
// server routes, and every body one side writes reads back the same on the other.
#include "engine/net/ServicesContract.h"

#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "services/RemoteAnswers.h"

namespace api = engine::net::services;
using json = nlohmann::json;

// Each row builds a path with the game's own function and matches it against the route's pattern,
// so a change to either side alone shows up here. Rows that must not match guard the ids and file
// names a route lets in.
TEST(ServicesContractTest, EveryPathTheGameBuildsMatchesTheRouteTheServerServesItBy)
{
    struct Row {
        std::string path;
        const char* route;
        bool served;
    };
    // The longest id a route takes: 64 characters match, and the row with one more does not. For
    // cloud files the edge is in digits, 18 matching and 19 not.
    const std::string longest(64, 'a');
    const Row rows[] = {
        {api::cloudFile("1"), api::CLOUD_FILE_ROUTE, true},
        {api::cloudFile("123456789012345678"), api::CLOUD_FILE_ROUTE, true},
        {api::cloudFile("1234567890123456789"), api::CLOUD_FILE_ROUTE, false},
        {api::cloudFile("../1"), api::CLOUD_FILE_ROUTE, false},
        {api::cloudFile(""), api::CLOUD_FILE_ROUTE, false},
        {api::achievementUnlock("ACHI_CLEAR_10"), api::ACHIEVEMENT_UNLOCK_ROUTE, true},
        {api::achievementSteps("ACHI_MULTI-WIN_1000"), api::ACHIEVEMENT_STEPS_ROUTE, true},
        {api::achievementSteps(longest), api::ACHIEVEMENT_STEPS_ROUTE, true},
        {api::achievementSteps(longest + "a"), api::ACHIEVEMENT_STEPS_ROUTE, false},
        {api::achievementUnlock("a/b"), api::ACHIEVEMENT_UNLOCK_ROUTE, false},
        {api::leaderboardScores("LEADER_STAR"), api::LEADERBOARD_SCORES_ROUTE, true},
        {api::leaderboardScores("LEADER STAR"), api::LEADERBOARD_SCORES_ROUTE, false},
        {api::promotionPicture("page_1.png"), api::PROMOTION_PICTURE_ROUTE, true},
        {api::promotionPicture("icon.webp"), api::PROMOTION_PICTURE_ROUTE, true},
        {api::promotionPicture("../services.db"), api::PROMOTION_PICTURE_ROUTE, false},
        {api::advertPicture("banner_x.png"), api::ADVERT_PICTURE_ROUTE, true},
        {api::advertPicture("banner.gif"), api::ADVERT_PICTURE_ROUTE, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        // regex_match needs the whole path to fit, so a pattern that covers only the start of
        // "../1" or "a/b" style paths does not count as a match.
        EXPECT_EQ(std::regex_match(r.path, std::regex(r.route)), r.served);
    }

    // The page's path is the board's route; its query keeps the server's bounds.
    for (const auto& [asked, sent] : std::vector<std::pair<int, int>>{{8, 8}, {0, 1}, {-5, 1}, {100, 100}, {1000, 100}}) {
        // Limits are pulled into 1 to 100 before they are sent: 0 and -5 become 1, 1000 becomes
        // 100, and 8 stays 8.
        const std::string page = api::leaderboardPage("LEADER_GOLD", asked);
        const auto q = page.find('?');
        // Has to end the test: with no '?' found, q + 1 would wrap to 0 and the whole page would
        // be compared as if it were the query.
        ASSERT_NE(q, std::string::npos);
        EXPECT_TRUE(std::regex_match(page.substr(0, q), std::regex(api::LEADERBOARD_ROUTE)));
        EXPECT_EQ(page.substr(q + 1), std::string(api::LIMIT) + "=" + std::to_string(sent));
    }
}

// The server's structs are turned into JSON text and read by the game's parser, so a key renamed
// on one side only fails here. Neighbouring fields hold different values, which makes a swap
// visible.
TEST(ServicesContractTest, WhatTheServerAnswersTheGameReadsBackUnchanged)
{
    const auto in = Vk::RemoteAnswers::signIn(json(api::SignInAnswer{std::string(64, 'f'), "42", "Kim", true}).dump());
    ASSERT_TRUE(in);
    EXPECT_EQ(in->token, std::string(64, 'f'));
    EXPECT_EQ(in->account.id, "42");
    EXPECT_EQ(in->account.name, "Kim");

    // Of the id and the name in this answer, the game's reader gives back the id.
    EXPECT_EQ(Vk::RemoteAnswers::player(json(api::MeAnswer{"42", "Kim"}).dump()), "42");

    json list = json::array();
    list.push_back(api::AchievementRow{"ACHI_A", 7, true, 1700000000});
    list.push_back(api::AchievementRow{"ACHI_B", 0, false, 0});
    const auto achievements = Vk::RemoteAnswers::achievements(json{{api::key::ACHIEVEMENTS, list}}.dump());
    ASSERT_TRUE(achievements);
    ASSERT_EQ(achievements->size(), 2u);
    EXPECT_EQ((*achievements)[0].id, "ACHI_A");
    EXPECT_EQ((*achievements)[0].steps, 7);
    EXPECT_TRUE((*achievements)[0].unlocked);
    EXPECT_EQ((*achievements)[0].unlockedAt, 1700000000);
    EXPECT_FALSE((*achievements)[1].unlocked);

    // INT64_MAX has no exact double, it would round up to 2^63, so equality below proves the score
    // stays an integer all the way. The second row covers a negative score.
    const api::BoardRow best{1, "42", "Kim", INT64_MAX}, mine{3, "7", "Lee", -20};
    // The player's own row is third and not among the top, and 9 entries are more than the one row
    // listed: neither may be worked out from the top list.
    const json board{{api::key::TOP, json::array({best})}, {api::key::MINE, mine}, {api::key::ENTRIES, 9}};
    const auto page = Vk::RemoteAnswers::leaderboard("LEADER_GOLD", board.dump());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->top.size(), 1u);
    EXPECT_EQ(page->top[0].rank, 1);
    EXPECT_EQ(page->top[0].playerId, "42");
    EXPECT_EQ(page->top[0].name, "Kim");
    EXPECT_EQ(page->top[0].score, INT64_MAX);
    ASSERT_TRUE(page->player);
    EXPECT_EQ(page->player->rank, 3);
    EXPECT_EQ(page->player->score, -20);
    EXPECT_EQ(page->entries, 9);
}

TEST(ServicesContractTest, WhatTheGameSendsTheServerReadsBackAndAnythingElseIsNone)
{
    const auto signIn = api::readSignIn(json(api::SignInRequest{"player-1", "secret password"}));
    EXPECT_EQ(signIn.account, "player-1");
    EXPECT_EQ(signIn.password, "secret password");
    // The account has the wrong type and the password is missing; both read as empty strings
    // instead of throwing.
    const auto wrong = api::readSignIn(json{{api::key::ACCOUNT, 5}});
    EXPECT_EQ(wrong.account, "");
    EXPECT_EQ(wrong.password, "");

    EXPECT_EQ(api::readSteps(json(api::StepsRequest{250}))->steps, 250);
    EXPECT_EQ(api::readScore(json(api::ScoreRequest{INT64_MIN}))->score, INT64_MIN);
    // An empty object, then text, a fraction, a boolean and a null where a whole number belongs.
    for (const json& bad : {json::object(), json{{api::key::STEPS, "3"}}, json{{api::key::STEPS, 2.5}},
                            json{{api::key::SCORE, true}}, json{{api::key::STEPS, nullptr}}}) {
        SCOPED_TRACE(bad.dump());
        // The body with a score key is left to the score reader. That reader gets every body: the
        // boolean tests its type check, and the others test a missing key.
        if (!bad.contains(api::key::SCORE))
            EXPECT_FALSE(api::readSteps(bad));
        EXPECT_FALSE(api::readScore(bad));
    }

    EXPECT_TRUE(api::isToken(std::string(64, 'a')));
    EXPECT_FALSE(api::isToken(std::string(63, 'a')));
    // The right length, but 'g' is no hexadecimal digit.
    EXPECT_FALSE(api::isToken(std::string(63, 'a') + "g"));
    EXPECT_EQ(api::bearer("abc"), "Bearer abc");
}
