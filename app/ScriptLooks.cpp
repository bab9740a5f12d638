// A script that takes pictures sees the game dressed as the window shows it.
#include "app/GameLooks.h"
#include "tools/ScriptRunner.h"

namespace {
[[maybe_unused]] const bool hooked = [] {
    ScriptRunner::looks() = {app::GameLooks::install, app::GameLooks::uninstall};
    return true;
}();
} // namespace
