// The OpenGL backend: draws the frame it is handed, on a 3.3 core or an ES 3.0 context alike (it
// uses nothing the two do not share). GL types and calls stay in this file, engine/render/gl/
// and the context files.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/Log.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/MeshPrograms.h"
#include "engine/render/gl/QuadPass.h"
#include "engine/render/gl/GpuCache.h"
#include "engine/render/gl/InstanceBatches.h"

namespace engine {
namespace {

using namespace gl;

std::uint32_t nextOwner = 1;

class GLRenderDevice : public RenderDevice {
public:
    GLRenderDevice() : _cache(nextOwner++) {}

    bool init()
    {
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        const bool es = !epoxy_is_desktop_gl();
        if (major * 10 + minor < (es ? 30 : 33)) {
            Log::error("Renderer: ", es ? "OpenGL ES 3.0" : "OpenGL 3.3", " needed, the context offers ", major, ".",
                       minor);
            return false;
        }
        const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // An ES context says "OpenGL ES 3.2 Mesa ..." itself; a desktop one only its numbers.
        _description = renderer + " / " + (es ? "" : "OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos)
            keepFreedMemory();
        // The fullest variant proves the source compiles here; the others are made when first needed.
        if (!_quads.init() || !_programs.get(LIT | SPECULAR | TEXTURED, _state))
            return false;
        glGenBuffers(1, &_instanceVbo);
        return glGetError() == GL_NO_ERROR;
    }

    ~GLRenderDevice() override
    {
        _layer.release();
        glDeleteBuffers(1, &_instanceVbo);
    }

    std::string description() const override { return _description; }
    FrameStats lastFrame() const override { return _stats; }

    bool readPixels(int width, int height, std::vector<std::uint8_t>& rgba) override
    {
        rgba.resize(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return glGetError() == GL_NO_ERROR;
    }

    void renderFrame(const RenderFrame& f) override
    {
        _stats = {};
        ++_frame;
        _state.reset();
        _cache.collectGarbage();
        if (f.keepWorld && f.width > 0 && f.height > 0 && drawKept(f))
            return;
        // The kept picture stays as the last kept frame left it: it answers to that frame only.
        drawWorld(f);
        if (f.width > 0 && f.height > 0)
            _quads.drawUI(f.ui, f.width, f.height, {f.viewX, f.viewY}, _state, _cache, _stats);
    }

private:
    // What a UI command drew, without holding its texture.
    struct BakedCommand {
        PixelRect rect, clip;
        glm::vec2 uv0, uv1;
        glm::vec4 color;
        std::uint32_t texture = 0, version = 0;

        explicit BakedCommand(const UIDrawCommand& c)
            : rect(c.rect), clip(c.clip), uv0(c.uv0), uv1(c.uv1), color(c.color),
              texture(c.texture ? c.texture->id() : 0), version(c.texture ? c.texture->version() : 0)
        {
        }
        bool operator==(const UIDrawCommand& c) const
        {
            const auto same = [](const PixelRect& a, const PixelRect& b) {
                return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
            };
            return same(rect, c.rect) && same(clip, c.clip) && uv0 == c.uv0 && uv1 == c.uv1 && color == c.color &&
                   texture == (c.texture ? c.texture->id() : 0) && version == (c.texture ? c.texture->version() : 0);
        }
    };

    // How many of `commands` from the first on match `baked`.
    static std::size_t commonStart(const std::vector<UIDrawCommand>& commands, const std::vector<BakedCommand>& baked)
    {
        std::size_t n = 0;
        while (n < commands.size() && n < baked.size() && baked[n] == commands[n])
            ++n;
        return n;
    }

    // The world and the UI's unchanged bottom layers kept in a picture of the target's size:
    // drawn there again only when they change, copied to the target, then the rest of the UI
    // drawn over it. The UI draws back to front, so the picture plus the commands after it give
    // the same pixels as the whole frame drawn at once. False (and nothing drawn) when the
    // picture cannot be had.
    bool drawKept(const RenderFrame& f)
    {
        const int w = f.targetWidth > 0 ? f.targetWidth : f.width;
        const int h = f.targetHeight > 0 ? f.targetHeight : f.height;
        // The window's own framebuffer, or the offscreen target's.
        GLint target = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        if (_layer.unavailable || (!_layer.fits(w, h) && !_layer.make(w, h)))
            return false;
        const std::vector<UIDrawCommand>& ui = f.ui.commands;
        const bool reusable = _layer.valid && f.worldUnchanged && commonStart(ui, _baked) == _baked.size();
        // Commands that did not change since the frame before are taken to be the still layers.
        const std::size_t still = commonStart(ui, _previous);
        if (!reusable || still > _baked.size()) {
            glBindFramebuffer(GL_FRAMEBUFFER, _layer.fbo);
            drawWorld(f);
            _quads.drawUI(f.ui, f.width, f.height, {f.viewX, f.viewY}, _state, _cache, _stats, 0, still);
            _baked.clear();
            for (std::size_t i = 0; i < still; ++i)
                _baked.emplace_back(ui[i]);
            _layer.valid = true;
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _layer.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(f.viewX, f.viewY, f.width, f.height);
        _quads.drawUI(f.ui, f.width, f.height, {f.viewX, f.viewY}, _state, _cache, _stats, _baked.size());
        _previous.clear();
        for (const UIDrawCommand& c : ui)
            _previous.emplace_back(c);
        return true;
    }

    struct WorldLayer {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        bool valid = false;
        bool unavailable = false; // the driver refused one once: not asked again

        bool fits(int w, int h) const { return fbo && width == w && height == h; }
        bool make(int w, int h)
        {
            GLint target = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
            release();
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &color);
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
            if (!ok) {
                Log::warn("Renderer: no offscreen layer for the world; drawing it every frame");
                release();
                unavailable = true;
                return false;
            }
            width = w;
            height = h;
            return true;
        }
        void release()
        {
            if (fbo)
                glDeleteFramebuffers(1, &fbo);
            if (color)
                glDeleteRenderbuffers(1, &color);
            if (depth)
                glDeleteRenderbuffers(1, &depth);
            fbo = color = depth = 0;
            width = height = 0;
            valid = false;
        }
    };

    // Everything under the UI: the clear (bars included), the meshes, shadows and quads.
    void drawWorld(const RenderFrame& f)
    {
        glDepthMask(GL_TRUE);
        clearView(f);
        if (f.width <= 0 || f.height <= 0 || !f.hasCamera)
            return;

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        // The world is left-handed (+z away from the camera), so front faces wind clockwise.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);

        // Every instance of the frame goes up in one buffer: re-specifying a buffer per draw call
        // costs a software driver more than the draw.
        _batches.clear();
        _batches.addBatched(f.scenery, f);
        const std::size_t sceneryDraws = _batches.draws().size();
        _batches.addBatched(f.opaque, f);
        const std::size_t opaqueDraws = _batches.draws().size();
        _batches.addEach(f.blended, f);
        const std::vector<Instance>& instances = _batches.instances();
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STREAM_DRAW);
        // Scenery (floor, backdrop) goes first and straight to the rasteriser threads: they shade
        // the screen-filling pixels while this thread transforms and bins everything else. Only
        // the few pixels that objects stand in front of get shaded twice.
        const std::vector<InstancedDraw>& draws = _batches.draws();
        for (std::size_t i = 0; i < opaqueDraws; ++i) {
            draw(draws[i], f);
            if (i + 1 == sceneryDraws)
                glFlush();
        }

        // Shadows lie on the floor under everything blended; they go first, in their own batch.
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        _quads.drawWorld(f.shadows, f.view.viewProj, _state, _cache, _stats);
        glDisable(GL_POLYGON_OFFSET_FILL);

        // Blended meshes, sprites, text and particles, back to front.
        glDepthMask(GL_FALSE);
        for (std::size_t i = opaqueDraws; i < draws.size(); ++i) {
            GLState::setBlend(draws[i].first->material.blend == BlendMode::ADDITIVE);
            draw(draws[i], f);
        }
        glDisable(GL_CULL_FACE);
        _quads.drawWorld(f.quads, f.view.viewProj, _state, _cache, _stats);
        _stats.particles = f.particles;
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // The bars round a view narrower or shorter than the target are black; the view itself takes
    // the camera's background. The passes draw through the view's viewport from here on.
    static void clearView(const RenderFrame& f)
    {
        const bool bars = f.targetWidth > 0 && f.targetHeight > 0 &&
                          (f.viewX != 0 || f.viewY != 0 || f.targetWidth != f.width || f.targetHeight != f.height);
        if (bars) {
            glViewport(0, 0, f.targetWidth, f.targetHeight);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_SCISSOR_TEST);
            glScissor(f.viewX, f.viewY, std::max(0, f.width), std::max(0, f.height));
        }
        glViewport(f.viewX, f.viewY, f.width, f.height);
        glClearColor(f.background.r, f.background.g, f.background.b, f.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (bars)
            glDisable(GL_SCISSOR_TEST);
    }

    // Mesa's software rasteriser allocates and frees a few megabytes of vertex and bin memory
    // every frame. By default glibc gives the freed top of the heap back to the kernel at once, so
    // each frame faults the same pages in again (about 500 faults, a third of the busy frame).
    // Keeping up to 16 MB of it costs no more than the frame's own high-water mark.
    static void keepFreedMemory()
    {
#if defined(__GLIBC__)
        static const bool once = [] {
            mallopt(M_TRIM_THRESHOLD, 16 << 20);
            // Fixing the trim threshold freezes the adaptive mmap threshold too; pin it where
            // blocks of a frame's size stay on the heap.
            mallopt(M_MMAP_THRESHOLD, 4 << 20);
            return true;
        }();
        (void)once;
#endif
    }

    void draw(const InstancedDraw& d, const RenderFrame& f)
    {
        const Material& m = d.first->material;
        const unsigned features = d.features;
        const MeshProgram* p = _programs.use(features, _state, f, _frame);
        if (!p)
            return;
        glUniform2fv(p->uvScale, 1, glm::value_ptr(m.uvScale));
        glUniform3fv(p->emission, 1, glm::value_ptr(m.emission));
        glUniform1f(p->specular, m.specular);
        glUniform1f(p->shininess, m.shininess);
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        if (features & TEXTURED)
            _cache.bindTexture(m.texture.get());
        const GpuMesh* g = _cache.upload(*d.first->mesh);
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        const std::size_t base = d.start * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(3 + c);
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(glm::vec4)));
            glVertexAttribDivisor(3 + c, 1);
        }
        for (GLuint c = 0; c < 3; ++c) {
            glEnableVertexAttribArray(7 + c);
            glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * sizeof(glm::vec3)));
            glVertexAttribDivisor(7 + c, 1);
        }
        glEnableVertexAttribArray(10);
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribDivisor(10, 1);
        glDrawElementsInstanced(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(d.count));
        if (m.doubleSided)
            glEnable(GL_CULL_FACE);
        ++_stats.drawCalls;
        _stats.triangles += g->count / 3 * static_cast<int>(d.count);
    }

    std::string _description;
    GpuCache _cache;
    GLState _state;
    MeshPrograms _programs;
    QuadPass _quads;
    GLuint _instanceVbo = 0;
    InstanceBatches _batches;
    WorldLayer _layer;
    std::vector<BakedCommand> _baked;    // the UI commands in the kept picture
    std::vector<BakedCommand> _previous; // the last frame's
    std::uint64_t _frame = 0;
    FrameStats _stats;
};

} // namespace

std::unique_ptr<RenderDevice> Renderer::createGLDevice()
{
    auto d = std::make_unique<GLRenderDevice>();
    if (!d->init())
        return nullptr;
    return d;
}

} // namespace engine
