#pragma once
#include <string>

namespace tools {

// Draws the country flags into `contentDir`/flag/<code>.png (two lower-case letters) from the
// colour emoji font, plus flag/none.png for a player without a country. True when all were written.
bool writeFlags(const std::string& contentDir);

} // namespace tools
