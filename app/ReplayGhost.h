#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace app {

// The ghost of a level's best game: while the player plays a STAGE level that has a kept best
// game, its thrown balls fly again as faint spheres beside the player's own. The flight comes
// from the replay player, run over the best replay in a child `replay trace` before the level's
// first frame; the spheres have no body, so they change nothing of the game. Off unless the
// setting SETTING is 1.
class ReplayGhost : public engine::Component {
public:
    static constexpr const char* SETTING = "replayGhost";

    // From now on each stage the player begins shows its best game's ghost, when the setting is
    // on; `game` is the executable that traces it.
    static void install(const std::string& game);

    struct Frame {
        std::uint32_t tick = 0;
        std::vector<glm::vec3> balls;
    };
    // Reads the trace's lines ("TICK X Y Z [X Y Z...]"); a line that is not one is skipped.
    static std::vector<Frame> parse(const std::string& text);

    void update() override;
    std::vector<Frame> _frames;
    std::vector<engine::Ref<engine::GameObject>> _spheres;
};

} // namespace app
