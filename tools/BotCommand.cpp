// `lobtoss bot`: plays a level headless with the bot and reports what happened.
#include <cstdio>
#include <string>

#include "core/Game.h"
#include "engine/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/Commands.h"
#include "engine/platform/Random.h"
#include "profile/PlayerInfo.h"
#include "tools/BotPlayer.h"

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "lobtoss bot: %s\n", message.c_str());
    return 2;
}

int bot(const std::vector<std::string>& args)
{
    int level = 0;
    bool quiet = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        if (a == "--level") {
            const std::string* v = value();
            try {
                level = v ? std::stoi(*v) : 0;
            } catch (...) {
                level = 0;
            }
            if (level <= 0)
                return fail("--level needs a positive level number");
        } else if (a == "--content") {
            const std::string* v = value();
            if (!v)
                return fail("--content needs a folder");
            engine::Application::setContentRoot(*v);
        } else if (a == "--seed") {
            const std::string* v = value();
            std::uint64_t seed = 0;
            try {
                seed = v ? std::stoull(*v) : 0;
            } catch (...) {
                v = nullptr;
            }
            if (!v)
                return fail("--seed needs a number");
            engine::Random::setSeed(seed);
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            return fail("unknown option \"" + a + "\"");
        }
    }
    if (level == 0)
        return fail("which level? (--level N)");
    engine::Application::setHeadless(true);
    // The bot plays as the player would: from the profile, and its results count.
    PlayerInfo::Instance().load();
    if (!BotPlayer::startLevel(level))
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

const engine::CommandRegistration reg({"bot", "play a level headless with the bot and report",
                                       "usage: lobtoss bot --level N [--content DIR] [--seed S] [--quiet]\n"
                                       "Plays STAGE level N headless by scripted swipes until it ends. The last "
                                       "line is a JSON object: cleared, balls, hits, perfect, score, seconds.\n"
                                       "  --content DIR  read levels from DIR (default: the content root)\n"
                                       "  --seed S       seed the game's random draws (wind)\n"
                                       "  --quiet        print only the JSON line",
                                       bot});

} // namespace
