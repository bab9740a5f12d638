// The balls a level lays out at its start are the app's ball templates, so this part of the level
// loader is played where they are registered.
#include "core/LevelLoader.h"

#include "core/GameManager.h"
#include "core/LevelFile.h"
#include "support/targets/LevelScene.h"

namespace {

class LevelLoaderTest : public LevelScene {};

TEST_F(LevelLoaderTest, BallsLaidOutAtFirst)
{
    const struct {
        int type;
        int limit;
        int balls;
        bool timed;
    } cases[] = {{GameManager::CAN, 10, 4, false}, {GameManager::CAN, 2, 2, false}, {GameManager::PANEL, 3, 3, false},
                 {GameManager::RTARGET, 60, 4, true}, {GameManager::HTARGET, 1, 4, true}, {GameManager::ONESHOT, 1, 1, false}};
    int n = 100;
    for (const auto& c : cases) {
        LevelFile f;
        f._type = c.type;
        f._limit = c.limit;
        writeLevel(++n, f);
        loader->load(n);
        EXPECT_EQ(balls->createBallCount, c.balls) << c.type << "/" << c.limit;
        EXPECT_EQ(game->isInfinityBall, c.timed) << c.type;
        EXPECT_EQ(GameManager::Instance().gameType, c.type);
    }
}

} // namespace
