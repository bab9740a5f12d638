#pragma once
#include <string>

namespace app {

// The scene the window opens on; the game scene replaces the demo once it exists.
const char* startScene();

// Opens the window, the speakers and the input pump and runs frames until the window closes.
// Returns the exit status; 1 with a message when no window can be had.
int runWindowed(bool fullscreen);

struct ScreenshotOptions {
    std::string path;
    int frames = 90;
    int level = 0; // 0: no level
    int width = 540;
    int height = 960;
    std::string scene; // empty: the start scene
};
// Renders the start scene offscreen, with no display, and writes a PNG.
int runScreenshot(const ScreenshotOptions& options);

} // namespace app
