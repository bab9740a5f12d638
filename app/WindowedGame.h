#pragma once
#include <string>

#include "engine/platform/Application.h"

namespace app {

// The scene the window opens on: the intro, which leads on to the game.
const char* startScene();

// Opens the window, the speakers and the input pump and runs frames until the window closes.
// Returns the exit status, or NO_WINDOW (with a message) when no window or GL 3.3 can be had.
constexpr int NO_WINDOW = -1;
struct WindowOptions {
    bool fullscreen = false;
    int level = 0; // 0: the profile's first level not yet cleared
    // A player's level to open at once, by its name in the data folder's levels/.
    std::string custom;
    // The window's size in screen points, and the game's shape: a window resized to another
    // shape shows the game whole between bars.
    int width = 540;
    int height = 960;
    // Screen points at each edge the UI keeps clear of, as a phone's notch and home bar.
    engine::Insets safeArea;
    // Stops at the first frame in which the main menu takes presses, and says how long that took.
    bool exitAfterFirstMenuFrame = false;
    bool gles = false; // an OpenGL ES 3.0 context, as a phone's
    // A replay to watch instead of the menu (`play --replay FILE`, or a .lobreplay opened with
    // the game).
    std::string replay;
};
int runWindowed(const WindowOptions& options);

struct ScreenshotOptions {
    std::string path;
    int frames = 90;
    int level = 0; // 0: no level
    int width = 540;
    int height = 960;
    std::string scene; // empty: the start scene
    // A popup opened over the level once the frames have run, as the play controller would open
    // it at the end of a game (a won one, unless `lose`), then shown for another second.
    std::string popup;
    bool lose = false;
    std::string language; // empty: the desktop's
    bool gles = false;
};
// Renders the start scene offscreen, with no display, and writes a PNG.
int runScreenshot(const ScreenshotOptions& options);

} // namespace app
