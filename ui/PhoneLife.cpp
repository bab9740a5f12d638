/*
 * Turns system events, passed directly or parsed from words, into going away, coming back or
 * freeing caches. One shared State holds the away flag and the last freed counts. The flag folds
 * the several events of one departure into a single stop, and the next return event clears it. Low
 * memory leaves the flag as it is.
 */
#include "ui/PhoneLife.h"

#include "engine/platform/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UITexture.h"
#include "profile/PlayerInfo.h"
#include "ui/kit/SceneMusic.h"
#include "ui/screens/UIIngame.h"

namespace {

struct State {
    bool away = false;
    PhoneLife::Freed freed;
};

State& st()
{
    static State s;
    return s;
}

constexpr struct {
    const char* word;
    PhoneLife::Event event;
} WORDS[] = {
    {"focus-lost", PhoneLife::Event::FOCUS_LOST}, {"focus-gained", PhoneLife::Event::FOCUS_GAINED},
    {"minimised", PhoneLife::Event::MINIMISED},   {"restored", PhoneLife::Event::RESTORED},
    {"background", PhoneLife::Event::BACKGROUND}, {"foreground", PhoneLife::Event::FOREGROUND},
    {"low-memory", PhoneLife::Event::LOW_MEMORY},
};

void goAway()
{
    // Focus lost, then minimised, then the background: one stop is enough.
    if (st().away)
        return;
    // Set before the calls below, so that code they reach already sees isAway() as true.
    st().away = true;
    UIIngame::applicationPause();
    SceneMusic::setAway(true);
    PhoneLife::saveProfile();
}

// Has no guard like goAway(): restored followed by focus-gained runs it twice with the same
// values.
void comeBack()
{
    st().away = false;
    SceneMusic::setAway(false);
}

} // namespace

void PhoneLife::handle(Event event)
{
    switch (event) {
    case Event::FOCUS_LOST:
    case Event::MINIMISED:
    case Event::BACKGROUND: goAway(); break;
    case Event::FOCUS_GAINED:
    case Event::RESTORED:
    case Event::FOREGROUND: comeBack(); break;
    case Event::LOW_MEMORY: freeCaches(); break;
    }
}

// The match is exact, case included; for an unknown word out keeps its old value.
bool PhoneLife::parse(const std::string& word, Event& out)
{
    for (const auto& w : WORDS)
        if (word == w.word) {
            out = w.event;
            return true;
        }
    return false;
}

// Written by hand, so a new entry in WORDS must be added here too.
const char* PhoneLife::words() { return "focus-lost|focus-gained|minimised|restored|background|foreground|low-memory"; }

bool PhoneLife::isAway() { return st().away; }

void PhoneLife::saveProfile()
{
    PlayerInfo& player = PlayerInfo::Instance();
    // A profile that was not loaded is not written, so it cannot replace what is stored.
    if (player.wasLoaded())
        player.saveNow();
}

PhoneLife::Freed PhoneLife::freeCaches()
{
    Freed f;
    // Both counts are taken before their cache is emptied, or there would be nothing left to
    // report.
    f.pictures = static_cast<int>(engine::Sprite::cachedCount());
    engine::Sprite::clearCache();
    f.fonts = static_cast<int>(engine::FontLibrary::openedCount());
    // Labels shape again, opening the fonts they need, the next time they are drawn.
    engine::FontLibrary::closeAll();
    engine::Log::info("memory is short: dropped ", f.pictures, " cached pictures and ", f.fonts, " fonts");
    st().freed = f;
    return f;
}

const PhoneLife::Freed& PhoneLife::lastFreed() { return st().freed; }

void PhoneLife::reset()
{
    st() = State{};
    SceneMusic::setAway(false);
}
