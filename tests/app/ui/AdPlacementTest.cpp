#include <gtest/gtest.h>

#include <functional>

#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "engine/object/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/AdvertManager.h"
#include "services/Def.h"
#include "services/LocalAds.h"
#include "services/Providers.h"
#include "support/WorldFixture.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

using namespace engine;
using Vk::AdvertManager;
using Vk::AdPlacement;

namespace {

// Where each screen leaves the two banners, seen in the advertising manager itself (what the
// overlay draws), with the shipped content and the house adverts loaded.
struct Case {
    const char* what;
    GameManager::GameMode mode;
    std::function<void()> act;
    bool banner, middle;
    bool ownsMiddle = false; // the case passes a dialog that shows the middle banner
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

void screen(const char* name) { UIManager::Instance().showScreen(name); }
void popup(const char* name) { UIManager::Instance().showPopup(name); }
void press(const char* name) { EXPECT_TRUE(EventSystem::current().pressControl(name)) << name; }

const Case CASES[] = {
    {"main menu", GameManager::STAGE, [] { screen(UIScreens::SCREEN_MAIN); }, false, false},
    {"stage game", GameManager::STAGE, [] { screen(UIScreens::SCREEN_INGAME); }, true, false},
    {"challenge game", GameManager::CHALLENGE, [] { screen(UIScreens::SCREEN_INGAME); }, true, false},
    {"two-player game", GameManager::TWO_PLAYER, [] { screen(UIScreens::SCREEN_INGAME); }, false, false},
    {"online game", GameManager::MULTI, [] { screen(UIScreens::SCREEN_INGAME); }, false, false},
    {"paused stage", GameManager::STAGE, [] { screen(UIScreens::SCREEN_INGAME); popup(UIScreens::POPUP_PAUSE); },
     false, true, true},
    {"stage resumed", GameManager::STAGE,
     [] { screen(UIScreens::SCREEN_INGAME); popup(UIScreens::POPUP_PAUSE); press("BtnContinue"); }, true, false, true},
    {"two-player resumed", GameManager::TWO_PLAYER,
     [] { screen(UIScreens::SCREEN_INGAME); popup(UIScreens::POPUP_PAUSE); press("BtnContinue"); }, false, false, true},
    {"quit dialog", GameManager::STAGE, [] { screen(UIScreens::SCREEN_MAIN); popup(UIScreens::POPUP_QUIT_APPLICATION); },
     false, true, true},
    {"quit dialog left", GameManager::STAGE,
     [] { screen(UIScreens::SCREEN_MAIN); popup(UIScreens::POPUP_QUIT_APPLICATION); UIManager::Instance().OnBackKey(); },
     false, false, true},
};

class AdPlacementRules : public WorldFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(AdPlacementRules, ScreensLeaveTheBannersAsTheyShould)
{
    const Case& c = GetParam();
    Vk::Providers::reset();
    ASSERT_TRUE(SceneManager::loadSceneNow(Def::SCENE_MAIN));
    AdvertManager& ads = AdvertManager::Instance();
    ads.initAdverts();
    runSeconds(Vk::LocalAds::LOAD_DELAY + 0.1);
    UIManager::Instance().closeAllPopup();
    step();
    GameManager::Instance().gameMode = c.mode;
    // Each placement starts the other way round, so every expectation is a change some screen made.
    ads.bannerOnlyView(!c.banner);
    ads.middleOnlyView(c.ownsMiddle ? !c.middle : false);
    c.act();
    step(2);
    EXPECT_EQ(ads.slot(AdPlacement::BANNER).visible, c.banner);
    EXPECT_EQ(ads.slot(AdPlacement::MIDDLE).visible, c.middle);
    EXPECT_FALSE(ads.slot(AdPlacement::INTERSTITIAL).visible);
}

INSTANTIATE_TEST_SUITE_P(Screens, AdPlacementRules, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string n;
                             for (const char* p = info.param.what; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

class AdPlacementTest : public WorldFixture {};

// Leaving a stage through the results asks for an interstitial, which shows once the review prompt
// has been offered and the advert has loaded; closing it loads the next one.
TEST_F(AdPlacementTest, TheInterstitialShowsOnlyAfterTheReviewPromptAndReloadsWhenClosed)
{
    Vk::Providers::reset();
    ASSERT_TRUE(SceneManager::loadSceneNow(Def::SCENE_MAIN));
    AdvertManager& ads = AdvertManager::Instance();
    ads.initAdverts();
    runSeconds(Vk::LocalAds::LOAD_DELAY + 0.1);
    ASSERT_EQ(PlayerInfo::Instance().reviewVisibleCount(), 2);
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_INTER);
    EXPECT_FALSE(ads.slot(AdPlacement::INTERSTITIAL).visible);
    PlayerInfo::Instance().setReviewVisibleCount(1);
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_INTER);
    step();
    EXPECT_TRUE(ads.slot(AdPlacement::INTERSTITIAL).visible);
    // The overlay draws it above every popup and its close button takes the press.
    EXPECT_TRUE(EventSystem::current().pressControl("BtnAdClose"));
    EXPECT_FALSE(ads.slot(AdPlacement::INTERSTITIAL).visible);
    runSeconds(Vk::LocalAds::LOAD_DELAY + 0.1);
    EXPECT_TRUE(ads.bInterAdReady);

    // The back key closes a full-screen advert and reaches nothing below it.
    UIManager::Instance().showPopup(UIScreens::POPUP_QUIT_APPLICATION);
    step();
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_INTER);
    ASSERT_TRUE(ads.slot(AdPlacement::INTERSTITIAL).visible);
    UIManager::Instance().OnBackKey();
    EXPECT_FALSE(ads.slot(AdPlacement::INTERSTITIAL).visible);
    ASSERT_NE(UIManager::Instance().topPopup(), nullptr);
    EXPECT_EQ(UIManager::Instance().topPopup()->gameObject().name(), UIScreens::POPUP_QUIT_APPLICATION);
}

} // namespace
