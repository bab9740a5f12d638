/*
 * Turns CPU-side meshes and pictures into GL objects for the draw passes, sending data again when
 * the source's revision or version differs from the one last sent. A mesh or texture carries a
 * handle of owner and one-based id, and the id picks its slot in a table here. Handles of dead
 * sources come back through the gpu queues, and collectGarbage frees their slots for reuse. UI
 * pictures are instead keyed by their own id and watched through weak pointers. Every upload or
 * bind needs the device's context current.
 */
#include "engine/render/gl/GpuCache.h"

#include <cstddef>

#include <SDL.h>

namespace engine::gl {

GpuCache::~GpuCache()
{
    // The context may already be gone when the process ends; deleting then is harmless.
    for (GpuMesh& m : _meshes)
        freeMesh(m);
    for (GLuint t : _textures)
        if (t)
            glDeleteTextures(1, &t);
    for (auto& [id, t] : _uiTextures)
        glDeleteTextures(1, &t.name);
}

void GpuCache::freeMesh(GpuMesh& m)
{
    // A vao of 0 marks a slot without GL objects; the three names are made and deleted together,
    // and clearing the record makes the next upload into the slot create new ones.
    if (m.vao) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }
    m = {};
}

void GpuCache::collectGarbage()
{
    // A handle from another owner indexes another device's table, so it is passed over rather than
    // freeing an unrelated slot here.
    for (gpu::Handle h : gpu::takeMeshes())
        if (h.owner == _owner && h.id <= _meshes.size()) {
            freeMesh(_meshes[h.id - 1]);
            _freeMeshes.push_back(h.id);
        }
    for (gpu::Handle h : gpu::takeTextures())
        if (h.owner == _owner && h.id <= _textures.size()) {
            glDeleteTextures(1, &_textures[h.id - 1]);
            // The zero tells bindTexture to generate a fresh name when the slot is reused.
            _textures[h.id - 1] = 0;
            _freeTextures.push_back(h.id);
        }
}

const GpuMesh* GpuCache::upload(Mesh& mesh)
{
    // Without this owner's handle the mesh has no slot here, so it takes a freed one or grows the
    // table. With three slots and none free, the new id is 4 and its record sits at index 3.
    if (mesh.gpu.owner != _owner) {
        mesh.gpu = {};
        std::uint32_t id;
        if (!_freeMeshes.empty()) {
            id = _freeMeshes.back();
            _freeMeshes.pop_back();
        } else {
            _meshes.emplace_back();
            id = static_cast<std::uint32_t>(_meshes.size());
        }
        mesh.gpu = {_owner, id};
        mesh.gpuRevision = 0;
    }
    GpuMesh& g = _meshes[mesh.gpu.id - 1];
    if (mesh.gpuRevision != mesh.revision()) {
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        // The vertex array records the index buffer and the attribute layout, so it is bound
        // first; unbinding it at the end keeps later buffer binds from changing that record.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glBindVertexArray(0);
        g.count = static_cast<GLsizei>(mesh.indices.size());
        mesh.gpuRevision = mesh.revision();
    }
    return &g;
}

void GpuCache::bindTexture(const Texture* tex)
{
    Texture& t = const_cast<Texture&>(tex ? *tex : *Texture::white());
    if (t.gpu.owner != _owner) {
        std::uint32_t id;
        if (!_freeTextures.empty()) {
            id = _freeTextures.back();
            _freeTextures.pop_back();
        } else {
            _textures.push_back(0);
            id = static_cast<std::uint32_t>(_textures.size());
        }
        t.gpu = {_owner, id};
        // Texture revisions start at 1, so 0 counts as out of date and forces an upload, even into
        // a reused slot.
        t.gpuRevision = 0;
    }
    GLuint& name = _textures[t.gpu.id - 1];
    if (!name)
        glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    if (t.gpuRevision != t.revision()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.pixels().data());
        // Wrapping and filtering are set only along with the pixels, so a change to repeat, smooth
        // or mipmaps takes effect after markChanged().
        const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // GL's default minifying filter expects mipmaps, so a texture without them needs a plain
        // filter to be complete. The next branch builds them once level 0 is in place.
        if (t.smooth && !t.mipmaps) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else if (t.smooth) {
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        t.gpuRevision = t.revision();
    }
}

void GpuCache::bindUITexture(const std::shared_ptr<UITexture>& texture)
{
    const std::shared_ptr<UITexture>& t = texture ? texture : UITexture::white();
    UIGpuTexture& g = _uiTextures[t->id()];
    if (!g.name) {
        glGenTextures(1, &g.name);
        g.source = t;
    }
    glBindTexture(GL_TEXTURE_2D, g.name);
    if (g.version != t->version()) {
        SDL_Surface* s = t->surface();
        if (!s)
            return;
        SDL_LockSurface(s);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GL wants the row length in pixels while pitch is in bytes: a padded row of 448 bytes
        // gives 112, even if the picture is 100 wide. It goes back to 0 below because bindTexture
        // expects unpadded rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, s->pitch / 4);
        // Surface rows run top down and UI v runs top down, so rows go up as they are.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s->w, s->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, s->pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        SDL_UnlockSurface(s);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        g.version = t->version();
        // The driver keeps its own copy; a picture from a file need not be held twice. Should
        // this cache go (a new context), the next upload reads the file again.
        t->releasePixels();
    }
}

void GpuCache::dropUnusedUITextures()
{
    for (auto it = _uiTextures.begin(); it != _uiTextures.end();) {
        // erase returns the following entry, so the iterator is advanced by hand only when nothing
        // was removed.
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = _uiTextures.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine::gl
