#pragma once
#include <functional>
#include <string>

#include "engine/object/Component.h"
#include "engine/time/Routine.h"

// The component of the intro scene: starts the platform services in their fixed order, loads the
// profile, shows the logo for three seconds and then chooses where the game goes on: the Korean
// terms screen, the consent scene, the promotion or the game scene with its main screen.
class IntroSequence : public engine::Component {
public:
    static constexpr float LOGO_SECONDS = 3.0f; // game time
    static constexpr float WARM_UP_AT = 0.5f;   // into the logo's hold

    void awake() override;
    void start() override;

    // The start-up steps before the wait: log switched off (unless --verbose), game services and
    // advertising started, the intro screen reported, frame rate and sleep set, the profile
    // loaded, store prices asked for, the consent check run and the device language read. The
    // intro runs it; runs that skip the intro (a script, the headless bot) run it themselves.
    static void bootServices();

    // The scene the start-up leads to.
    static std::string chooseScene();
    // After the terms: consent if it must be asked, else as sceneAfterConsent().
    static std::string sceneAfterTerms();
    // The promotion for a returning player when it has something to show, else the game.
    static std::string sceneAfterConsent();

    // Changes to `scene` at the end of the frame. The game scene opens on its main screen.
    static void go(const std::string& scene);
    // The same, now (outside any frame callback: a script's start).
    static void goNow(const std::string& scene);
    // Every change of scene through the screen manager comes here first: a change to the game
    // scene (from the start-up, the promotion page or the consent popup) ends on its main screen.
    static void enteringScene(const std::string& scene);

    // The starts of game services and advertising, and the promotion's answer, as the start-up
    // calls them (the managers' own by default; a test may put others in, or none).
    static std::function<void()>& initGameServices();
    static std::function<void()>& initAdverts();
    // Whether the promotion has something to show; asking spends its view chance. Without an
    // answer (or a promotion scene) the game scene is chosen.
    static std::function<bool()>& moreViewOk();
    static bool isMoreViewOk();

private:
    engine::Routine changeScene();
};
