#include "services/Adapter.h"

#include "profile/PlayerInfo.h"
#include "support/WorldFixture.h"

class AdapterTest : public WorldFixture {};

TEST_F(AdapterTest, InterstitialWaitsForTheReviewPromptOnlyInTheMessageForm)
{
    Adapter& a = Adapter::Instance();
    ASSERT_EQ(PlayerInfo::Instance().reviewVisibleCount(), 2);
    a.send(MESSAGE::SHOW_ADMOB_INTER);
    EXPECT_TRUE(a.history().empty());
    a.send(static_cast<int>(MESSAGE::SHOW_ADMOB_INTER));
    ASSERT_EQ(a.history().size(), 1u);

    PlayerInfo::Instance().setReviewVisibleCount(1);
    a.send(MESSAGE::SHOW_ADMOB_INTER);
    EXPECT_EQ(a.history().size(), 2u);
}

TEST_F(AdapterTest, HandlersServeTheirCodeAndShape)
{
    Adapter& a = Adapter::Instance();
    std::vector<std::string> served;
    a.setHandler(MESSAGE::ANALYTICS_SCREEN, SentMessage::STRING, [&](const SentMessage& m) { served.push_back(m.strData); });
    a.send(MESSAGE::ANALYTICS_SCREEN, std::string("Stage"));
    a.send(MESSAGE::ANALYTICS_SCREEN);
    a.send(MESSAGE::TOAST, std::string("hello"));
    EXPECT_EQ(served, std::vector<std::string>{"Stage"});
    ASSERT_EQ(a.history().size(), 3u);
    EXPECT_EQ(a.history()[2].type, 63);
    EXPECT_EQ(a.history()[2].shape, SentMessage::STRING);
}
