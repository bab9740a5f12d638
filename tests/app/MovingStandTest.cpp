#include <glm/gtc/quaternion.hpp>

#include "support/app/GameSceneFixture.h"
#include "targets/Can.h"

namespace {

class MovingStandTest : public GameSceneFixture {};

// A floating board travelling sideways with three cans riding on it, as the generated levels
// make them: left alone, nothing may fall off, or the level would clear itself.
TEST_F(MovingStandTest, CansRideAFloatingBoardWithoutFallingOff)
{
    LevelFile f;
    f._type = GameManager::CAN;
    f._limit = 5;
    const std::string map = (dataDir() / "content" / "Map").string() + "/1";
    engine::Files::writeAtomic(map + ".bytes", f.write());
    const glm::vec3 offset{1.0f, 0.0f, 0.0f};
    std::vector<ObjectRecord> records;
    auto add = [&](int type, glm::vec3 pos) {
        ObjectRecord r;
        r.type = type;
        r.position = pos;
        r.extPos = pos + offset;
        r.extraValue = 3.0f;
        records.push_back(r);
    };
    add(Obstacle::PANEL_H_NO_GRAVITY, {0.0f, 1.4f, 12.0f});
    for (float x : {-0.64f, 0.0f, 0.64f})
        add(Obstacle::CAN, {x, 1.452f, 12.0f});
    engine::Files::writeAtomic(map + "_ob.bytes", ObjectList::write(records));

    play(1);
    runSeconds(10.0);

    EXPECT_EQ(game->getCanCount(), 3);
    EXPECT_FALSE(game->isGameOver);
    for (Can* can : engine::findObjectsOfType<Can>()) {
        EXPECT_GT(can->transform().position().y, 1.3f);
        EXPECT_GT(std::abs(glm::dot(can->transform().rotation(), glm::quat(1, 0, 0, 0))), 0.99f);
    }
}

} // namespace
