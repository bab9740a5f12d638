#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/UIScreens.h"
#include "engine/object/Objects.h"
#include "engine/ui/UI.h"
#include "support/app/GameSceneFixture.h"
#include "support/ui/Screens.h"
#include "tools/BotPlayer.h"
#include "ui/popups/UIChoicePopup.h"
#include "ui/popups/UIContinuePopup.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/popups/UIGameoverStageClear.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/screens/UIStage.h"
#include "ui/screens/UITwoplayer.h"
#include "ui/text/XmlLocalization.h"

using screens::at;
using screens::press;
using screens::shown;
using screens::text;
using screens::topPopup;
using screens::topScreen;

using namespace engine;

namespace {

// The game scene with its screens, played and pressed the way a player does: swipes through the
// scripted input, buttons pressed by name through the event system.
class GameScreensTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        // The shipped texts in the test's own content folder, read anew.
        const char* shipped = std::getenv("LOBTOSS_CONTENT_DIR");
        ASSERT_TRUE(shipped) << "the test needs the built content";
        std::filesystem::copy_file(std::filesystem::path(shipped) / "Localization.xml", dataDir() / "content" / "Localization.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        if (XmlLocalization* old = XmlLocalization::Instance())
            World::get().destroyImmediate(&old->gameObject());
        XmlLocalization::ensure().setGameLanguage(XmlLocalization::en);
    }

    // The centre of a control in screen fractions, as a finger would find it.
    static glm::vec2 centreOf(const char* name)
    {
        GameObject* o = EventSystem::findControl(name);
        auto* rt = o->getComponent<RectTransform>();
        rt->canvas()->layout();
        const PixelRect& r = rt->screenRect();
        return {(r.x + r.w * 0.5f) / Screen::width(), 1.0f - (r.y + r.h * 0.5f) / Screen::height()};
    }

    // Flicks the next waiting ball far to the left, where nothing stands, and waits for it to be
    // spent.
    void throwAway()
    {
        ASSERT_TRUE(runUntil([&] { return !waiting().empty() && !ScriptedInput::get().busy(); }, 600));
        runSeconds(0.6);
        Ball* ball = waiting().front();
        ScriptedInput::get().touchSwipe(onScreen(ball->transform().position()), {0.02f, 0.8f}, 2);
        ASSERT_TRUE(runUntil([&] { return ball->isShoot(); }, 30));
    }

    Text* find(const std::string& path) { return at(path)->getComponent<Text>(); }

    // Starts a level as a player does, past what a first start opens: the mission popup is
    // tapped away and level 1's throw lesson closed (MissionPopupsTest follows both).
    static bool startPlaying(int level)
    {
        if (!UIGameFlow::startStage(level))
            return false;
        if (topPopup() == UIScreens::POPUP_MISSION && !press("BtnMission"))
            return false;
        UIManager::Instance().closePopup(UIScreens::POPUP_TUTORIAL);
        return topPopup().empty();
    }
};

TEST_F(GameScreensTest, ClearedLevelPaysRecordsAndNextLoadsTheNextOneWhichASecondStartResumes)
{
    writeLevel(1, GameManager::CAN, 6, threeCansOnAStand());
    writeLevel(2, GameManager::CAN, 6, threeCansOnAStand());
    game->setStarData("1,50,30\n2,50,30\n");
    ASSERT_TRUE(startPlaying(1));
    EXPECT_EQ(topScreen(), "IngameScene");
    EXPECT_TRUE(game->isIngame);
    EXPECT_EQ(text("IngameScene/TxtLevel"), "Level : 1 ");
    // The game makes the device id at start-up; a profile without one saves again as it makes it.
    PlayerInfo::Instance().userUUID();
    const int writes = PlayerInfo::Instance().fileWrites();

    BotPlayer bot;
    const BotPlayer::Result r = bot.play(_runner);
    ASSERT_TRUE(r.cleared);
    EXPECT_EQ(PlayerInfo::Instance().fileWrites(), writes + 1) << "the level, its grade and the gold in one save";
    EXPECT_EQ(PlayerInfo::Instance().clearLevel(), 1);
    ASSERT_EQ(topPopup(), "GameoverPopup");
    EXPECT_TRUE(shown("GameoverPopup/Panel/StageClear"));
    EXPECT_FALSE(shown("GameoverPopup/Panel/StageFail"));
    const int stars = Game::stars(0.5f, 0.3f, 6, r.perfect, r.balls);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shown("GameoverPopup/Panel/StageClear/Star" + std::to_string(i)), i < stars) << i;
    const int gold = 5000 + Game::STAGE_REWARD[stars];
    EXPECT_EQ(PlayerInfo::Instance().gold(), gold);
    EXPECT_EQ(text("GameoverPopup/Panel/StageClear/TxtRewardRow/TxtReward"), "+" + std::to_string(gold - 5000));
    EXPECT_EQ(game->result().stars, stars);
    EXPECT_EQ(PlayerInfo::Instance().getClearGrade(1), stars);

    step(30);
    ASSERT_TRUE(press("BtnNext"));
    EXPECT_EQ(PlayerInfo::Instance().level, 1) << "the popup waits a moment before it leaves";
    runSeconds(0.5);
    EXPECT_EQ(PlayerInfo::Instance().level, 2);
    EXPECT_EQ(topPopup(), "MissionPopup") << "the next level's first start states its mission";
    ASSERT_TRUE(press("BtnMission"));
    EXPECT_EQ(topPopup(), "");
    EXPECT_EQ(topScreen(), "IngameScene");
    EXPECT_FALSE(game->isGameOver);
    EXPECT_EQ(game->getTargetCount(), 3);
    EXPECT_EQ(text("IngameScene/TxtLevel"), "Level : 2 ");

    // The file as the next start reads it.
    auto bytes = Files::read(PlayerInfo::Instance().savePath());
    ASSERT_TRUE(bytes);
    auto json = PlayerInfo::decodeSaveFile(*bytes, nullptr);
    ASSERT_TRUE(json);
    PlayerInfo::Saved saved;
    ASSERT_TRUE(PlayerInfo::readSaved(*json, saved, nullptr));
    EXPECT_EQ(saved._clearLevel, 1);
    EXPECT_EQ(saved._clearGrade[0], stars);
    EXPECT_EQ(saved._gold, gold);

    // A second start: a fresh process loads the profile and goes on at level 2.
    Engine::get().resetWorld();
    PlayerInfo::Instance().load();
    EXPECT_EQ(PlayerInfo::Instance().gold(), gold);
    EXPECT_EQ(PlayerInfo::Instance().getClearGrade(1), stars);
    ASSERT_TRUE(SceneManager::loadSceneNow("GameScene"));
    ASSERT_TRUE(UIGameFlow::startStage(UIGameFlow::resumeLevel()));
    EXPECT_EQ(PlayerInfo::Instance().level, 2);
    EXPECT_EQ(topScreen(), "IngameScene");
}

// A challenge ends when its continue is turned down: the game pays the score in gold and the
// profile keeps a new best, in one write; the panel shows what was recorded.
TEST_F(GameScreensTest, DeclinedChallengeContinueRecordsTheRunOnceAndThePanelShowsIt)
{
    writeLevel(GameManager::getChallengeIndex(1), GameManager::CAN, 2, threeCansOnAStand());
    PlayerInfo& player = PlayerInfo::Instance();
    player.setChallengeBestScore(20);
    UIGameFlow::openChallenge();
    ASSERT_TRUE(press("BtnStartChallenge"));
    ASSERT_EQ(GameManager::Instance().gameMode, GameManager::CHALLENGE);
    const int gold = player.gold();

    throwAway();
    game->session().setScores(25, 0);
    throwAway();
    ASSERT_TRUE(runUntil([] { return topPopup() == "ContinuePopup"; }, 60 * 10));
    EXPECT_EQ(player.challengeBestScore(), 20) << "nothing is recorded while a continue is offered";
    const int writes = player.fileWrites();
    ASSERT_TRUE(press("BtnNo"));
    ASSERT_EQ(topPopup(), "GameoverPopup");
    EXPECT_EQ(player.fileWrites(), writes + 1);
    EXPECT_EQ(player.challengeBestScore(), 25);
    EXPECT_EQ(player.gold(), gold + 25);
    EXPECT_EQ(game->result().ending, GameResult::GAME_OVER);
    const std::string panel = "GameoverPopup/Panel/Challenge/";
    EXPECT_TRUE(shown("GameoverPopup/Panel/Challenge"));
    EXPECT_EQ(text(panel + "TxtScoreRow/TxtScore"), "25");
    EXPECT_EQ(text(panel + "TxtBestScoreRow/TxtBestScore"), "25");
    EXPECT_EQ(text(panel + "TxtRewardRow/TxtReward"), "+25");
}

TEST_F(GameScreensTest, LostLevelContinuesForDiamondsThenDeclinedFailsAndRetryReplays)
{
    writeLevel(1, GameManager::CAN, 2, threeCansOnAStand());
    PlayerInfo& player = PlayerInfo::Instance();
    player.setItemContinueFree(0);
    player.setDiamond(250);
    ASSERT_TRUE(startPlaying(1));

    throwAway();
    throwAway();
    ASSERT_TRUE(runUntil([] { return topPopup() == "ContinuePopup"; }, 60 * 10));
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the continue question stops the game";
    EXPECT_EQ(text("ContinuePopup/Panel/TxtReward"), "X2");
    EXPECT_EQ(text("ContinuePopup/Panel/BtnContinue/IconDia/TxtPrice"), "100");
    EXPECT_TRUE(shown("ContinuePopup/Panel/BtnRewardContinue")) << "the first continue may be earned by an advert";

    ASSERT_TRUE(press("BtnContinue"));
    EXPECT_TRUE(shown("ContinuePopup/ImgCount"));
    EXPECT_FALSE(press("BtnNo")) << "the countdown covers the question";
    runSeconds(3.2);
    EXPECT_EQ(topPopup(), "");
    EXPECT_EQ(player.diamond(), 150);
    EXPECT_EQ(game->session().continueCount(), 1);
    EXPECT_EQ(loader->_limit, 4);
    EXPECT_EQ(waiting().size(), 2u);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(game->isGameOver);
    step(2);
    EXPECT_EQ(text("StageUI/BallBox/Txt"), "2");

    throwAway();
    throwAway();
    ASSERT_TRUE(runUntil([] { return topPopup() == "ContinuePopup"; }, 60 * 10));
    EXPECT_EQ(text("ContinuePopup/Panel/BtnContinue/IconDia/TxtPrice"), "200");
    EXPECT_TRUE(shown("ContinuePopup/Panel/BtnRewardCoin"));
    ASSERT_TRUE(press("BtnContinue"));
    EXPECT_TRUE(shown("ContinuePopup/PurchasePopup")) << "150 diamonds do not pay 200";
    EXPECT_EQ(player.diamond(), 150);
    ASSERT_TRUE(press("BtnPurchaseClose"));
    ASSERT_TRUE(press("BtnNo"));
    ASSERT_EQ(topPopup(), "GameoverPopup");
    EXPECT_TRUE(shown("GameoverPopup/Panel/StageFail"));
    EXPECT_FALSE(shown("GameoverPopup/Panel/StageClear"));
    EXPECT_FALSE(shown("BtnNext"));
    EXPECT_EQ(player.clearLevel(), 0);

    ASSERT_TRUE(press("BtnRetry"));
    runSeconds(0.5);
    EXPECT_EQ(topPopup(), "");
    EXPECT_EQ(player.level, 1);
    EXPECT_EQ(game->session().continueCount(), 0);
    EXPECT_EQ(loader->_limit, 2);
    EXPECT_EQ(waiting().size(), 2u);
    EXPECT_EQ(game->getTargetCount(), 3);
    step(2);
    EXPECT_EQ(text("StageUI/BallBox/Txt"), "2");
}

// The continues that cost no diamonds: a free one from the profile, and one paid by an advert
// (asked of the bridge; the reward arrives as a flag the popup consumes).
TEST_F(GameScreensTest, FreeAndAdvertContinuesGoOnWithoutDiamonds)
{
    for (bool advert : {false, true}) {
        SCOPED_TRACE(advert ? "advert" : "free");
        writeLevel(1, GameManager::CAN, 1, threeCansOnAStand());
        ASSERT_TRUE(startPlaying(1));
        PlayerInfo& player = PlayerInfo::Instance();
        const int diamonds = player.diamond(), free = player.itemContinueFree();
        throwAway();
        ASSERT_TRUE(runUntil([] { return topPopup() == "ContinuePopup"; }, 60 * 10));
        EXPECT_EQ(shown("ContinuePopup/Panel/BtnContinue/ImgPriceFree"), free > 0);
        Adapter::Instance().clearHistory();
        if (advert) {
            // The button offers the advert only once a video has loaded.
            GameManager::Instance().isRewardAdReady = true;
            step(1);
            // The press takes the video, which disables the button: what it sent tells it worked.
            press("BtnRewardContinue");
            const auto& sent = Adapter::Instance().history();
            EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const SentMessage& m) {
                return m.type == static_cast<int>(MESSAGE::SHOW_ADMOB_REWARD);
            }));
            EXPECT_TRUE(GameManager::Instance().isRewardContinue);
            step(10);
            EXPECT_EQ(topPopup(), "ContinuePopup") << "nothing goes on before the reward arrives";
            GameManager::Instance().isRewardContinueReady = true;
        } else {
            ASSERT_TRUE(press("BtnContinue"));
        }
        runSeconds(3.2);
        EXPECT_EQ(topPopup(), "");
        EXPECT_EQ(game->session().continueCount(), 1);
        EXPECT_EQ(waiting().size(), 2u);
        EXPECT_EQ(player.diamond(), diamonds);
        EXPECT_EQ(player.itemContinueFree(), advert ? free : free - 1);
        EXPECT_FALSE(GameManager::Instance().isRewardContinueReady);
    }
}

// What the stage panel shows against the play state, on a counted and on a timed level.
TEST_F(GameScreensTest, StageCountersFollowTheGameOnCountedAndTimedLevels)
{
    struct Case {
        const char* what;
        int type, limit, mission;
    } cases[] = {{"counted", GameManager::CAN, 7, 0}, {"timed", GameManager::RTARGET, 30, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeLevel(1, c.type, c.limit, c.type == GameManager::CAN ? threeCansOnAStand() : std::vector<Placed>{}, c.mission);
        ASSERT_TRUE(startPlaying(1));
        step(2);
        const bool timed = c.type != GameManager::CAN;
        EXPECT_EQ(text("StageUI/ScoreBox/Txt"), std::to_string(game->getTargetCount()));
        EXPECT_EQ(shown("StageUI/BallBox/Txt"), !timed);
        EXPECT_EQ(shown("StageUI/BallBox/ImgBallInfinity"), timed);
        EXPECT_EQ(shown("StageUI/TimeBox/Txt"), timed);
        EXPECT_EQ(shown("StageUI/TimeBox/ImgTimeInfinity"), !timed);
        EXPECT_EQ(shown("ItemFireball"), !timed);
        EXPECT_EQ(shown("ItemFreeze"), timed);
        if (!timed) {
            EXPECT_EQ(text("StageUI/BallBox/Txt"), "7");
            throwAway();
            step(2);
            EXPECT_EQ(text("StageUI/BallBox/Txt"), std::to_string(c.limit - balls->shootBallCount));
            EXPECT_EQ(text("StageUI/BallBox/Txt"), "6");
            continue;
        }
        for (float t : {1.0f, 22.4f, 22.6f, 29.9f}) {
            game->setPlayTime(t);
            step(1);
            const float left = static_cast<float>(c.limit) - game->playTime();
            EXPECT_EQ(text("StageUI/TimeBox/Txt"), std::to_string(static_cast<int>(std::floor(left)))) << t;
            EXPECT_EQ(text("StageUI/TimeBox/TxtTimeMsec"), UIStage::fractionText(left)) << t;
            EXPECT_EQ(shown("IngameScene/ImgAlert"), game->playTime() > 22.5f) << t;
        }
        ASSERT_TRUE(press("ItemFreeze"));
        EXPECT_TRUE(game->session().isFreeze());
        step(1);
        EXPECT_TRUE(shown("IngameScene/ImgFreeze"));
        EXPECT_TRUE(shown("StageUI/WindBg/WindStop") || game->session().wind() == 0.0f);
    }
}

// The panels of the other modes, shown by setting the play state directly.
TEST_F(GameScreensTest, EachModeShowsItsOwnPanelWithTheGamesScores)
{
    writeLevel(1, GameManager::CAN, 5, threeCansOnAStand());
    ASSERT_TRUE(startPlaying(1));
    GameManager& gm = GameManager::Instance();
    gm.setEnemyName("Rival");
    struct Case {
        GameManager::GameMode mode;
        const char* panel;
    } cases[] = {{GameManager::CHALLENGE, "ChallengeUI"}, {GameManager::TWO_PLAYER, "TwoplayerUI"}, {GameManager::MULTI, "MultiUI"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        gm.gameMode = c.mode;
        UIManager::Instance().switchScreen("IngameScene");
        game->session().setScores(12, game->session().enemyScore());
        game->session().setScores(game->session().score(), 7);
        game->session().setCurrentPlayer(c.mode == GameManager::CHALLENGE ? Def::PLAYER_1 : Def::PLAYER_2);
        game->setPlayTime(4.0f);
        step(1);
        for (const char* p : {"StageUI", "ChallengeUI", "TwoplayerUI", "MultiUI"})
            EXPECT_EQ(shown(std::string("IngameScene/") + p), std::string(p) == c.panel) << p;
        const std::string root = std::string("IngameScene/") + c.panel;
        if (c.mode == GameManager::CHALLENGE) {
            EXPECT_EQ(text(root + "/ScoreBox/Txt"), "12");
            EXPECT_EQ(text(root + "/BestBox/Txt"), "12") << "a new record shows as it is made";
            // The panel hears of a hit as it is reported, not at its next frame.
            game->session().reportHit({ObstacleTypes::CAN, 3, Hit::MINE, false});
            EXPECT_EQ(text(root + "/ScoreBox/Txt"), "15");
            EXPECT_EQ(text(root + "/BestBox/Txt"), "15");
            game->session().setScores(12, 7);
            continue;
        }
        EXPECT_EQ(text(root + "/MyBox/Score"), "12");
        EXPECT_EQ(text(root + "/EnemyBox/Score"), "7");
        game->session().reportHit({ObstacleTypes::MULTI_PANEL, 5, Hit::THEIRS, false});
        EXPECT_EQ(text(root + "/EnemyBox/Score"), "12") << "the panel hears of a hit as it is reported";
        game->session().setScores(12, 7);
        EXPECT_FALSE(shown(root + "/MyBox/Turn"));
        EXPECT_TRUE(shown(root + "/EnemyBox/Turn"));
        auto* gauge = at(root + "/EnemyBox/GaugeBack/Gauge")->getComponent<Image>();
        EXPECT_NEAR(gauge->fillAmount(), UITwoplayer::gaugeFill(game->playTime()), 1e-4f);
        EXPECT_EQ(at(root + "/MyBox/GaugeBack/Gauge")->getComponent<Image>()->fillAmount(), 0.0f);
        if (c.mode == GameManager::MULTI) {
            EXPECT_EQ(text(root + "/EnemyBox/EnemyName"), "Rival");
            EXPECT_TRUE(shown(root + "/ImgRivalTurn"));
        }
    }
}

// The mouse is the player's finger: what it presses on the UI stays on the UI, and a click
// inside one frame leaves no ball in the hand.
TEST_F(GameScreensTest, APressOnTheUINeverMovesABallAndAOneFrameClickHoldsNone)
{
    writeLevel(1, GameManager::CAN, 6, threeCansOnAStand());
    ASSERT_TRUE(startPlaying(1));
    runSeconds(1.0);
    std::vector<glm::vec3> before;
    for (Ball* b : waiting())
        before.push_back(b->transform().position());
    auto unmoved = [&] {
        const std::vector<Ball*> now = waiting();
        if (now.size() != before.size())
            return false;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (glm::length(now[i]->transform().position() - before[i]) > 1e-3f)
                return false;
        }
        return balls->selectBall() == nullptr && balls->shootBallCount == 0;
    };

    const glm::vec2 button = centreOf("ItemFireball");
    ScriptedInput::get().mouseSwipe(button, button, 1);
    step(4);
    EXPECT_TRUE(game->session().isFireball()) << "the button took the click";
    EXPECT_TRUE(unmoved());

    // A drag from the button up over the board is the button's, not a throw.
    ScriptedInput::get().mouseSwipe(button, {0.5f, 0.7f}, 3);
    step(8);
    runSeconds(1.5);
    EXPECT_TRUE(unmoved());

    // A flick over a popup that lies on the rack moves nothing under it.
    UIManager::Instance().showPopup("ChoicePopup", UIChoicePopup::GOTO_MAIN);
    step(1);
    const glm::vec2 onBall = onScreen(waiting().front()->transform().position());
    ScriptedInput::get().mouseSwipe(onBall, {0.5f, 0.7f}, 3);
    step(8);
    runSeconds(1.5);
    EXPECT_TRUE(unmoved());
    ASSERT_TRUE(press("BtnNo"));
    EXPECT_EQ(topPopup(), "");

    // Down and up on a ball within one frame.
    const glm::vec2 ball = onScreen(waiting().front()->transform().position());
    ScriptedInput::get().queueFrame([ball] {
        Input::feedMouseButton(0, true, ScriptedInput::toPixels(ball));
        Input::feedMouseButton(0, false, ScriptedInput::toPixels(ball));
    });
    step(2);
    EXPECT_EQ(balls->selectBall(), nullptr);
    runSeconds(1.5);
    EXPECT_EQ(balls->shootBallCount, 0);
}

} // namespace
