/*
 * Places five kinds of travelling obstacle in a live game scene and checks that their positions
 * and rotations stay finite when the extra values are zero. The objects are created once and then
 * carried through four phases in turn, so a bad value from one phase would still show in the next.
 * The clock's time scale and the session's freeze flag are the two switches that set a phase.
 */
#include <cmath>

#include "support/app/GameSceneFixture.h"
#include "targets/RTarget.h"

namespace {

class MovingKindsTest : public GameSceneFixture {};

// A single NaN or infinity in a component fails the whole value.
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const glm::quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Every kind that travels a path, on legs of no length (every extra value 0), through a pause,
// a freeze and play: wherever it is, it is somewhere.
TEST_F(MovingKindsTest, LegsOfNoLengthKeepEveryPoseFiniteThroughPauseFreezeAndPlay)
{
    const int kinds[] = {Obstacle::CAN, Obstacle::PANEL3, Obstacle::PANEL_H_NO_GRAVITY, Obstacle::PLATE, Obstacle::RTARGET};
    const struct {
        const char* what;
        float timeScale;
        bool freeze;
        bool stays; // nothing may move
    } phases[] = {
        {"paused", 0.0f, false, true},
        {"frozen", 1.0f, true, false},
        {"playing", 1.0f, false, false},
        {"paused again", 0.0f, false, true},
    };
    writeLevel(1, GameManager::RTARGET, 30, {}, 5);
    play(1);
    std::vector<engine::GameObject*> placed;
    for (int i = 0; i < static_cast<int>(std::size(kinds)); ++i) {
        // Runs from (-2, 2, 10) to (2, 2, 18), so no two objects start at the same point.
        const glm::vec3 from{-2.0f + static_cast<float>(i), 2.0f, 10.0f + 2.0f * static_cast<float>(i)};
        engine::GameObject* go = loader->_obstacleManager->createObstacle(static_cast<ObstacleType>(kinds[i]), from, {},
                                                                           {1, 1, 1}, from + glm::vec3(1, 0, 0), 0, 0, 0);
        ASSERT_TRUE(go) << kinds[i];
        loader->_obstacleManager->finishPlaced(*go);
        placed.push_back(go);
    }
    for (const auto& phase : phases) {
        engine::Time::setTimeScale(phase.timeScale);
        game->session().setFreeze(phase.freeze);
        std::vector<glm::vec3> before;
        for (engine::GameObject* go : placed)
            before.push_back(go->transform().position());
        step(10);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const engine::Transform& t = placed[i]->transform();
            EXPECT_TRUE(finite(t.position()) && finite(t.rotation())) << phase.what << ", kind " << kinds[i];
            if (phase.stays) {
                EXPECT_EQ(t.position(), before[i]) << phase.what << ", kind " << kinds[i];
            }
        }
    }
    // The time scale is static state and the last phase leaves it at 0, which would stop the clock
    // for tests that run later.
    engine::Time::setTimeScale(1.0f);
}

} // namespace
