// The stake picker, the match popup and the turn notices in the game scene, pressed by name the
// way a finger does.
#include <gtest/gtest.h>

#include "core/Computer.h"
#include "core/UIScreens.h"
#include "engine/object/Objects.h"
#include "engine/object/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "online/MatchPopup.h"
#include "online/UIMultiPopup.h"
#include "support/app/GameSceneFixture.h"
#include "support/ui/Screens.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/text/XmlLocalization.h"

using screens::press;
using screens::topPopup;

namespace {

using namespace engine;

// The tests open popups through UIManager, press buttons by name and run frames with the headless
// runner. They then read the outcome from the popup on top, the player's gold, the game's state
// and the messages kept in the Adapter's history. SetUp first puts the real texts into the test's
// data directory and rebuilds the localization from them, since several checks compare labels.
// Timing is checked by running to just before a change is due and then just past it.
class MatchScreensTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        // The shipped texts, so labels read as a player sees them.
        const char* shipped = std::getenv("LOBTOSS_CONTENT_DIR");
        // A path cannot be built from a null pointer, so SetUp has to stop here when the variable
        // is unset.
        ASSERT_TRUE(shipped) << "the test needs the built content";
        // Without overwrite_existing, copy_file throws if the data directory already holds a
        // Localization.xml.
        std::filesystem::copy_file(std::filesystem::path(shipped) / "Localization.xml", dataDir() / "content" / "Localization.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy(std::filesystem::path(shipped) / "Text", dataDir() / "content" / "Text",
                              std::filesystem::copy_options::recursive);
        // The old instance has to go at once, and after the copies above, so that ensure() sets up
        // a new one with the shipped files in place.
        if (XmlLocalization* old = XmlLocalization::Instance())
            World::get().destroyImmediate(&old->gameObject());
        XmlLocalization::ensure().setGameLanguage(XmlLocalization::en);
    }
    // Names come in the order of the popup stack; an empty vector means that no popup is open.
    static std::vector<std::string> popupNames()
    {
        std::vector<std::string> out;
        for (UIScreen* s : UIManager::Instance().popupStack())
            out.push_back(s->gameObject().name());
        return out;
    }
    static std::vector<int> sentCodes()
    {
        std::vector<int> out;
        for (const SentMessage& m : Adapter::Instance().history())
            out.push_back(m.type);
        return out;
    }
    // This searches the whole history, so it tells that a message was sent at some point, not when
    // or how often.
    static bool wasSent(MESSAGE m)
    {
        const auto codes = sentCodes();
        return std::find(codes.begin(), codes.end(), static_cast<int>(m)) != codes.end();
    }
    void steps(double seconds) { runner.runSeconds(seconds); }
    HeadlessRunner runner;
};

TEST(MatchFormatsTest, StakesEventClockAndWind)
{
    EXPECT_EQ(UIMultiPopup::formatPrice(1500), "1,500");
    EXPECT_EQ(UIMultiPopup::formatPrice(100), "100");
    EXPECT_EQ(UIMultiPopup::formatPrice(1234567), "1,234,567");
    // Ten million ticks make one second. The first time is 3 h 5 min 9 s: minutes do not roll over
    // into hours, so 3 * 60 + 5 gives 185.
    constexpr std::int64_t S = 10'000'000;
    EXPECT_EQ(UIMultiPopup::formatEventTime((3 * 3600 + 5 * 60 + 9) * S), "185:09");
    // Half a second over 59 is cut off, not rounded up to 01:00.
    EXPECT_EQ(UIMultiPopup::formatEventTime(59 * S + S / 2), "00:59");
    const struct {
        int level;
        float lo, hi;
    } winds[] = {{0, 0, 0}, {1, 0, 0}, {2, 0.1f, 1.0f}, {3, 1.0f, 3.0f}, {4, 3.0f, 5.0f}, {7, 0, 0}};
    for (const auto& w : winds) {
        // Starting at -1, a value no case expects, shows that windRange writes both outputs even
        // for levels without wind, such as 0 and 7.
        float lo = -1, hi = -1;
        UIMultiPopup::windRange(w.level, lo, hi);
        EXPECT_EQ(lo, w.lo) << w.level;
        EXPECT_EQ(hi, w.hi) << w.level;
    }
}

TEST_F(MatchScreensTest, TooLittleGoldOpensTheChoiceAndNothingElse)
{
    PlayerInfo::Instance().setGold(400);
    UIManager::Instance().showPopup(UIScreens::POPUP_MULTI);
    runner.step();
    ASSERT_TRUE(press("BtnTier1")); // 500
    runner.step();
    EXPECT_EQ(topPopup(), UIScreens::POPUP_CHOICE);
    EXPECT_FALSE(wasSent(MESSAGE::MULTIPLAY));
    // The refusal comes before the stake is recorded, so no bet is left behind.
    EXPECT_EQ(game->bettingPrice, 0);
}

TEST_F(MatchScreensTest, EventWindowCountsDownAndCloses)
{
    game->isMultiEvent = true;
    // Two seconds ahead leaves slightly less than that once the popup reads the clock, and the
    // cut-off fraction makes it 00:01.
    PlayerInfo::Instance().setMultiEventLimitTime(UIMultiPopup::localTicksNow() + 2 * 10'000'000);
    UIManager::Instance().showPopup(UIScreens::POPUP_MULTI);
    runner.step();
    auto* view = dynamic_cast<UIMultiPopup*>(UIManager::Instance().topPopup());
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->_eventTime->activeSelf());
    EXPECT_NE(view->_txtEventTime->text().find("00:01"), std::string::npos) << view->_txtEventTime->text();
    EXPECT_EQ(view->_prices[2]->text(), "1,500");
    // A limit one tick in the past is enough: the next frame hides the clock and the label and
    // also clears the game's event flag.
    PlayerInfo::Instance().setMultiEventLimitTime(UIMultiPopup::localTicksNow() - 1);
    runner.step();
    EXPECT_FALSE(view->_eventTime->activeSelf());
    EXPECT_FALSE(view->_eventLabel->activeSelf());
    EXPECT_FALSE(game->isMultiEvent);
}

TEST_F(MatchScreensTest, ComputerOpponentStopsTheFlagsTakesTheStakeAndStartsPlay)
{
    PlayerInfo::Instance().setGold(5000);
    game->isMultiEvent = false;
    UIManager::Instance().showPopup(UIScreens::POPUP_MULTI);
    runner.step();
    ASSERT_TRUE(press("BtnTier2"));
    // Pressing the button records the stake and the computer's level; the gold stays untouched
    // until play starts.
    EXPECT_EQ(game->bettingPrice, 1500);
    EXPECT_EQ(game->computer()->_level, 2);
    ASSERT_TRUE(wasSent(MESSAGE::MULTIPLAY));
    // Nobody answers; as the main menu would, the match popup opens on the room joined, and the
    // computer match comes when nobody answers the handshake. Here it is set up at once.
    UIManager::Instance().showPopup(UIScreens::POPUP_MATCH);
    game->setUpComputerMatch(2);
    ASSERT_TRUE(GameManager::Instance().isMatching);
    auto* match = dynamic_cast<MatchPopup*>(UIManager::Instance().topPopup());
    ASSERT_TRUE(match);
    // Even with the opponent known at once, one whole step shows a decoy first.
    steps(0.2);
    EXPECT_FALSE(match->isRandomFinish);
    EXPECT_EQ(PlayerInfo::Instance().gold(), 5000);
    steps(0.1);
    EXPECT_TRUE(match->isRandomFinish);
    steps(0.3); // the opponent's flag slides in; the stake waits for the start
    EXPECT_EQ(PlayerInfo::Instance().gold(), 5000);
    EXPECT_EQ(match->_enemyName->text(), UIKit::sideName(GameManager::Instance().enemyName(), false));
    EXPECT_NE(match->_enemyName->text(), "Opponents") << "the placeholder is shown in the player's words";
    // About 2.7 s have now run since the popup opened. The stake goes as the game screen comes up:
    // 5000 - 1500 = 3500.
    steps(2.1);
    EXPECT_EQ(PlayerInfo::Instance().gold(), 3500);
    UIScreen* screen = UIManager::Instance().topScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->gameObject().name(), UIScreens::SCREEN_INGAME);
    // Wind may blow either way, so its size is compared, against the 0.1 to 1.0 range of level 2.
    EXPECT_GE(std::abs(game->session().wind()), 0.1f);
    EXPECT_LE(std::abs(game->session().wind()), 1.0f);
    EXPECT_FALSE(GameManager::Instance().isMatching); // the popup is gone
}

// A cancel while the opponent is shown, just before the start, costs nothing and leaves no match
// behind the picker: the board is cleared and the computer stands down.
TEST_F(MatchScreensTest, ACancelDuringTheRevealKeepsTheStakeAndLeavesNoMatchSetUp)
{
    PlayerInfo::Instance().setGold(5000);
    UIManager& ui = UIManager::Instance();
    ui.showPopup(UIScreens::POPUP_MULTI);
    runner.step();
    ASSERT_TRUE(press("BtnTier2"));
    ui.showPopup(UIScreens::POPUP_MATCH);
    game->setUpComputerMatch(2);
    // Without this check the empty board at the end would prove nothing.
    ASSERT_FALSE(findObjectsOfType<Obstacle>(false).empty()) << "the board is laid out";
    steps(1.0); // the flags stopped, the opponent on show
    ASSERT_EQ(topPopup(), UIScreens::POPUP_MATCH);
    ASSERT_TRUE(press("BtnCancel"));
    EXPECT_NE(topPopup(), UIScreens::POPUP_MATCH);
    // Long enough to pass the moment the match would have started, so a start still pending after
    // the cancel would show up as lost gold or an open game screen.
    steps(3.0);
    EXPECT_EQ(PlayerInfo::Instance().gold(), 5000);
    EXPECT_NE(topPopup(), UIScreens::POPUP_MATCH);
    EXPECT_NE(ui.topScreen() ? ui.topScreen()->gameObject().name() : "", UIScreens::SCREEN_INGAME);
    EXPECT_FALSE(GameManager::Instance().isComputer);
    EXPECT_FALSE(GameManager::Instance().isMatching);
    EXPECT_TRUE(findObjectsOfType<Obstacle>(false).empty()) << "no board left behind the menu";
}

TEST_F(MatchScreensTest, CancelReturnsToThePickerAndTheBackKeyToTheMenu)
{
    UIManager& ui = UIManager::Instance();
    ui.showPopup(UIScreens::POPUP_MULTI);
    // The match popup lies on top of the picker: its cancel button closes just the upper one,
    // while the back key below clears both.
    ui.showPopup(UIScreens::POPUP_MATCH);
    runner.step();
    ASSERT_TRUE(press("BtnCancel"));
    EXPECT_TRUE(wasSent(MESSAGE::MATCH_CANCEL));
    EXPECT_EQ(topPopup(), UIScreens::POPUP_MULTI);
    ui.showPopup(UIScreens::POPUP_MATCH);
    runner.step();
    ui.OnBackKey();
    EXPECT_EQ(popupNames(), std::vector<std::string>{});
}

TEST_F(MatchScreensTest, TurnNoticeStopsPlayForOneSecondAndNamesTheTurn)
{
    const struct {
        GameManager::GameMode mode;
        int player;
        const char* shown;
    } cases[] = {
        {GameManager::MULTI, Def::PLAYER_1, "ImgMyTurn"},
        {GameManager::MULTI, Def::PLAYER_MULTI, "ImgRivalTurn"},
        {GameManager::TWO_PLAYER, Def::PLAYER_1, "ImgPlayer1Turn"},
        {GameManager::TWO_PLAYER, Def::PLAYER_2, "ImgPlayer2Turn"},
    };
    for (const auto& c : cases) {
        // Mode and player must be set before the popup opens, because the picture is checked with
        // no frame run in between.
        GameManager::Instance().gameMode = c.mode;
        game->session().setCurrentPlayer(c.player);
        UIManager::Instance().showPopup(UIScreens::POPUP_TURN_ALERT);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        UIScreen* notice = UIManager::Instance().topPopup();
        ASSERT_TRUE(notice);
        // Going through all four pictures proves that the expected one is on and the other three
        // are off.
        for (const char* name : {"ImgMyTurn", "ImgRivalTurn", "ImgPlayer1Turn", "ImgPlayer2Turn"}) {
            bool active = false;
            for (Transform* t : notice->transform().children())
                if (t->gameObject().name() == name)
                    active = t->gameObject().activeSelf();
            EXPECT_EQ(active, std::string(name) == c.shown) << name;
        }
        // 0.9 s and then 0.2 s more bracket the one second. The notice closes although the time
        // scale is 0, so its wait cannot depend on scaled time.
        steps(0.9);
        EXPECT_EQ(topPopup(), UIScreens::POPUP_TURN_ALERT);
        steps(0.2);
        EXPECT_EQ(topPopup(), "");
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
}

TEST_F(MatchScreensTest, TimeUpNoticeLeadsToTheTurnNotice)
{
    GameManager::Instance().gameMode = GameManager::TWO_PLAYER;
    UIManager::Instance().showPopup(UIScreens::POPUP_TIMEUP);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Just past the first notice's second, the turn notice has taken over with time still stopped;
    // play resumes after the second notice has run its own second.
    steps(1.05);
    EXPECT_EQ(topPopup(), UIScreens::POPUP_TURN_ALERT);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    steps(1.05);
    EXPECT_EQ(topPopup(), "");
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

} // namespace
