// `lobtoss bot`: plays a level headless with the bot and reports what happened.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "core/CustomLevel.h"
#include "core/Game.h"
#include "core/GameRecorder.h"
#include "core/LevelLoader.h"
#include "core/UIScreens.h"
#include "engine/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/Commands.h"
#include "engine/platform/Files.h"
#include "engine/platform/Random.h"
#include "engine/platform/Log.h"
#include "profile/PlayerInfo.h"
#include "tools/BotPlayer.h"
#include "tools/LevelPlayCheck.h"
#include "tools/OnlineBot.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/UIManager.h"

namespace {

// Reports a setup failure on stderr, which leaves stdout to the results, and gives the exit code 2
// that bot returns.
int fail(const std::string& message)
{
    std::fprintf(stderr, "lobtoss bot: %s\n", message.c_str());
    return 2;
}

// The result line; a result that did not reach the profile file says so.
std::string reported(const std::string& json)
{
    if (!PlayerInfo::Instance().unsaved())
        return json;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(json);
    j["saved"] = false;
    return j.dump();
}

// The result line of a level that was not played, with the reason; exit status 1.
int notPlayed(int level, const std::string& why)
{
    std::fprintf(stderr, "lobtoss bot: level %d not played: %s\n", level, why.c_str());
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(BotPlayer::Result{}.json());
    j["reason"] = why;
    std::printf("%s\n", reported(j.dump()).c_str());
    return 1;
}

struct BotOptions {
    std::string mode = "stage";
    int computerLevel = 0;
    int level = 0;
    std::string custom, levels;
    std::string content;
    std::uint64_t seed = 0;
    bool seeded = false;
    bool quiet = false;
    std::string relay;
    int tier = 0;
    double speed = 1.0;
    bool serve = false;
    std::string replayOut;
};

// The game just played as a replay file at `path`, written whole or not at all.
bool writeReplay(const std::string& path)
{
    if (path.empty())
        return true;
    const std::vector<std::uint8_t> bytes = GameRecorder::Instance().take().write();
    if (!engine::Files::writeAtomic(path, bytes)) {
        std::fprintf(stderr, "lobtoss bot: cannot write the replay to %s\n", path.c_str());
        return false;
    }
    return true;
}

// A MULTI match through the relay; the last line mirrors the other side's: its score is our
// enemyScore. "computer" says whether the computer played the other side by the end.
int online(const BotOptions& o)
{
    OnlineBot::Options options;
    options.relay = o.relay;
    options.tier = o.tier;
    options.speed = o.speed;
    options.quiet = o.quiet;
    const OnlineBot::Outcome out = OnlineBot::play(options);
    if (!out.started)
        return fail(out.error);
    if (!o.quiet)
        std::printf("%s\n", out.result.popup.empty() ? "gave up: the game did not end" : ("ended with " + out.result.popup).c_str());
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(out.result.matchJson("online", "bot", "opponent"));
    j["computer"] = out.computer;
    std::printf("%s\n", reported(j.dump()).c_str());
    return out.result.popup.empty() ? 1 : 0;
}

int bot(const BotOptions& o)
{
    const int level = o.level;
    const bool quiet = o.quiet;
    const bool stage = o.mode == "stage";
    const bool custom = !o.custom.empty();
    // Refused before anything runs: no profile loaded, no data folder taken.
    if (stage && level < 1 && !custom)
        return fail("--level or --custom is required with --mode stage");
    if (custom && (!stage || level > 0))
        return fail("--custom plays a level of its own in stage mode");
    if (!o.content.empty())
        engine::Application::setContentRoot(o.content);
    if (o.seeded)
        engine::Random::setSeed(o.seed);
    engine::Application::setHeadless(true);
    // The bot plays as the player would: from the profile, and its results count there. Its log
    // is as quiet as the game's (--verbose brings the diagnostics back).
    engine::Log::setEnabled(engine::Log::verbose());
    PlayerInfo::Instance().load();
    if (o.mode == "online")
        return online(o);
    if (custom) {
        const std::string folder = o.levels.empty() ? CustomLevel::folder() : o.levels;
        std::string why;
        if (!UIGameFlow::openCustom(folder, o.custom, &why))
            return notPlayed(0, why);
    } else if (stage && !UIGameFlow::openStage(level)) {
        return fail("level " + std::to_string(level) + " not found under " + engine::Application::contentRoot());
    }
    // A damaged level is not played: the line says why instead of reporting an empty board.
    if (const LevelLoader* map = stage ? LevelLoader::Instance() : nullptr; map && !map->loadProblem().empty())
        return notPlayed(level, map->loadProblem());
    if (o.mode == "two" && !Game::startTwoPlayer())
        return fail("the game scene is missing");
    if (o.mode == "computer" && !Game::startComputerMatch(o.computerLevel))
        return fail("the game scene is missing");
    if (!stage)
        UIManager::Instance().switchScreen(UIScreens::SCREEN_INGAME);

    BotPlayer player;
    if (!quiet) {
        player.onThrow = [](int n, const BotPlayer::Aim& a) {
            std::printf("throw %d: ball at x %.2f, target (%.2f, %.2f, %.2f), release (%.3f, %.3f)\n", n, a.start.x,
                        a.target.x, a.target.y, a.target.z, a.screen.x, a.screen.y);
        };
    }
    engine::HeadlessRunner runner;
    const BotPlayer::Result r = player.play(runner);
    if (!quiet)
        std::printf("%s\n", r.popup.empty() ? "gave up: the game did not end" : ("ended with " + r.popup).c_str());
    // A level that ends, or gives nothing to aim at, before its first throw was not played.
    if (stage && r.balls == 0)
        return notPlayed(level, r.popup.empty() ? "no throw was made: the bot found nothing to aim at"
                                                : "it ended with " + r.popup + " before the first throw");
    if (!writeReplay(o.replayOut))
        return 1;
    if (stage)
        std::printf("%s\n", reported(r.json()).c_str());
    else if (o.mode == "two")
        std::printf("%s\n", reported(r.matchJson(o.mode, "player1", "player2")).c_str());
    else
        std::printf("%s\n", reported(r.matchJson(o.mode, "bot", "computer")).c_str());
    return 0;
}

// Requests on stdin, one a line: `level N SEED` plays STAGE level N as `bot --level N --seed SEED
// --quiet` would. Each request runs in a fork of this process taken before any game state exists,
// so the libraries are loaded once per worker while every level starts exactly as in a fresh
// process, and a level that crashes takes only its own fork down. After the request's own lines
// comes `#end exit N`, `#end signal N` or `#end refused WHY`. Other verbs can join `level` here.
int serve(const BotOptions& o)
{
    // Requests are read with read(2), not stdio: a fork must not share a buffer of unread
    // requests with the worker.
    std::string pending;
    for (;;) {
        std::size_t nl = pending.find('\n');
        while (nl == std::string::npos) {
            char chunk[512];
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return 0;
            pending.append(chunk, static_cast<std::size_t>(n));
            nl = pending.find('\n');
        }
        const std::string text = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        std::istringstream request(text);
        std::string verb;
        long long level = 0;
        std::uint64_t seed = 0;
        if (!(request >> verb >> level >> seed) || verb != "level" || level < 1 ||
            level > std::numeric_limits<int>::max()) {
            std::printf("#end refused not a request: %s\n", text.c_str());
            std::fflush(stdout);
            continue;
        }
        // Each level gets a data folder of its own, as a fresh bot would: no profile carries over.
        const std::string dataDir = levelScratchFolder(::getpid(), static_cast<int>(level));
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("LOBTOSS_DATA_DIR", dataDir.c_str(), 1);
            BotOptions one = o;
            one.serve = false;
            one.level = static_cast<int>(level);
            one.seed = seed;
            one.seeded = true;
            one.quiet = true;
            const int rc = bot(one);
            // Its result is out; tearing the scene down object by object would only cost time.
            std::fflush(stdout);
            ::_exit(rc);
        }
        int status = 0;
        if (child < 0) {
            std::printf("#end refused cannot fork\n");
        } else {
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            if (WIFSIGNALED(status))
                std::printf("#end signal %d\n", WTERMSIG(status));
            else
                std::printf("#end exit %d\n", WEXITSTATUS(status));
        }
        std::filesystem::remove_all(dataDir, ec);
        std::fflush(stdout);
    }
    return 0;
}

engine::CommandAction define(CLI::App& parser)
{
    auto o = std::make_shared<BotOptions>();
    parser.footer("Plays STAGE level N headless by scripted swipes until it ends; the last line is a JSON object: "
                  "cleared, balls, hits, perfect, score, seconds. With --mode two it throws for both players of a "
                  "game on one device, with --mode computer it plays a match against the computer opponent; the "
                  "last line is then: mode, score, enemyScore, winner, turns, seconds (and, online, computer: whether the "
                  "computer played the other side by the end).");
    parser.add_option("--mode", o->mode,
                      "stage (default), two (two players on one device), computer, or online (a MULTI match "
                      "through the relay, the bot throwing on this side)")
        ->check(CLI::IsMember({"stage", "two", "computer", "online"}))
        ->type_name("MODE");
    parser.add_option("--level", o->level, "the level to play (stage mode)")
        ->check(CLI::Range(1, std::numeric_limits<int>::max()))
        ->type_name("N");
    parser.add_option("--custom", o->custom, "play the player's level NAME (from --levels) instead of --level")
        ->check(CLI::Validator([](std::string& v) { return CustomLevel::nameProblem(v); }, ""))
        ->type_name("NAME");
    parser.add_option("--levels", o->levels, "where --custom finds its level (default: the data folder's levels/)")
        ->check(engine::notAnOption)
        ->check(CLI::ExistingDirectory)
        ->type_name("DIR");
    parser.add_option("--computer-level", o->computerLevel, "strength of the computer opponent, 0 to 4 (default 0)")
        ->check(CLI::Range(0, 4))
        ->type_name("N");
    parser.add_option("--content", o->content, "read levels from DIR (default: the content root)")
        ->check(engine::notAnOption)
        ->check(CLI::ExistingDirectory)
        ->type_name("DIR");
    auto* seed = parser.add_option("--seed", o->seed, "seed the game's random draws (wind, boards, the computer)")
                     ->check(CLI::Validator([](std::string& v) { return engine::seedProblem(v); }, ""))
                     ->type_name("S");
    parser.add_flag("--quiet", o->quiet, "print only the JSON line");
    auto* replayOut = parser.add_option("--replay-out", o->replayOut, "write the game played as a replay (.lobreplay) to FILE")
        ->check(engine::notAnOption)
        ->check(CLI::Validator([](std::string& v) { return engine::writableFile(v); }, ""))
        ->type_name("FILE");
    parser.add_flag("--serve", o->serve,
                    "play the levels asked for on stdin (`level N SEED` a line), each followed by `#end exit N` "
                    "or `#end signal N`: the worker of level check --play");
    auto* relay = parser.add_option("--relay", o->relay, "online: the relay's name server HOST:PORT (default: config.json's, "
                                           "else a relay in this process)")
        ->check(engine::notAnOption)
        ->type_name("ADDR");
    auto* stake = parser.add_option("--stake", o->tier, "online: the stake tier, 0 to 4 (default 0)")->check(CLI::Range(0, 4))->type_name("N");
    auto* speed = parser.add_option("--speed", o->speed, "online: game seconds per wall-clock second (default 1)")
        ->check(CLI::Range(0.25, 8.0))
        ->type_name("X");
    return [o, seed, relay, stake, speed, replayOut] {
        o->seeded = seed->count() > 0;
        if (replayOut->count() > 0 && (o->serve || o->mode == "online"))
            return fail("--replay-out is for one game of stage, two or computer");
        for (const CLI::Option* online : {relay, stake, speed})
            if (online->count() > 0 && o->mode != "online")
                return fail(online->get_name() + " is for --mode online");
        if (o->serve)
            return o->mode == "stage" ? serve(*o) : fail("--serve plays STAGE levels");
        return bot(*o);
    };
}

// The object's construction hands over the command, so nothing calls define by name. The unnamed
// namespace lets other command files use the names define and reg as well.
const engine::CommandRegistration reg({"bot", "play a level headless with the bot and report", define});

} // namespace
