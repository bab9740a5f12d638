#include "engine/platform/Window.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"
#include "engine/render/Renderer.h"

// Last: the X headers define names (None, Success, Window) that nothing above may see.
#ifdef LOBTOSS_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace engine {

// Finds the largest centred rectangle of the given shape inside the drawable, leaving bars on two
// sides when the proportions differ. A size of zero or less gives the whole drawable, clamped to
// zero, and avoids dividing by zero.
Viewport fitViewport(int drawableWidth, int drawableHeight, int shapeWidth, int shapeHeight)
{
    if (drawableWidth <= 0 || drawableHeight <= 0 || shapeWidth <= 0 || shapeHeight <= 0)
        return {0, 0, std::max(0, drawableWidth), std::max(0, drawableHeight)};
    // Products in 64 bits: a drawable of many thousand pixels times a shape of hundreds.
    const auto w = static_cast<long long>(drawableWidth), h = static_cast<long long>(drawableHeight);
    Viewport v{0, 0, drawableWidth, drawableHeight};
    // Cross-multiplied to compare the proportions without fractions. A 1920x1080 drawable with a
    // 540x960 shape is too wide: the height stays 1080, the width 607.5 rounds to 608, and x
    // becomes 656.
    if (w * shapeHeight > h * shapeWidth)
        v.width = static_cast<int>(std::min(w, (h * shapeWidth * 2 + shapeHeight) / (shapeHeight * 2LL)));
    else
        v.height = static_cast<int>(std::min(h, (w * shapeHeight * 2 + shapeWidth) / (shapeWidth * 2LL)));
    v.x = (drawableWidth - v.width) / 2;
    v.y = (drawableHeight - v.height) / 2;
    return v;
}

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int shapeWidth = 540, shapeHeight = 960;
    // The X window's real size when no window manager runs, 0 otherwise (SDL's own word holds).
    int realWidth = 0, realHeight = 0;
    // Where the window was before it went full screen, to go back to: SDL's own memory of it is
    // lost once the window has been resized behind its back.
    SDL_Rect windowed{};

    // Full screen on X is a request to the window manager. With none running, SDL believes the
    // window covers the display while it keeps its old size, and the picture, sized for the
    // display, is cut to the window: so the window is moved and sized here, and the drawable is
    // taken from what the X server says the window now is.
    void fitWithoutWindowManager();
};

#ifdef LOBTOSS_X11
namespace {

bool hasWindowManager(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int read = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data);
    const bool found = read == 0 && data && count == 1;
    if (data)
        XFree(data);
    return found;
}

} // namespace

void Window::Impl::fitWithoutWindowManager()
{
    realWidth = realHeight = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    if (hasWindowManager(display))
        return;
    int x = 0, y = 0, w = 0, h = 0;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0)
            return;
        x = bounds.x, y = bounds.y, w = bounds.w, h = bounds.h;
    } else if (windowed.w > 0) {
        x = windowed.x, y = windowed.y, w = windowed.w, h = windowed.h;
    } else {
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
    }
    if (w > 0 && h > 0)
        XMoveResizeWindow(display, xwindow, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XSync(display, False);
    XWindowAttributes real{};
    if (XGetWindowAttributes(display, xwindow, &real) && real.width > 0 && real.height > 0) {
        realWidth = real.width;
        realHeight = real.height;
    }
}
#else
// Elsewhere (a phone) the system sizes the window itself.
void Window::Impl::fitWithoutWindowManager() { realWidth = realHeight = 0; }
#endif

std::unique_ptr<Window> Window::open(const Options& options, std::string* error)
{
    const auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        if (error)
            *error = why + ": " + SDL_GetError();
        return nullptr;
    };
    const bool es = Renderer::glProfile() == GLProfile::ES;
    // GLX on Mesa may offer no ES profile; EGL always does, and is what a phone has.
    if (es)
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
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
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    std::unique_ptr<Window> w(new Window());
    w->_impl = std::make_unique<Impl>();
    w->_impl->shapeWidth = options.shapeWidth;
    w->_impl->shapeHeight = options.shapeHeight;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A window taller or wider than the desktop would hang off it, the rack below the screen's
    // edge: it shrinks to fit, keeping its shape.
    int width = options.width, height = options.height;
    SDL_Rect desk{};
    if (SDL_GetDisplayUsableBounds(0, &desk) == 0 && desk.w > 0 && desk.h > 0 && (width > desk.w || height > desk.h)) {
        const double fit = std::min(static_cast<double>(desk.w) / width, static_cast<double>(desk.h) / height);
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
    w->_impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, flags);
    if (!w->_impl->window)
        return fail("window");
    if (!options.icon.empty()) {
        const auto path = Resources::resolve(options.icon);
        if (SDL_Surface* icon = path ? IMG_Load(path->c_str()) : nullptr) {
            SDL_SetWindowIcon(w->_impl->window, icon);
            SDL_FreeSurface(icon);
        } else {
            Log::warn("window icon '", options.icon, "' not found");
        }
    }
    w->_impl->context = SDL_GL_CreateContext(w->_impl->window);
    if (!w->_impl->context)
        return fail(std::string(Renderer::profileName(Renderer::glProfile())) + " context");
    SDL_GL_MakeCurrent(w->_impl->window, w->_impl->context);
    // Adaptive sync first, plain vsync if the driver has no such thing.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    if (!options.vsync)
        SDL_GL_SetSwapInterval(0);
    if (options.fullscreen) {
        // Leaving full screen goes to the window it would have opened as.
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w->_impl->window)), &bounds) == 0)
            w->_impl->windowed = {bounds.x + (bounds.w - width) / 2, bounds.y + (bounds.h - height) / 2, width, height};
        w->_impl->fitWithoutWindowManager();
    }
    w->updateScreen();
    return w;
}

Window::~Window()
{
    // Either handle may still be null when open() failed partway. The context goes before the
    // window it was made for.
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
    if (!full) {
        SDL_GetWindowPosition(_impl->window, &_impl->windowed.x, &_impl->windowed.y);
        windowSize(_impl->windowed.w, _impl->windowed.h);
    }
    SDL_SetWindowFullscreen(_impl->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    _impl->fitWithoutWindowManager();
    updateScreen();
    Renderer::redrawNext();
}

void Window::drawableSize(int& width, int& height) const
{
    // No window manager means no high-DPI scaling either: the drawable is the window, pixel for pixel.
    if (_impl->realWidth > 0) {
        width = _impl->realWidth;
        height = _impl->realHeight;
        return;
    }
    SDL_GL_GetDrawableSize(_impl->window, &width, &height);
}

void Window::windowSize(int& width, int& height) const
{
    if (_impl->realWidth > 0) {
        width = _impl->realWidth;
        height = _impl->realHeight;
        return;
    }
    SDL_GetWindowSize(_impl->window, &width, &height);
}

Viewport Window::view() const
{
    int w = 0, h = 0;
    drawableSize(w, h);
    return fitViewport(w, h, _impl->shapeWidth, _impl->shapeHeight);
}

int Window::refreshRate() const
{
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(_impl->window);
    // A display may report a rate of 0 for unknown; 60 stands in for that and for a failed query.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return 60;
    return mode.refresh_rate;
}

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
    // 1080 pixels across a window 540 wide make the scale 2, so a 96 dpi display is passed on as
    // 192.
    Screen::setView(w, h, fitViewport(w, h, _impl->shapeWidth, _impl->shapeHeight), ddpi * scale);
}

bool Window::handle(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT: Application::quit(); return true;
    case SDL_WINDOWEVENT:
        // Shown, exposed, resized, moved between displays: the pixels kept from the last picture
        // may be gone.
        Renderer::redrawNext();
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
