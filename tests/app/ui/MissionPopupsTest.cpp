/*
 * Starts levels through the same entry points the screens use, presses controls by name, and
 * compares what the popups show with the state of the game. The fixture first puts the built texts
 * into the test's data directory, and each test writes its levels there before starting one. A
 * stage start opens the mission, which freezes time; closing it lets the game run or, on levels 1
 * and 6 here, opens a lesson, while a challenge step skips the mission. The waits within a test
 * add up, so lengthening one shifts the moment at which each later check looks at an animation.
 */
#include <cstdlib>
#include <filesystem>

#include "engine/object/Objects.h"
#include "engine/ui/UI.h"
#include "support/app/GameSceneFixture.h"
#include "support/ui/Screens.h"
#include "tools/BotPlayer.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/UIManager.h"
#include "ui/popups/UIMissionPopup.h"
#include "ui/UIScreen.h"
#include "ui/popups/UITutorialPopup.h"
#include "ui/text/XmlLocalization.h"

using screens::at;
using screens::press;
using screens::shown;
using screens::text;
using screens::topPopup;
using screens::topScreen;

using namespace engine;

namespace {

// The popups that open a game, played through the screens as a player meets them: a level's
// first start, its lesson, and a challenge run from the challenge popup on.
class MissionPopupsTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        const char* shipped = std::getenv("LOBTOSS_CONTENT_DIR");
        // A fatal failure in SetUp keeps the test body from running, so without the variable no
        // test goes on to compare texts it could not have loaded.
        ASSERT_TRUE(shipped) << "the test needs the built content";
        const std::filesystem::path content = dataDir() / "content";
        std::filesystem::copy_file(std::filesystem::path(shipped) / "Localization.xml", content / "Localization.xml",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories(content / "Text");
        for (const auto& sheet : std::filesystem::directory_iterator(std::filesystem::path(shipped) / "Text"))
            std::filesystem::copy_file(sheet.path(), content / "Text" / sheet.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        // The old instance goes at once, not at the end of a frame, so that the Instance() lookup
        // cannot leave the test with texts read before the files above were copied.
        if (XmlLocalization* old = XmlLocalization::Instance())
            World::get().destroyImmediate(&old->gameObject());
        // The expected strings in these tests are English, so the language is fixed here.
        XmlLocalization::ensure().setGameLanguage(XmlLocalization::en);
        // As the main screen leaves it: no level has shown its mission yet.
        GameManager::Instance().displayMissionInfo = 0;
    }

    // Without a hand on screen this gives (-1, -1), which fails the checks for x at 30 and for y
    // near 350.
    static glm::vec2 handAt()
    {
        GameObject* hand = at("TutorialPopup/ImgHand");
        return hand ? hand->getComponent<RectTransform>()->anchoredPosition() : glm::vec2(-1.0f);
    }
    // Throws the next waiting ball far to the left, where nothing stands.
    void throwAway()
    {
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(runUntil([&] { return !waiting().empty() && !ScriptedInput::get().busy(); }, 600));
        runSeconds(0.6);
        // The pointer is taken before the swipe, so the wait below watches this very ball and not
        // whichever one is waiting by then.
        Ball* ball = waiting().front();
        ScriptedInput::get().touchSwipe(onScreen(ball->transform().position()), {0.02f, 0.8f}, 2);
        ASSERT_TRUE(runUntil([&] { return ball->isShoot(); }, 30));
    }
};

struct MissionStatesTheGoalCase {
    // The limit counts balls, or seconds on a timed level. The mission is the number of points to
    // score; the can level passes 0, since its goal is the number of cans standing.
    int level, type, limit, mission;
    bool cans; // three cans on a stand, or an empty field
    const char* goal;
    const char* limitText; // what the shown limit reads
    bool timed;
};

class MissionStatesTheGoal : public MissionPopupsTest, public ::testing::WithParamInterface<MissionStatesTheGoalCase> {};

// One case covers a level's whole opening: the texts, the frozen game, the touch that releases it,
// and a retry that goes straight to play.
TEST_P(MissionStatesTheGoal, AndHoldsTheGameUntilATouchClosesIt)
{
    const MissionStatesTheGoalCase& c = GetParam();
    writeLevel(c.level, c.type, c.limit, c.cans ? threeCansOnAStand() : std::vector<Placed>{}, c.mission);
    ASSERT_TRUE(UIGameFlow::startStage(c.level));
    ASSERT_EQ(topPopup(), "MissionPopup");
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the game waits for the player";
    EXPECT_EQ(text("MissionPopup/Panel/TxtStage"), "Level " + std::to_string(c.level));
    EXPECT_EQ(text("MissionPopup/Panel/GoalRow/TxtPoint"), c.goal);
    EXPECT_FALSE(shown("MissionPopup/Panel/ImgHard"));
    // One limit is real and the other endless. Level 4 is timed, so TimeLimit reads "30 seconds"
    // beside BallInfinity, and TimeInfinity and BallLimit stay hidden.
    const char* limitBox = c.timed ? "MissionPopup/Panel/TimeLimit" : "MissionPopup/Panel/BallLimit";
    EXPECT_TRUE(shown(limitBox));
    EXPECT_FALSE(shown(c.timed ? "MissionPopup/Panel/BallLimit" : "MissionPopup/Panel/TimeLimit"));
    EXPECT_EQ(text(std::string(limitBox) + "/Txt"), c.limitText);
    EXPECT_TRUE(shown(c.timed ? "MissionPopup/Panel/BallInfinity" : "MissionPopup/Panel/TimeInfinity"));
    EXPECT_FALSE(shown(c.timed ? "MissionPopup/Panel/TimeInfinity" : "MissionPopup/Panel/BallInfinity"));

    // The prompt pulses on real time while the game stands still: 1.0 down to 0.3 over 2 s.
    Text* prompt = at("MissionPopup/Panel/TxtPressAnyKey")->getComponent<Text>();
    // Read before the waits, so that 2.5 seconds of real time must leave it exactly as it was.
    const float clock = game->playTime();
    runSeconds(1.0);
    // Halfway down the two-second fade: 1.0 - 0.7 * 1.0 / 2.0 = 0.65.
    EXPECT_NEAR(prompt->color().a, 0.65f, 0.03f);
    runSeconds(1.5);
    // 2.5 seconds in, the fade has turned and risen for half a second: 0.3 + 0.175 = 0.475.
    EXPECT_NEAR(prompt->color().a, 0.3f + 0.7f * 0.5f / 2.0f, 0.03f) << "and back up";
    EXPECT_FLOAT_EQ(game->playTime(), clock);

    ASSERT_TRUE(press("BtnMission"));
    EXPECT_EQ(topPopup(), "") << "no lesson on this level";
    EXPECT_EQ(Time::timeScale(), 1.0f);
    runSeconds(0.5);
    if (c.timed) {
        EXPECT_GT(game->playTime(), clock) << "the level's clock runs";
    }

    // A retry from the result screen starts without it.
    UIGameFlow::stageRetry();
    UIManager::Instance().switchScreen("IngameScene");
    EXPECT_EQ(topPopup(), "");
}

// Levels 1 and 6 are left out because they open a lesson, which would break the check that no
// popup follows the mission.
const MissionStatesTheGoalCase CASES_MissionStatesTheGoal[] = {
    {2, GameManager::CAN, 6, 0, true, "Knock down all 3 targets", "6 balls", false},
    {3, GameManager::PLATE, 4, 12, false, "Score 12 points", "4 balls", false},
    {4, GameManager::RTARGET, 30, 9, false, "Score 9 points", "30 seconds", true},
};
// The case name is built from the level alone, and gtest needs unique names, so two rows cannot
// share a level.
INSTANTIATE_TEST_SUITE_P(MissionPopupsTest, MissionStatesTheGoal, ::testing::ValuesIn(CASES_MissionStatesTheGoal),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(MissionPopupsTest, ThrowLessonOnLevelOneOfAFreshProfileEndsWithTheFirstThrowAndIsNotGivenAgain)
{
    writeLevel(1, GameManager::CAN, 6, threeCansOnAStand());
    game->setStarData("1,50,30\n");
    // The lesson belongs to a profile that has cleared nothing, so this precondition is checked
    // before the start.
    ASSERT_EQ(PlayerInfo::Instance().clearLevel(), 0);
    ASSERT_TRUE(UIGameFlow::startStage(1));
    ASSERT_EQ(topPopup(), "MissionPopup");
    ASSERT_TRUE(press("BtnMission"));
    ASSERT_EQ(topPopup(), "TutorialPopup");
    EXPECT_EQ(text("TutorialPopup/ImgTutorial/TxtTutorial"), "Swipe the ball upward to throw it");
    EXPECT_FALSE(shown("TutorialPopup/Dim")) << "the swipe must reach the rack";

    // The hand sweeps up from the rack over two seconds, then again from the bottom.
    step();
    EXPECT_TRUE(shown("TutorialPopup/ImgHand"));
    runSeconds(1.0);
    EXPECT_NEAR(handAt().y, 350.0f, 20.0f);
    EXPECT_FLOAT_EQ(handAt().x, 30.0f);
    // 2.25 seconds in all, a quarter of a second into the second sweep, so the hand is low again.
    runSeconds(1.25);
    EXPECT_LT(handAt().y, 200.0f) << "started again from the bottom";

    // The back key passes to the in-game screen, whose pause refuses while a popup is open.
    UIManager::Instance().OnBackKey();
    EXPECT_EQ(topPopup(), "TutorialPopup");

    throwAway();
    EXPECT_EQ(topPopup(), "") << "the first throw ends the lesson";
    // A retry from the result screen opens neither the mission nor the lesson.
    UIGameFlow::stageRetry();
    UIManager::Instance().switchScreen("IngameScene");
    EXPECT_EQ(topPopup(), "");

    // The bot's win raises the cleared level to 1. That is what sets the last start apart from the
    // first one, which gave the lesson.
    BotPlayer bot;
    ASSERT_TRUE(bot.play(_runner).cleared);
    ASSERT_EQ(PlayerInfo::Instance().clearLevel(), 1);

    // Level 1 again from the main screen: the mission (the back key closes it too), no lesson.
    UIManager::Instance().closeAllPopup();
    // Back to the value SetUp gives, so that the mission may show again and the missing lesson is
    // down to the profile.
    GameManager::Instance().displayMissionInfo = 0;
    ASSERT_TRUE(UIGameFlow::startStage(1));
    ASSERT_EQ(topPopup(), "MissionPopup");
    UIManager::Instance().OnBackKey();
    EXPECT_EQ(topPopup(), "");
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(MissionPopupsTest, PowerLessonOnLevelSixThrowsASoftAndAHardBallByItselfThenCloses)
{
    writeLevel(6, GameManager::CAN, 8, threeCansOnAStand());
    PlayerInfo::Instance().setClearLevel(5);
    ASSERT_TRUE(UIGameFlow::startStage(6));
    ASSERT_TRUE(press("BtnMission"));
    ASSERT_EQ(topPopup(), "TutorialPopup");
    EXPECT_EQ(text("TutorialPopup/ImgTutorial/TxtTutorial"), "The faster you swipe, the harder the throw");
    EXPECT_TRUE(shown("TutorialPopup/Dim")) << "no finger gets in the demonstration's way";
    EXPECT_FALSE(shown("TutorialPopup/ImgHand"));
    UIManager::Instance().OnBackKey();
    EXPECT_EQ(topPopup(), "TutorialPopup") << "the back key is swallowed";

    // Counts the balls in flight or already thrown; empty references in the list are passed over.
    auto thrown = [&] {
        int n = 0;
        for (const auto& ref : balls->balls())
            n += ref && ref->isShoot() ? 1 : 0;
        return n;
    };
    // Taken before the lesson throws anything, to compare with once it has closed.
    const int supply = balls->createBallCount;
    runSeconds(2.6);
    EXPECT_TRUE(shown("TutorialPopup/ImgHand"));
    EXPECT_EQ(text("TutorialPopup/ImgTutorial/TxtStep"), "A slow swipe throws softly");
    EXPECT_EQ(thrown(), 0);
    // 4.7 seconds into the lesson. The checks at 2.6, 4.7, 7.7 and 8.2 seconds bracket the two
    // throws, so a change to the lesson's pacing means moving these waits.
    runSeconds(2.1);
    ASSERT_EQ(thrown(), 1) << "the slow swipe's ball";
    // With the count of one above, this shows that the third ball in the list is the only one
    // thrown; the fast swipe then takes the fourth.
    EXPECT_EQ(balls->balls()[2]->isShoot(), true);
    runSeconds(3.0);
    EXPECT_EQ(text("TutorialPopup/ImgTutorial/TxtStep"), "A fast swipe throws hard");
    EXPECT_EQ(topPopup(), "TutorialPopup");
    runSeconds(0.5);
    EXPECT_EQ(thrown(), 2) << "the fast swipe's ball";
    EXPECT_TRUE(balls->balls()[3]->isShoot());
    EXPECT_EQ(topPopup(), "") << "the demonstration closes itself";
    // Lent balls: none counts as the player's, and the supply is whole.
    EXPECT_EQ(balls->shootBallCount, 0);
    EXPECT_EQ(balls->createBallCount, supply) << "the two that refilled the line are on the lesson's account";
    EXPECT_EQ(text("StageUI/BallBox/Txt"), "8");
}

// A run from the challenge popup through three steps: each clear opens the clear popup, which a
// second of real time later loads the next step in place, the running score kept and each
// step's leftover balls paid once.
TEST_F(MissionPopupsTest, ChallengeRunStepsFromOneClearToTheNextPayingEachClearOnce)
{
    // Four levels for three played steps, because the third clear loads step 4 before the loop
    // ends.
    for (int step = 1; step <= 4; ++step)
        writeLevel(GameManager::getChallengeIndex(step), GameManager::CAN, 6, threeCansOnAStand());
    PlayerInfo::Instance().setChallengeBestScore(40);

    UIGameFlow::openChallenge();
    ASSERT_EQ(topPopup(), "ChallengePopup");
    EXPECT_EQ(text("ChallengePopup/Panel/BestRow/TxtBestScore"), "40");
    ASSERT_TRUE(press("BtnStartChallenge"));
    EXPECT_EQ(topPopup(), "") << "a challenge step opens without a mission";
    EXPECT_EQ(topScreen(), "IngameScene");
    EXPECT_EQ(GameManager::Instance().gameMode, GameManager::CHALLENGE);
    EXPECT_EQ(PlayerInfo::Instance().level, 1);
    EXPECT_EQ(game->session().score(), 0);

    // Carries the last step's total, so each clear must raise the running score and not merely
    // leave it above zero.
    int before = 0;
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        int clears = 0;
        const auto handle = game->gameEnded.subscribe([&](const GameResult& r) {
            clears += r.ending == GameResult::CHALLENGE_CLEARED ? 1 : 0;
        });
        BotPlayer bot;
        const BotPlayer::Result r = bot.play(_runner);
        ASSERT_EQ(r.popup, "ChallengeClearPopup");
        ASSERT_EQ(topPopup(), "ChallengeClearPopup");
        EXPECT_EQ(text("ChallengeClearPopup/Panel/TxtNextStep"), "Next: step " + std::to_string(step + 1));
        EXPECT_EQ(Time::timeScale(), 0.0f);
        const int paid = game->session().score();
        EXPECT_GT(paid, before) << "cans and the leftover balls' bonus";
        EXPECT_EQ(text("ChallengeClearPopup/Panel/TxtScore"), std::to_string(paid));

        // 0.8 and then 1.2 seconds after the clear, on either side of the one-second delay. The
        // time scale is 0 here, so only real time can bring the next step.
        runSeconds(0.8);
        EXPECT_EQ(PlayerInfo::Instance().level, step) << "the clear shows for a second of real time";
        runSeconds(0.4);
        EXPECT_EQ(PlayerInfo::Instance().level, step + 1);
        EXPECT_EQ(topPopup(), "");
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(game->session().score(), paid) << "the running score stays";
        EXPECT_EQ(game->getTargetCount(), 3) << "the next step's cans";
        // Long enough for a late or repeated payout to show up in the score or in the count of
        // clears.
        runSeconds(6.0);
        EXPECT_EQ(game->session().score(), paid) << "nothing pays the clear again";
        EXPECT_EQ(clears, 1);
        // The handler holds a reference to this pass's counter, so it has to go before the counter
        // does; otherwise the next clear would write to a dead variable.
        game->gameEnded.unsubscribe(handle);
        before = paid;
    }
}

} // namespace
