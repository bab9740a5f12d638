// Script lines for what a phone's system does to the game: it goes away and comes back, runs short
// of memory; and checks of what the game did about it: the music, the clock of the game in play.
#include <string>

#include "core/Game.h"
#include "core/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "profile/PlayerInfo.h"
#include "tools/ScriptRunner.h"
#include "ui/PhoneLife.h"

namespace {

using Line = ScriptRunner::Line;

std::string checkEvent(const Line& line)
{
    PhoneLife::Event e{};
    return PhoneLife::parse(line.args[0], e) ? std::string() : std::string("one of ") + PhoneLife::words() + " expected";
}

// Profile writes before the last `app` line's event.
int writesBefore = -1;

std::string doApp(ScriptRunner& s, const Line& line)
{
    PhoneLife::Event e{};
    PhoneLife::parse(line.args[0], e);
    writesBefore = PlayerInfo::Instance().fileWrites();
    PhoneLife::handle(e);
    if (e == PhoneLife::Event::LOW_MEMORY) {
        const PhoneLife::Freed& f = PhoneLife::lastFreed();
        s.out() << "freed " << f.pictures << " pictures, " << f.fonts << " fonts\n";
    }
    // A frame, as the event's own frame would run after it.
    s.runner().step();
    return {};
}

std::string checkWord(const Line& line, const char* a, const char* b)
{
    return line.args[0] == a || line.args[0] == b ? std::string() : std::string(a) + " or " + b + " expected";
}

std::string doExpectMusic(ScriptRunner&, const Line& line)
{
    const bool playing = SoundManager::Instance().bgmSource().loopClip() != nullptr;
    if (playing == (line.args[0] == "playing"))
        return {};
    return playing ? "the music plays" : "no music plays";
}

std::string doExpectSaved(ScriptRunner&, const Line& line)
{
    if (writesBefore < 0)
        return "no app line ran before";
    const bool saved = PlayerInfo::Instance().fileWrites() > writesBefore;
    const bool wanted = line.args.empty() || line.args[0] != "no";
    if (saved == wanted)
        return {};
    return saved ? "the profile was written" : "the profile was not written";
}

// Half a second of frames: a clock that moved in them runs.
std::string doExpectClock(ScriptRunner& s, const Line& line)
{
    Game* game = Game::Instance();
    if (!game)
        return "no game in play";
    const float before = game->playTime();
    s.runner().runSeconds(0.5);
    const bool running = game->playTime() > before + 1e-4f;
    if (running == (line.args[0] == "running"))
        return {};
    return running ? "the clock ran" : "the clock stood still";
}

[[maybe_unused]] const bool added = [] {
    ScriptRunner::addKind({"app", std::string("app ") + PhoneLife::words(), 1, 1, checkEvent, doApp});
    ScriptRunner::addKind({"expect saved", "expect saved [no] (by the last app line)", 0, 1, nullptr, doExpectSaved});
    ScriptRunner::addKind({"expect music", "expect music playing|stopped", 1, 1,
                           [](const Line& l) { return checkWord(l, "playing", "stopped"); }, doExpectMusic});
    ScriptRunner::addKind({"expect clock", "expect clock running|stopped (runs half a second)", 1, 1,
                           [](const Line& l) { return checkWord(l, "running", "stopped"); }, doExpectClock});
    return true;
}();

} // namespace
