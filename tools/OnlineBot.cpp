/*
 * Drives one online match from the stake picker to the end of play, stepping the game's frames
 * itself. Play goes through three stages: it opens the scene and presses a tier button, steps
 * frames until the match is in play, then hands the runner to a BotPlayer. One Pacer spans all the
 * paced stages, so frames keep to a single time line from the search to the last lingering frame.
 * A failure before play begins returns early with the reason in the outcome's error and started
 * still false.
 */
#include "tools/OnlineBot.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "core/Game.h"
#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "engine/HeadlessRunner.h"
#include "engine/object/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "online/MatchClient.h"
#include "online/MatchDriver.h"
#include "services/Def.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

namespace OnlineBot {

namespace {

// Holds each frame back until its moment on the wall clock.
class Pacer {
public:
    // A speed of zero or below falls back to 1, which keeps the division in wait() sound.
    explicit Pacer(double speed) : _speed(speed > 0.0 ? speed : 1.0), _start(std::chrono::steady_clock::now()) {}
    void wait()
    {
        ++_frames;
        // Due times count from the start, not from the previous frame, so a late frame does not
        // push back the later ones: sleep_until returns at once for a moment already past, until
        // the frames have caught up. At speed 2 each frame gets half its time.
        const auto due = _start + std::chrono::duration<double>(_frames * engine::HeadlessRunner::FRAME_SECONDS / _speed);
        std::this_thread::sleep_until(due);
    }

private:
    double _speed;
    std::chrono::steady_clock::time_point _start;
    std::uint64_t _frames = 0;
};

// The flag alone is not enough: the in-game screen must also be on top, so a popup lying over it
// still counts as not in play.
bool inPlay()
{
    Game* game = Game::Instance();
    UIScreen* top = UIManager::Instance().topScreen();
    return game && game->isIngame && top && top->gameObject().name() == UIScreens::SCREEN_INGAME;
}

} // namespace

Outcome play(const Options& o)
{
    Outcome out;
    // Set before the driver is first asked for here and before the tier button is pressed.
    Vk::MatchClient::setAddress(o.relay);
    if (!engine::SceneManager::loadSceneNow(Def::SCENE_MAIN) || !Game::Instance()) {
        out.error = "the game scene is missing";
        return out;
    }
    Vk::MatchDriver::Instance();
    UIManager& ui = UIManager::Instance();
    ui.showPopup(UIScreens::POPUP_MULTI);
    engine::HeadlessRunner runner;
    Pacer pacer(o.speed);
    runner.step();
    // The popup has had one frame by now. Tier 2 presses "BtnTier2"; a name that cannot be pressed
    // ends the run.
    if (!engine::EventSystem::current().pressControl("BtnTier" + std::to_string(o.tier))) {
        out.error = "the stake picker has no tier " + std::to_string(o.tier);
        return out;
    }
    GameManager& gm = GameManager::Instance();
    const auto searchStarted = std::chrono::steady_clock::now();
    // Up to a minute for the relay, the handshake (or the computer fallback) and the match popup.
    const int startFrames = static_cast<int>(60.0 / engine::HeadlessRunner::FRAME_SECONDS);
    // The limit is counted in frames, so at speed 2 the minute takes about 30 seconds of real
    // time.
    for (int i = 0; i < startFrames && !inPlay(); ++i) {
        pacer.wait();
        runner.step();
        // A relay refused, unresolvable or silent ends the search: no minute of waiting for it.
        if (Vk::MatchDriver::Instance().client().searchFailed()) {
            out.error = "the relay " + (o.relay.empty() ? std::string("of the settings") : "at " + o.relay) +
                        " could not be reached";
            return out;
        }
        // What the main menu does on its next frame.
        if (gm.isWaiting) {
            // Lowered before the popup is shown, so one raising of the flag opens one popup.
            gm.isWaiting = false;
            ui.showPopup(UIScreens::POPUP_MATCH);
        }
    }
    // The loop also ends when its frames run out, so the state is asked once more.
    if (!inPlay()) {
        out.error = "no match started within a minute";
        return out;
    }
    out.started = true;
    if (!o.quiet) {
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - searchStarted;
        std::printf("match started after %.2f s against %s\n", waited.count(), gm.isComputer ? "the computer" : "a player");
        std::fflush(stdout);
    }
    BotPlayer player;
    // The bot steps the runner itself from here, so pacing goes in through its hook. The pacer is
    // captured by reference and is declared before the player, so it outlives it.
    player.beforeFrame = [&pacer] { pacer.wait(); };
    if (!o.quiet) {
        player.onThrow = [](int n, const BotPlayer::Aim& a) {
            std::printf("throw %d: ball at x %.2f, target (%.2f, %.2f, %.2f)\n", n, a.start.x, a.target.x, a.target.y,
                        a.target.z);
            std::fflush(stdout);
        };
    }
    out.result = player.play(runner);
    // Read after play, not at the start, as the other side may have changed hands meanwhile.
    out.computer = gm.isComputer;
    // A linger of zero or below gives no frames.
    const int lingerFrames = static_cast<int>(o.linger / engine::HeadlessRunner::FRAME_SECONDS);
    for (int i = 0; i < lingerFrames; ++i) {
        pacer.wait();
        runner.step();
    }
    return out;
}

} // namespace OnlineBot
