#include "support/app/GameSceneFixture.h"
#include "tools/BotPlayer.h"

namespace {

class FallingTargetsBotTest : public GameSceneFixture {};

// The bot meets parachutists and drums where they will be, through the finger's own swipe, and
// reaches the mission of a hand-made level of each within its time.
TEST_F(FallingTargetsBotTest, BotClearsAParachuteAndADrumLevel)
{
    LevelFile parachutes;
    parachutes._type = GameManager::PARASUIT;
    parachutes._limit = 40;
    parachutes._missionValue = 5;
    parachutes._parasuitBig = 30;
    parachutes._parasuitMiddle = 30;
    parachutes._parasuitLong = 20;
    parachutes._parasuitDurationAreaA = 30;
    parachutes._parasuitDurationAreaB = 70;
    parachutes._parasuitDurationA = parachutes._parasuitDurationB = parachutes._parasuitDurationC = 2.5f;
    parachutes._parasuitCountAreaA = 40;
    parachutes._parasuitCountAreaB = 80;
    parachutes._parasuitCountA = 0b001;
    parachutes._parasuitCountB = parachutes._parasuitCountC = 0b011;
    parachutes._parasuitGravityMin = 1.0f;
    parachutes._parasuitGravityMax = 1.6f;
    parachutes._parasuitGravityTic = 0.1f;

    // Crowded: big and two-headed drums, two or three at a time, 4 to hit in 40 s.
    LevelFile drums;
    drums._type = GameManager::DRUM;
    drums._limit = 40;
    drums._missionValue = 4;
    drums._drumBig = 60;
    drums._drumDoubleSide = 30;
    drums._drumDurationAreaA = 30;
    drums._drumDurationAreaB = 70;
    drums._drumDurationA = drums._drumDurationB = drums._drumDurationC = 2.5f;
    drums._drumCountAreaA = 40;
    drums._drumCountAreaB = 80;
    drums._drumCountA = 0b01;
    drums._drumCountB = drums._drumCountC = 0b11;
    drums._drumGravityMin = 0.6f;
    drums._drumGravityMax = 1.1f;
    drums._drumGravityTic = 0.1f;

    const std::pair<int, const LevelFile*> cases[] = {{901, &parachutes}, {902, &drums}};
    for (const auto& [n, level] : cases) {
        SCOPED_TRACE(level->_type);
        // Each level in a scene of its own: the result of the one before stays open over the
        // rack, as it does until a player presses Next, and takes every swipe.
        reopenScene();
        engine::Files::writeAtomic((dataDir() / "content" / "Map" / (std::to_string(n) + ".bytes")).string(),
                                   level->write());
        play(n);
        BotPlayer bot;
        const BotPlayer::Result r = bot.play(_runner);
        EXPECT_TRUE(r.cleared);
        EXPECT_GE(r.score, level->_missionValue);
        EXPECT_LE(r.seconds, static_cast<float>(level->_limit) + 0.6f);
        EXPECT_EQ(r.popup, "GameoverPopup");
    }
}

} // namespace
