#pragma once
#include <string>

namespace tools {

// Nine-slice borders (texture pixels) of the generated frames, for views that slice them.
constexpr float PANEL_BORDER = 28.0f;  // UI/panel.png, 96 x 96
constexpr float BUTTON_BORDER = 22.0f; // UI/button.png, 64 x 64
constexpr float HUD_BORDER = 18.0f;    // UI/hud_box.png and its variants, 64 x 64
constexpr float RIBBON_BORDER = 30.0f; // UI/ribbon.png, 96 x 96
constexpr int FROST_SIZE = 1024;       // UI/frost.png, square, stretched over the whole screen

// Draws the UI pictures into `contentDir`/UI: frames and shapes computed here, icons taken from
// the colour emoji font. Same inputs, same bytes. Returns the exit status.
int writeUiArt(const std::string& contentDir);

} // namespace tools
