/*
 * Exercises adverts from request to reward. Requests travel as messages through Adapter to
 * AdvertManager, which keeps a slot per placement with its loaded, visible and requests state;
 * readiness and rewards come out through GameManager, PlayerInfo and the reward button.
 * initAdverts must run first, and a creative counts as ready only once runSeconds has played
 * through the load delay. Expected request counts start at 1, the load made by initAdverts.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/ui/UI.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/AdvertManager.h"
#include "services/LocalAds.h"
#include "services/Providers.h"
#include "support/WorldFixture.h"
#include "ui/services/RewardAd.h"
#include "ui/UIManager.h"

using Vk::AdvertManager;
using Vk::AdPlacement;

class AdvertManagerTest : public WorldFixture {
protected:
    // The providers are reset after the base set-up and before the base tear-down, so both resets
    // run while the base fixture is set up.
    void SetUp() override
    {
        WorldFixture::SetUp();
        Vk::Providers::reset();
    }
    void TearDown() override
    {
        Vk::Providers::reset();
        WorldFixture::TearDown();
    }
    // Returns the manager with the first load of each placement under way but not finished; call
    // loaded() before expecting a creative to be ready.
    AdvertManager& started()
    {
        AdvertManager& ads = AdvertManager::Instance();
        ads.initAdverts();
        return ads;
    }
    // Plays a little past the delay, since a load started just now ends only when the whole delay
    // has run.
    void loaded() { runSeconds(Vk::LocalAds::LOAD_DELAY + 0.1); }
    int received(MESSAGE type)
    {
        int n = 0;
        for (const SentMessage& m : Adapter::Instance().history())
            n += m.type == static_cast<int>(type);
        return n;
    }
};

TEST_F(AdvertManagerTest, PlacementsLoadAfterADelayAndTheVideoReportsItsReadiness)
{
    AdvertManager& ads = started();
    GameManager& gm = GameManager::Instance();
    for (AdPlacement p : {AdPlacement::BANNER, AdPlacement::MIDDLE, AdPlacement::INTERSTITIAL, AdPlacement::REWARDED}) {
        EXPECT_TRUE(ads.slot(p).exists);
        EXPECT_FALSE(ads.slot(p).loaded) << "a load takes its time";
        EXPECT_EQ(ads.slot(p).requests, 1);
    }
    EXPECT_FALSE(gm.isRewardAdReady);
    loaded();
    for (AdPlacement p : {AdPlacement::BANNER, AdPlacement::MIDDLE, AdPlacement::INTERSTITIAL, AdPlacement::REWARDED})
        EXPECT_TRUE(ads.slot(p).loaded);
    EXPECT_TRUE(ads.bInterAdReady);
    EXPECT_TRUE(gm.isRewardAdReady);
    // Banners start hidden and follow the requests.
    EXPECT_FALSE(ads.slot(AdPlacement::BANNER).visible);
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_BANNER);
    EXPECT_TRUE(ads.slot(AdPlacement::BANNER).visible);
    Adapter::Instance().send(MESSAGE::HIDE_ADMOB_BANNER);
    EXPECT_FALSE(ads.slot(AdPlacement::BANNER).visible);
}

TEST_F(AdvertManagerTest, TheRewardedVideoPaysOnceAndOnlyWhenWatchedToTheEnd)
{
    AdvertManager& ads = started();
    loaded();
    PlayerInfo& player = PlayerInfo::Instance();
    GameManager& gm = GameManager::Instance();
    const int diamonds = player.diamond();

    // Closed half way: nothing paid, and a new video is on its way.
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_REWARD);
    ASSERT_TRUE(ads.slot(AdPlacement::REWARDED).visible);
    runSeconds(ads.rewardLength() / 2);
    EXPECT_FALSE(ads.rewardEarned());
    ads.closeRewardAd();
    EXPECT_EQ(player.diamond(), diamonds);
    EXPECT_FALSE(ads.slot(AdPlacement::REWARDED).loaded);
    loaded();
    EXPECT_TRUE(ads.slot(AdPlacement::REWARDED).loaded);

    // Watched to the end and left open a while longer: earned, paid as it closes, once.
    Adapter::Instance().clearHistory();
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_REWARD);
    runSeconds(ads.rewardLength() + 3.0);
    EXPECT_TRUE(ads.rewardEarned());
    EXPECT_EQ(player.diamond(), diamonds) << "the game hears of it when the viewer comes back";
    // A second request while it is still showing starts nothing new.
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_REWARD);
    // Long enough for a restarted video to reach its end too, so a second payment would show in
    // the sum below.
    runSeconds(ads.rewardLength() + 1.0);
    ads.closeRewardAd();
    EXPECT_EQ(player.diamond(), diamonds + 30);
    ads.closeRewardAd(); // closed already: nothing more
    runSeconds(1.0);
    EXPECT_EQ(player.diamond(), diamonds + 30);
    EXPECT_FALSE(ads.slot(AdPlacement::REWARDED).visible);

    // The game stopped (a continue popup sets the time scale to 0): the video still plays, and
    // its reward is the continue.
    loaded();
    // This flag turns the reward into a continue. The ready flag is cleared as well, so the true
    // expected below can only come from closing this video.
    gm.isRewardContinue = true;
    gm.isRewardContinueReady = false;
    // runSeconds must still advance the video here, so its clock may not follow the time scale; a
    // scaled one would stand still and never earn the reward.
    engine::Time::setTimeScale(0.0f);
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_REWARD);
    runSeconds(ads.rewardLength() + 0.5);
    EXPECT_FALSE(gm.isRewardContinueReady);
    UIManager::Instance().OnBackKey(); // the back key closes it, as the close button does
    EXPECT_TRUE(gm.isRewardContinueReady);
    EXPECT_EQ(player.diamond(), diamonds + 30);
}

TEST_F(AdvertManagerTest, InterstitialRequestsBeforeTheLoadStartNewLoadsAndShowNothing)
{
    PlayerInfo::Instance().setReviewVisibleCount(1); // past the review prompt
    AdvertManager& ads = started();
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_INTER);
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_INTER);
    // One load from initAdverts and one for each of the two early requests: 1 + 2 = 3.
    EXPECT_EQ(ads.slot(AdPlacement::INTERSTITIAL).requests, 3);
    EXPECT_FALSE(ads.slot(AdPlacement::INTERSTITIAL).visible);
    loaded();
    // Only the newest load counts: one creative, shown on the next request.
    EXPECT_TRUE(ads.bInterAdReady);
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_INTER);
    EXPECT_TRUE(ads.slot(AdPlacement::INTERSTITIAL).visible);
    EXPECT_EQ(ads.slot(AdPlacement::INTERSTITIAL).requests, 3);
    ads.closeInterstitial();
    EXPECT_FALSE(ads.slot(AdPlacement::INTERSTITIAL).visible);
    EXPECT_FALSE(ads.bInterAdReady);
    EXPECT_EQ(ads.slot(AdPlacement::INTERSTITIAL).requests, 4) << "closed: loaded again";
}

TEST_F(AdvertManagerTest, MiddleBannerAsksOnceMoreOnItsFirstShowOnly)
{
    AdvertManager& ads = started();
    for (int i = 0; i < 3; ++i) {
        Adapter::Instance().send(MESSAGE::SHOW_ADMOB_MIDDLE);
        EXPECT_TRUE(ads.slot(AdPlacement::MIDDLE).visible);
        Adapter::Instance().send(MESSAGE::HIDE_ADMOB_MIDDLE);
        EXPECT_FALSE(ads.slot(AdPlacement::MIDDLE).visible);
    }
    // initAdverts asks once and the first show once more: 1 + 1 = 2. The second and third shows
    // add nothing, and mRequestCount counts just the extra one.
    EXPECT_EQ(ads.slot(AdPlacement::MIDDLE).requests, 2);
    EXPECT_EQ(ads.mRequestCount, 1);
}

TEST_F(AdvertManagerTest, NoCreativesMeansNothingReadyAndNothingShown)
{
    // The creatives are looked up under the content root, so it has to move to a folder without
    // them before initAdverts starts the loads.
    engine::Application::setContentRoot(dataDir().string());
    AdvertManager& ads = started();
    loaded();
    EXPECT_FALSE(GameManager::Instance().isRewardAdReady);
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_REWARD);
    EXPECT_FALSE(ads.slot(AdPlacement::REWARDED).visible);
    // The failed rewarded load is not retried until a video closes.
    EXPECT_EQ(ads.slot(AdPlacement::REWARDED).requests, 1);
}

class RewardAdTest : public WorldFixture {};

TEST_F(RewardAdTest, TheButtonFollowsTheVideoAndATapWhenItIsGoneShowsNothing)
{
    Vk::Providers::reset();
    engine::Canvas* canvas = engine::ui::createCanvas("Canvas");
    engine::Button* b = engine::ui::createButton("BtnAd", &canvas->transform(), "ad");
    // Switched off while RewardAd is added, so the component first becomes active at the
    // setActive(true) below, when no video is loaded.
    b->gameObject().setActive(false);
    auto* ad = b->gameObject().addComponent<RewardAd>();
    GameManager& gm = GameManager::Instance();
    b->gameObject().setActive(true);
    step();
    EXPECT_FALSE(b->interactable()) << "no video loaded yet";

    AdvertManager& ads = AdvertManager::Instance();
    // Started only now, with the button already active, so the button has to learn of the video
    // from the event and not from a look at the flag when it is enabled.
    ads.initAdverts();
    runSeconds(Vk::LocalAds::LOAD_DELAY + 0.1);
    step();
    EXPECT_TRUE(b->interactable()) << "the loaded event enables it while it is on screen";

    // Meanwhile the video went away (another button took it): the tap disables the button and shows nothing.
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_REWARD);
    // Closed unearned at once: the creative is spent and the next needs the full delay, so the tap
    // falls in the gap between the two.
    ads.closeRewardAd();
    ad->onClick();
    EXPECT_FALSE(b->interactable());
    EXPECT_FALSE(ads.slot(AdPlacement::REWARDED).visible);
    EXPECT_FALSE(gm.isRewardAdReady);
    runSeconds(Vk::LocalAds::LOAD_DELAY + 0.1);
    step();
    EXPECT_TRUE(b->interactable());
}

TEST(RewardAdPictures, LanguagesPickTheirPicture)
{
    // Codes outside the list and the empty code fall back to 15, the same picture as "en".
    const std::pair<const char*, int> cases[] = {{"ko", 0}, {"ja", 1}, {"zhs", 2}, {"zht", 3}, {"de", 4}, {"it", 5},
                                                 {"es", 6}, {"fr", 7}, {"id", 8}, {"pt", 9}, {"vi", 10}, {"tr", 11},
                                                 {"th", 12}, {"ru", 13}, {"hi", 14}, {"en", 15}, {"xx", 15}, {"", 15}};
    for (auto [code, index] : cases)
        EXPECT_EQ(RewardAd::pictureIndex(code), index) << code;
}
