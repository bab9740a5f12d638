/*
 * Checks numbered and blank panels from the deal of their numbers to the popup that shows a score.
 * Many cases skip the flight: they place a ball by a plate and call the plate's collision handler
 * or its fireball tag's trigger directly, which keeps the outcome exact. One test throws real
 * balls through physics to confirm the same results. A weak ball loosens a plate, and a second
 * ball, one at full power or a fireball takes it and credits the side on turn. Tests that need a
 * fresh board for every row rebuild the scene by calling SetUp and TearDown themselves.
 */
#include <set>

#include "engine/physics/Physics.h"
#include "engine/render/TextMesh.h"
#include "support/app/GameSceneFixture.h"
#include "targets/FireballTag.h"
#include "targets/Panel.h"
#include "targets/PanelPlate.h"
#include "targets/PanelScore.h"

namespace {

// Drops the order but keeps repeats, so a number dealt twice by mistake still shows as a
// difference.
std::multiset<int> asSet(const std::vector<int>& v) { return {v.begin(), v.end()}; }

TEST(PanelDeal, DealsOneToNineOverAndOverInShuffledOrder)
{
    const struct {
        // Numbers run 1 to 9 and start over: 12 plates take 1 to 9 once and then 1, 2, 3 again.
        int plates;
        std::vector<int> numbers;
    } cases[] = {
        {9, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {12, {1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 9}},
        {3, {1, 2, 3}},
        {0, {}},
    };
    for (const auto& c : cases) {
        std::set<std::vector<int>> orders;
        for (int seed = 0; seed < 40; ++seed) {
            engine::Random::setSeed(static_cast<std::uint64_t>(seed));
            const std::vector<int> dealt = Panel::deal(c.plates);
            EXPECT_EQ(asSet(dealt), asSet(c.numbers)) << c.plates;
            orders.insert(dealt);
        }
        // Three plates have just 3! = 6 orders and an empty deal has one, so more than 30
        // different deals out of 40 can be asked of the larger boards alone.
        if (c.plates >= 9) {
            EXPECT_GT(orders.size(), 30u) << c.plates; // shuffled, not a fixed pattern
        }
    }
}

class PanelTest : public GameSceneFixture {
protected:
    // Builds a board directly through the obstacle manager. The position is passed as the end
    // point too, so the board has nowhere to travel, and setExtraData runs before the caller sees
    // the plates.
    Panel* board(int type, glm::vec3 pos)
    {
        engine::GameObject* go = loader->_obstacleManager->createObstacle(static_cast<Obstacle::ObstacleType>(type), pos,
                                                                          {}, {1, 1, 1}, pos, 3, 1, 1);
        go->getComponent<Panel>()->setExtraData();
        return go->getComponent<Panel>();
    }
    // The level's one board, twelve metres out, with its plates settled.
    Panel* playBoard(int type = Obstacle::PANEL3)
    {
        writeLevel(1, GameManager::PANEL, 6, {}, 40);
        play(1);
        Panel* b = board(type, {0, -0.15f, 12});
        step(2);
        return b;
    }
    // Finds the hidden plate 1 as well, since active state is not looked at. Null means no such
    // number, as on a blank board where the plates are all 0.
    static PanelPlate* plateNumbered(Panel* b, int n)
    {
        for (PanelPlate* p : b->plates())
            if (p->num() == n)
                return p;
        return nullptr;
    }
    // A waiting ball thrown at `power` (fireball or not), placed beside the plate.
    Ball* ballAt(const glm::vec3& at, int power, bool fireball = false)
    {
        Ball* b = waiting().front();
        b->setThrow(at + glm::vec3(0, 0, 1), power, fireball);
        // setThrow is used for the power and the fireball flag; the flight it starts is stopped
        // before the ball is moved, or the path could carry it off again.
        b->stopPath();
        b->transform().setPosition(at);
        return b;
    }
    // The handlers under test are handed just the other collider, so no contact points or impulse
    // are filled in.
    static engine::Collision contactWith(Ball* b)
    {
        engine::Collision c;
        c.collider = b->gameObject().getComponent<engine::Collider>();
        return c;
    }
};

TEST_F(PanelTest, NumberedBoardsShowTwoToNineOnceAndBlankBoardsNothing)
{
    writeLevel(1, GameManager::PANEL, 6, {}, 40);
    play(1);
    std::set<std::vector<int>> deals;
    for (int type : {Obstacle::PANEL3, Obstacle::PANEL4, Obstacle::PANEL5, Obstacle::PANEL7}) {
        for (float x : {-2.0f, 2.0f}) {
            Panel* b = board(type, {x, -0.15f, 12});
            // The second list also holds the plate numbered 1, which is dealt a place but stays
            // inactive: nine plates, eight shown.
            std::vector<int> shown, all;
            for (PanelPlate* p : b->plates()) {
                all.push_back(p->num());
                if (p->gameObject().activeSelf()) {
                    shown.push_back(p->num());
                    EXPECT_EQ(p->_text->text(), std::to_string(p->num()));
                    EXPECT_EQ(p->_fireballTag->_num, p->num());
                }
            }
            EXPECT_EQ(asSet(shown), asSet({2, 3, 4, 5, 6, 7, 8, 9})) << type;
            EXPECT_EQ(all.size(), 9u);
            deals.insert(all);
        }
    }
    // Four types at two places give eight deals; asking for at least seven leaves room for one
    // chance repeat.
    EXPECT_GT(deals.size(), 6u); // each board its own deal

    Panel* blank = board(Obstacle::PANEL_BLANK, {0, -0.15f, 9});
    ASSERT_FALSE(blank->plates().empty());
    for (PanelPlate* p : blank->plates()) {
        EXPECT_EQ(p->num(), 0);
        EXPECT_TRUE(p->gameObject().activeSelf());
        EXPECT_FALSE(p->_text);
    }
}

TEST_F(PanelTest, ABlankPlateFallsForNothingAndShowsNoPopup)
{
    Panel* blank = playBoard(Obstacle::PANEL_BLANK);
    PanelPlate* plate = blank->plates().front();
    plate->onCollisionEnter(contactWith(ballAt(plate->transform().position(), 5)));
    EXPECT_TRUE(plate->isFallen());
    EXPECT_EQ(game->session().score(), 0);
    EXPECT_TRUE(engine::findObjectsOfType<PanelScore>().empty());
}

TEST_F(PanelTest, HitsLoosenOrTakeAPlateAndCreditTheSideWhoseTurnItIs)
{
    // Marks a fireball in the hits lists below; it is not a power, and such a ball is thrown at 5.
    constexpr int FIREBALL = 0;
    const struct {
        const char* name;
        GameManager::GameMode mode;
        int player;
        std::vector<int> hits; // the power of each ball, a fresh one each time
        int hp;
        bool fallen, hidden;
        // Multiplied by 7, the number of the plate used, in the checks: 1 stands for 7 points.
        int score, enemyScore; // in plate numbers
    } cases[] = {
        {"one weak ball swings it loose", GameManager::STAGE, 0, {4}, 1, false, false, 0, 0},
        {"a second weak ball takes it", GameManager::STAGE, 0, {1, 3}, 1, true, false, 1, 0},
        {"a full-power ball takes it at once", GameManager::STAGE, 0, {5}, 2, true, false, 1, 0},
        {"weak then strong", GameManager::STAGE, 0, {2, 5}, 1, true, false, 1, 0},
        {"the other player's throw", GameManager::TWO_PLAYER, 1, {5}, 2, true, false, 0, 1},
        {"the first player's throw", GameManager::TWO_PLAYER, 0, {3, 3}, 1, true, false, 1, 0},
        {"the opponent's throw", GameManager::MULTI, 2, {5}, 2, true, false, 0, 1},
        {"a stage game is always the player's", GameManager::STAGE, 1, {5}, 2, true, false, 1, 0},
        {"a fireball hides it", GameManager::STAGE, 0, {FIREBALL}, 2, false, true, 1, 0},
        {"a fireball after a weak ball", GameManager::STAGE, 0, {3, FIREBALL}, 1, false, true, 1, 0},
        {"the opponent's fireball", GameManager::MULTI, 2, {FIREBALL}, 2, false, true, 0, 1},
    };
    for (const auto& c : cases) {
        // A fresh scene for each row keeps score, popups and fallen plates from reaching the next
        // one.
        SetUp();
        Panel* b = playBoard();
        // Mode and turn are changed after playBoard, so the same panel level serves the two-player
        // and multiplayer rows too.
        GameManager::Instance().gameMode = c.mode;
        game->session().setCurrentPlayer(c.player);
        PanelPlate* plate = plateNumbered(b, 7);
        ASSERT_TRUE(plate);
        const glm::vec3 placed = plate->transform().position();
        for (int power : c.hits) {
            // Read again for each ball, because a hit moves the plate.
            Ball* ball = ballAt(plate->transform().position() + glm::vec3(0.3f, 0, -0.3f), power == FIREBALL ? 5 : power,
                                power == FIREBALL);
            if (power == FIREBALL)
                plate->_fireballTag->onTriggerEnter(*ball->gameObject().getComponent<engine::Collider>());
            else
                plate->onCollisionEnter(contactWith(ball));
            ball->gameObject().setActive(false);
        }
        EXPECT_EQ(plate->hp(), c.hp) << c.name;
        EXPECT_EQ(plate->isFallen(), c.fallen) << c.name;
        EXPECT_EQ(!plate->gameObject().activeSelf(), c.hidden) << c.name;
        EXPECT_EQ(game->session().score(), 7 * c.score) << c.name;
        EXPECT_EQ(game->session().enemyScore(), 7 * c.enemyScore) << c.name;
        const std::vector<PanelScore*> pops = engine::findObjectsOfType<PanelScore>();
        // A weak ball that merely loosens the plate shows nothing; a taken plate shows one popup,
        // however many balls it took.
        ASSERT_EQ(pops.size(), c.score + c.enemyScore > 0 ? 1u : 0u) << c.name;
        if (!pops.empty()) {
            EXPECT_EQ(pops[0]->text()->text(), "+7") << c.name;
        }
        if (!c.hidden) {
            EXPECT_FALSE(plate->rBody()->isKinematic()) << c.name;
            // No physics step runs after the hits, so the shift is exact: two balls move the plate
            // by 2 * KNOCK_Z.
            EXPECT_NEAR(plate->transform().position().z, placed.z + PanelPlate::KNOCK_Z * c.hits.size(), 1e-4f) << c.name;
        }
        TearDown();
    }
}

TEST_F(PanelTest, OneBallActsOnTheFirstPlateItTouchesOnly)
{
    Panel* b = playBoard();
    PanelPlate* first = plateNumbered(b, 9);
    PanelPlate* second = plateNumbered(b, 8);
    Ball* ball = ballAt(first->transform().position(), 5);
    first->onCollisionEnter(contactWith(ball));
    // The ball is spent by its first contact: plate 8 stays fixed and the score is 9, not 17.
    second->onCollisionEnter(contactWith(ball));
    EXPECT_TRUE(first->isFallen());
    EXPECT_FALSE(second->isLoose());
    EXPECT_TRUE(second->rBody()->isKinematic());
    EXPECT_EQ(game->session().score(), 9);
}

TEST_F(PanelTest, ALoosePlateHangsFromTheCornerAwayFromTheBall)
{
    for (float side : {1.0f, -1.0f}) {
        SetUp();
        Panel* b = playBoard();
        PanelPlate* plate = plateNumbered(b, 5);
        const glm::vec3 placed = plate->transform().position();
        plate->onCollisionEnter(contactWith(ballAt(placed + glm::vec3(side * 0.2f, 0, -0.3f), 2)));
        // The sign flips with the side: a ball at +0.2 in x (side 1) gives -_cornerAnchor.x, one
        // at -0.2 gives +_cornerAnchor.x. The anchor's height does not depend on the side.
        EXPECT_FLOAT_EQ(plate->hinge()->anchor().x, -side * plate->_cornerAnchor.x);
        EXPECT_FLOAT_EQ(plate->hinge()->anchor().y, plate->_cornerAnchor.y);
        // Swinging on its corner it stays on the board, pulled down on the ball's side.
        runSeconds(1.0);
        EXPECT_TRUE(plate->gameObject().activeSelf());
        EXPECT_FALSE(plate->isFallen());
        EXPECT_LT(plate->transform().position().y, placed.y);
        EXPECT_LT(glm::distance(plate->transform().position(), placed), 1.0f);
        EXPECT_EQ(game->session().score(), 0);
        TearDown();
    }
}

TEST_F(PanelTest, AResetHangsAPlateAgainWhereverItIs)
{
    // Power 3 leaves the plate loose and 5 takes it, so reset is tried from both states.
    for (int power : {3, 5}) {
        SetUp();
        Panel* b = playBoard();
        PanelPlate* plate = plateNumbered(b, 6);
        const glm::vec3 anchor = plate->defaultConnectAnchor;
        plate->onCollisionEnter(contactWith(ballAt(plate->transform().position(), power)));
        step(5);
        plate->reset();
        EXPECT_EQ(plate->hp(), PanelPlate::HP) << power;
        ASSERT_TRUE(plate->hinge()) << power;
        EXPECT_EQ(plate->hinge()->axis(), glm::vec3(0, 0, 1)) << power;
        EXPECT_EQ(plate->hinge()->connectedAnchor(), anchor) << power;
        EXPECT_TRUE(plate->rBody()->isKinematic()) << power;
        TearDown();
    }
}

TEST_F(PanelTest, ThrownBallsScoreThroughRealContactsAndAFallenPlateLeavesPlay)
{
    const struct {
        int power;
        bool fireball;
        int scored; // times the plate's number
    } cases[] = {{5, false, 1}, {3, false, 0}, {5, true, 1}};
    for (const auto& c : cases) {
        // Starts at 2 because the plate numbered 1 is inactive and cannot be hit.
        for (int n = 2; n <= 9; ++n) { // every place on the board
            SetUp();
            Panel* b = playBoard();
            PanelPlate* plate = plateNumbered(b, n);
            Ball* ball = waiting().front();
            game->session().setFireball(c.fireball);
            // The aim is one unit behind the plate, so the ball's path runs through it and does
            // not end at its face.
            ball->setThrow(plate->transform().position() + glm::vec3(0, 0, 1.0f), c.power, c.fireball);
            runSeconds(3.0);
            const std::string what = std::to_string(c.power) + (c.fireball ? " fireball" : "") + " at " + std::to_string(n);
            EXPECT_EQ(game->session().score(), n * c.scored) << what;
            // Taken plates end up out of play: fallen below the play area, or hidden by the fireball.
            EXPECT_EQ(plate->gameObject().activeSelf(), c.scored == 0) << what;
            // Loose, fallen and hidden each count as touched; plate 1 is left out of the hidden
            // test because it starts inactive.
            int touched = 0; // the ball acted on one plate only
            for (PanelPlate* p : b->plates())
                touched += p->isLoose() || p->isFallen() || (!p->gameObject().activeSelf() && p->num() != 1);
            EXPECT_EQ(touched, 1) << what;
            TearDown();
        }
    }
}

TEST_F(PanelTest, PopupsRiseAndFadeOnTheirClocks)
{
    // At 60 frames a second 0.3 s becomes 18 frames and 0.45 s becomes 27. A popup at half its
    // rise should have alpha 1 - 0.5 = 0.5; one held still stays at 1.
    const struct {
        bool challenge;
        float timeScale;
        float seconds;
        float risen; // share of the full rise
    } cases[] = {
        {false, 1, 0.3f, 0.5f},
        {false, 0, 0.3f, 0.0f}, // a stopped game clock holds it
        {true, 1, 0.45f, 0.5f},
        {true, 0, 0.45f, 0.5f}, // real time: a pause does not
    };
    for (const auto& c : cases) {
        SetUp();
        const glm::vec3 at{1, 2, 5};
        ScorePopup* pop = c.challenge ? static_cast<ScorePopup*>(ChallengeScore::spawn(at, 3, 80))
                                      : static_cast<ScorePopup*>(PanelScore::spawn(at, 6, 64));
        EXPECT_EQ(pop->text()->text(), c.challenge ? "+3" : "+6");
        EXPECT_EQ(pop->text()->fontSize(), c.challenge ? 80 : 64);
        EXPECT_EQ(pop->originPos(), at + glm::vec3(0, 0, -0.2f));
        // Turns null when the popup is destroyed, so its end can be checked without touching the
        // raw pointer.
        engine::Ref<ScorePopup> ref(pop);
        engine::Time::setTimeScale(c.timeScale);
        step(static_cast<int>(std::lround(c.seconds * 60.0f)));
        const float t = c.risen;
        EXPECT_NEAR(pop->transform().position().y, pop->originPos().y + pop->movePos().y * t, 0.05f) << c.challenge << c.timeScale;
        EXPECT_NEAR(pop->text()->color.a, 1.0f - t, 0.05f) << c.challenge << c.timeScale;
        // A full duration more takes a running popup past its end; the panel popup under a stopped
        // clock is the one that survives.
        runSeconds(pop->moveDuration() + 0.1);
        EXPECT_EQ(ref.get() == nullptr, c.timeScale > 0 || c.challenge) << c.challenge << c.timeScale;
        engine::Time::setTimeScale(1);
        TearDown();
    }
}

TEST_F(PanelTest, TheChallengeBonusShowsItsPopupAndAddsThree)
{
    writeLevel(1, GameManager::CAN, 3, threeCansOnAStand());
    play(1, GameManager::CHALLENGE);
    step();
    Ball* ball = waiting().front();
    ball->setChallengeBallScore();
    EXPECT_EQ(game->session().score(), 3);
    const std::vector<ChallengeScore*> pops = engine::findObjectsOfType<ChallengeScore>();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]->text()->text(), "+3");
    EXPECT_EQ(pops[0]->originPos(), ball->transform().position());
}

TEST_F(PanelTest, FireballTagsClearTheirParentAndPlatesTaggedZeroScoreNothing)
{
    Panel* blank = playBoard(Obstacle::PANEL_BLANK);
    PanelPlate* plate = blank->plates().front();
    Ball* normal = ballAt(plate->transform().position(), 5);
    plate->_fireballTag->onTriggerEnter(*normal->gameObject().getComponent<engine::Collider>());
    EXPECT_TRUE(plate->gameObject().activeSelf()); // only fireballs
    normal->gameObject().setActive(false);
    Ball* fire = ballAt(plate->transform().position(), 5, true);
    plate->_fireballTag->onTriggerEnter(*fire->gameObject().getComponent<engine::Collider>());
    EXPECT_FALSE(plate->gameObject().activeSelf());
    EXPECT_EQ(game->session().score(), 0);
    EXPECT_TRUE(engine::findObjectsOfType<PanelScore>().empty());

    // A tag on a plain object with no plate hides its parent too. The fireball has already taken
    // the blank plate, yet it still acts here.
    engine::GameObject* parent = engine::GameObject::create("Crate");
    engine::GameObject* child = engine::GameObject::create("Tag", &parent->transform());
    auto* tag = child->addComponent<FireballTag>();
    tag->onTriggerEnter(*fire->gameObject().getComponent<engine::Collider>());
    EXPECT_FALSE(parent->activeSelf());
    EXPECT_EQ(game->session().score(), 0);
}

} // namespace
