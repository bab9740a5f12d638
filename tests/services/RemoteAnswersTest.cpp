// The services server's answers as the remote providers read them, from a server that is not
// ours or not well: fields of the wrong type or out of range count as missing. Before, a wrong
// type threw out of the answer's callback (json's value() on a wrong type), so the sign-in, the
// achievements or the leaderboard never answered the screen waiting on them, and 1e300 as a
// whole number was an undefined cast.
#include "services/RemoteAnswers.h"

#include <gtest/gtest.h>

using namespace Vk;

TEST(RemoteAnswersTest, AchievementFieldsOfTheWrongTypeReadAsMissing)
{
    const auto list = RemoteAnswers::achievements(R"({"achievements":[
        {"id":"a","unlocked":1,"steps":"3","unlocked_at":"yesterday"},
        {"id":"b","unlocked":true,"steps":1e300,"unlocked_at":-5},
        {"id":"c","steps":18446744073709551615,"unlocked_at":1700000000},
        {"id":"d","steps":-1},
        {"id":7},
        "e"]})");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 4u);
    struct Row {
        const char* id;
        bool unlocked;
        int steps;
        std::int64_t at;
    };
    const Row rows[] = {{"a", false, 0, 0}, {"b", true, 0, 0}, {"c", false, 0, 1700000000}, {"d", false, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ((*list)[i].id, rows[i].id);
        EXPECT_EQ((*list)[i].unlocked, rows[i].unlocked);
        EXPECT_EQ((*list)[i].steps, rows[i].steps);
        EXPECT_EQ((*list)[i].unlockedAt, rows[i].at);
    }
    EXPECT_EQ(RemoteAnswers::achievements(R"({"achievements":{}})"), std::nullopt);
    EXPECT_EQ(RemoteAnswers::achievements("not json"), std::nullopt);
}

TEST(RemoteAnswersTest, LeaderboardRowsNeedARankFromOneAndAWholeScore)
{
    const auto page = RemoteAnswers::leaderboard("wins", R"({"top":[
        {"rank":1,"id":5,"player":["x"],"score":900},
        {"rank":1e300,"score":800},
        {"rank":0,"score":700},
        {"rank":4294967297,"score":600},
        {"rank":2,"score":9223372036854775808},
        {"rank":3,"id":"p3","player":"Kim","score":-20}],
        "mine":{"rank":"first","score":1},"entries":"many"})");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->boardId, "wins");
    ASSERT_EQ(page->top.size(), 2u);
    EXPECT_EQ(page->top[0].rank, 1);
    EXPECT_EQ(page->top[0].playerId, "");
    EXPECT_EQ(page->top[0].name, "");
    EXPECT_EQ(page->top[1].name, "Kim");
    EXPECT_EQ(page->top[1].score, -20);
    EXPECT_FALSE(page->player);
    EXPECT_EQ(page->entries, 2); // an unreadable count is the rows that came
}

TEST(RemoteAnswersTest, SignInAndPlayerAnswers)
{
    const auto in = RemoteAnswers::signIn(R"({"token":"t","player":"12","name":42})");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->token, "t");
    EXPECT_EQ(in->account.id, "12");
    EXPECT_EQ(in->account.name, "");
    EXPECT_FALSE(RemoteAnswers::signIn(R"({"token":1,"player":"12"})"));
    EXPECT_FALSE(RemoteAnswers::signIn(R"([])"));

    EXPECT_EQ(RemoteAnswers::player(R"({"player":"123"})"), "123");
    for (const char* bad : {R"({"player":123})", R"({"player":"../1"})", R"({"player":""})",
                            R"({"player":"1234567890123456789"})", "{"})
        EXPECT_EQ(RemoteAnswers::player(bad), std::nullopt) << bad;
}

TEST(RemoteAnswersTest, AdvertsKeepThePlacementsCreativesWithAPictureTheServerServes)
{
    const auto ads = RemoteAnswers::adverts(AdPlacement::REWARDED, R"({"creatives":[
        {"placement":"rewarded","id":"r1","image":"Ads/r1.png","headline":1e300,"seconds":1e300,"package":3},
        {"placement":"rewarded","id":"r2","image":"Ads/r2.gif","seconds":5},
        {"placement":"rewarded","id":"r3","image":"r3.webp","headline":12,"seconds":7.5},
        {"placement":1,"id":"r4","image":"r4.png"},
        {"placement":"banner","id":"b1","image":"b1.png"},
        {"placement":"rewarded","image":"r5.png"}]})");
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0].creative.id, "r1");
    EXPECT_EQ(ads[0].picture, "r1.png");
    EXPECT_EQ(ads[0].creative.headlineTextId, 0);
    EXPECT_EQ(ads[0].creative.headline, "");
    EXPECT_EQ(ads[0].creative.seconds, 0.0f);
    EXPECT_EQ(ads[0].creative.package, "");
    EXPECT_EQ(ads[1].picture, "r3.webp");
    EXPECT_EQ(ads[1].creative.headlineTextId, 12);
    EXPECT_EQ(ads[1].creative.seconds, 7.5f);
    EXPECT_TRUE(RemoteAnswers::adverts(AdPlacement::BANNER, "[1,2]").empty());
}
