// Every timed kind ends its level at the point that reaches the mission, in the frame of that
// point, not at whichever check happens to come next (the ball spent, the clock run out).
#include <functional>

#include "core/UIScreens.h"
#include "support/app/GameSceneFixture.h"
#include "targets/Drum.h"
#include "targets/HTarget.h"
#include "targets/HTargetManager.h"
#include "targets/Parasuit.h"
#include "targets/RTarget.h"

namespace {

class TimedLevelEndTest : public GameSceneFixture {};

TEST_F(TimedLevelEndTest, TheWinningPointEndsTheLevelAtOnceForEveryKind)
{
    const auto place = [](ObstacleType type, glm::vec3 at, float e1, float e2 = 0.0f, float e3 = 0.0f) {
        engine::GameObject* go =
            ObstacleManager::Instance()->createObstacle(type, at, glm::vec3(0.0f), glm::vec3(1.0f), at, e1, e2, e3);
        ObstacleManager::Instance()->finishPlaced(*go);
        return go;
    };
    const struct {
        const char* what;
        int type;
        // Places the target and returns where a full-power ball must go to score on it.
        std::function<glm::vec3()> target;
    } cases[] = {
        {"parachutist", GameManager::PARASUIT,
         [&] {
             const glm::vec3 at{0.0f, 3.5f, 12.0f};
             place(ObstacleTypes::PARASUIT, at, 0.0f);
             return at - glm::vec3(0.0f, Parasuit::BOMB_DROP, 0.0f);
         }},
        {"drum", GameManager::DRUM,
         [&] {
             engine::GameObject* d = place(ObstacleTypes::DRUM_S, {0.0f, Drum::RADIUS - 0.15f, 14.0f}, 0.0f);
             d->getComponent<Drum>()->isReady = true;
             return d->transform().position() + glm::vec3(0.0f, 0.5f, -0.5f);
         }},
        {"rotating target", GameManager::RTARGET,
         [&] {
             engine::GameObject* t = place(ObstacleTypes::RTARGET, {0.0f, 1.5f, 12.0f}, 30.0f, 30.0f, 3.0f);
             t->getComponent<RTarget>()->_state = RTarget::OPEN;
             return t->transform().position();
         }},
        {"hanging target", GameManager::HTARGET,
         [&] {
             engine::GameObject* row = place(ObstacleTypes::HTARGET, {0.0f, 2.25f, 12.0f}, 0.0f);
             runSeconds(HTarget::MOVE_TIME + 0.1); // the boards swing down first
             HTarget* b = row->getComponent<HTargetManager>()->_targets.at(1).get();
             return b->transform().position() + glm::vec3(0.0f, 0.5f * b->height(), 0.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelFile f;
        f._type = c.type;
        f._limit = 60;
        f._missionValue = 1;
        // The spawners wait far longer than the test runs: it places its one target itself.
        f._parasuitDurationA = f._parasuitDurationB = f._parasuitDurationC = 1000.0f;
        f._drumDurationA = f._drumDurationB = f._drumDurationC = 1000.0f;
        engine::Files::writeAtomic((dataDir() / "content" / "Map" / "901.bytes").string(), f.write());
        play(901);
        std::vector<GameResult> ends;
        const auto listening = game->gameEnded.subscribe([&](const GameResult& r) { ends.push_back(r); });
        const glm::vec3 aim = c.target();
        step(2);
        ASSERT_FALSE(waiting().empty());
        waiting().front()->setThrow(aim, 5, false);
        const bool scored = runUntil([&] { return game->session().score() >= 1 || !ends.empty(); }, 240);
        ASSERT_TRUE(scored);
        EXPECT_EQ(game->session().score(), 1);
        ASSERT_EQ(ends.size(), 1u) << "the point and the end come in the same frame";
        EXPECT_TRUE(ends[0].won);
        EXPECT_STREQ(ends[0].popup, UIScreens::POPUP_GAMEOVER);
        EXPECT_LT(game->playTime(), static_cast<float>(f._limit));
        game->gameEnded.unsubscribe(listening);
    }
}

} // namespace
