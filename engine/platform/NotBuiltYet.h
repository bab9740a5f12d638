#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Code for something not built yet calls this instead of keeping an empty body: the first call
// for each `what` leaves one warning in the log, later ones stay quiet, so a call made every frame
// still says so only once.
void notBuiltYet(std::string_view what);
// Everything reported so far, in the order first reported.
std::vector<std::string> notBuiltYetReported();

} // namespace engine
