/*
 * Draws textured quads, in the world or as UI, through one program and one set of buffers. init
 * must succeed first. Each draw call rebuilds the shared vertex list with four vertices per quad,
 * uploads it, then walks the quads in order and joins neighbours with equal state into one GL
 * draw. Order is kept because blended quads must land on top of those before them. The index
 * buffer holds the same pattern for every quad, so it only ever grows.
 */
#include "engine/render/gl/QuadPass.h"

#include <algorithm>
#include <cstdint>

#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {

QuadPass::~QuadPass()
{
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    glDeleteVertexArrays(1, &_vao);
    glDeleteProgram(_program);
}

bool QuadPass::init()
{
    _program = link(QUAD_VS, QUAD_FS);
    if (!_program)
        return false;
    _viewProj = glGetUniformLocation(_program, "uViewProj");
    glUseProgram(_program);
    glUniform1i(glGetUniformLocation(_program, "uTex"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // This binding is stored in the vertex array, so ensureIndices can fill the index buffer after
    // binding only _vao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glBindVertexArray(0);
    return true;
}

void QuadPass::ensureIndices(std::size_t quads)
{
    // Room is made for twice the quads asked for, so slow growth does not rebuild the buffer each
    // time: 10 quads need 60 indices, 120 are written, and up to 20 quads then fit. Quad 1 uses
    // vertices 4, 5, 6 and 4, 6, 7.
    const std::size_t needed = quads * 6;
    if (_indexCount >= needed)
        return;
    std::vector<std::uint32_t> idx;
    idx.reserve(needed * 2);
    for (std::uint32_t i = 0; i < quads * 2; ++i)
        idx.insert(idx.end(), {i * 4, i * 4 + 1, i * 4 + 2, i * 4, i * 4 + 2, i * 4 + 3});
    glBindVertexArray(_vao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    _indexCount = idx.size();
}

void QuadPass::upload(std::size_t quads)
{
    ensureIndices(quads);
    // ensureIndices may return before binding anything, so the vertex array is bound here; it
    // stays bound for the caller's draws.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(QuadVertex)), _vertices.data(),
                 GL_STREAM_DRAW);
}

void QuadPass::drawWorld(const std::vector<FrameQuad>& quads, const glm::mat4& viewProj, GLState& state,
                         GpuCache& cache, FrameStats& stats)
{
    state.useProgram(_program);
    // drawUI puts its own matrix into the same uniform, so it is sent on every call.
    glUniformMatrix4fv(_viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    if (quads.empty())
        return;
    _vertices.clear();
    _vertices.reserve(quads.size() * 4);
    for (const FrameQuad& q : quads) {
        _vertices.push_back({q.corners[0], {0, 0}, q.color});
        _vertices.push_back({q.corners[1], {1, 0}, q.color});
        _vertices.push_back({q.corners[2], {1, 1}, q.color});
        _vertices.push_back({q.corners[3], {0, 1}, q.color});
    }
    upload(quads.size());
    std::size_t start = 0;
    // Only neighbours are joined: textures A, A, B, A make three draws, and the one for B starts
    // at index 12, byte 48. Depth and culling state stay as the caller set them, and blending is
    // left on.
    while (start < quads.size()) {
        std::size_t end = start + 1;
        while (end < quads.size() && quads[end].texture == quads[start].texture &&
               quads[end].additive == quads[start].additive)
            ++end;
        GLState::setBlend(quads[start].additive);
        cache.bindTexture(quads[start].texture.get());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(start * 6 * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>((end - start) * 2);
        start = end;
    }
    glBindVertexArray(0);
}

void QuadPass::drawUI(const UIDrawList& ui, int width, int height, glm::ivec2 origin, GLState& state, GpuCache& cache,
                      FrameStats& stats, std::size_t first, std::size_t last)
{
    // Clamping lets a caller pass a large last to mean the rest of the list.
    last = std::min(last, ui.commands.size());
    if (first >= last)
        return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    GLState::setBlend(false);
    state.useProgram(_program);
    // Maps pixels with y down to clip space with y up, column by column. At 800 × 600, x = 400
    // becomes 0 and y = 150 becomes 0.5.
    const glm::mat4 ortho(2.0f / static_cast<float>(width), 0, 0, 0, 0, -2.0f / static_cast<float>(height), 0, 0, 0, 0,
                          1, 0, -1, 1, 0, 1);
    glUniformMatrix4fv(_viewProj, 1, GL_FALSE, glm::value_ptr(ortho));
    _vertices.clear();
    for (std::size_t i = first; i < last; ++i) {
        const UIDrawCommand& c = ui.commands[i];
        const PixelRect& r = c.rect;
        // Starts at the bottom left; the bottom edge takes uv1.y because v runs downwards in UI
        // pictures.
        _vertices.push_back({{r.x, r.bottom(), 0}, {c.uv0.x, c.uv1.y}, c.color});
        _vertices.push_back({{r.right(), r.bottom(), 0}, {c.uv1.x, c.uv1.y}, c.color});
        _vertices.push_back({{r.right(), r.y, 0}, {c.uv1.x, c.uv0.y}, c.color});
        _vertices.push_back({{r.x, r.y, 0}, {c.uv0.x, c.uv0.y}, c.color});
    }
    upload(last - first);
    glEnable(GL_SCISSOR_TEST);
    const auto sameClip = [](const PixelRect& a, const PixelRect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    std::size_t start = first;
    while (start < last) {
        const UIDrawCommand& head = ui.commands[start];
        std::size_t end = start + 1;
        while (end < last && ui.commands[end].texture == head.texture && sameClip(ui.commands[end].clip, head.clip))
            ++end;
        const PixelRect& k = head.clip;
        // Scissor boxes count from the bottom of the target: a clip whose bottom is 150 at height
        // 600 starts at 450, plus the origin. Negative sizes are a GL error, so they become 0 and
        // draw nothing.
        glScissor(origin.x + static_cast<GLint>(k.x),
                  origin.y + static_cast<GLint>(static_cast<float>(height) - k.bottom()),
                  static_cast<GLsizei>(std::max(0.0f, k.w)), static_cast<GLsizei>(std::max(0.0f, k.h)));
        cache.bindUITexture(head.texture);
        // The buffers hold only the commands from first on, so offsets count from there: with
        // first 10 and start 12, the draw begins at byte 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>((start - first) * 6 * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        start = end;
    }
    // Scissor and depth mask also limit glClear, so they are put back before anyone clears. Depth
    // testing and culling stay off until the caller enables them.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    cache.dropUnusedUITextures();
}

} // namespace engine::gl
