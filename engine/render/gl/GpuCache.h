#pragma once
// The GL copies of meshes and textures, made on first draw and kept while their source lives.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/UITexture.h"

namespace engine::gl {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

class GpuCache {
public:
    // `owner` tells this device's handles from those of a device that came before it.
    explicit GpuCache(std::uint32_t owner) : _owner(owner) {}
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;
    ~GpuCache();

    // Deletes the GL objects of meshes and textures freed since the last frame.
    void collectGarbage();
    // Uploads the mesh when it is new or changed; the result stays valid until the mesh dies.
    const GpuMesh* upload(Mesh& mesh);
    // Binds to unit 0, uploading first when new or changed; null binds white.
    void bindTexture(const Texture* texture);
    void bindUITexture(const std::shared_ptr<UITexture>& texture);
    // Textures of UI pictures that are gone go too.
    void dropUnusedUITextures();

private:
    struct UIGpuTexture {
        GLuint name = 0;
        std::uint32_t version = 0;
        std::weak_ptr<UITexture> source;
    };

    static void freeMesh(GpuMesh& m);

    std::uint32_t _owner;
    std::vector<GpuMesh> _meshes;
    std::vector<std::uint32_t> _freeMeshes;
    std::vector<GLuint> _textures;
    std::vector<std::uint32_t> _freeTextures;
    std::unordered_map<std::uint32_t, UIGpuTexture> _uiTextures;
};

} // namespace engine::gl
