#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct RenderFrame;

// What one frame cost the renderer, for the HUD-less benchmarks.
struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int particles = 0;
};

// The narrow table between the game and whatever draws it. Headless the null device is in place
// and nothing opens a GL context; a window or a screenshot request installs the GL device.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual bool isNull() const { return false; }
    // Draws the gathered frame into the current target of its width × height pixels; a frame
    // without a camera is a clear and the UI.
    virtual void renderFrame(const RenderFrame& frame) = 0;
    // RGBA of the last frame, bottom row first; false when there is nothing to read.
    virtual bool readPixels(int width, int height, std::vector<std::uint8_t>& rgba) = 0;
    virtual std::string description() const = 0;
    virtual FrameStats lastFrame() const { return {}; }
};

class NullRenderDevice : public RenderDevice {
public:
    bool isNull() const override { return true; }
    void renderFrame(const RenderFrame&) override {}
    bool readPixels(int, int, std::vector<std::uint8_t>&) override { return false; }
    std::string description() const override { return "none (headless)"; }
};

// Which OpenGL a context is asked for: desktop 3.3 core, or ES 3.0 as phones draw with. The
// device itself reads what the context it runs on is; this only says what to ask for.
enum class GLProfile { DESKTOP, ES };

class Renderer {
public:
    static RenderDevice& device();
    // Installs a device and draws with it at the end of every engine frame; null restores the
    // null device.
    static void setDevice(std::unique_ptr<RenderDevice> device);
    static bool isHeadless() { return device().isNull(); }
    // A GL device over the context current on this thread (3.3 core or ES 3.0); null (and a log
    // line) if the context cannot run it.
    static std::unique_ptr<RenderDevice> createGLDevice();
    // The profile windows and offscreen contexts ask for: ES when LOBTOSS_GLES is set (not "0"),
    // or when set here (`--gles`); desktop otherwise.
    static GLProfile glProfile();
    static void setGLProfile(GLProfile profile);
    static const char* profileName(GLProfile profile);
    // Gathers and renders one frame of the main camera at the screen size now.
    static void renderNow();
    // For a window, which keeps showing its last picture: a frame that would draw the same pixels
    // as the last one drawn is gathered but not drawn. Off (every frame drawn) unless set, so
    // offscreen pictures and benchmarks draw as before.
    static void setSkipUnchanged(bool skip);
    // Whether the last renderNow drew (and so the window has a new picture to show).
    static bool frameDrawn();
    // The next frame is drawn whatever it holds: the window lost or resized its pixels.
    static void redrawNext();
    // Writes RGBA pixels (bottom row first) as a PNG.
    static bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
};

} // namespace engine
