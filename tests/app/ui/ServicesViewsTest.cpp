/*
 * Drives the leaderboard, achievement and game-services popups and the promotion page on a built
 * canvas, then checks the texts, scene names and messages that come out. A test sets up the
 * profile, opens a popup through UIManager or sends an Adapter message, and steps the world before
 * it reads the result. Profile, adapter, sign-in and popup stack are singletons, so the order
 * matters: values have to be in the profile before the step that reports them. The fixture resets
 * the service providers on both sides of a test, so no sign-in leaks into the next one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "engine/input/Input.h"
#include "engine/object/Objects.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UI.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/Config.h"
#include "services/Def.h"
#include "services/MoreManager.h"
#include "engine/object/SceneManager.h"
#include "services/GameServicesManager.h"
#include "services/LocalGameServices.h"
#include "services/Providers.h"
#include "support/WorldFixture.h"
#include "support/ui/Screens.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdServices.h"
#include "ui/services/GameServicesPopup.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/services/UIMoregames.h"
#include "ui/services/UIServiceBoards.h"
#include "ui/UIViews.h"
#include "ui/text/XmlLocalization.h"

using screens::press;
using screens::topPopup;

using namespace engine;

class ServicesViewsTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // The providers are reset before the canvas is built, so no view can start on an account
        // that an earlier test signed in.
        Vk::Providers::reset();
        GameManager::Instance().setMyLanguage("en");
        UIViews::buildCanvas();
        step();
    }
    void TearDown() override
    {
        Vk::Providers::reset();
        WorldFixture::TearDown();
    }
    // Takes the first Text whose object has this name and returns null when there is none. A
    // caller that uses the result at once relies on the name being there.
    static Text* label(UIScreen* view, const std::string& name)
    {
        for (Text* t : view->gameObject().getComponentsInChildren<Text>(true))
            if (t->gameObject().name() == name)
                return t;
        return nullptr;
    }
    // Runs 0.1 s past the slide, because the panel ignores a close until it has arrived. The
    // result is null when another kind of popup is on top, so callers assert it before use.
    GameServicesPopup* openGameServices()
    {
        UIManager::Instance().showPopup(UIScreens::POPUP_GAME_SERVICES);
        runSeconds(GameServicesPopup::SLIDE_SECONDS + 0.1);
        return dynamic_cast<GameServicesPopup*>(UIManager::Instance().topPopup());
    }
};

TEST_F(ServicesViewsTest, LeaderboardWhileSignedOutSignsInThenShowsThePlayersRank)
{
    PlayerInfo& player = PlayerInfo::Instance();
    player.setChallengeBestScore(200); // between the house's 420 and 180
    GameServicesPopup* panel = openGameServices();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(label(panel, "Label")->text().empty(), false);
    ASSERT_FALSE(GameManager::Instance().isSignin());

    // The player is signed out here, so this one press has to do two things: sign in, then go on
    // to the leaderboards without a second press.
    ASSERT_TRUE(press("BtnLeaderboards"));
    step();
    EXPECT_TRUE(GameManager::Instance().isSignin());
    ASSERT_EQ(topPopup(), UIScreens::POPUP_LEADERBOARDS);
    auto* board = dynamic_cast<UILeaderboardsPopup*>(UIManager::Instance().topPopup());
    // Signing in reported every board; the challenge board ranks the player second of six.
    board->showBoard(1);
    EXPECT_EQ(board->_txtRank->text(), UIKit::format(XmlLocalization::GetValue(TextId::SVC_YOUR_RANK), "2", "6"));
    EXPECT_EQ(board->_rows[0].score->text(), "420");
    EXPECT_EQ(board->_rows[1].score->text(), "200");
    EXPECT_NE(board->_rows[1].name->text().find(XmlLocalization::GetValue(TextId::SVC_YOU)), std::string::npos);
}

TEST_F(ServicesViewsTest, AchievementsShowWhatTheProfileHasEarned)
{
    PlayerInfo& player = PlayerInfo::Instance();
    for (int level = 1; level <= 4; ++level)
        player.setClearGrade(level, 3); // 12 stars
    // Three wins are too few for row 6, which stays locked until the ten wins set further down,
    // but they already show as progress in row 8.
    player.setWin(3);
    // The sign-in message carries the message to follow as its number, so a single send signs in
    // and then opens the achievements.
    Adapter::Instance().send(MESSAGE::SIGNIN, static_cast<int>(MESSAGE::SHOW_ACHIEVEMENTS));
    step();
    ASSERT_EQ(topPopup(), UIScreens::POPUP_ACHIEVEMENTS);
    auto* view = dynamic_cast<UIAchievementsPopup*>(UIManager::Instance().topPopup());
    const std::string unlocked = XmlLocalization::GetValue(TextId::SVC_UNLOCKED);
    const std::string locked = XmlLocalization::GetValue(TextId::SVC_LOCKED);
    // Rows 0 and 5 are the two unlocked ones, which gives the "2" of "10" in the summary. Row 8
    // shows its count where the other unearned rows show the locked text.
    const std::vector<std::string> expected = {unlocked, locked, locked, locked, locked,
                                               unlocked, locked, locked, "3 / 1000", locked};
    ASSERT_EQ(view->_rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(view->_rows[i].state->text(), expected[i]) << i;
    EXPECT_EQ(view->_txtSummary->text(), UIKit::format(XmlLocalization::GetValue(TextId::SVC_UNLOCKED_COUNT), "2", "10"));

    // A win later, while signed in, is reported at once.
    player.setWin(10);
    // The view is closed and asked for again, so the rows are read from a fresh opening. The old
    // pointer is not used after this and is looked up anew below.
    view->close();
    Adapter::Instance().send(MESSAGE::SHOW_ACHIEVEMENTS);
    step();
    view = dynamic_cast<UIAchievementsPopup*>(UIManager::Instance().topPopup());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_rows[6].state->text(), unlocked);
    EXPECT_EQ(view->_rows[8].state->text(), "10 / 1000");
}

TEST_F(ServicesViewsTest, SignedOutTheAchievementsAskToSignIn)
{
    // Opened straight through UIManager and not by the sign-in message, which is what leaves the
    // view without an account to show.
    UIManager::Instance().showPopup(UIScreens::POPUP_ACHIEVEMENTS);
    step();
    auto* view = dynamic_cast<UIAchievementsPopup*>(UIManager::Instance().topPopup());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_txtSummary->text(), XmlLocalization::GetValue(TextId::SVC_SIGN_IN_TO_SEE));
}

TEST_F(ServicesViewsTest, GamePanelSignsInAndOutAndItsLabelFollows)
{
    GameServicesPopup* panel = openGameServices();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->_txtSignin->text(), XmlLocalization::GetValue(TextId::SIGN_IN));
    // One button serves both ways. The panel stays open across the presses, so the same pointer
    // can be read after each of them.
    ASSERT_TRUE(press("BtnSignIn"));
    step();
    EXPECT_TRUE(GameManager::Instance().isSignin());
    EXPECT_EQ(panel->_txtSignin->text(), XmlLocalization::GetValue(TextId::SIGN_OUT));
    EXPECT_NE(panel->_txtAccount->text(), XmlLocalization::GetValue(TextId::SVC_SIGNED_OUT));
    ASSERT_TRUE(press("BtnSignIn"));
    step();
    EXPECT_FALSE(GameManager::Instance().isSignin());
    EXPECT_EQ(panel->_txtSignin->text(), XmlLocalization::GetValue(TextId::SIGN_IN));
    // The next start signs in silently only when the player left signed in.
    Vk::LocalGameServices gs;
    EXPECT_FALSE(gs.account());
}

TEST_F(ServicesViewsTest, GamePanelClosesOnlyAfterItsSlideAndOnAFullSwipe)
{
    UIManager::Instance().showPopup(UIScreens::POPUP_GAME_SERVICES);
    auto* panel = dynamic_cast<GameServicesPopup*>(UIManager::Instance().topPopup());
    ASSERT_NE(panel, nullptr);
    // A single step leaves the slide-in under way, which is the state the back key has to meet.
    step();
    UIManager::Instance().OnBackKey(); // during the slide-in: ignored
    runSeconds(GameServicesPopup::SLIDE_SECONDS + 0.1);
    EXPECT_EQ(topPopup(), UIScreens::POPUP_GAME_SERVICES);
    EXPECT_TRUE(panel->closeAble());

    PointerEventData e;
    e.position = {300.0f, 500.0f};
    panel->onPointerDown(e);
    // Distance counts from the point of the press: 300 to 201 is 99 pixels and does nothing, and
    // the next pixel, to 200, makes the 100 that close the panel.
    e.position.x -= 99.0f;
    panel->onDrag(e);
    EXPECT_TRUE(panel->closeAble()) << "99 pixels is not a swipe";
    e.position.x -= 1.0f;
    panel->onDrag(e);
    // The close is a slide too, so the popup leaves the stack only after this wait.
    runSeconds(GameServicesPopup::SLIDE_SECONDS + 0.1);
    EXPECT_EQ(topPopup(), "");
}

TEST_F(ServicesViewsTest, PromotionPageShowsTwelveAppsAndLeadsToTheirPages)
{
    {
        // The inner block ends the stream's life, which flushes and closes the file before
        // Config::reload() reads it.
        std::ofstream config(dataDir() / "config.json");
        config << R"({"INSTALLED_APPS": "com.tarvolk.gemdrop|com.tarvolk.rockethop"})";
    }
    Config::reload();
    MoreManager& more = MoreManager::Instance();
    // The list must be complete when this returns, as the flag is asserted with no step in
    // between.
    more.desktopHostStart("us");
    ASSERT_TRUE(more.m_bDownloadDone);
    // Another suite may have put a stand-in under the page's name.
    SceneManager::registerScene(Def::SCENE_MORE, UIMoregames::buildScene);
    ASSERT_TRUE(SceneManager::loadSceneNow(Def::SCENE_MORE));
    step();
    auto* page = dynamic_cast<UIMoregames*>(UIManager::Instance().topScreen());
    ASSERT_NE(page, nullptr);
    std::set<std::string> shown;
    // A set drops duplicates, so twelve entries mean twelve different apps. An empty name would
    // count as one of them, hence the separate check for it after the loop.
    for (const auto& b : page->_moreBtns) {
        ASSERT_TRUE(b);
        shown.insert(b->packageInfo);
        const bool installed = b->packageInfo == "com.tarvolk.gemdrop" || b->packageInfo == "com.tarvolk.rockethop";
        EXPECT_EQ(b->_imgGotIt->gameObject().activeSelf(), installed) << b->packageInfo;
        EXPECT_FLOAT_EQ(b->_imgIcon->color().a, installed ? UIMoregames::INSTALLED_ALPHA : 1.0f) << b->packageInfo;
        EXPECT_NE(b->_imgIcon->sprite(), nullptr) << b->packageInfo;
    }
    EXPECT_EQ(shown.size(), 12u);
    EXPECT_FALSE(shown.count("")) << "every button has its app";

    Adapter& a = Adapter::Instance();
    // Without this the messages sent while the page was being built could take places 0 and 1,
    // which are meant for the two presses below.
    a.clearHistory();
    ASSERT_TRUE(press("BtnGame0"));
    ASSERT_TRUE(press("BtnMore"));
    ASSERT_EQ(a.history().size(), 2u);
    EXPECT_EQ(a.history()[0].type, static_cast<int>(MESSAGE::MOREGAMES_GAME));
    EXPECT_EQ(a.history()[0].strData, page->_moreBtns[0]->packageInfo);
    EXPECT_EQ(a.history()[1].type, static_cast<int>(MESSAGE::MOREGAMES_DEV));
    UIManager::Instance().OnBackKey();
    // The scene change is not expected inside the key call itself, so two steps pass before the
    // active scene is read.
    step(2);
    EXPECT_EQ(SceneManager::activeSceneName(), Def::SCENE_MAIN);
}
