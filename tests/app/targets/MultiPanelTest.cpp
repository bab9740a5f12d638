/*
 * Checks the board of the two-sided modes: how its 25 numbered plates are dealt, how they answer
 * balls, and how a computer player picks one. Plates fall in two ways here. On a local turn a
 * thrown ball meets them in physics and the outcome is written to ReplaySystem; on a remote
 * opponent's turn physics knocks nothing down and the outcome is read back out of that same
 * record. ReplaySystem, GameManager and the session are shared state, so the tests set up the
 * match first and look at them afterwards.
 */
#include <algorithm>

#include "engine/physics/HingeJoint.h"
#include "support/app/BoardFixture.h"

namespace {

class MultiPanelTest : public BoardFixture {};

TEST_F(MultiPanelTest, TwoPlayerTableStandsTheBoardAndDealsEveryBoardAnew)
{
    twoPlayer();
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(board()->transform().position(), glm::vec3(0.0f, 1.0f, 13.0f));
    EXPECT_EQ(game->session().currentPlayer(), Def::PLAYER_1);
    EXPECT_EQ(waiting(0).size(), 3u);
    EXPECT_EQ(waiting(1).size(), 3u);

    // Reads the numbers in board order, so two deals can be compared by place as well as by
    // content.
    auto numbers = [&] {
        std::vector<int> n;
        for (int i = 0; i < MultiBoard::PLATE_COUNT; ++i) {
            EXPECT_EQ(board()->plate(i)->index(), i);
            n.push_back(board()->plate(i)->num());
        }
        return n;
    };
    const std::vector<int> first = numbers();
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    // 17 ones and a pair of each number from 2 to 5 make 25 plates; the equality below also pins
    // PLATE_COUNT to that.
    std::vector<int> expected(17, 1);
    expected.insert(expected.end(), {2, 2, 3, 3, 4, 4, 5, 5});
    EXPECT_EQ(sorted, expected);
    for (int i = 0; i < MultiBoard::PLATE_COUNT; ++i)
        EXPECT_EQ(board()->plate(i)->num(), GameManager::Instance().panelNumList[static_cast<std::size_t>(i)]);

    // A new game on the same device is a new board.
    twoPlayer();
    runSeconds(0.1);
    EXPECT_NE(numbers(), first);
}

enum Side { NONE, FIRST, SECOND };

// One sequence of throws at a single plate numbered 5, with the state expected after the last. hp
// drops for a weak ball that leaves the plate hanging, not for the throw that takes it: {2, 4}
// ends at 1 and {5} at the full 2.
struct PlateCase {
    const char* what;
    int player;
    std::vector<int> powers; // balls thrown at the plate, in order
    bool fireball;
    int hp;
    bool fallen, active;
    Side credited;
    bool recordDown, recordFireball;
};

const PlateCase plateCases[] = {
    {"weak ball swings it loose", Def::PLAYER_1, {3}, false, 1, false, true, NONE, false, false},
    {"full power takes it", Def::PLAYER_1, {5}, false, 2, true, true, FIRST, true, false},
    {"a second weak ball takes a loose plate", Def::PLAYER_1, {2, 4}, false, 1, true, true, FIRST, true, false},
    {"the second player's points", Def::PLAYER_2, {5}, false, 2, true, true, SECOND, true, false},
    {"a fireball passes through and hides it", Def::PLAYER_1, {3}, true, 2, true, false, FIRST, true, true},
};

class PlateHitTest : public BoardFixture, public ::testing::WithParamInterface<PlateCase> {};

TEST_P(PlateHitTest, FallsScoresAndRecordsByBallSideAndTurn)
{
    const PlateCase& c = GetParam();
    twoPlayer();
    game->session().setCurrentPlayer(c.player);
    balls->setPlayer(c.player == Def::PLAYER_1 ? 0 : 1);
    runSeconds(0.5);
    const int index = plateWith(5);
    MultiPanelPlate* plate = board()->plate(index);
    const glm::vec3 hungAt = plate->transform().position();
    float hitAt = hungAt.z; // the plate's depth as the last hit lands, before the ball's push
    for (std::size_t k = 0; k < c.powers.size(); ++k) {
        if (c.fireball)
            game->itemFireball();
        Ball* ball = throwAt(index, c.powers[k]);
        ASSERT_NE(ball, nullptr);
        // A fireball hides the plate, so the wait ends on either sign.
        runUntil([&] { return ball->isHit || !plate->gameObject().activeSelf(); }, 120);
        hitAt = plate->transform().position().z;
        // A loose plate swings a while; the turn is still the same player's.
        runSeconds(k + 1 < c.powers.size() ? 1.5 : 0.2);
    }
    EXPECT_EQ(plate->hp(), c.hp);
    EXPECT_EQ(plate->fallen(), c.fallen);
    EXPECT_EQ(plate->gameObject().activeSelf(), c.active);
    EXPECT_EQ(game->session().score(), c.credited == FIRST ? 5 : 0);
    EXPECT_EQ(game->session().enemyScore(), c.credited == SECOND ? 5 : 0);
    const ReplaySystem& record = ReplaySystem::Instance();
    // One entry per ball, so two balls at the same plate leave its index twice.
    EXPECT_EQ(record._targetIndex, std::vector<int>(c.powers.size(), index));
    EXPECT_EQ(record._isDown, c.recordDown);
    EXPECT_EQ(record._isFireball, c.recordFireball);
    if (c.active) {
        EXPECT_LT(hitAt, hungAt.z - 0.05f); // stepped out of the board
    }
    if (c.fallen && c.active) {
        runSeconds(3.0);
        EXPECT_FALSE(plate->gameObject().activeSelf()) << "a fallen plate leaves the play area";
    }
}

// gtest accepts only letters, digits and underscores in these names, so the index is used and not
// the text in what.
INSTANTIATE_TEST_SUITE_P(Cases, PlateHitTest, ::testing::ValuesIn(plateCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(MultiPanelTest, OpponentsHitsComeFromTheRecordNotFromThisDevicesPhysics)
{
    match(Def::PLAYER_MULTI);
    runSeconds(0.5);
    const int five = plateWith(5), four = plateWith(4), three = plateWith(3);
    MultiPanelPlate* swung = board()->plate(four);

    // A ball of this device's physics on the opponent's turn knocks nothing down.
    Ball* ball = throwAt(five, 5);
    ASSERT_NE(ball, nullptr);
    runSeconds(1.5);
    EXPECT_FALSE(board()->plate(five)->fallen());
    EXPECT_EQ(board()->plate(five)->hp(), 2);
    EXPECT_EQ(game->session().enemyScore() + game->session().score(), 0);

    ReplaySystem& record = ReplaySystem::Instance();
    // The rows run in order on one board and enemyScore is the running total: 0, 0, 5, still 5,
    // then 5 + 3 = 8.
    const struct {
        std::vector<int> hits;
        bool isDown, isRight, isFireball;
        int enemyScore;
        bool cleared;
    } cases[] = {
        {{-1, five}, true, false, false, 0, false}, // a negative index stops the list and keeps it
        {{four}, false, true, false, 0, true},      // swung from the right: hangs from its left corner
        {{five}, true, false, false, 5, true},
        {{five}, true, false, false, 5, true},      // a plate already down is not scored twice
        {{three}, true, false, true, 8, true},      // a fireball's hit hides the plate
    };
    for (const auto& c : cases) {
        // Needed because the first row leaves its list in place.
        record.resetHitInfo();
        record._targetIndex = c.hits;
        record._isDown = c.isDown;
        record._isRight = c.isRight;
        record._isFireball = c.isFireball;
        game->opponentBallArrived();
        EXPECT_EQ(game->session().enemyScore(), c.enemyScore);
        EXPECT_EQ(record._targetIndex.empty(), c.cleared);
    }
    EXPECT_EQ(swung->hp(), 1);
    EXPECT_EQ(swung->hinge()->anchor(), MultiPanelPlate::LEFT_CORNER);
    EXPECT_TRUE(board()->plate(five)->fallen());
    EXPECT_TRUE(board()->plate(five)->gameObject().activeSelf()); // falling, not hidden
    EXPECT_FALSE(board()->plate(three)->gameObject().activeSelf());
    EXPECT_EQ(game->session().score(), 0);
}

TEST_F(MultiPanelTest, AimsForTheComputer)
{
    match(Def::PLAYER_1);
    MultiPanel* b = board();
    std::vector<int> fives, fours;
    // Collected in rising index order, so the front entry is the lowest place holding that number.
    for (int i = 0; i < MultiBoard::PLATE_COUNT; ++i) {
        if (b->plate(i)->num() == 5)
            fives.push_back(i);
        if (b->plate(i)->num() == 4)
            fours.push_back(i);
    }
    ASSERT_EQ(fives.size(), 2u);
    EXPECT_EQ(b->getHighNumberIndex(), fives[0]);
    for (int i : fives)
        b->plate(i)->gameObject().setActive(false);
    EXPECT_EQ(b->getHighNumberIndex(), fours[0]);
    b->plate(fours[0])->hit(true, false, false); // down, still in play
    EXPECT_EQ(b->getHighNumberIndex(), fours[1]);

    // The pick is random, so many draws are needed to catch one that lands on the fallen or hidden
    // plates.
    for (int n = 0; n < 50; ++n) {
        const int r = b->getRandomNumberIndex();
        ASSERT_TRUE(b->isStanding(r)) << r;
    }
    for (int i = 0; i < MultiBoard::PLATE_COUNT; ++i)
        b->plate(i)->gameObject().setActive(false);
    // With nothing standing the two searches differ: the random one reports -1, the high-number
    // one falls back to index 0.
    EXPECT_EQ(b->getRandomNumberIndex(), -1);
    EXPECT_EQ(b->getHighNumberIndex(), 0);
    // The position does not depend on the plate being active, as they are all hidden by now.
    EXPECT_EQ(b->getTargetPos(7), b->plate(7)->transform().position());
    EXPECT_EQ(b->getTargetPos(-1), glm::vec3(0.0f, 3.5f, 13.0f)); // the middle of the board
}

} // namespace
