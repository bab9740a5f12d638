/*
 * Brings up an EGL context that has no window surface and gives it a framebuffer object to draw
 * into. create() leaves the work to open(), which stores each handle in Impl as soon as it gets
 * it, so a half-finished attempt is released by the destructor when create() returns null. On
 * success the context is current and its framebuffer bound; makeCurrent() restores both after
 * another context has been used. Drawing, finish() and readPixels() then act on the calling
 * thread's current context.
 */
#include "engine/render/OffscreenContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "engine/render/Renderer.h"

namespace engine {

// The bound API is per-thread EGL state, so the one chosen in open() is kept here to be bound
// again before later calls. EGL_NO_CONTEXT means that no GL objects were made.
struct OffscreenContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLenum api = EGL_OPENGL_API;
    GLuint fbo = 0, color = 0, depth = 0;
};

namespace {
// Returns false every time, so open() can report and leave in one statement; a null `error` drops
// the reason.
bool fail(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return false;
}

bool open(OffscreenContext::Impl& c, int width, int height, std::string* error)
{
    if (!epoxy_has_egl())
        return fail(error, "no EGL library");
    // The query gives null where EGL has no client extensions, and a std::string must not be built
    // from null.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    const std::string ext = clientExt ? clientExt : "";
    // The surfaceless platform needs no display server, so it is tried first. If it is missing or
    // refused, display is still EGL_NO_DISPLAY and the default one is asked for.
    if (ext.find("EGL_MESA_platform_surfaceless") != std::string::npos)
        c.display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (c.display == EGL_NO_DISPLAY)
        c.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (c.display == EGL_NO_DISPLAY || !eglInitialize(c.display, &major, &minor))
        return fail(error, "EGL display did not initialise");
    const bool es = Renderer::glProfile() == GLProfile::ES;
    c.api = es ? EGL_OPENGL_ES_API : EGL_OPENGL_API;
    // eglCreateContext makes a context for whichever API is bound, so this has to come before it.
    if (!eglBindAPI(c.api))
        return fail(error, es ? "EGL has no OpenGL ES" : "EGL has no desktop OpenGL");
    const EGLint configAttrs[] = {EGL_RENDERABLE_TYPE, es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(c.display, configAttrs, &config, 1, &count);
    const EGLint desktopAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const EGLint esAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // With no matching config count is 0, and the context is asked for without one; drawing goes
    // to the framebuffer object, whose formats are set below.
    c.context = eglCreateContext(c.display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                 es ? esAttrs : desktopAttrs);
    if (c.context == EGL_NO_CONTEXT)
        return fail(error, es ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context");
    if (!eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context))
        return fail(error, "context without a surface refused");

    glGenFramebuffers(1, &c.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, c.fbo);
    glGenRenderbuffers(1, &c.color);
    glBindRenderbuffer(GL_RENDERBUFFER, c.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c.color);
    glGenRenderbuffers(1, &c.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, c.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, c.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return fail(error, "offscreen framebuffer incomplete");
    return true;
}
} // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height, std::string* error)
{
    std::unique_ptr<OffscreenContext> c(new OffscreenContext());
    c->_impl = std::make_unique<Impl>();
    c->_width = width;
    c->_height = height;
    if (width <= 0 || height <= 0) {
        fail(error, "empty size");
        return nullptr;
    }
    if (!open(*c->_impl, width, height, error))
        return nullptr;
    return c;
}

OffscreenContext::~OffscreenContext()
{
    Impl& c = *_impl;
    if (c.context != EGL_NO_CONTEXT) {
        // GL objects can only be deleted with their context current, and a current context is not
        // destroyed until it is released, hence the order here. The thread is left with no current
        // context, so a caller using another must make that one current again.
        eglBindAPI(c.api);
        eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context);
        glDeleteFramebuffers(1, &c.fbo);
        glDeleteRenderbuffers(1, &c.color);
        glDeleteRenderbuffers(1, &c.depth);
        eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(c.display, c.context);
    }
    // The display is shared by every context of the process; terminating it would pull the
    // rug from under a second context, so it stays initialised.
}

void OffscreenContext::makeCurrent()
{
    // The loader picks desktop or ES entry points by the thread's bound API.
    eglBindAPI(_impl->api);
    eglMakeCurrent(_impl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, _impl->context);
    glBindFramebuffer(GL_FRAMEBUFFER, _impl->fbo);
}

void OffscreenContext::finish() { glFinish(); }

std::vector<std::uint8_t> OffscreenContext::readPixels()
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(_width) * _height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, _impl->fbo);
    // Rows must be packed tightly to fit the buffer. With an alignment of 8, a row 3 pixels wide
    // would take 16 bytes instead of 12 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

} // namespace engine
