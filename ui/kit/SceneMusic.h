#pragma once
#include <string>

#include "engine/object/Component.h"

// Chooses the background loop for the scene it sits in: a fixed one (the intro and consent
// scenes), or, in the game scene, the play loop while the in-game screen is in front and the menu
// loop otherwise. The music switch mutes it in the sound player, not here.
class SceneMusic : public engine::Component {
public:
    static constexpr const char* INTRO = "Sound/BgmIntro";
    static constexpr const char* MENU = "Sound/BgmMenu";
    static constexpr const char* GAME = "Sound/BgmGame";

    std::string _clip; // empty: by the screen in front

    void update() override;
    // The loop that should play now.
    std::string wanted() const;
    // While the game is away (in the background, without the focus) no loop plays: setting it
    // stops the music at once, clearing it lets the scene's loop start again.
    static void setAway(bool away);
    static bool away();

private:
    std::string _playing;
};
