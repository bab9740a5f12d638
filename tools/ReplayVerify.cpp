/*
 * Replays a recorded game and finds the first point where it departs from the file. Bytes are
 * parsed, checked against this build and its content, played step by step, and the recorder's
 * result is then compared with the claim. A reason for not playing ends the work early in
 * `refused`; a difference found after playing goes to `mismatch`, and the two text forms of an
 * outcome are built from these. The replay player has to be started before the game and stopped on
 * every way out after that.
 */
#include "tools/ReplayVerify.h"

#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/Game.h"
#include "core/GameManager.h"
#include "core/GameRecorder.h"
#include "core/LevelLoader.h"
#include "core/ReplayBuild.h"
#include "core/ReplayPlayer.h"
#include "core/UIScreens.h"
#include "engine/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "profile/PlayerInfo.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/screens/UIGameFlow.h"

namespace ReplayVerify {

namespace {

// Game seconds the replay may run past its claimed end before it is called off: a game that
// does not end the way the file says ends here instead.
constexpr double OVERRUN_SECONDS = 60.0;

// Serves both the claimed and the replayed result, so the two sets of keys can be compared one to
// one.
nlohmann::ordered_json claimJson(const ReplayFile::Claim& c, ReplayFile::Mode mode)
{
    nlohmann::ordered_json j;
    j["cleared"] = c.cleared;
    j["score"] = c.score;
    j["stars"] = c.stars;
    j["balls"] = c.balls;
    // Stored as whole hundredths: 1234 becomes 12.34.
    j["seconds"] = c.centiseconds / 100.0;
    if (mode != ReplayFile::STAGE && mode != ReplayFile::CHALLENGE) {
        static const char* winners[] = {"none", "first", "second", "draw"};
        j["enemyScore"] = c.enemyScore;
        // The mask keeps the index inside the four names whatever the file holds: 5 gives 1,
        // "first".
        j["winner"] = winners[c.winner & 3];
    }
    return j;
}

std::string describe(const ReplayFile& f)
{
    return std::string(ReplayFile::modeName(f.mode)) + (f.mode == ReplayFile::STAGE ? " level " : " ") + std::to_string(f.level);
}

// The first claimed field the replay did not give, as "score 150 claimed, 120 replayed".
std::string claimDifference(const ReplayFile::Claim& want, const ReplayFile::Claim& got)
{
    auto diff = [](const char* what, long long a, long long b) {
        return std::string(what) + " " + std::to_string(a) + " claimed, " + std::to_string(b) + " replayed";
    };
    if (want.cleared != got.cleared)
        return std::string("claimed ") + (want.cleared ? "cleared" : "not cleared") + ", replayed " + (got.cleared ? "cleared" : "not cleared");
    if (want.score != got.score)
        return diff("score", want.score, got.score);
    if (want.enemyScore != got.enemyScore)
        return diff("other side's score", want.enemyScore, got.enemyScore);
    if (want.stars != got.stars)
        return diff("stars", want.stars, got.stars);
    if (want.winner != got.winner)
        return diff("winner", want.winner, got.winner);
    if (want.balls != got.balls)
        return diff("balls", want.balls, got.balls);
    // Compared as whole hundredths with no tolerance, so 1234 against 1235 is already a mismatch.
    if (want.centiseconds != got.centiseconds)
        return diff("centiseconds", want.centiseconds, got.centiseconds);
    return {};
}

} // namespace

bool startGame(const ReplayFile& f)
{
    // The level's mission was read when it was played; a replay shows play, not the popup.
    if (f.mode == ReplayFile::STAGE)
        GameManager::Instance().displayMissionInfo = static_cast<int>(f.level);
    // The screen is switched only after the match has started, so a failed start leaves the
    // current screen in place. Modes without a case are turned down.
    switch (f.mode) {
    case ReplayFile::STAGE: return UIGameFlow::openStage(static_cast<int>(f.level));
    case ReplayFile::TWO_PLAYER:
        if (!Game::startTwoPlayer())
            return false;
        UIManager::Instance().switchScreen(UIScreens::SCREEN_INGAME);
        return true;
    case ReplayFile::COMPUTER:
        // The range is tested first, so a level of 5 or more is refused without asking the game to
        // start.
        if (f.level > 4 || !Game::startComputerMatch(static_cast<int>(f.level)))
            return false;
        UIManager::Instance().switchScreen(UIScreens::SCREEN_INGAME);
        return true;
    default: return false;
    }
}


std::string load(const std::string& path, ReplayFile& out)
{
    std::string why;
    const auto bytes = engine::Files::read(path, ReplayFile::MAX_BYTES, &why);
    if (!bytes)
        return "cannot read: " + why;
    // An empty string from the reader means success and is passed on as such.
    return ReplayFile::read(*bytes, out);
}

// The checks that need no game come first, so a file refused by them leaves the game's state
// alone. From `replay.start` on, each return must stop the player again.
Outcome verifyBytes(const std::vector<std::uint8_t>& bytes, const Options& options)
{
    Outcome out;
    if (std::string fault = ReplayFile::read(bytes, out.file); !fault.empty()) {
        out.refused = fault;
        return out;
    }
    const ReplayFile& f = out.file;
    if (f.codeHash != ReplayBuild::codeHash() && !options.anyBuild) {
        char both[80];
        // Two numbers of 16 digits and 13 characters between them make 45, which fits with the
        // closing zero.
        std::snprintf(both, sizeof both, "%016llx, this build %016llx", static_cast<unsigned long long>(f.codeHash),
                      static_cast<unsigned long long>(ReplayBuild::codeHash()));
        out.refused = "another build: version " + f.version + " code " + both;
        out.otherBuild = true;
        return out;
    }
    // `anyBuild` does not lift this refusal, unlike the checks of code and content.
    if (f.mode == ReplayFile::ONLINE || f.mode == ReplayFile::CHALLENGE) {
        out.refused = std::string("a replay of mode ") + ReplayFile::modeName(f.mode) + " is kept, not played again";
        return out;
    }
    // Content of this very build that differs is no other build: the file was made for another
    // level than it says, or edited.
    if (f.contentHash != GameRecorder::contentHash(f.mode, static_cast<int>(f.level)) && !options.anyBuild) {
        out.refused = "the content of " + describe(f) + " is not what the replay was played on";
        out.otherBuild = f.codeHash != ReplayBuild::codeHash();
        return out;
    }

    engine::Application::setHeadless(true);
    PlayerInfo& player = PlayerInfo::Instance();
    player.load();
    // Set after the profile is loaded, so that the recorded design is put on top of what the
    // profile holds.
    player.setEquipBall(f.ballDesign);
    ReplayPlayer& replay = ReplayPlayer::Instance();
    // Armed before the game starts, as `startGame` requires; if the start fails it is disarmed
    // again.
    replay.start(f);
    if (!startGame(f)) {
        replay.stop();
        out.refused = describe(f) + " cannot be started here";
        return out;
    }
    // Only a stage has its loader asked; for the other modes `map` stays null and the test is
    // skipped.
    if (const LevelLoader* map = f.mode == ReplayFile::STAGE ? LevelLoader::Instance() : nullptr; map && !map->loadProblem().empty()) {
        replay.stop();
        out.refused = map->loadProblem();
        return out;
    }

    Game* game = Game::Instance();
    std::optional<GameResult> ended;
    // The handler writes to the local `ended`, so it must be unsubscribed before this function
    // returns.
    const auto handle = game->gameEnded.subscribe([&](const GameResult& r) { ended = r; });
    engine::HeadlessRunner runner;
    const double began = engine::Time::timeAsDouble();
    // Measured in game time, not wall-clock time: a claim of 4500 hundredths allows 45 + 60 = 105
    // seconds.
    const double limit = f.claim.centiseconds / 100.0 + OVERRUN_SECONDS;
    for (;;) {
        runner.step();
        // Fetched again after each step, because a step may end the scene and take the game with
        // it; the old pointer must not be used then.
        if (!(game = Game::Instance()))
            break;
        if (options.onFrame)
            options.onFrame();
        // A game ends for good unless the file goes on past it (a continue).
        if (ended && (replay.done() || ended->ending != GameResult::OUT_OF_PLAY))
            break;
        // Reached with an ending only when the game ran out of play and inputs remain. Clearing it
        // lets the game go on and a later ending be noted.
        ended.reset();
        if (engine::Time::timeAsDouble() - began > limit)
            break;
        // The level's first start holds it under the mission popup, which a player taps away.
        if (UIScreen* top = UIManager::Instance().topPopup(); top && top->gameObject().name() == UIScreens::POPUP_MISSION)
            engine::EventSystem::current().pressControl("BtnMission");
    }
    // If the game is gone there is nothing left to unsubscribe from.
    if (game)
        game->gameEnded.unsubscribe(handle);
    out.replayed = GameRecorder::Instance().take().claim;
    // The causes are tried from the most telling to the least: a divergence noted during play,
    // then inputs left over, then a differing result. A later one is looked at only if the earlier
    // ones found nothing.
    out.mismatch = replay.divergence();
    // With 40 recorded events and 37 given, the text speaks of the last 3 inputs.
    if (out.mismatch.empty() && !replay.done())
        out.mismatch = "the game ended before the replay's " + std::to_string(f.events.size() - replay.given()) + " last input(s)";
    if (out.mismatch.empty())
        out.mismatch = claimDifference(f.claim, out.replayed);
    if (!out.mismatch.empty())
        out.mismatch = describe(f) + ", " + out.mismatch;
    // Set only here, so a refused outcome keeps its default of false.
    out.matches = out.mismatch.empty();
    replay.stop();
    return out;
}

// A failed read becomes a refused outcome, so callers handle it like any other refusal.
Outcome verifyFile(const std::string& path, const Options& options)
{
    std::string why;
    const auto bytes = engine::Files::read(path, ReplayFile::MAX_BYTES, &why);
    if (!bytes) {
        Outcome out;
        out.refused = "cannot read: " + why;
        return out;
    }
    return verifyBytes(*bytes, options);
}

std::string Outcome::json(const std::string& path) const
{
    nlohmann::ordered_json j;
    j["file"] = path;
    // A refusal carries no result fields, since there is no replayed result to show.
    if (!refused.empty()) {
        j["matches"] = false;
        j["refused"] = refused;
        j["otherBuild"] = otherBuild;
        return j.dump();
    }
    j["mode"] = ReplayFile::modeName(file.mode);
    j["level"] = file.level;
    // Despite its name this holds what the replay gave. The file's own claim is added under
    // "claim" only when the two differ.
    const nlohmann::ordered_json claimed = claimJson(replayed, file.mode);
    for (const auto& [k, v] : claimed.items())
        j[k] = v;
    j["matches"] = matches;
    if (!matches) {
        j["claim"] = claimJson(file.claim, file.mode);
        j["mismatch"] = mismatch;
    }
    return j.dump();
}

std::string Outcome::line(const std::string& path) const
{
    if (!refused.empty())
        return path + ": refused: " + refused;
    // Holds just the result; the path and the mismatch are joined as strings, so their length is
    // not bound by it.
    char text[200];
    if (file.mode == ReplayFile::STAGE || file.mode == ReplayFile::CHALLENGE) {
        std::snprintf(text, sizeof text, "%s %u: %s, score %d, %u star(s), %u ball(s), %.2f s", ReplayFile::modeName(file.mode),
                      file.level, replayed.cleared ? "cleared" : "not cleared", replayed.score, replayed.stars,
                      replayed.balls, replayed.centiseconds / 100.0);
    } else {
        // The mask keeps the index within these four texts, as in the JSON form.
        static const char* winners[] = {"no winner", "the first side won", "the second side won", "a draw"};
        std::snprintf(text, sizeof text, "%s %u: %d to %d, %s, %u ball(s), %.2f s", ReplayFile::modeName(file.mode), file.level,
                      replayed.score, replayed.enemyScore, winners[replayed.winner & 3], replayed.balls,
                      replayed.centiseconds / 100.0);
    }
    return path + ": " + text + (matches ? " (matches the claim)" : " (does not match: " + mismatch + ")");
}

} // namespace ReplayVerify
