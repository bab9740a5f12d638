#pragma once
#include <memory>
#include <string>

#include "engine/platform/Application.h"

union SDL_Event;

namespace engine {

// The largest rectangle of the game's shape (`shapeWidth` : `shapeHeight`) centred in a drawable:
// the game shows whole in a window of any shape, with bars at the sides of a wider window and
// above and below a taller one.
Viewport fitViewport(int drawableWidth, int drawableHeight, int shapeWidth, int shapeHeight);

// The game's one window with its GL 3.3 core context (ES 3.0 when `Renderer::glProfile()` says
// so). Opening it initialises SDL video; the headless game never does.
class Window {
public:
    struct Options {
        std::string title = "Lob Toss";
        // A picture resource ("UI/icon_ball") the desktop shows for the window; none if empty.
        std::string icon;
        int width = 540;  // in screen points; the drawable may be larger on high-DPI screens
        int height = 960;
        // The game's shape, which the view keeps whatever the window's.
        int shapeWidth = 540;
        int shapeHeight = 960;
        bool fullscreen = false;
        bool vsync = true;
        // SDL falls back to its invisible drivers when no display answers; a game nobody can
        // see is no window, unless those drivers were asked for by name.
        bool requireDisplay = true;
    };

    // Null, with the reason in `error`, when no window or context can be had.
    static std::unique_ptr<Window> open(const Options& options, std::string* error = nullptr);
    ~Window();

    void swap();
    void toggleFullscreen();
    // Drawable size in pixels, and window size in screen points (mouse events come in points).
    void drawableSize(int& width, int& height) const;
    void windowSize(int& width, int& height) const;
    // Where the game's view sits in the drawable now.
    Viewport view() const;
    // The refresh rate of the display the window is on; 60 when the display does not say.
    int refreshRate() const;
    // Pushes the drawable and the view in it to Screen; call after a resize.
    void updateScreen() const;
    // Window events (close, resize, F11); true when the event was the window's.
    bool handle(const SDL_Event& event);

private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
