/*
 * Holds the process's one render device and feeds it a frame on each engine render event.
 * setDevice() hooks renderNow() to that event; renderNow() gathers the world, adds where the view
 * sits in its target and passes the frame on. With skipping on, a fingerprint of the last frame
 * decides whether the device is called at all. The GL profile is read when a context is opened, so
 * it has to be set before that.
 */
#include "engine/render/Renderer.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameFingerprint.h"
#include "engine/render/RenderFrame.h"

namespace engine {
namespace {
// Starts with a null device, so device() has something to return before setDevice() is called.
std::unique_ptr<RenderDevice>& current()
{
    static auto* d = new std::unique_ptr<RenderDevice>(std::make_unique<NullRenderDevice>());
    return *d;
}

struct Skipping {
    bool on = false;
    bool drawn = false;
    FrameFingerprint last;
};
Skipping& skipping()
{
    static auto* s = new Skipping;
    return *s;
}

GLProfile& profileSlot()
{
    // The variable is read once, on first use. Unset, empty or exactly "0" means desktop; any
    // other text, even "false", means ES.
    static GLProfile p = [] {
        const char* env = std::getenv("LOBTOSS_GLES");
        return env && *env && std::strcmp(env, "0") != 0 ? GLProfile::ES : GLProfile::DESKTOP;
    }();
    return p;
}
} // namespace

GLProfile Renderer::glProfile() { return profileSlot(); }
void Renderer::setGLProfile(GLProfile profile) { profileSlot() = profile; }
const char* Renderer::profileName(GLProfile profile) { return profile == GLProfile::ES ? "OpenGL ES 3.0" : "OpenGL 3.3"; }

RenderDevice& Renderer::device() { return *current(); }

void Renderer::setDevice(std::unique_ptr<RenderDevice> device)
{
    // The hook is made once only, or each change of device would add another renderNow() to every
    // render event.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Engine::get().onRender().subscribe([] { renderNow(); });
    }
    current() = device ? std::move(device) : std::make_unique<NullRenderDevice>();
    // A new device has no kept picture of the world, so its first frame must count as changed.
    skipping().last.forget();
}

void Renderer::renderNow()
{
    RenderDevice& d = device();
    if (d.isNull()) {
        skipping().drawn = false;
        return;
    }
    // Kept between frames for its lists' room; emptied after drawing so the frame holds no
    // mesh or texture alive longer than the objects that use them.
    static auto* frame = new RenderFrame;
    gatherFrame(*frame, Camera::main(), Screen::width(), Screen::height());
    const Viewport view = Screen::view();
    frame->viewX = view.x;
    frame->viewY = view.y;
    frame->targetWidth = Screen::drawableWidth();
    frame->targetHeight = Screen::drawableHeight();
    Skipping& skip = skipping();
    if (skip.on) {
        const FrameFingerprint::Change change = skip.last.compare(*frame);
        frame->keepWorld = true;
        // When only the UI has changed, any() still holds but the world is marked unchanged, so
        // the device can reuse its kept picture and draw just the UI anew.
        frame->worldUnchanged = !change.world;
        skip.drawn = change.any();
    } else {
        skip.drawn = true;
    }
    if (skip.drawn)
        d.renderFrame(*frame);
    frame->clear();
}

void Renderer::setSkipUnchanged(bool on)
{
    skipping().on = on;
    skipping().last.forget();
}

bool Renderer::frameDrawn() { return skipping().drawn; }

// Matters only while skipping is on, since otherwise each frame is drawn anyway.
void Renderer::redrawNext() { skipping().last.forget(); }

bool Renderer::writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba)
{
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
        return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s)
        return false;
    SDL_LockSurface(s);
    // The input has its bottom row first and a PNG its top row, so rows are flipped: at height
    // 480, row 0 of the surface takes input row 479. Copying row by row also allows for a pitch
    // wider than the pixels.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                    &rgba[static_cast<std::size_t>(height - 1 - y) * width * 4], static_cast<std::size_t>(width) * 4);
    SDL_UnlockSurface(s);
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok)
        Log::error("Renderer: cannot write \"", path, "\": ", IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

} // namespace engine
