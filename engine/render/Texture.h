#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/GpuGarbage.h"

namespace engine {

// RGBA8 pixels kept on the CPU, rows from the bottom up as GL wants them. The GPU copy is made on
// first draw and again after markChanged().
class Texture {
public:
    Texture(int width, int height);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    // Decodes a PNG or WebP resource ("Sprite/ball_3"); null (and a log line) if missing or bad.
    static std::shared_ptr<Texture> load(std::string_view resourceName);
    static std::shared_ptr<Texture> decode(const std::uint8_t* data, std::size_t size, std::string_view name = {});
    // A picture drawn in code: `paint` gets texture coordinates in [0, 1] and returns the colour.
    static std::shared_ptr<Texture> generate(int width, int height,
                                             const std::function<glm::vec4(glm::vec2 uv)>& paint);
    // A white texture, so untextured materials share the textured path.
    static const std::shared_ptr<Texture>& white();

    int width() const { return _width; }
    int height() const { return _height; }
    std::vector<std::uint8_t>& pixels() { return _pixels; }
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    glm::vec4 pixel(int x, int y) const;
    void setPixel(int x, int y, const glm::vec4& rgba);

    bool repeat = true;
    bool smooth = true;
    // Off for pictures always shown larger than their texels (backdrops): sampling without
    // mipmaps skips the level-of-detail work per pixel and looks the same there.
    bool mipmaps = true;

    std::uint64_t revision() const { return _revision; }
    void markChanged() { ++_revision; }
    std::uint64_t serial() const { return _serial; }
    // Renderer bookkeeping; opaque outside the GL backend.
    gpu::Handle gpu;
    std::uint64_t gpuRevision = 0;

    std::string name;

private:
    int _width, _height;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _revision = 1;
    std::uint64_t _serial = gpu::newSerial();
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
