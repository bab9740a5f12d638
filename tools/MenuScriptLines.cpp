// Script lines for the menu's calendar and for a profile's progress: `clock` holds the wall clock
// at a moment (the daily gift, the online event) and `profile clear` gives the running profile
// cleared levels, so a script can show the ladder of a player far up it.
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "profile/PlayerInfo.h"
#include "services/Def.h"
#include "tools/ScriptRunner.h"

namespace {

using Line = ScriptRunner::Line;
using engine::Clock;

bool wholeNumber(const std::string& s, int& v)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

struct Moment {
    int year = 0, month = 0, day = 0, hour = 12, minute = 0;
};

// "2025-02-01" and an optional "09:30".
bool moment(const Line& l, Moment& m)
{
    char dash1 = 0, dash2 = 0;
    if (std::sscanf(l.args[0].c_str(), "%4d%c%2d%c%2d", &m.year, &dash1, &m.month, &dash2, &m.day) != 5 || dash1 != '-' ||
        dash2 != '-' || m.month < 1 || m.month > 12 || m.day < 1 || m.day > 31 || m.year < 1970 || m.year > 9999)
        return false;
    if (l.args.size() > 1) {
        char colon = 0;
        if (std::sscanf(l.args[1].c_str(), "%2d%c%2d", &m.hour, &colon, &m.minute) != 3 || colon != ':' || m.hour < 0 ||
            m.hour > 23 || m.minute < 0 || m.minute > 59)
            return false;
    }
    return true;
}

// The wall clock moves on by at most this much at once (about 30 years).
constexpr int MAX_CLOCK_STEP = 1'000'000'000;

std::string checkClock(const Line& l)
{
    int seconds = 0;
    if (l.args[0].size() > 1 && l.args[0][0] == '+') {
        const std::string digits = l.args[0].substr(1);
        // Forward only: "+-5" is no step.
        return l.args.size() == 1 && std::isdigit(static_cast<unsigned char>(digits[0])) && wholeNumber(digits, seconds) &&
                       seconds <= MAX_CLOCK_STEP
                   ? std::string()
                   : "+SECONDS expected (0 to " + std::to_string(MAX_CLOCK_STEP) + "), saw '" + l.args[0] + "'";
    }
    Moment m;
    return moment(l, m) ? std::string() : "a date YYYY-MM-DD and a time HH:MM expected, saw '" + l.text + "'";
}

std::string doClock(ScriptRunner&, const Line& l)
{
    if (l.args[0][0] == '+') {
        int seconds = 0;
        wholeNumber(l.args[0].substr(1), seconds);
        Clock::setFixed(Clock::now() + std::chrono::seconds(seconds));
        return {};
    }
    Moment m;
    moment(l, m);
    Clock::setFixed(Clock::fromLocal(m.year, m.month, m.day, m.hour, m.minute));
    return {};
}

std::string checkProfile(const Line& l)
{
    int n = 0;
    if (l.args[0] == "event")
        return l.args.size() == 2 && wholeNumber(l.args[1], n) && n >= 0 ? std::string() : "profile event SECONDS expected";
    if (l.args[0] != "clear" || !wholeNumber(l.args[1], n) || n < 0 || n > Def::MAX_STAGE)
        return "profile clear N [STARS] expected, N from 0 to " + std::to_string(Def::MAX_STAGE);
    if (l.args.size() > 2) {
        for (char c : l.args[2])
            if (c < '0' || c > '3')
                return "stars as digits 0 to 3 expected, saw '" + l.args[2] + "'";
    }
    return {};
}

// Levels 1 to N cleared, their stars taken in turn from the digits of STARS (3 by default); or an
// online event running for SECONDS more.
std::string doProfile(ScriptRunner&, const Line& l)
{
    int n = 0;
    wholeNumber(l.args[1], n);
    if (l.args[0] == "event") {
        PlayerInfo::Instance().setMultiEventLimitTime(Clock::localTicks(Clock::now() + std::chrono::seconds(n)));
        PlayerInfo::Instance().save();
        return {};
    }
    const std::string stars = l.args.size() > 2 && !l.args[2].empty() ? l.args[2] : "3";
    PlayerInfo& player = PlayerInfo::Instance();
    for (int level = 1; level <= n; ++level)
        player.setClearGrade(level, stars[static_cast<std::size_t>(level - 1) % stars.size()] - '0');
    player.setClearLevel(n);
    player.save();
    return {};
}

// The random draws from here on, whatever came before: pictures after a purchase, whose answer
// arrives after a number of frames no seed fixes, still repeat.
std::string checkSeed(const Line& l)
{
    int n = 0;
    return wholeNumber(l.args[0], n) && n >= 0 ? std::string() : "a seed from 0 expected, saw '" + l.args[0] + "'";
}

std::string doSeed(ScriptRunner&, const Line& l)
{
    int n = 0;
    wholeNumber(l.args[0], n);
    engine::Random::setSeed(static_cast<std::uint64_t>(n));
    return {};
}

[[maybe_unused]] const bool registered = [] {
    ScriptRunner::addKind({"seed", "seed N", 1, 1, checkSeed, doSeed});
    ScriptRunner::addKind({"clock", "clock YYYY-MM-DD [HH:MM] | clock +SECONDS", 1, 2, checkClock, doClock, true});
    ScriptRunner::addKind({"profile", "profile clear N [STARS] | profile event SECONDS", 2, 3, checkProfile, doProfile, true});
    return true;
}();

} // namespace
