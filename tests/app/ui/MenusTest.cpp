#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/BridgeEvents.h"
#include "core/UIScreens.h"
#include "engine/object/Objects.h"
#include "engine/object/Templates.h"
#include "engine/platform/Clock.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/UI.h"
#include "services/Adapter.h"
#include "support/app/GameSceneFixture.h"
#include "support/ui/Screens.h"
#include "ui/kit/ButtonIndexManager.h"
#include "ui/kit/ButtonManager.h"
#include "ui/kit/ScrollController.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/screens/UIMain.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/screens/UIStageSelect.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdPrompts.h"
#include "ui/kit/UIKit.h"
#include "ui/kit/UIToast.h"
#include "ui/text/XmlLocalization.h"

using screens::press;
using screens::topPopup;
using screens::topScreen;

using namespace engine;

namespace {

using Clock = engine::Clock;

// The game scene on its main menu, with the calendar held at a fixed local moment.
class MenusTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        // The shipped texts (the main table and the sheets) in the test's own content folder.
        const char* shipped = std::getenv("LOBTOSS_CONTENT_DIR");
        ASSERT_TRUE(shipped) << "the test needs the built content";
        const std::filesystem::path from(shipped), to = dataDir() / "content";
        std::filesystem::copy_file(from / "Localization.xml", to / "Localization.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy(from / "Text", to / "Text", std::filesystem::copy_options::recursive);
        if (XmlLocalization* old = XmlLocalization::Instance())
            World::get().destroyImmediate(&old->gameObject());
        XmlLocalization::ensure().setGameLanguage(XmlLocalization::en);
        Clock::setFixed(Clock::fromLocal(2025, 2, 1, 12, 0, 0));
    }
    void TearDown() override
    {
        Clock::setFixed(std::nullopt);
        GameSceneFixture::TearDown();
    }

    static UIManager& ui() { return UIManager::Instance(); }

    // The menu as a player comes back to it: shown anew, so every rule of its opening runs.
    void openMenu()
    {
        ui().switchScreen(UIScreens::SCREEN_MAIN);
        step();
    }
    // The menu without the day's gift in the way.
    void openMenuGiftTaken()
    {
        PlayerInfo::Instance().setAttendanceDay(Clock::localDay());
        openMenu();
    }
    ScrollController* openLadder()
    {
        ui().showScreen(UIScreens::SCREEN_STAGE_SELECT);
        step();
        auto* view = dynamic_cast<UIStageSelect*>(ui().topScreen());
        return view ? view->ladder() : nullptr;
    }
    static int sent(MESSAGE m, int* intData = nullptr)
    {
        int n = 0;
        for (const SentMessage& s : Adapter::Instance().history()) {
            if (s.type == static_cast<int>(m)) {
                ++n;
                if (intData)
                    *intData = s.intData;
            }
        }
        return n;
    }
    static std::string toast()
    {
        auto* t = findObjectOfType<UIToast>(true);
        return t ? t->text() : "<no toast>";
    }
    static int liveRows() { return static_cast<int>(findObjectsOfType<ButtonIndexManager>(true).size()); }
};

TEST_F(MenusTest, TheGiftPaysOncePerDayByTheProfilesDay)
{
    PlayerInfo& player = PlayerInfo::Instance();
    player.setDiamond(100);
    player.setClearLevel(24); // one short of the online event
    const struct {
        Clock::TimePoint at;
        bool opens;
        int diamonds;
    } visits[] = {
        {Clock::fromLocal(2025, 2, 1, 9), true, 110},   // the first visit of the day
        {Clock::fromLocal(2025, 2, 1, 23), false, 110}, // later the same day
        {Clock::fromLocal(2025, 2, 2, 0, 5), true, 120}, // just after midnight
        {Clock::fromLocal(2025, 2, 1, 12), false, 120}, // the device's date set back a day
        {Clock::fromLocal(2025, 2, 2, 18), false, 120}, // back to the stored day: still taken
        {Clock::fromLocal(2026, 1, 1, 8), true, 130},   // a new year counts past the old one
    };
    for (const auto& v : visits) {
        Clock::setFixed(v.at);
        openMenu();
        EXPECT_EQ(topPopup() == UIScreens::POPUP_ATTENDANCE, v.opens) << Clock::localDay();
        EXPECT_EQ(player.diamond(), v.diamonds) << Clock::localDay();
        if (v.opens) {
            ASSERT_TRUE(press("BtnAttendanceOk"));
        }
        EXPECT_EQ(topPopup(), "");
        EXPECT_FALSE(Game::Instance()->isMultiEvent) << "below clear level 25 no event starts";
    }
    EXPECT_EQ(player.attendanceDay(), 2026001);
    EXPECT_EQ(Clock::localDay(Clock::fromLocal(2025, 2, 1)), 2025032);

    // The stored day reaches the file, so a second start of the same day pays nothing.
    auto bytes = Files::read(player.savePath());
    ASSERT_TRUE(bytes);
    PlayerInfo::Saved saved;
    ASSERT_TRUE(PlayerInfo::readSaved(*PlayerInfo::decodeSaveFile(*bytes, nullptr), saved, nullptr));
    EXPECT_EQ(saved._attendanceDay, 2026001);
    EXPECT_EQ(saved._diamond, 130);
}

TEST_F(MenusTest, TheEventBadgeCountsDownAndGoesAndSurvivesAReturnToTheMenu)
{
    const struct {
        std::int64_t left;
        std::string text;
    } times[] = {{125 * Clock::TICKS_PER_SECOND, "02:05"},
                 {Clock::TICKS_PER_SECOND / 2, "00:00"},
                 {10 * 60 * Clock::TICKS_PER_SECOND, "10:00"},
                 {0, ""},
                 {-5, ""}};
    for (const auto& t : times)
        EXPECT_EQ(UIMain::eventTimeText(1'000'000'000 + t.left, 1'000'000'000), t.text) << t.left;

    PlayerInfo& player = PlayerInfo::Instance();
    // An event started earlier today, with 125 seconds left.
    player.setMultiEventLimitTime(Clock::localTicks() + 125 * Clock::TICKS_PER_SECOND);
    openMenuGiftTaken();
    auto* main = dynamic_cast<UIMain*>(ui().topScreen());
    ASSERT_TRUE(main);
    EXPECT_TRUE(Game::Instance()->isMultiEvent);
    ASSERT_TRUE(main->_eventTime->gameObject().activeInHierarchy());
    EXPECT_NE(main->_txtEventTime->text().find("02:05"), std::string::npos) << main->_txtEventTime->text();

    Clock::setFixed(Clock::now() + std::chrono::seconds(124));
    step();
    EXPECT_NE(main->_txtEventTime->text().find("00:01"), std::string::npos) << main->_txtEventTime->text();
    Clock::setFixed(Clock::now() + std::chrono::seconds(1));
    step();
    EXPECT_FALSE(main->_eventTime->gameObject().activeSelf());
    EXPECT_FALSE(Game::Instance()->isMultiEvent);
    openMenu();
    EXPECT_FALSE(main->_eventTime->gameObject().activeSelf()) << "an event over stays over";
}

// The advert's reward adds its diamonds without telling anyone; the menu's purse shows them in
// the next frame all the same (it kept the old count until the menu was opened again).
TEST_F(MenusTest, TheMenusPurseShowsTheAdvertsRewardAtOnce)
{
    openMenuGiftTaken();
    auto* main = dynamic_cast<UIMain*>(ui().topScreen());
    ASSERT_TRUE(main);
    PlayerInfo& player = PlayerInfo::Instance();
    const int before = player.diamond();
    EXPECT_EQ(main->_txtDiamond->text(), UIKit::number(before));
    Adapter::Instance().receive(static_cast<int>(MESSAGE::ADMOB_REWARD_RECEIVE));
    ASSERT_EQ(player.diamond(), before + BridgeEvents::REWARD_DIAMONDS);
    step();
    EXPECT_EQ(main->_txtDiamond->text(), UIKit::number(before + BridgeEvents::REWARD_DIAMONDS));
}

TEST_F(MenusTest, TheFirstVisitOfADayMayStartTheEventForSeasonedPlayers)
{
    // Over many first visits about three in ten start a ten-minute event, and only from clear
    // level 25.
    PlayerInfo& player = PlayerInfo::Instance();
    const int days = 40;
    int day = 0;
    for (int clear : {24, 25}) {
        player.setClearLevel(clear);
        int started = 0;
        for (int d = 0; d < days; ++d, ++day) {
            Clock::setFixed(Clock::fromLocal(2025, 3, 1) + std::chrono::hours(24 * day));
            openMenu();
            ASSERT_EQ(topPopup(), UIScreens::POPUP_ATTENDANCE);
            ui().closeAllPopup();
            if (player.multiEventLimitTime() > Clock::localTicks()) {
                ++started;
                EXPECT_TRUE(Game::Instance()->isMultiEvent);
                EXPECT_EQ(player.multiEventLimitTime() - Clock::localTicks(), 10 * 60 * Clock::TICKS_PER_SECOND);
            }
        }
        if (clear == 24) {
            EXPECT_EQ(started, 0);
        } else {
            EXPECT_GT(started, days / 10);
            EXPECT_LT(started, days / 2);
        }
    }
}

TEST_F(MenusTest, EveryButtonOfTheMenuDoesItsOneThing)
{
    openMenuGiftTaken();
    ASSERT_EQ(topScreen(), UIScreens::SCREEN_MAIN);
    EXPECT_EQ(sent(MESSAGE::ANALYTICS_SCREEN), 1);
    EXPECT_EQ(sent(MESSAGE::HIDE_ADMOB_BANNER), 1);
    const std::string notYet = XmlLocalization::GetValue(TextId::NOT_AVAILABLE_YET);

    // Every popup of the menu is built: it opens, and no leftover notice rides along.
    for (const auto& [button, popup] : {std::pair{"BtnQuit", UIScreens::POPUP_QUIT_APPLICATION},
                                        std::pair{"BtnGoogle", UIScreens::POPUP_GAME_SERVICES},
                                        std::pair{"BtnSetting", UIScreens::POPUP_SETTING},
                                        std::pair{"BtnShop", UIScreens::POPUP_SHOP},
                                        std::pair{"BtnMulti", UIScreens::POPUP_MULTI}}) {
        UIToast::show("");
        ASSERT_TRUE(press(button)) << button;
        EXPECT_EQ(topPopup(), popup) << button;
        EXPECT_NE(toast(), notYet) << button;
        ui().closeAllPopup();
    }

    // Services behind the bridge: the message goes out (sign-in first where needed).
    GameManager::Instance().clearSigninField();
    const struct {
        const char* button;
        MESSAGE message;
        int intData;
    } services[] = {{"BtnShare", MESSAGE::SHARE, 0},
                    {"BtnMoreGames", MESSAGE::MOREGAMES_DEV, 0},
                    {"BtnLeader", MESSAGE::SIGNIN, static_cast<int>(MESSAGE::SHOW_LEADERBOARDS)},
                    {"BtnAchi", MESSAGE::SIGNIN, static_cast<int>(MESSAGE::SHOW_ACHIEVEMENTS)}};
    for (const auto& s : services) {
        GameManager::Instance().clearSigninField();
        Adapter::Instance().clearHistory();
        UIToast::show("");
        ASSERT_TRUE(press(s.button)) << s.button;
        EXPECT_NE(toast(), notYet) << s.button << ": its service answers, no notice";
        int data = -1;
        EXPECT_EQ(sent(s.message, &data), 1) << s.button;
        if (s.intData) {
            EXPECT_EQ(data, s.intData) << s.button;
        }
        // A service that answers at once opens its view over the menu (the boards after a sign-in).
        ui().closeAllPopup();
    }
    EXPECT_EQ(static_cast<int>(MESSAGE::SHOW_LEADERBOARDS), 32);
    EXPECT_EQ(static_cast<int>(MESSAGE::SHOW_ACHIEVEMENTS), 31);

    // The rewarded advert: only with one loaded, and once until the menu opens again.
    EXPECT_FALSE(press("BtnRewardAd")) << "no advert loaded";
    GameManager::Instance().isRewardAdReady = true;
    openMenu();
    Adapter::Instance().clearHistory();
    // The press itself makes the button inactive, so the message is what tells it went through.
    press("BtnRewardAd");
    EXPECT_EQ(sent(MESSAGE::SHOW_ADMOB_REWARD), 1);
    EXPECT_FALSE(GameManager::Instance().isRewardContinue);
    EXPECT_FALSE(press("BtnRewardAd")) << "the button waits for the next opening";
    EXPECT_EQ(sent(MESSAGE::SHOW_ADMOB_REWARD), 1);

    // The back key asks to quit: a popup, or the notice while there is none.
    UIToast::show("");
    ui().OnBackKey();
    EXPECT_EQ(topPopup(), UIScreens::POPUP_QUIT_APPLICATION);
    ui().closeAllPopup();

    // The chain's first can level.
    writeLevel(GameManager::getChallengeIndex(1), GameManager::CAN, 4, threeCansOnAStand());
    ASSERT_TRUE(press("BtnChallenge"));
    EXPECT_EQ(topPopup(), UIScreens::POPUP_CHALLENGE);
    ASSERT_TRUE(press("BtnStartChallenge"));
    EXPECT_EQ(GameManager::Instance().gameMode, GameManager::CHALLENGE);
    EXPECT_EQ(topScreen(), UIScreens::SCREEN_INGAME);
    EXPECT_EQ(Game::Instance()->getTargetCount(), 3);
    UIGameFlow::gotoMain();
    EXPECT_EQ(topScreen(), UIScreens::SCREEN_MAIN);

    // Two players on this device: the table is set and the in-game screen replaces the menu.
    ASSERT_TRUE(press("BtnTwoPlayer"));
    EXPECT_EQ(GameManager::Instance().gameMode, GameManager::TWO_PLAYER);
    EXPECT_EQ(topScreen(), UIScreens::SCREEN_INGAME);
    EXPECT_TRUE(Game::Instance()->isIngame);
}

TEST_F(MenusTest, TheLadderOpensAtTheNextLevelAndOnlyOpenLevelsStart)
{
    for (int n : {1, 2, 3, 4, 5})
        writeLevel(n, GameManager::CAN, 4, threeCansOnAStand());
    PlayerInfo& player = PlayerInfo::Instance();
    openMenuGiftTaken();
    for (int clear : {0, 20, 500, 999, 1000}) {
        player.setClearLevel(clear);
        ScrollController* ladder = openLadder();
        ASSERT_TRUE(ladder);
        const int b = ladder->buttonsPerRow();
        // The row before the next level's at the bottom, so the next level shows in the second.
        EXPECT_EQ(ladder->index(), std::min(std::max(0, clear / b - 1), ladder->maxIndex())) << clear;
        const int next = std::min(clear + 1, 1000);
        ButtonManager* button = ladder->buttonFor(next);
        ASSERT_TRUE(button) << clear;
        EXPECT_EQ(button->_select->activeSelf(), clear < 1000) << clear;
        EXPECT_FALSE(button->isLocked());
        if (clear < 999) {
            EXPECT_TRUE(ladder->buttonFor(clear + 2) && ladder->buttonFor(clear + 2)->isLocked()) << clear;
        }
        EXPECT_FALSE(ladder->buttonFor(1001)) << "the last row holds level 1000 alone";
        ui().closeScene();
    }
    EXPECT_EQ(topScreen(), UIScreens::SCREEN_MAIN);
}

TEST_F(MenusTest, ALockedLevelDoesNotStartAnOpenOneStartsOverTheMenu)
{
    for (int n : {1, 2, 3, 4, 5})
        writeLevel(n, GameManager::CAN, 4, threeCansOnAStand());
    PlayerInfo& player = PlayerInfo::Instance();
    openMenuGiftTaken();
    // Level 3 open, 5 locked: a press on 5 starts nothing and says which level opens it; 3 starts
    // over the menu.
    player.setClearLevel(2);
    player.setClearGrade(1, 3);
    player.setClearGrade(2, 1);
    ScrollController* ladder = openLadder();
    ASSERT_TRUE(ladder);
    EXPECT_TRUE(ladder->buttonFor(1)->_stars[2]->gameObject().activeSelf());
    ASSERT_TRUE(press("Level5")) << "a locked level takes the press to answer it";
    EXPECT_EQ(topScreen(), UIScreens::SCREEN_STAGE_SELECT);
    EXPECT_EQ(toast(), UIKit::format(XmlLocalization::GetValue(TextId::STAGE_LOCKED_HINT), "3"));
    auto* face = ladder->buttonFor(5)->_buttonImage->getComponent<RectTransform>();
    step(3);
    EXPECT_NE(face->anchoredPosition().x, 0.0f) << "the button shakes";
    runSeconds(0.5);
    EXPECT_EQ(face->anchoredPosition().x, 0.0f) << "and settles where it was";
    EXPECT_FALSE(Game::Instance()->isIngame);
    ASSERT_TRUE(press("Level3"));
    EXPECT_EQ(topScreen(), UIScreens::SCREEN_INGAME);
    EXPECT_EQ(PlayerInfo::Instance().level, 3);
    EXPECT_EQ(GameManager::Instance().gameMode, GameManager::STAGE);
    EXPECT_EQ(Game::Instance()->getTargetCount(), 3);
}

TEST_F(MenusTest, ButtonsFollowTheirNumbersSizesAndConnectors)
{
    const struct {
        int number;
        int font;
        ButtonManager::GuideLine straight, mirrored;
    } cases[] = {
        {1, ButtonManager::FONT_SMALL_NUMBER, ButtonManager::GUIDE_NONE, ButtonManager::GUIDE_NONE},
        {2, ButtonManager::FONT_SMALL_NUMBER, ButtonManager::GUIDE_STRAIGHT, ButtonManager::GUIDE_MIRRORED},
        {6, ButtonManager::FONT_SMALL_NUMBER, ButtonManager::GUIDE_FIFTH, ButtonManager::GUIDE_FIFTH},
        {99, ButtonManager::FONT_SMALL_NUMBER, ButtonManager::GUIDE_STRAIGHT, ButtonManager::GUIDE_MIRRORED},
        {100, ButtonManager::FONT_HUNDREDS, ButtonManager::GUIDE_STRAIGHT, ButtonManager::GUIDE_MIRRORED},
        {999, ButtonManager::FONT_HUNDREDS, ButtonManager::GUIDE_STRAIGHT, ButtonManager::GUIDE_MIRRORED},
        {1000, ButtonManager::FONT_THOUSANDS, ButtonManager::GUIDE_STRAIGHT, ButtonManager::GUIDE_MIRRORED},
        {1001, ButtonManager::FONT_THOUSANDS, ButtonManager::GUIDE_NONE, ButtonManager::GUIDE_NONE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ButtonManager::fontSizeFor(c.number), c.font) << c.number;
        EXPECT_EQ(ButtonManager::guideLineFor(c.number, 1000, false), c.straight) << c.number;
        EXPECT_EQ(ButtonManager::guideLineFor(c.number, 1000, true), c.mirrored) << c.number;
    }
    EXPECT_GT(ButtonManager::FONT_SMALL_NUMBER, ButtonManager::FONT_HUNDREDS);
    EXPECT_GT(ButtonManager::FONT_HUNDREDS, ButtonManager::FONT_THOUSANDS);

    // Hard levels carry the badge; the flag file is what marks them.
    writeLevel(7, GameManager::CAN, 4, threeCansOnAStand());
    Files::writeAtomic((dataDir() / "content").string() + "/" + LevelLoader::hardName(7) + ".bytes", std::vector<std::uint8_t>{1});
    PlayerInfo::Instance().setClearLevel(9);
    openMenuGiftTaken();
    ScrollController* ladder = openLadder();
    ASSERT_TRUE(ladder);
    ASSERT_TRUE(ladder->buttonFor(7) && ladder->buttonFor(8));
    EXPECT_TRUE(ladder->buttonFor(7)->_hardMode->activeSelf());
    EXPECT_FALSE(ladder->buttonFor(8)->_hardMode->activeSelf());
}

TEST_F(MenusTest, WheelDragAndKeysScrollTheLadderWithAFixedSetOfRows)
{
    PlayerInfo::Instance().setClearLevel(30);
    openMenuGiftTaken();
    ScrollController* ladder = openLadder();
    ASSERT_TRUE(ladder);
    RecyclingList* list = ladder->list();
    const int rows = liveRows();
    const float start = list->position();
    EXPECT_GT(rows, 3);
    EXPECT_EQ(rows, list->slotCount());

    // The wheel turned up climbs the ladder, down comes back.
    ScriptedInput::get().wheel({0.5f, 0.5f}, 2.0f);
    step(2);
    EXPECT_FLOAT_EQ(list->position(), start + 2.0f * list->_wheelStep);
    ScriptedInput::get().wheel({0.5f, 0.5f}, -2.0f);
    step(2);
    EXPECT_FLOAT_EQ(list->position(), start);

    // A finger dragged down the screen pulls the upper levels in; released, it glides on.
    ScriptedInput::get().touchSwipe({0.5f, 0.7f}, {0.5f, 0.3f}, 8, ScriptedInput::Release::LIFT);
    step(9);
    const float dragged = list->position();
    EXPECT_GT(dragged, start + 100.0f);
    EXPECT_EQ(topScreen(), UIScreens::SCREEN_STAGE_SELECT) << "a drag over a level is no press";
    runSeconds(1.0);
    EXPECT_GT(list->position(), dragged) << "inertia";
    runSeconds(6.0);
    EXPECT_FLOAT_EQ(list->velocity(), 0.0f);

    // A fling past the bottom springs back to the start.
    list->setPosition(10.0f);
    ScriptedInput::get().touchSwipe({0.5f, 0.3f}, {0.5f, 0.8f}, 4, ScriptedInput::Release::LIFT);
    runSeconds(3.0);
    EXPECT_FLOAT_EQ(list->position(), 0.0f);

    // The whole ladder, up to level 1000 and back, with the same row objects.
    for (int i = 0; i < 40; ++i) {
        ScriptedInput::get().wheel({0.5f, 0.5f}, 20.0f);
        step(2);
    }
    EXPECT_FLOAT_EQ(list->position(), list->endPosition());
    EXPECT_TRUE(ladder->buttonFor(1000));
    EXPECT_EQ(liveRows(), rows);

    // Keys: the first shows the cursor at the next level; arrows step as drawn; Enter starts
    // only an open level.
    list->setPosition(0.0f);
    ScriptedInput::get().tapKey(Key::UP);
    step(3);
    EXPECT_EQ(ladder->cursor(), 31);
    ASSERT_TRUE(ladder->buttonFor(31));
    EXPECT_TRUE(ladder->buttonFor(31)->_focus->activeSelf());
    // 31 opens row 10, drawn left to right; row 11 runs right to left (36 35 34), so 36 is
    // above 31 and 34 above 33.
    ladder->moveCursor(0, 1);
    EXPECT_EQ(ladder->cursor(), 36);
    ladder->moveCursor(1, 0);
    EXPECT_EQ(ladder->cursor(), 35);
    ladder->moveCursor(1, 0);
    ladder->moveCursor(1, 0);
    EXPECT_EQ(ladder->cursor(), 34) << "held at the row's end";
    ladder->moveCursor(0, -1);
    EXPECT_EQ(ladder->cursor(), 33);
    ladder->pageCursor(1);
    EXPECT_GT(ladder->cursor(), 36);
    EXPECT_TRUE(ladder->buttonFor(ladder->cursor())) << "the cursor stays in view";
    EXPECT_FALSE(ladder->startCursor()) << "a locked level";
    EXPECT_EQ(topScreen(), UIScreens::SCREEN_STAGE_SELECT);
    for (int i = 0; i < 400; ++i)
        ladder->moveCursor(0, -1);
    EXPECT_EQ(ladder->cursor(), 3) << "the right-hand column down to row 0";
    writeLevel(ladder->cursor(), GameManager::CAN, 4, threeCansOnAStand());
    ScriptedInput::get().tapKey(Key::RETURN);
    step(3);
    EXPECT_EQ(topScreen(), UIScreens::SCREEN_INGAME);
}

} // namespace
