// `lobtoss bot`: plays a level headless with the bot and reports what happened.
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "core/Game.h"
#include "engine/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/Commands.h"
#include "engine/platform/Random.h"
#include "profile/PlayerInfo.h"
#include "tools/BotPlayer.h"
#include "ui/UIGameFlow.h"

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "lobtoss bot: %s\n", message.c_str());
    return 2;
}

struct BotOptions {
    int level = 0;
    std::string content;
    std::uint64_t seed = 0;
    bool seeded = false;
    bool quiet = false;
};

int bot(const BotOptions& o)
{
    const int level = o.level;
    const bool quiet = o.quiet;
    if (!o.content.empty())
        engine::Application::setContentRoot(o.content);
    if (o.seeded)
        engine::Random::setSeed(o.seed);
    engine::Application::setHeadless(true);
    // The bot plays as the player would: from the profile, and its results count there.
    PlayerInfo::Instance().load();
    if (!UIGameFlow::openStage(level))
        return fail("level " + std::to_string(level) + " not found under " + engine::Application::contentRoot());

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
    std::printf("%s\n", r.json().c_str());
    return 0;
}

engine::CommandAction define(CLI::App& parser)
{
    auto o = std::make_shared<BotOptions>();
    parser.footer("Plays STAGE level N headless by scripted swipes until it ends. The last line is a JSON object: "
                  "cleared, balls, hits, perfect, score, seconds.");
    parser.add_option("--level", o->level, "the level to play")
        ->required()
        ->check(CLI::Range(1, std::numeric_limits<int>::max()))
        ->type_name("N");
    parser.add_option("--content", o->content, "read levels from DIR (default: the content root)")
        ->check(engine::notAnOption)
        ->type_name("DIR");
    auto* seed = parser.add_option("--seed", o->seed, "seed the game's random draws (wind)")->type_name("S");
    parser.add_flag("--quiet", o->quiet, "print only the JSON line");
    return [o, seed] {
        o->seeded = seed->count() > 0;
        return bot(*o);
    };
}

const engine::CommandRegistration reg({"bot", "play a level headless with the bot and report", define});

} // namespace
