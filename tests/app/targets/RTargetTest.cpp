/*
 * Checks a target that travels between two points while turning between open and closed. Levels
 * are written to disk and then loaded through play, after which the tests reach into the target:
 * some set its state and timers by hand so that the random durations do not matter, others send it
 * a collider without a flight. The last test leaves it all to a bot that must clear the level with
 * its own throws.
 */
#include <cmath>
#include <limits>

#include "core/GameLayers.h"
#include "engine/physics/Physics.h"
#include "support/app/GameSceneFixture.h"
#include "targets/RTarget.h"
#include "tools/BotPlayer.h"

namespace {

class RTargetTest : public GameSceneFixture {
protected:
    // An RTARGET level of `mission` points and one target, travelling to `to` (where it stands
    // when equal), open for `open` and closed for `close` seconds on average.
    RTarget* level(int mission, glm::vec3 at, glm::vec3 to, float open = 2.0f, float close = 1.0f, float leg = 3.0f)
    {
        LevelFile f;
        f._type = GameManager::RTARGET;
        f._limit = 30;
        f._missionValue = mission;
        // Both files, the level's settings and its object list, must be written before play(1),
        // which loads level 1 from them.
        const std::string map = (dataDir() / "content" / "Map" / "1").string();
        engine::Files::writeAtomic(map + ".bytes", f.write());
        ObjectRecord r;
        r.type = Obstacle::RTARGET;
        r.position = at;
        r.extPos = to;
        r.extraValue = open;
        r.extraValue2 = close;
        r.extraValue3 = leg;
        engine::Files::writeAtomic(map + "_ob.bytes", ObjectList::write({r}));
        play(1);
        auto found = engine::findObjectsOfType<RTarget>();
        return found.empty() ? nullptr : found.front();
    }

    // A null layer leaves the object on its default layer, which stands for something that is not
    // a ball.
    engine::Collider* probe(const char* layer)
    {
        engine::GameObject* go = engine::GameObject::create("Probe");
        if (layer)
            go->setLayer(GameLayers::layer(layer));
        return go->addComponent<engine::SphereCollider>();
    }

    // glm keeps this angle between -90 and 90 degrees, so a closed target, at -90, sits at the
    // edge of that range.
    static float turn(const RTarget& t) { return glm::degrees(glm::eulerAngles(t.transform().rotation()).y); }
};

TEST_F(RTargetTest, OpenAndClosedTimesAreWholeTenthsWithinATenthOfTheMean)
{
    for (float mean : {2.0f, 0.8f, 3.0f}) {
        for (int i = 0; i < 200; ++i) {
            const float d = RTarget::drawDuration(mean);
            // For a mean of 2.0 the range is floor(18.001) * 0.1 = 1.8 to 2.2, and for 0.8 it is
            // 0.7 to 0.88. The 1e-3 keeps a product that lands just under 18 from being floored to
            // 17.
            EXPECT_GE(d, std::floor(mean * 9.0f + 1e-3f) * 0.1f - 1e-4f) << mean;
            EXPECT_LE(d, mean * 1.1f + 1e-4f) << mean;
            EXPECT_NEAR(d * 10.0f, std::round(d * 10.0f), 1e-3f) << mean;
        }
    }
}

// Times read from a damaged object list: the target still turns, neither every frame nor never.
TEST_F(RTargetTest, TimesThatAreNoNumberOrBeyondReasonStillTurnIt)
{
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float INF = std::numeric_limits<float>::infinity();
    for (float mean : {NaN, INF, -INF, -2.0f, 0.0f, 1e30f}) {
        for (int i = 0; i < 50; ++i) {
            const float d = RTarget::drawDuration(mean);
            EXPECT_TRUE(std::isfinite(d)) << mean;
            // The floor of a tenth of a second rules out a turn in every frame, and the ceiling
            // rules out a wait without end.
            EXPECT_GE(d, 0.1f - 1e-4f) << mean;
            EXPECT_LE(d, RTarget::MAX_DURATION * 1.1f + 1e-3f) << mean;
        }
    }
    RTarget* t = level(5, {0, 1.5f, 12}, {0, 1.5f, 12}, NaN, NaN);
    ASSERT_TRUE(t);
    const RTarget::RTargetState first = t->_state;
    runSeconds(1.5);
    EXPECT_NE(t->_state, first) << "a target whose times are no number turns all the same";
}

TEST_F(RTargetTest, EveryBallThroughItScoresOpenOrClosedAndNothingElseDoes)
{
    const struct {
        const char* layer;
        RTarget::RTargetState state;
        int score;
    } cases[] = {
        {GameLayers::BALL, RTarget::OPEN, 1},
        {GameLayers::BALL, RTarget::CLOSE, 1},
        {GameLayers::FIREBALL, RTarget::CLOSING, 1},
        {nullptr, RTarget::OPEN, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        RTarget* t = level(5, {0, 1.5f, 12}, {0, 1.5f, 12});
        ASSERT_TRUE(t);
        t->_state = c.state;
        t->onTriggerEnter(*probe(c.layer));
        t->onTriggerEnter(*probe(c.layer)); // nothing marks a ball as spent
        EXPECT_EQ(game->session().score(), 2 * c.score) << c.state;
        EXPECT_EQ(t->_effectHit->activeSelf(), c.score > 0) << c.state;
        runSeconds(0.4);
        EXPECT_FALSE(t->_effectHit->activeSelf());
        TearDown();
    }
}

TEST_F(RTargetTest, TurnsClosedAndOpenOnItsTimesAndFreezingStopsTurningAndTravel)
{
    RTarget* t = level(5, {0, 1.5f, 12}, {2, 1.5f, 12}, 0.5f, 0.5f, 1.0f);
    ASSERT_TRUE(t);
    t->_state = RTarget::OPEN;
    t->_spinTime = 0.0f;
    // Overwrites the drawn times, so the table below can be followed on the clock: closing starts
    // at 0.5 s and is done by 0.65, opening starts after the 0.3 s closed and is done by 1.09.
    t->OPEN_DURATION = 0.5f;
    t->CLOSE_DURATION = 0.3f;
    const struct {
        float after; // seconds from the last row
        RTarget::RTargetState state;
        float angle;
    } timeline[] = {
        {0.25f, RTarget::OPEN, 0.0f},     {0.3f, RTarget::CLOSING, 0.0f}, {0.1f, RTarget::CLOSE, -90.0f},
        {0.2f, RTarget::CLOSE, -90.0f},   {0.12f, RTarget::OPENING, -90.0f}, {0.12f, RTarget::OPEN, 0.0f},
    };
    float x = t->transform().position().x;
    for (const auto& row : timeline) {
        runSeconds(row.after);
        EXPECT_EQ(t->_state, row.state) << row.after;
        // The angle is compared at rest only; in the middle of a turn it depends on the exact
        // frame.
        if (row.state == RTarget::OPEN || row.state == RTarget::CLOSE) {
            EXPECT_NEAR(turn(*t), row.angle, 0.5f) << row.after;
        }
        EXPECT_NE(t->transform().position().x, x) << "travels";
        x = t->transform().position().x;
    }
    game->session().setFreeze(true);
    step(3); // the last move reaches the body at the next physics step
    x = t->transform().position().x;
    const auto state = t->_state;
    const float spin = t->_spinTime;
    runSeconds(1.5);
    EXPECT_EQ(t->_state, state);
    // Compared exactly: under a freeze the timer must not advance at all.
    EXPECT_EQ(t->_spinTime, spin);
    EXPECT_NEAR(t->transform().position().x, x, 1e-4f);
}

TEST_F(RTargetTest, ResetPutsItBackClosedWhereItWasPlaced)
{
    RTarget* t = level(5, {0, 1.5f, 12}, {2, 1.5f, 12});
    runSeconds(0.8);
    t->reset();
    step(2);
    EXPECT_EQ(t->_state, RTarget::CLOSE);
    EXPECT_NEAR(turn(*t), -90.0f, 0.5f);
    // It may already be travelling again: 2 units in 3 s is about 0.02 in two frames, well inside
    // the tolerance.
    EXPECT_NEAR(t->transform().position().x, 0.0f, 0.1f);
}

TEST_F(RTargetTest, TheLevelIsClearedWhenTheScoreReachesItsMission)
{
    const struct {
        // The mission is 2 points at one per hit, and a score beyond it clears the level too.
        int hits;
        bool cleared;
    } cases[] = {{1, false}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        SetUp();
        RTarget* t = level(2, {0, 1.5f, 12}, {0, 1.5f, 12});
        for (int i = 0; i < c.hits; ++i)
            t->onTriggerEnter(*probe(GameLayers::BALL));
        EXPECT_EQ(game->checkClear(), c.cleared) << c.hits;
        EXPECT_EQ(asked("GameoverPopup"), c.cleared) << c.hits;
        TearDown();
    }
}

// A target crossing three metres a second and turning: the bot has to lead it and wait for it
// to face the ball.
TEST_F(RTargetTest, BotClearsALevelOfATravellingTarget)
{
    level(4, {-1.5f, 1.2f, 13}, {1.5f, 1.2f, 13}, 1.5f, 1.0f, 1.0f);
    BotPlayer bot;
    const BotPlayer::Result r = bot.play(_runner);
    EXPECT_TRUE(r.cleared);
    EXPECT_GE(r.score, 4);
    // With one point a ball, the four points need at least four balls, so a limit of five allows a
    // single miss.
    EXPECT_LE(r.balls, 5); // aimed where it is, a third of the balls miss
    EXPECT_EQ(r.popup, "GameoverPopup");
}

} // namespace
