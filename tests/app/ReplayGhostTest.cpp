/*
 * Checks that a replay trace is parsed into frames, and that a stage shows its best game as ghost
 * balls only with the setting on. For the second part the game's program runs as a bot in another
 * process and writes a replay where ReplayKeeper looks for the best game of level 8. The level is
 * then started twice, setting off and then on, and the frames showing ghosts are counted.
 */
#include "app/ReplayGhost.h"

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/GameRecorder.h"
#include "core/ReplayKeeper.h"
#include "engine/object/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Files.h"
#include "engine/platform/Random.h"
#include "engine/platform/Settings.h"
#include "engine/render/MeshRenderer.h"
#include "profile/PlayerInfo.h"
#include "support/WorldFixture.h"

namespace {

class ReplayGhostTest : public WorldFixture {
protected:
    void TearDown() override
    {
        // The recorder is one shared instance, so a hook left on it would still be there for later
        // tests.
        GameRecorder::Instance().onBegin = nullptr;
        WorldFixture::TearDown();
    }
    // A best game of stage level 8 in this test's data folder, made by the bot.
    void keepBest()
    {
        const std::string best = ReplayKeeper::bestPath(8);
        std::filesystem::create_directories(std::filesystem::path(best).parent_path());
        // The bot gets a data folder of its own, so what it stores there stays apart from this
        // test's profile; the replay goes to the best path.
        const std::string cmd = "LOBTOSS_DATA_DIR=" + (_dataDir / "bot").string() + " " + LOBTOSS_EXE +
                                " bot --quiet --level 8 --seed 1 --replay-out " + best + " >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Plays the first 3 seconds of stage level 8 untouched; how many frames showed ghost balls,
    // and whether any ghost ball had a body.
    std::pair<int, bool> watchGhost()
    {
        PlayerInfo::Instance().load();
        engine::Random::setSeed(3);
        EXPECT_TRUE(Game::startStage(8));
        engine::HeadlessRunner runner;
        int shown = 0;
        bool bodies = false;
        // 180 steps are 3 seconds at 60 a second.
        for (int i = 0; i < 180; ++i) {
            runner.step();
            int balls = 0;
            for (const auto& o : engine::World::get().objects())
                if (o->name() == "GhostBall" && o->activeInHierarchy()) {
                    ++balls;
                    bodies = bodies || o->getComponent<engine::Rigidbody>() || o->getComponent<engine::Collider>();
                    EXPECT_TRUE(o->getComponent<engine::MeshRenderer>());
                }
            // Adds one per frame however many balls it showed, so the result lies between 0 and
            // 180.
            shown += balls > 0;
        }
        return {shown, bodies};
    }
};

} // namespace

TEST(ReplayGhostParse, ReadsTheTraceAndSkipsWhatIsNotOfIt)
{
    // A line is a tick followed by three numbers per ball: "5 1 2 3 4 5 6" is tick 5 with balls at
    // (1, 2, 3) and (4, 5, 6). Of the seven lines, ticks 4, 5 and 9 remain.
    const auto frames = app::ReplayGhost::parse("4 -0.2 0 0\n"
                                                "5 1 2 3 4 5 6\n"
                                                "junk\n"
                                                "5 9 9 9\n" // not later than the last: dropped
                                                "7\n"       // no ball
                                                "8 1 2\n"   // a ball cut short is none
                                                "9 0.5 0.5 0.5\n");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].tick, 4u);
    EXPECT_EQ(frames[1].balls.size(), 2u);
    EXPECT_EQ(frames[1].balls[1], glm::vec3(4, 5, 6));
    EXPECT_EQ(frames[2].tick, 9u);
}

TEST_F(ReplayGhostTest, AStageShowsItsBestGameAsBodilessGhostsOnlyWhenTheSettingIsOn)
{
    keepBest();
    app::ReplayGhost::install(LOBTOSS_EXE);
    const auto [off, offBodies] = watchGhost();
    EXPECT_EQ(off, 0) << "off by default";
    // Clears away the first watch's stage, so the next count comes from the second start alone.
    engine::Engine::get().resetWorld();
    engine::Settings::setInt(app::ReplayGhost::SETTING, 1);
    const auto [on, onBodies] = watchGhost();
    EXPECT_GT(on, 30) << "the best game's balls fly in the first seconds";
    EXPECT_FALSE(onBodies);
}
