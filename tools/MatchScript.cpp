// Script lines for the online match's screens: the event window and the gold a picture or a
// test starts from.
#include <string>

#include "core/Game.h"
#include "online/UIMultiPopup.h"
#include "profile/PlayerInfo.h"
#include "tools/ScriptRunner.h"

namespace {

// Counts the characters std::stoi used, so "12x" fails although out already holds 12. Text without
// a leading number, or a number too big for int, throws and comes back as false.
bool whole(const std::string& text, int& out)
{
    try {
        std::size_t used = 0;
        out = std::stoi(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

std::string checkWhole(const ScriptRunner::Line& line)
{
    int v = 0;
    // Zero passes, since it is how a script ends the event; "-5" parses whole and is still turned
    // down.
    return whole(line.args[0], v) && v >= 0 ? std::string() : "a whole number expected, saw \"" + line.args[0] + "\"";
}

// The initialiser runs during static initialisation and adds both kinds; the bool exists just to
// carry it.
[[maybe_unused]] const bool added = [] {
    ScriptRunner::addKind({"match event", "match event SECONDS", 1, 1, checkWhole,
                           [](ScriptRunner&, const ScriptRunner::Line& line) -> std::string {
                               int seconds = 0;
                               whole(line.args[0], seconds);
                               Game* game = Game::Instance();
                               if (!game)
                                   return "no game scene";
                               // With 0 the flag drops and the limit below becomes the present
                               // moment.
                               game->isMultiEvent = seconds > 0;
                               // A tick is 100 ns, ten million to the second. Widening before the
                               // multiplication matters: 300 seconds make 3,000,000,000 ticks, too
                               // many for a 32-bit int.
                               PlayerInfo::Instance().setMultiEventLimitTime(UIMultiPopup::localTicksNow() +
                                                                             std::int64_t(seconds) * 10'000'000);
                               return {};
                           }});
    ScriptRunner::addKind({"match gold", "match gold N", 1, 1, checkWhole,
                           [](ScriptRunner&, const ScriptRunner::Line& line) -> std::string {
                               int gold = 0;
                               whole(line.args[0], gold);
                               PlayerInfo::Instance().setGold(gold);
                               return {};
                           }});
    return true;
}();

} // namespace
