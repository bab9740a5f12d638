#pragma once
#include <string>

namespace tools {

// Draws the house adverts (CONTENT/Ads/*.png) and the promotion page's pictures and app icons
// (CONTENT/More/*.png): gradients, frames and pictures from the colour emoji font, so nothing is
// downloaded. Same inputs, same bytes. Returns the exit status.
int writeServiceArt(const std::string& contentDir);

} // namespace tools
