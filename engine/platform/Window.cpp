#include "engine/platform/Window.h"

#include <SDL.h>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

std::unique_ptr<Window> Window::open(const Options& options, std::string* error)
{
    const auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        if (error)
            *error = why + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail("SDL video");
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (options.requireDisplay && (driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error)
            *error = "no display answered (SDL fell back to its " + driver + " driver)";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    std::unique_ptr<Window> w(new Window());
    w->_impl = std::make_unique<Impl>();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->_impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
    if (!w->_impl->window)
        return fail("window");
    w->_impl->context = SDL_GL_CreateContext(w->_impl->window);
    if (!w->_impl->context)
        return fail("OpenGL 3.3 context");
    SDL_GL_MakeCurrent(w->_impl->window, w->_impl->context);
    // Adaptive sync first, plain vsync if the driver has no such thing.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    if (!options.vsync)
        SDL_GL_SetSwapInterval(0);
    w->updateScreen();
    return w;
}

Window::~Window()
{
    if (_impl->context)
        SDL_GL_DeleteContext(_impl->context);
    if (_impl->window)
        SDL_DestroyWindow(_impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::swap() { SDL_GL_SwapWindow(_impl->window); }

void Window::toggleFullscreen()
{
    const bool full = SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(_impl->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    updateScreen();
}

void Window::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(_impl->window, &width, &height); }
void Window::windowSize(int& width, int& height) const { SDL_GetWindowSize(_impl->window, &width, &height); }

void Window::updateScreen() const
{
    int w = 0, h = 0, pw = 0, ph = 0;
    drawableSize(w, h);
    windowSize(pw, ph);
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(_impl->window);
    if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0.0f)
        ddpi = 96.0f;
    // The display's dpi is in points; the drawable may hold more pixels than points.
    const float scale = pw > 0 ? static_cast<float>(w) / static_cast<float>(pw) : 1.0f;
    Screen::setSize(w, h, ddpi * scale);
}

bool Window::handle(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT: Application::quit(); return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            updateScreen();
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            Application::quit();
        return true;
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
            toggleFullscreen();
            return false; // the game may still want to see F11
        }
        return false;
    default: return false;
    }
}

} // namespace engine
