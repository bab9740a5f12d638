// What lies over the play must hold it: a prompt over the results takes every press, a full-screen
// advert stops the game's clocks, and the buttons of the game and results screens are offered only
// where they act and say what they do.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/UIScreens.h"
#include "engine/object/Objects.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "services/AdvertManager.h"
#include "services/LocalAds.h"
#include "services/Providers.h"
#include "support/app/GameSceneFixture.h"
#include "support/ui/Screens.h"
#include "ui/kit/CoinMove.h"
#include "ui/kit/UIKit.h"
#include "ui/kit/UIToast.h"
#include "ui/popups/UIGameoverMulti.h"
#include "ui/services/AdOverlay.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdPrompts.h"
#include "ui/text/TextIdServices.h"
#include "ui/text/XmlLocalization.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

using screens::press;
using screens::shown;
using screens::text;
using screens::topPopup;
using screens::topScreen;

using namespace engine;
using Vk::AdPlacement;
using Vk::AdvertManager;

namespace {

class HonestScreensTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        const char* shipped = std::getenv("LOBTOSS_CONTENT_DIR");
        ASSERT_TRUE(shipped) << "the test needs the built content";
        const std::filesystem::path from(shipped), to = dataDir() / "content";
        std::filesystem::copy_file(from / "Localization.xml", to / "Localization.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy(from / "Text", to / "Text", std::filesystem::copy_options::recursive);
        std::filesystem::copy(from / "Ads", to / "Ads", std::filesystem::copy_options::recursive);
        if (XmlLocalization* old = XmlLocalization::Instance())
            World::get().destroyImmediate(&old->gameObject());
        XmlLocalization::ensure().setGameLanguage(XmlLocalization::en);
    }

    static UIManager& ui() { return UIManager::Instance(); }

    // A two-sided game starts on a scene of its own: the fixture follows it there.
    void follow(Game* started)
    {
        ASSERT_TRUE(started);
        game = started;
        balls = BallManager::Instance();
        loader = LevelLoader::Instance();
    }
    static std::string tr(int id) { return XmlLocalization::GetValue(id); }

    // The results of a finished game of `mode`, as the play controller opens them.
    void openResults(GameManager::GameMode mode, int isWin)
    {
        GameManager::Instance().gameMode = mode;
        ui().switchScreen(UIScreens::SCREEN_INGAME);
        // Ended as the play controller ends it: the result is computed and recorded first.
        game->isWin = isWin;
        if (mode == GameManager::STAGE || mode == GameManager::CHALLENGE)
            game->endAs(isWin == Def::WIN ? GameResult::CLEARED : GameResult::GAME_OVER);
        else
            game->endAs(GameResult::MATCH_OVER);
        ui().showPopup(UIScreens::POPUP_GAMEOVER, 0, true);
        step();
    }

    // The house adverts loaded, as after the start-up.
    void loadAdverts()
    {
        Vk::Providers::reset();
        AdvertManager::Instance().initAdverts();
        runSeconds(Vk::LocalAds::LOAD_DELAY + 0.1);
        PlayerInfo::Instance().setReviewVisibleCount(1); // past the review prompt's hold on interstitials
    }

    static int activeCoins()
    {
        int n = 0;
        for (CoinMove* c : findObjectsOfType<CoinMove>(true))
            n += c->gameObject().activeSelf();
        return n;
    }
};

TEST_F(HonestScreensTest, TheReviewPromptOverTheResultsTakesEveryPressUntilItCloses)
{
    writeLevel(1, GameManager::CAN, 6, threeCansOnAStand());
    writeLevel(2, GameManager::CAN, 6, threeCansOnAStand());
    play(1);
    PlayerInfo::Instance().setReviewVisibleCount(2);
    for (int n = 1; n <= 10; ++n)
        PlayerInfo::Instance().setClearGrade(n, 3); // stars enough for the prompt
    openResults(GameManager::STAGE, Def::WIN);
    ASSERT_TRUE(shown("GameoverPopup/ReviewPopup")) << "the prompt is asked for";
    for (const char* behind : {"BtnNext", "BtnRetry", "BtnMain", "BtnShare"})
        EXPECT_FALSE(press(behind)) << behind << " is live behind the prompt";
    EXPECT_EQ(topPopup(), UIScreens::POPUP_GAMEOVER);
    runSeconds(1.0);
    EXPECT_EQ(PlayerInfo::Instance().level, 1) << "nothing behind the prompt went through";
    ASSERT_TRUE(press("BtnReviewClose"));
    EXPECT_FALSE(shown("GameoverPopup/ReviewPopup"));
    EXPECT_TRUE(press("BtnNext"));
}

TEST_F(HonestScreensTest, ANoticeNeverLiesOverAPopupOpenedAfterIt)
{
    ASSERT_TRUE(UIToast::show("shown before"));
    EXPECT_EQ(findObjectOfType<UIToast>(true)->text(), "shown before");
    ui().showPopup(UIScreens::POPUP_SETTING);
    step();
    EXPECT_EQ(findObjectOfType<UIToast>(true)->text(), "") << "the notice went as the popup came";
    // A notice asked for over the popup still shows.
    ASSERT_TRUE(UIToast::show("over it"));
    EXPECT_EQ(findObjectOfType<UIToast>(true)->text(), "over it");
}

// Under a full-screen advert no clock runs, in any mode: game time stands and the turn clock of
// a two-sided game with it; the advert closed, both go on.
TEST_F(HonestScreensTest, AFullScreenAdvertStopsTheGameInEveryMode)
{
    loadAdverts();
    const struct {
        const char* what;
        bool rewarded;
        std::function<void()> start;
    } cases[] = {
        {"stage, interstitial", false, [this] { writeLevel(1, GameManager::CAN, 6, threeCansOnAStand()); play(1); }},
        {"two players, interstitial", false, [this] { follow(Game::startTwoPlayer()); }},
        {"computer match, interstitial", false, [this] { follow(Game::startComputerMatch(0)); }},
        {"two players, rewarded video", true, [this] { follow(Game::startTwoPlayer()); }},
    };
    AdvertManager& ads = AdvertManager::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.start();
        ui().switchScreen(UIScreens::SCREEN_INGAME);
        ui().closeAllPopup();
        game->setPlayTime(1.0f);
        runSeconds(0.5);
        ASSERT_GT(game->playTime(), 1.2f) << "the clock runs before";
        if (c.rewarded)
            Adapter::Instance().send(MESSAGE::SHOW_ADMOB_REWARD);
        else
            Adapter::Instance().send(MESSAGE::SHOW_ADMOB_INTER);
        const AdPlacement where = c.rewarded ? AdPlacement::REWARDED : AdPlacement::INTERSTITIAL;
        ASSERT_TRUE(ads.slot(where).visible);
        const float clock = game->playTime();
        const float gameTime = Time::time();
        runSeconds(3.0);
        EXPECT_EQ(game->playTime(), clock);
        EXPECT_EQ(Time::time(), gameTime);
        ASSERT_TRUE(press(c.rewarded ? "BtnAdRewardClose" : "BtnAdClose"));
        runSeconds(0.5);
        EXPECT_GT(game->playTime(), clock) << "the clock goes on once the advert is closed";
        runSeconds(Vk::LocalAds::LOAD_DELAY + 0.1); // the next advert loads
    }
}

TEST_F(HonestScreensTest, PauseIsOfferedOnlyWhereItActs)
{
    writeLevel(1, GameManager::CAN, 6, threeCansOnAStand());
    const struct {
        const char* what;
        std::function<void()> start;
        bool shown, live;
    } cases[] = {
        {"stage", [this] { play(1); ui().switchScreen(UIScreens::SCREEN_INGAME); ui().closeAllPopup(); }, true, true},
        {"stage under the lesson", [this] { play(1); ui().switchScreen(UIScreens::SCREEN_INGAME);
                                            ui().closeAllPopup(); ui().showPopup(UIScreens::POPUP_TUTORIAL); },
         true, false},
        {"two players", [this] { follow(Game::startTwoPlayer()); ui().switchScreen(UIScreens::SCREEN_INGAME); ui().closeAllPopup(); },
         true, true},
        {"online", [this] { follow(Game::startComputerMatch(0)); ui().switchScreen(UIScreens::SCREEN_INGAME); ui().closeAllPopup(); },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.start();
        step(2);
        EXPECT_EQ(shown("IngameScene/BtnPause"), c.shown);
        auto* pause = screens::at("IngameScene/BtnPause")->getComponent<Button>();
        EXPECT_EQ(pause->interactable() && c.shown, c.live);
        if (c.live) {
            ASSERT_TRUE(press("BtnPause"));
            EXPECT_EQ(topPopup(), UIScreens::POPUP_PAUSE);
        }
        ui().closeAllPopup();
        Time::setTimeScale(1.0f);
    }
}

// The caption over the board names a two-sided game's mode: it has no level of the ladder.
TEST_F(HonestScreensTest, TheHudNamesTheModeOfATwoSidedGame)
{
    writeLevel(4, GameManager::CAN, 6, threeCansOnAStand());
    play(4);
    ui().switchScreen(UIScreens::SCREEN_INGAME);
    EXPECT_EQ(text("IngameScene/TxtLevel"), "Level : 4 ");
    follow(Game::startTwoPlayer());
    ui().switchScreen(UIScreens::SCREEN_INGAME);
    EXPECT_EQ(text("IngameScene/TxtLevel"), tr(TextId::MENU_TWO_PLAYER));
    follow(Game::startComputerMatch(0));
    ui().switchScreen(UIScreens::SCREEN_INGAME);
    EXPECT_EQ(text("IngameScene/TxtLevel"), tr(TextId::MENU_MULTI));
}

TEST_F(HonestScreensTest, EachResultOffersOnlyTheButtonsThatLeadOnFromIt)
{
    const struct {
        GameManager::GameMode mode;
        int isWin;
        bool next, retry, share, rematch;
    } cases[] = {
        {GameManager::STAGE, Def::WIN, true, true, true, false},
        {GameManager::STAGE, Def::LOSE, false, true, true, false},
        {GameManager::CHALLENGE, Def::LOSE, false, true, true, false},
        {GameManager::TWO_PLAYER, Def::LOSE, false, true, true, false},
        {GameManager::MULTI, Def::WIN, false, false, false, true},
        {GameManager::MULTI, Def::LOSE, false, false, false, true},
    };
    PlayerInfo::Instance().setReviewVisibleCount(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", result " << c.isWin);
        openResults(c.mode, c.isWin);
        EXPECT_EQ(shown("GameoverPopup/BtnNext"), c.next);
        EXPECT_EQ(shown("GameoverPopup/BtnRetry"), c.retry);
        EXPECT_EQ(shown("GameoverPopup/BtnShare"), c.share);
        EXPECT_EQ(shown("GameoverPopup/Panel/Multi/BtnRematch"), c.rematch);
        ui().closeAllPopup();
    }
}

// The share button and the flags sit clear of the rows beside them, and the button row stays
// centred on whatever buttons a mode shows.
TEST_F(HonestScreensTest, EachResultKeepsItsPiecesApartAndItsButtonsCentred)
{
    const struct {
        GameManager::GameMode mode;
        int isWin;
        std::vector<std::string> apart;
    } cases[] = {
        {GameManager::STAGE, Def::WIN, {"BtnShare"}},
        {GameManager::CHALLENGE, Def::LOSE,
         {"BtnShare", "Panel/Challenge/TxtScoreRow", "Panel/Challenge/TxtBestScoreRow",
          "Panel/Challenge/TxtHitRow", "Panel/Challenge/TxtRewardRow"}},
        {GameManager::TWO_PLAYER, Def::LOSE, {"BtnShare", "Panel/TwoPlayer/MyScoreBox", "Panel/TwoPlayer/EnemyScoreBox"}},
        {GameManager::MULTI, Def::WIN,
         {"Panel/Multi/MyFlag", "Panel/Multi/EnemyFlag", "Panel/Multi/MyScoreBox", "Panel/Multi/EnemyScoreBox",
          "Panel/Multi/RewardBox"}},
    };
    PlayerInfo::Instance().setReviewVisibleCount(0);
    const auto rect = [](const std::string& path) {
        GameObject* o = screens::at("GameoverPopup/" + path);
        return o && o->activeInHierarchy() ? std::optional(o->getComponent<RectTransform>()->screenRect()) : std::nullopt;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        openResults(c.mode, c.isWin);
        for (Canvas* canvas : findObjectsOfType<Canvas>()) // laid out as a frame draws it
            canvas->layout();
        for (std::size_t i = 0; i < c.apart.size(); ++i)
            for (std::size_t j = i + 1; j < c.apart.size(); ++j) {
                const auto a = rect(c.apart[i]), b = rect(c.apart[j]);
                ASSERT_TRUE(a && b) << c.apart[i] << " and " << c.apart[j] << " are shown";
                const bool meet = a->x < b->x + b->w && b->x < a->x + a->w && a->y < b->y + b->h && b->y < a->y + a->h;
                EXPECT_FALSE(meet) << c.apart[i] << " meets " << c.apart[j];
            }
        float left = 1e9f, right = -1e9f;
        for (const char* b : {"BtnMain", "BtnRetry", "BtnNext"})
            if (const auto r = rect(b))
                left = std::min(left, r->x), right = std::max(right, r->x + r->w);
        EXPECT_NEAR((left + right) * 0.5f, float(Screen::width()) * 0.5f, 1.0f) << "the button row is centred";
        ui().closeAllPopup();
    }
}

// One set of names: the two players of this device are Player 1 and Player 2 on the board and
// on the result, which names the winner; online, this side is "You" and a nameless opponent
// "Opponent", on the board, in the match popup and on the result alike.
TEST_F(HonestScreensTest, TheSidesHaveOneSetOfNamesAndTheResultNamesTheWinner)
{
    const struct {
        int isWin;
        const char* banner;
        int title;
    } twoPlayer[] = {{Def::WIN, "Win", TextId::RESULT_PLAYER_1_WINS},
                     {Def::LOSE, "Lose", TextId::RESULT_PLAYER_2_WINS},
                     {Def::DRAW, "Draw", TextId::RESULT_DRAW}};
    for (const auto& c : twoPlayer) {
        SCOPED_TRACE(c.banner);
        openResults(GameManager::TWO_PLAYER, c.isWin);
        const std::string root = "GameoverPopup/Panel/TwoPlayer/";
        EXPECT_TRUE(shown(root + c.banner));
        EXPECT_EQ(text(root + c.banner + "/Title"), tr(c.title));
        EXPECT_EQ(text(root + "MyScoreBox/Caption"), tr(TextId::HUD_PLAYER_1));
        EXPECT_EQ(text(root + "EnemyScoreBox/Caption"), tr(TextId::HUD_PLAYER_2));
        ui().closeAllPopup();
    }
    EXPECT_EQ(text("IngameScene/TwoplayerUI/MyBox/Name"), tr(TextId::HUD_PLAYER_1));
    EXPECT_EQ(text("IngameScene/TwoplayerUI/EnemyBox/Name"), tr(TextId::HUD_PLAYER_2));

    const struct {
        std::string raw;
        bool mine;
        std::string shownAs;
    } names[] = {{"ME", true, tr(TextId::NAME_YOU)},           {"", true, tr(TextId::NAME_YOU)},
                 {"Opponents", false, tr(TextId::NAME_OPPONENT)}, {"ME", false, tr(TextId::NAME_OPPONENT)},
                 {"", false, tr(TextId::NAME_OPPONENT)},          {"Mina", false, "Mina"},
                 {"Mina", true, "Mina"}};
    for (const auto& n : names)
        EXPECT_EQ(UIKit::sideName(n.raw, n.mine), n.shownAs) << "'" << n.raw << "' " << n.mine;
    EXPECT_NE(tr(TextId::NAME_YOU), tr(TextId::NAME_OPPONENT));

    GameManager& gm = GameManager::Instance();
    gm.setEnemyName("Opponents");
    gm.gameMode = GameManager::MULTI;
    ui().switchScreen(UIScreens::SCREEN_INGAME);
    step();
    EXPECT_EQ(text("IngameScene/MultiUI/MyBox/MyName"), UIKit::sideName(gm.myName(), true));
    EXPECT_EQ(text("IngameScene/MultiUI/EnemyBox/EnemyName"), tr(TextId::NAME_OPPONENT));
    openResults(GameManager::MULTI, Def::LOSE);
    EXPECT_EQ(text("GameoverPopup/Panel/Multi/MyName"), UIKit::sideName(gm.myName(), true));
    EXPECT_EQ(text("GameoverPopup/Panel/Multi/EnemyName"), tr(TextId::NAME_OPPONENT));
    ui().closeAllPopup();
    ui().showPopup(UIScreens::POPUP_MATCH);
    step();
    EXPECT_EQ(text("MatchPopup/Panel/TxtEnemyName"), tr(TextId::NAME_OPPONENT));
}

// Leaving an online win while its coins still fly leaves none of them up, and the next win counts
// its whole payout in again; a rematch shows the game screen again without stacking a second one.
TEST_F(HonestScreensTest, AnOnlineResultLeftEarlyLeavesNoCoinAndARematchStacksNoSecondGame)
{
    PlayerInfo::Instance().setGold(5000);
    follow(Game::startComputerMatch(0));
    ui().switchScreen(UIScreens::SCREEN_INGAME);
    game->bettingPrice = 500;
    game->isEventBetting = false;
    const int pays = Game::matchPayout(Def::WIN, 500, false);
    openResults(GameManager::MULTI, Def::WIN);
    runSeconds(0.3);
    EXPECT_GT(activeCoins(), 0) << "the coins are in flight";
    ASSERT_TRUE(press("BtnMain"));
    runSeconds(0.6);
    EXPECT_EQ(topScreen(), UIScreens::SCREEN_MAIN);
    EXPECT_EQ(activeCoins(), 0);
    ui().closeAllPopup(); // the day's gift on the menu

    follow(Game::startComputerMatch(0));
    game->bettingPrice = 500;
    openResults(GameManager::MULTI, Def::WIN);
    runSeconds(2.0);
    EXPECT_EQ(activeCoins(), 0) << "every coin landed";
    EXPECT_EQ(text("GameoverPopup/Panel/Multi/RewardBox/TxtReward"), std::to_string(pays));

    // The opponent takes the rematch: the match is set up again under the results.
    const std::size_t screens = ui().screenStack().size();
    GameManager& gm = GameManager::Instance();
    gm.isEnemyLeft = false;
    game->setUpComputerMatch(0);
    gm.isEnemyLeft = false;
    step(2);
    EXPECT_NE(topPopup(), UIScreens::POPUP_GAMEOVER);
    EXPECT_EQ(topScreen(), UIScreens::SCREEN_INGAME);
    EXPECT_EQ(ui().screenStack().size(), screens) << "the game screen is not pushed a second time";
}

// The rewarded video names what it grants: a continue when the continue popup asked for it,
// the diamonds when the menu did.
TEST_F(HonestScreensTest, TheRewardedVideoSaysWhatItGrants)
{
    loadAdverts();
    GameManager& gm = GameManager::Instance();
    for (const bool forContinue : {true, false}) {
        SCOPED_TRACE(forContinue ? "continue" : "menu");
        gm.isRewardContinue = forContinue;
        Adapter::Instance().send(MESSAGE::SHOW_ADMOB_REWARD);
        step(2);
        auto* overlay = findObjectOfType<AdOverlay>(true);
        ASSERT_TRUE(overlay && overlay->_reward->activeSelf());
        EXPECT_EQ(overlay->_txtReward->text(), tr(forContinue ? TextId::CONTINUE_WATCH_AD : TextId::AD_HEAD_DIAMONDS));
        ASSERT_TRUE(press("BtnAdRewardClose"));
        runSeconds(Vk::LocalAds::LOAD_DELAY + 0.1);
    }
}

} // namespace
