#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

struct SDL_Surface;

namespace engine {

// Pixels the UI draws from, held on the CPU as a 32-bit RGBA surface. The id never changes and
// the version goes up whenever the pixels are replaced, so a GPU backend can key its uploads on
// (id, version) and skip unchanged ones. A picture read from a file may let its CPU pixels go once
// a GPU holds them (releasePixels); surface() reads the file again when they are next needed.
class UITexture {
public:
    // Takes ownership of `surface`, converting it to the texture format when needed.
    static std::shared_ptr<UITexture> fromSurface(SDL_Surface* surface);
    static std::shared_ptr<UITexture> create(int width, int height);
    // Reads a PNG or WebP file; null (and a log line) when it is missing or unreadable. Headless
    // with no render device, a PNG's pixels are decoded only when first read (see surface()).
    static std::shared_ptr<UITexture> load(const std::string& file);
    // One opaque white pixel: the texture of flat-coloured quads.
    static const std::shared_ptr<UITexture>& white();

    ~UITexture();
    UITexture(const UITexture&) = delete;
    UITexture& operator=(const UITexture&) = delete;

    std::uint32_t id() const { return _id; }
    std::uint32_t version() const { return _version; }
    int width() const { return _width; }
    int height() const { return _height; }
    // The pixels, read from the file again if they were released.
    SDL_Surface* surface() const;

    // Swaps in new pixels (ownership taken) and bumps the version.
    void replace(SDL_Surface* surface);
    // Call after writing into surface() directly. The pixels are then this texture's own, no
    // longer the file's, and stay.
    void markChanged();
    // Frees the CPU pixels of a picture that can be read from its file again; true if freed.
    bool releasePixels();
    bool hasPixels() const { return _surface != nullptr; }
    // Bytes of CPU pixels held by every texture alive.
    static std::size_t heldBytes();

private:
    explicit UITexture(SDL_Surface* surface);
    UITexture(int width, int height, std::string file); // pixels read from `file` when asked for
    void hold(SDL_Surface* surface) const;
    void drop() const;
    mutable SDL_Surface* _surface = nullptr;
    int _width = 0, _height = 0;
    std::string _file; // where the pixels can be read again; empty once they are the texture's own
    std::uint32_t _id;
    std::uint32_t _version = 1;
};

// A region of a texture with optional nine-slice borders (left, bottom, right, top, in texture
// pixels). One texture pixel is one canvas unit at native size.
struct Sprite {
    std::shared_ptr<UITexture> texture;
    glm::ivec4 rect{0}; // x, y (from the top), width, height in texture pixels
    glm::vec4 border{0.0f};
    std::string name;

    glm::vec2 size() const { return {static_cast<float>(rect.z), static_cast<float>(rect.w)}; }

    static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<UITexture> texture, std::string name = {},
                                               glm::vec4 border = glm::vec4(0.0f));
    // Loads a picture by resource path ("UI/icon_gold"), cached per path; null when missing or
    // unreadable.
    static std::shared_ptr<Sprite> load(std::string_view resourcePath);
    // Pictures kept by path; views still showing one keep it alive past clearCache().
    static void clearCache();
    static std::size_t cachedCount();
};

} // namespace engine
