// The script line `replay FILE`: the game plays a replay from its beginning; the lines that follow
// wait on it (`until popup`, `wait`) and `print state` shows how far it is.
#include "core/ReplayPlayer.h"
#include "tools/ReplayVerify.h"
#include "tools/ScriptRunner.h"

namespace {

[[maybe_unused]] const bool added = [] {
    ScriptRunner::Kind kind{"replay", "replay FILE", 1, 1, nullptr, [](ScriptRunner&, const ScriptRunner::Line& line) -> std::string {
                                ReplayFile file;
                                if (std::string why = ReplayVerify::load(line.args[0], file); !why.empty())
                                    return line.args[0] + ": " + why;
                                ReplayPlayer::Instance().start(file);
                                if (!ReplayVerify::startGame(file)) {
                                    ReplayPlayer::Instance().stop();
                                    return line.args[0] + ": a replay of " + ReplayFile::modeName(file.mode) + " " +
                                           std::to_string(file.level) + " cannot be played here";
                                }
                                return {};
                            }};
    kind.opensScene = true;
    ScriptRunner::addKind(kind);
    return true;
}();

} // namespace
