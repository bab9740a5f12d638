#pragma once
// Textured quads: blob shadows, sprites, text and particles in the world, and the screen UI.
#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/MeshPrograms.h"
#include "engine/render/gl/GpuCache.h"

namespace engine::gl {

class QuadPass {
public:
    QuadPass() = default;
    QuadPass(const QuadPass&) = delete;
    QuadPass& operator=(const QuadPass&) = delete;
    ~QuadPass();

    bool init();
    // Draws the quads in the order given with the current blend and depth state, batching runs
    // that share a texture and blend mode. Sets the quad program's view first, quads or none.
    void drawWorld(const std::vector<FrameQuad>& quads, const glm::mat4& viewProj, GLState& state, GpuCache& cache,
                   FrameStats& stats);
    // The screen-space UI over everything: each command a quad in pixels of the view (origin top
    // left), clipped by scissor, in the canvases' order. `origin` is the view's bottom left in the
    // target, where the scissor boxes are counted from.
    // Only the commands from `first` up to `last` are drawn: the rest may already be in a kept
    // picture under them.
    void drawUI(const UIDrawList& ui, int width, int height, glm::ivec2 origin, GLState& state, GpuCache& cache,
                FrameStats& stats, std::size_t first = 0, std::size_t last = static_cast<std::size_t>(-1));

private:
    struct QuadVertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
    };

    void upload(std::size_t quads);
    void ensureIndices(std::size_t quads);

    GLuint _program = 0;
    GLint _viewProj = -1;
    GLuint _vao = 0, _vbo = 0, _ibo = 0;
    std::size_t _indexCount = 0;
    std::vector<QuadVertex> _vertices;
};

} // namespace engine::gl
