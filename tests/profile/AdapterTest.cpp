#include "services/Adapter.h"

#include "profile/PlayerInfo.h"
#include "support/WorldFixture.h"

class AdapterTest : public WorldFixture {};

// There is one way to send a request: by its MESSAGE. The code as a number once took another
// path, which showed the interstitial while the profile held it back.
TEST_F(AdapterTest, InterstitialWaitsForTheReviewPromptHoweverItIsNamed)
{
    Adapter& a = Adapter::Instance();
    int shown = 0;
    a.serve<MESSAGE::SHOW_ADMOB_INTER>([&] { ++shown; });
    ASSERT_EQ(PlayerInfo::Instance().reviewVisibleCount(), 2);
    a.send(MESSAGE::SHOW_ADMOB_INTER);
    a.send(static_cast<MESSAGE>(*messageCode("59")));
    EXPECT_TRUE(a.history().empty());
    EXPECT_EQ(shown, 0);

    // The script's way past the rule hands it back.
    auto rule = Adapter::setInterstitialHold(nullptr);
    a.send(MESSAGE::SHOW_ADMOB_INTER);
    EXPECT_EQ(shown, 1);
    Adapter::setInterstitialHold(std::move(rule));
    a.send(MESSAGE::SHOW_ADMOB_INTER);
    EXPECT_EQ(shown, 1);

    PlayerInfo::Instance().setReviewVisibleCount(1);
    a.send(MESSAGE::SHOW_ADMOB_INTER);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(a.history().size(), 2u);
}

TEST_F(AdapterTest, HandlersServeTheirCodeWithItsArguments)
{
    Adapter& a = Adapter::Instance();
    std::vector<std::string> served;
    a.serve<MESSAGE::ANALYTICS_SCREEN>([&](const std::string& screen) { served.push_back(screen); });
    a.send(MESSAGE::ANALYTICS_SCREEN, std::string("Stage"));
    {
        engine::LogCapture quiet;
        a.send(MESSAGE::ANALYTICS_SCREEN); // refused: the screen's name is its argument
    }
    a.send(MESSAGE::TOAST, std::string("hello"));
    EXPECT_EQ(served, std::vector<std::string>{"Stage"});
    ASSERT_EQ(a.history().size(), 2u);
    EXPECT_EQ(a.history()[1].type, 63);
    EXPECT_EQ(a.history()[1].shape, SentMessage::STRING);
}
