// SDL's dummy drivers for every test program, set before any test runs. The ENVIRONMENT list
// handed to gtest_discover_tests reaches CTest split at its semicolons, so only its first entry
// ever arrives; this sets the rest where it cannot be lost. A value already set is kept.
#include <cstdlib>

namespace {
[[maybe_unused]] const bool drivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
} // namespace
