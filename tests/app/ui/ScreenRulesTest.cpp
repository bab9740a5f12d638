#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/platform/Clock.h"
#include "profile/PlayerInfo.h"
#include "support/app/GameSceneFixture.h"
#include "ui/popups/UIContinuePopup.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/popups/UIGameoverMulti.h"
#include "ui/popups/UIGameoverStageClear.h"
#include "ui/screens/UIIngame.h"
#include "ui/kit/UIKit.h"
#include "ui/screens/UIMode.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/screens/UIStage.h"
#include "engine/ui/EventSystem.h"

namespace {

// The numbers the screens show and charge, at the edges where they change.
TEST(ScreenRulesTest, StarsPricesPayoutsAndClockTextsChangeWhereTheyShould)
{
    struct Stars {
        int perfect, thrown, stars;
    } stars[] = {{1, 5, 3}, {0, 7, 2}, {0, 8, 1}, {0, 10, 1}};
    for (const Stars& c : stars) // star data (0.6, 0.3) on a level of 10 balls
        EXPECT_EQ(Game::stars(0.6f, 0.3f, 10, c.perfect, c.thrown), c.stars) << c.perfect << "/" << c.thrown;

    struct Review {
        int count, total;
        bool shown;
    } reviews[] = {{2, 9, false}, {2, 10, true}, {1, 19, false}, {1, 20, true}, {0, 500, false}};
    for (const Review& c : reviews)
        EXPECT_EQ(PlayerInfo::wantsReview(c.count, c.total), c.shown) << c.count << "," << c.total;

    for (auto [used, price] : {std::pair{0, 100}, {2, 300}, {8, 900}, {9, 1000}, {20, 1000}})
        EXPECT_EQ(UIContinuePopup::getContinuePrice(used), price) << used;

    for (auto [isWin, paid] : {std::pair{1, 200}, {0, 100}, {-1, 0}})
        EXPECT_EQ(Game::matchPayout(isWin, 100, false), paid) << isWin;
    EXPECT_EQ(Game::matchPayout(1, 100, true), 400);

    struct Clock {
        float left;
        const char *sec, *msec;
    } clocks[] = {{9.6f, "9", ".60"}, {0.004f, "0", ".00"}, {0.0f, "0", ".00"}, {-3.0f, "0", ".00"}, {12.999f, "12", ".99"}};
    for (const Clock& c : clocks) {
        EXPECT_EQ(UIStage::secondsText(c.left), c.sec) << c.left;
        EXPECT_EQ(UIStage::fractionText(c.left), c.msec) << c.left;
    }
    EXPECT_EQ(UIMode::windText(-2.46f), "2.5m/s");
    EXPECT_EQ(UIMode::windText(0.0f), "0.0m/s");
    EXPECT_FLOAT_EQ(UIIngame::alertAlpha(10.25f), 0.5f);
    EXPECT_FLOAT_EQ(UIIngame::alertAlpha(10.75f), 0.5f);
    EXPECT_FLOAT_EQ(UIIngame::alertAlpha(10.5f), 1.0f);
}

// Flags on the players' cards: a country's own, else the white flag. The online result asked
// for "Flag/kr" where the pictures live under "flag/", so on a case-sensitive disk it never had one.
TEST(ScreenRulesTest, PlayersCardsShowTheirCountrysFlagOrTheWhiteFlag)
{
    const auto none = UIKit::flag("none");
    ASSERT_TRUE(none) << "the white flag is part of the content";
    const auto kr = UIKit::flag("kr");
    ASSERT_TRUE(kr);
    EXPECT_NE(kr, none);
    for (const char* code : {"", "zz", "../kr"})
        EXPECT_EQ(UIKit::flag(code), none) << code;
}

class ScreenFlowTest : public GameSceneFixture {};

// The interstitial is asked for at most every second stage game below a cleared level of 70.
TEST_F(ScreenFlowTest, InterstitialGateCountsGamesBelowLevelSeventy)
{
    struct Case {
        int plays, clearLevel;
        bool asks;
    } cases[] = {{1, 12, false}, {2, 12, true}, {1, 69, false}, {0, 70, true}};
    // The bridge holds interstitials back until the review prompt has been offered once.
    PlayerInfo::Instance().setReviewVisibleCount(1);
    for (const Case& c : cases) {
        GameManager::Instance().gamePlayCount = c.plays;
        PlayerInfo::Instance().setClearLevel(c.clearLevel);
        Adapter::Instance().clearHistory();
        EXPECT_EQ(UIGameFlow::interstitialGate(), c.asks) << c.plays << "," << c.clearLevel;
        const auto& sent = Adapter::Instance().history();
        const bool asked = std::any_of(sent.begin(), sent.end(),
                                       [](const SentMessage& m) { return m.type == static_cast<int>(MESSAGE::SHOW_ADMOB_INTER); });
        EXPECT_EQ(asked, c.asks);
        EXPECT_EQ(GameManager::Instance().gamePlayCount, c.asks ? 0 : c.plays);
    }
}

// Home clears the board and goes to the main menu, which takes the in-game screen's place.
TEST_F(ScreenFlowTest, HomeClearsTheBoardAndGoesToTheMainMenu)
{
    for (int n : {1, 2, 3})
        writeLevel(n, GameManager::CAN, 4, threeCansOnAStand());
    PlayerInfo::Instance().setClearLevel(1);
    // Today's gift is taken, so the menu opens on nothing.
    PlayerInfo::Instance().setAttendanceDay(engine::Clock::localDay());
    ASSERT_TRUE(UIGameFlow::startStage(3));
    game->isWin = Def::LOSE;
    game->isGameOver = game->isGameOverPopup = true;
    UIManager::Instance().showPopup("GameoverPopup");
    ASSERT_TRUE(engine::EventSystem::current().pressControl("BtnMain"));
    runSeconds(0.5);
    EXPECT_FALSE(UIManager::Instance().isAlreadyPopup());
    ASSERT_EQ(UIManager::Instance().screenStack().size(), 1u);
    EXPECT_EQ(UIManager::Instance().topScreen()->gameObject().name(), "MainScene");
    EXPECT_FALSE(game->isGameOver);
    EXPECT_FALSE(game->isIngame);
    EXPECT_EQ(game->getTargetCount(), 0);
}

// The level caption and the time alert of a timed level.
TEST_F(ScreenFlowTest, TimedLevelAlertStartsPastThreeQuartersOfItsTime)
{
    writeLevel(1, GameManager::RTARGET, 30, {}, 5);
    play(1);
    for (auto [t, on] : {std::pair{22.5f, false}, {22.51f, true}, {29.0f, true}, {5.0f, false}}) {
        game->setPlayTime(t);
        EXPECT_EQ(UIIngame::isAlertTime(), on) << t;
    }
    GameManager::Instance().gameMode = GameManager::TWO_PLAYER;
    for (auto [t, on] : {std::pair{7.49f, false}, {7.5f, true}}) {
        game->setPlayTime(t);
        EXPECT_EQ(UIIngame::isAlertTime(), on) << t;
    }
}

} // namespace
