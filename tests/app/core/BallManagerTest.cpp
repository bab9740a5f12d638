/*
 * Flicks balls off the rack with scripted fingers, direct throws and replayed records, then checks
 * which ball left, at what power and along which path. Touches are queued first and take effect as
 * frames are stepped, so a check made before enough frames have run sees the old state. Some tests
 * write a small level and play it; several two-sided ones set the game mode and fill the racks
 * themselves. The mode, the throw record and the scripted input are reached through singletons, so
 * a test sets what it depends on before it acts.
 */
#include "engine/object/Templates.h"
#include "support/app/GameSceneFixture.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

namespace {

using engine::ScriptedInput;

class BallManagerTest : public GameSceneFixture {
protected:
    // One ball waiting at the centre of the rack, ready to be flicked.
    Ball* oneBall(GameManager::GameMode mode = GameManager::STAGE)
    {
        // A supply of one gives a line of one ball at x = 0, which is what lets ON_THE_BALL use
        // the middle of the screen.
        writeLevel(1, GameManager::CAN, 1, threeCansOnAStand());
        play(1, mode);
        step();
        return waiting().front();
    }
    // In fractions of the screen, with y growing upwards, so a flick runs from 0.1 to a larger y.
    // Tests that need a certain ball of a longer line ask onScreen() for its point instead.
    static constexpr glm::vec2 ON_THE_BALL{0.5f, 0.1f};
};

struct PowerComesFromHowFastTheFingerTravelsUpCase {
    int frames; // from the ball to (0.5, 0.6) or higher
    float toY;
    int power;
};
class PowerComesFromHowFastTheFingerTravelsUp : public BallManagerTest,
    public ::testing::WithParamInterface<PowerComesFromHowFastTheFingerTravelsUpCase> {};

TEST_P(PowerComesFromHowFastTheFingerTravelsUp, Case)
{
    const PowerComesFromHowFastTheFingerTravelsUpCase& c = GetParam();
    writeLevel(1, GameManager::CAN, 1, threeCansOnAStand());
    play(1);
    step();
    Ball* ball = waiting().front();
    ScriptedInput::get().touchSwipe(ON_THE_BALL, {0.5f, c.toY}, c.frames);
    // Two frames more than the travel, so that the touch-down and the lift around the moves are
    // played too before the ball is checked.
    step(c.frames + 2);
    EXPECT_TRUE(ball->isShoot()) << c.frames;
    EXPECT_EQ(ball->power(), c.power) << c.frames;
}

// Power follows the height covered per frame. From y 0.1 to 0.6 in 26 frames is about 0.019 a
// frame and gives 4; 32 frames (0.016) give 3, 46 (0.011) give 2 and 58 (0.009) give 1. The first
// case covers 0.6 in two frames, far above the rest, and gives 5.
const PowerComesFromHowFastTheFingerTravelsUpCase CASES_PowerComesFromHowFastTheFingerTravelsUp[] = {
    {2, 0.7f, 5}, {26, 0.6f, 4}, {32, 0.6f, 3}, {46, 0.6f, 2}, {58, 0.6f, 1}};
INSTANTIATE_TEST_SUITE_P(BallManagerTest, PowerComesFromHowFastTheFingerTravelsUp,
                         ::testing::ValuesIn(CASES_PowerComesFromHowFastTheFingerTravelsUp));

// The two waits bracket the limit: after 0.9 s the finger still holds the ball, and after 1.1 s it
// has gone although the finger never lifted.
TEST_F(BallManagerTest, HoldingAboveTheLineThrowsAfterOneSecond)
{
    Ball* ball = oneBall();
    ScriptedInput::get().touchSwipe(ON_THE_BALL, {0.5f, 0.5f}, 3, ScriptedInput::Release::HOLD);
    runSeconds(0.9);
    EXPECT_FALSE(ball->isShoot());
    EXPECT_EQ(balls->selectBall(), ball);
    runSeconds(0.2);
    EXPECT_TRUE(ball->isShoot());
    EXPECT_EQ(balls->shootBallCount, 1);
}

// A cancel above the line counts as a throw. Below it the ball stays selected, unlike after a
// lift, which lets it go (ReleasingBelowTheLineLetsGoWithoutAThrow).
struct CancelledTouchThrowsAboveTheLineAndKeepsTheBallBelowItCase {
    float toY;
    bool thrown;
};
class CancelledTouchThrowsAboveTheLineAndKeepsTheBallBelowIt : public BallManagerTest,
    public ::testing::WithParamInterface<CancelledTouchThrowsAboveTheLineAndKeepsTheBallBelowItCase> {};

TEST_P(CancelledTouchThrowsAboveTheLineAndKeepsTheBallBelowIt, Case)
{
    const CancelledTouchThrowsAboveTheLineAndKeepsTheBallBelowItCase& c = GetParam();
    Ball* ball = oneBall();
    ScriptedInput::get().touchSwipe(ON_THE_BALL, {0.5f, c.toY}, 3, ScriptedInput::Release::CANCEL);
    // Longer than the one-second hold, so the check below the line also shows that no late throw
    // comes from the hold timer.
    runSeconds(1.2);
    EXPECT_EQ(ball->isShoot(), c.thrown) << c.toY;
    EXPECT_EQ(balls->selectBall() == ball, !c.thrown) << c.toY;
}

const CancelledTouchThrowsAboveTheLineAndKeepsTheBallBelowItCase CASES_CancelledTouchThrowsAboveTheLineAndKeepsTheBallBelowIt[] = {
    {0.5f, true}, {0.15f, false}};
INSTANTIATE_TEST_SUITE_P(BallManagerTest, CancelledTouchThrowsAboveTheLineAndKeepsTheBallBelowIt,
                         ::testing::ValuesIn(CASES_CancelledTouchThrowsAboveTheLineAndKeepsTheBallBelowIt));

// The parameter is the level number: the first throw closes an open popup on level 1 and leaves it
// open on level 2.
class FirstThrowOfTheFirstLevelClosesThePopups : public BallManagerTest,
    public ::testing::WithParamInterface<int> {};

TEST_P(FirstThrowOfTheFirstLevelClosesThePopups, Case)
{
    const int level = GetParam();
    // Registered under the "UI/Popup/" path, while showPopup() is given the bare name. The probe
    // needs a UIScreen marked as a popup to be counted by isAlreadyPopup().
    engine::Templates::registerTemplate("UI/Popup/TutorialProbe", [] {
        auto* go = engine::GameObject::create("TutorialProbe");
        go->addComponent<UIScreen>()->setIsPopup(true);
        return go;
    });
    writeLevel(level, GameManager::CAN, 3, threeCansOnAStand());
    play(level);
    UIManager::Instance().showPopup("TutorialProbe");
    ASSERT_TRUE(UIManager::Instance().isAlreadyPopup());
    step();
    ScriptedInput::get().touchSwipe(onScreen(waiting()[1]->transform().position()), {0.5f, 0.7f}, 2);
    step(5);
    ASSERT_EQ(balls->shootBallCount, 1);
    EXPECT_EQ(UIManager::Instance().isAlreadyPopup(), level != 1) << level;
    // After the level 2 case the probe is still open; closing it keeps it from staying up in the
    // shared UIManager.
    UIManager::Instance().closeAllPopup();
}
INSTANTIATE_TEST_SUITE_P(BallManagerTest, FirstThrowOfTheFirstLevelClosesThePopups, ::testing::Values(1, 2));

TEST_F(BallManagerTest, ReleasingBelowTheLineLetsGoWithoutAThrow)
{
    Ball* ball = oneBall();
    ScriptedInput::get().touchSwipe(ON_THE_BALL, {0.5f, 0.15f}, 4);
    step(8);
    EXPECT_FALSE(ball->isShoot());
    EXPECT_EQ(balls->selectBall(), nullptr);
}

TEST_F(BallManagerTest, AimingAtNothingKeepsTheBallUntilTheFingerLifts)
{
    Ball* ball = oneBall();
    // Just above the line the ray runs into the ground before any aiming surface.
    ScriptedInput::get().touchSwipe(ON_THE_BALL, {0.5f, 0.21f}, 3, ScriptedInput::Release::HOLD);
    // Well past the one-second hold: with no aiming surface under the finger the timer throws
    // nothing, and the ball stays selected instead of being dropped.
    runSeconds(1.3);
    EXPECT_FALSE(ball->isShoot());
    EXPECT_EQ(balls->selectBall(), ball);
    // The swipe ended in a hold, so the lift is fed by hand, for the same finger 0 and at the
    // point where it rests.
    ScriptedInput::get().queueFrame([] {
        engine::Input::feedTouch(0, engine::TouchPhase::ENDED, ScriptedInput::toPixels({0.5f, 0.21f}));
    });
    step(2);
    EXPECT_FALSE(ball->isShoot());
    EXPECT_EQ(balls->selectBall(), nullptr);
}

TEST_F(BallManagerTest, OneThrowPerTurnInATwoSidedGame)
{
    GameManager::Instance().gameMode = GameManager::TWO_PLAYER;
    game->isIngame = true;
    // Both sides get three balls and side 0 becomes the thrower, with no level loaded. The step
    // that follows runs a frame before the line is read.
    balls->setBall(0, 3);
    balls->setBall(1, 3);
    balls->setPlayer(0);
    step();
    std::vector<Ball*> line = waiting(0);
    ScriptedInput::get().touchSwipe(onScreen(line[1]->transform().position()), {0.5f, 0.7f}, 2);
    step(5);
    ASSERT_TRUE(line[1]->isShoot());
    // The same flick that has just worked, on another ball of the same side: the turn is already
    // used up, so the ball is not even selected.
    ScriptedInput::get().touchSwipe(onScreen(line[0]->transform().position()), {0.5f, 0.7f}, 2);
    step(5);
    EXPECT_FALSE(line[0]->isShoot());
    EXPECT_EQ(balls->selectBall(), nullptr);
    EXPECT_EQ(balls->shootBallCount, 1);
}

// The supply of a level and the x positions expected at the start, in the order of the line, from
// positive x to negative.
struct LayOutAndRefillFromTheLevelSupplyCase {
    int limit;
    std::vector<float> xs;
};
class LayOutAndRefillFromTheLevelSupply : public BallManagerTest,
    public ::testing::WithParamInterface<LayOutAndRefillFromTheLevelSupplyCase> {};

TEST_P(LayOutAndRefillFromTheLevelSupply, Case)
{
    const LayOutAndRefillFromTheLevelSupplyCase& c = GetParam();
    writeLevel(1, GameManager::CAN, c.limit, threeCansOnAStand());
    play(1);
    std::vector<float> xs;
    for (Ball* b : waiting())
        xs.push_back(b->transform().position().x);
    ASSERT_EQ(xs.size(), c.xs.size()) << c.limit;
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], c.xs[i], 1e-5f) << c.limit;
    // Each throw tops the line up again until the supply is laid out.
    for (int t = 0; t < c.limit; ++t) {
        balls->shootBall({0, 1.5f, 13}, waiting().front()->idx, 5);
        // Four balls at most are laid out at first and each throw brings in one more. With a
        // supply of 10, throw 0 makes it 5 and throw 5 makes it 10, where it stays; with a supply
        // of 1 the count is 1 throughout.
        EXPECT_EQ(balls->createBallCount, std::min(c.limit, 5 + t)) << c.limit << " throw " << t;
        runSeconds(0.2);
    }
    EXPECT_EQ(balls->createBallCount, c.limit);
}

// Balls stand 0.4 apart, centred on x = 0: two at 0.2 and -0.2, four from 0.6 to -0.6. A supply of
// 10 starts with the same four places as a supply of 4.
const LayOutAndRefillFromTheLevelSupplyCase CASES_LayOutAndRefillFromTheLevelSupply[] = {
    {1, {0.0f}}, {2, {0.2f, -0.2f}}, {4, {0.6f, 0.2f, -0.2f, -0.6f}}, {10, {0.6f, 0.2f, -0.2f, -0.6f}}};
INSTANTIATE_TEST_SUITE_P(BallManagerTest, LayOutAndRefillFromTheLevelSupply,
                         ::testing::ValuesIn(CASES_LayOutAndRefillFromTheLevelSupply));

TEST_F(BallManagerTest, RefilledBallsComeInFromTheLeftAndRollIntoTheReadyArea)
{
    writeLevel(1, GameManager::CAN, 10, threeCansOnAStand());
    play(1);
    balls->shootBall({0, 1.5f, 13}, 0, 5);
    // The throw has refilled the line at once, and the new ball is the last in the list. It starts
    // at x -0.9 or further left, and three seconds are given for it to roll in; the 0.05 below is
    // slack at the edge.
    Ball* fresh = balls->balls().back().get();
    EXPECT_LE(fresh->transform().position().x, -0.9f);
    runSeconds(3.0);
    EXPECT_GE(fresh->transform().position().x, -Def::READY_AREA_LIMIT_X - 0.05f);
}

TEST_F(BallManagerTest, TouchesDuringTheOpponentsTurnOnlyRaiseTheAlert)
{
    GameManager::Instance().gameMode = GameManager::MULTI;
    game->isIngame = true;
    balls->setBall(0, 3);
    balls->setBall(1, 3);
    // The turn is given to the opponent after the racks are filled, so the flick meets a rack with
    // balls and is refused for the turn alone.
    game->session().setCurrentPlayer(Def::PLAYER_MULTI);
    ScriptedInput::get().touchSwipe(ON_THE_BALL, {0.5f, 0.7f}, 2);
    step(5);
    EXPECT_TRUE(balls->isTouchAlert);
    EXPECT_EQ(balls->selectBall(), nullptr);
    EXPECT_FALSE(balls->isShootingBall());
}

struct ReplayedBallStartsWhereTheWindBringsItToTheRecordedEndCase {
    float wind;
    float endX;
    float startX;
};
class ReplayedBallStartsWhereTheWindBringsItToTheRecordedEnd : public BallManagerTest,
    public ::testing::WithParamInterface<ReplayedBallStartsWhereTheWindBringsItToTheRecordedEndCase> {};

// Fills the throw record by hand and replays it, then looks for the ball in flight, since replay()
// hands none back. Points 0 and 2 of its curve are the start and the end.
TEST_P(ReplayedBallStartsWhereTheWindBringsItToTheRecordedEnd, Case)
{
    const ReplayedBallStartsWhereTheWindBringsItToTheRecordedEndCase& c = GetParam();
    GameManager::Instance().gameMode = GameManager::MULTI;
    game->isIngame = true;
    game->session().setWind(c.wind);
    balls->setBall(1, 3);
    balls->setPlayer(1);
    game->session().setCurrentPlayer(Def::PLAYER_MULTI);
    ReplaySystem& record = ReplaySystem::Instance();
    record._ballIndex = 2;
    record._power = 4;
    record._startPos = {0.1f, 0.0f, 0.0f};
    record._endPos = {c.endX, 1.5f, 13.0f};
    record.replay();
    Ball* ball = nullptr;
    for (const auto& ref : balls->balls())
        if (ref && ref->isShoot())
            ball = ref.get();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->idx, 2);
    EXPECT_NEAR((*ball->bezierLine())[0].x, c.startX, 1e-5f) << c.endX;
    // The opponent's end point already carries its wind.
    EXPECT_NEAR((*ball->bezierLine())[2].x, c.endX, 1e-5f);
    // A power of 0 marks the record as empty again, ready for the next throw.
    EXPECT_EQ(record._power, 0);
}

// The start is the end minus the wind's shift, kept within 0.6 of the middle. Wind 2 over 13 m
// shifts by 0.3, so an end at 0.5 starts at 0.2; ends at 3 and -2 are held at 0.6 and -0.6. The
// recorded start of 0.1 appears in none of the results.
const ReplayedBallStartsWhereTheWindBringsItToTheRecordedEndCase CASES_ReplayedBallStartsWhereTheWindBringsItToTheRecordedEnd[] = {
    {0.0f, 0.3f, 0.3f}, {2.0f, 0.5f, 0.2f}, {0.0f, 3.0f, 0.6f}, {0.0f, -2.0f, -0.6f}};
INSTANTIATE_TEST_SUITE_P(BallManagerTest, ReplayedBallStartsWhereTheWindBringsItToTheRecordedEnd,
                         ::testing::ValuesIn(CASES_ReplayedBallStartsWhereTheWindBringsItToTheRecordedEnd));

TEST_F(BallManagerTest, ReplayOfABallNotOnTheRackThrowsNothing)
{
    GameManager::Instance().gameMode = GameManager::MULTI;
    balls->setBall(1, 3);
    ReplaySystem& record = ReplaySystem::Instance();
    // The rack has three balls, so index 7 finds none. The record is emptied all the same, or it
    // would block the next one.
    record._ballIndex = 7;
    record._power = 5;
    record.replay();
    EXPECT_FALSE(balls->isShootingBall());
    EXPECT_EQ(record._power, 0);
    // Only side 1 was given balls, so side 0 has no next ball, which is reported as -1.
    EXPECT_EQ(balls->getNextBallIndex(0), -1);
}

// Fingers that move at the same time: each goes down at its start frame on a point, travels
// straight to its end over its frames, and lifts (or stays down).
struct FingerPath {
    int id;
    glm::vec2 from, to;
    int start, frames;
    bool lift = true;
};

// Queues one callback per frame that feeds all the fingers, so that their touches can fall in the
// same frame. A finger with start 3 and 2 frames goes down in frame 3, moves in 4 and 5 and lifts
// in 6. The number of frames must be above zero, as the path is divided by it.
void queueFingers(const std::vector<FingerPath>& fingers)
{
    int last = 0;
    for (const FingerPath& f : fingers)
        last = std::max(last, f.start + f.frames + 1);
    for (int frame = 0; frame <= last; ++frame) {
        // The list is captured by value because the callback runs later, when frames are stepped
        // and the caller's list is gone.
        ScriptedInput::get().queueFrame([fingers, frame] {
            for (const FingerPath& f : fingers) {
                const int t = frame - f.start;
                const auto at = [&](int i) {
                    return ScriptedInput::toPixels(f.from + (f.to - f.from) * (static_cast<float>(i) / static_cast<float>(f.frames)));
                };
                if (t == 0)
                    engine::Input::feedTouch(f.id, engine::TouchPhase::BEGAN, at(0));
                else if (t > 0 && t <= f.frames)
                    engine::Input::feedTouch(f.id, engine::TouchPhase::MOVED, at(t));
                else if (t == f.frames + 1 && f.lift)
                    engine::Input::feedTouch(f.id, engine::TouchPhase::ENDED, at(f.frames));
            }
        });
    }
}

struct TwoFingersAtOnceCase {
    const char* what;
    GameManager::GameMode mode;
    // Finger 0 flicks the ball at the right of the middle; finger 1 does what the case says.
    bool secondOnABall;
    int secondStart, secondFrames;
    glm::vec2 secondTo;
    int firstStart, firstFrames;
    bool thrown;
    int power; // of the thrown ball: the first finger's
};
class TwoFingersAtOnce : public BallManagerTest, public ::testing::WithParamInterface<TwoFingersAtOnceCase> {};

TEST_P(TwoFingersAtOnce, Case)
{
    const TwoFingersAtOnceCase& c = GetParam();
    GameManager::Instance().gameMode = c.mode;
    game->isIngame = true;
    balls->setBall(0, 3);
    balls->setBall(1, 3);
    balls->setPlayer(0);
    step();
    std::vector<Ball*> line = waiting(0);
    ASSERT_EQ(line.size(), 3u);
    const glm::vec2 second = c.secondOnABall ? onScreen(line[0]->transform().position()) : glm::vec2(0.85f, 0.5f);
    // The flag also decides the lift: a finger that starts on a ball flicks and lifts, one that
    // starts beside the balls stays down.
    queueFingers({{1, second, c.secondTo, c.secondStart, c.secondFrames, c.secondOnABall},
                  {0, onScreen(line[1]->transform().position()), {0.5f, 0.6f}, c.firstStart, c.firstFrames}});
    // Counted from the first finger alone. In the resting cases that is 13 frames, so the second
    // finger, which travels for 40, is still down when the checks are made.
    step(c.firstStart + c.firstFrames + 8);
    EXPECT_EQ(line[1]->isShoot(), c.thrown) << c.what;
    EXPECT_FALSE(line[0]->isShoot()) << c.what;
    EXPECT_EQ(balls->shootBallCount, c.thrown ? 1 : 0) << c.what;
    if (c.thrown) {
        EXPECT_EQ(line[1]->power(), c.power) << c.what;
    }
    EXPECT_EQ(balls->selectBall(), nullptr) << c.what;
}

// In the second case finger 0 lands in frame 0 and finger 1 in frame 1; the quick one lifts in
// frame 4, the slow one in frame 27. The 26 frames up to y 0.6 give power 4, as in the table for a
// single finger.
const TwoFingersAtOnceCase CASES_TwoFingersAtOnce[] = {
    // The waiting player rests a finger on the screen first: before, it took the only place and
    // the thrower's flick went nowhere.
    {"a resting finger of the other player", GameManager::TWO_PLAYER, false, 0, 40, {0.85f, 0.55f}, 3, 2, true, 5},
    // Both flick at once from two balls: the ball stays with the finger that took one first, at
    // its slow power, whatever the quick one does.
    {"two flicks, each from a ball", GameManager::TWO_PLAYER, true, 1, 2, {0.5f, 0.7f}, 0, 26, true, 4},
    // A game of one follows the first finger alone, as ever.
    {"one player, a finger already down", GameManager::STAGE, false, 0, 40, {0.85f, 0.55f}, 3, 2, false, 0},
};
// Tests are named by index because the descriptions hold spaces and commas, which GoogleTest does
// not accept in a test name.
INSTANTIATE_TEST_SUITE_P(BallManagerTest, TwoFingersAtOnce, ::testing::ValuesIn(CASES_TwoFingersAtOnce),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A finger the platform took away (a cancel, no lift) while it held a ball below the line leaves
// the ball held; the next finger that lands on it takes it, whatever its number.
TEST_F(BallManagerTest, ABallHeldByACancelledFingerGoesToTheNextOne)
{
    GameManager::Instance().gameMode = GameManager::TWO_PLAYER;
    game->isIngame = true;
    balls->setBall(0, 3);
    balls->setPlayer(0);
    step();
    Ball* ball = waiting(0)[1];
    const glm::vec2 on = onScreen(ball->transform().position());
    // Moves up by only 0.02, so the finger is still below the line when it is cancelled; higher up
    // the cancel would throw the ball. The last argument is the finger's number.
    ScriptedInput::get().touchSwipe(on, on + glm::vec2(0.0f, 0.02f), 2, ScriptedInput::Release::CANCEL, 0);
    step(5);
    ASSERT_EQ(balls->selectBall(), ball);
    ScriptedInput::get().touchSwipe(onScreen(ball->transform().position()), {0.5f, 0.7f}, 2, ScriptedInput::Release::LIFT, 1);
    step(5);
    EXPECT_TRUE(ball->isShoot());
    EXPECT_EQ(balls->shootBallCount, 1);
}

// A throw aimed with the keys or a pad takes the ball at the front of the line and flies the very
// path the aim guide drew for it, the wind's shift included.
TEST_F(BallManagerTest, AThrowWithoutAFingerFliesThePathTheGuideForetold)
{
    Ball* front = oneBall();
    game->session().setWind(3.0f);
    std::array<glm::vec3, 3> foretold{};
    // The prediction is taken before the throw with the same aim and power, and all three points
    // of the curve are compared afterwards.
    ASSERT_TRUE(balls->predictPath(0.5f, 0.7f, 3, foretold));
    EXPECT_EQ(balls->nextBall(), front);
    balls->throwAt(0.5f, 0.7f, 3);
    ASSERT_TRUE(front->isShoot());
    EXPECT_EQ(front->power(), 3);
    ASSERT_TRUE(front->bezierLine().has_value());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(glm::distance((*front->bezierLine())[i], foretold[i]), 0.0f, 1e-4f) << i;
    EXPECT_NE(foretold[2].x, 0.0f); // the wind moved the end
    // Below the ready line nothing would fly.
    EXPECT_FALSE(balls->predictPath(0.5f, BallManager::READY_LINE, 3, foretold));
}

struct AThrowWithoutAFingerIsRefusedCase {
    const char* what;
    bool fingerHolds, opponentsTurn;
};
class AThrowWithoutAFingerIsRefused : public BallManagerTest,
    public ::testing::WithParamInterface<AThrowWithoutAFingerIsRefusedCase> {};

TEST_P(AThrowWithoutAFingerIsRefused, Case)
{
    const AThrowWithoutAFingerIsRefusedCase& c = GetParam();
    // The mode is chosen here because the opponent's turn exists only in an online game; the
    // finger case runs as a normal stage.
    Ball* ball = oneBall(c.opponentsTurn ? GameManager::MULTI : GameManager::STAGE);
    if (c.opponentsTurn)
        game->session().setCurrentPlayer(Def::PLAYER_MULTI);
    if (c.fingerHolds) {
        ScriptedInput::get().touchSwipe(ON_THE_BALL, {0.5f, 0.12f}, 2, ScriptedInput::Release::HOLD);
        step(4);
        ASSERT_EQ(balls->selectBall(), ball);
    }
    balls->throwAt(0.5f, 0.7f, 5);
    EXPECT_FALSE(ball->isShoot()) << c.what;
    EXPECT_EQ(balls->shootBallCount, 0) << c.what;
    // The alert belongs to the opponent's turn; a throw refused because a finger holds the ball
    // raises none.
    EXPECT_EQ(balls->isTouchAlert, c.opponentsTurn) << c.what;
}

const AThrowWithoutAFingerIsRefusedCase CASES_AThrowWithoutAFingerIsRefused[] = {
    {"a finger holds the ball", true, false}, {"the online opponent's turn", false, true}};
INSTANTIATE_TEST_SUITE_P(BallManagerTest, AThrowWithoutAFingerIsRefused, ::testing::ValuesIn(CASES_AThrowWithoutAFingerIsRefused));

} // namespace
