#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A GL 3.3 core context, or ES 3.0 when `Renderer::glProfile()` says so, with no display at all
// (EGL surfaceless, Mesa's software rasteriser where there is no GPU) rendering into its own
// framebuffer. Screenshots, tests and benchmarks use it.
class OffscreenContext {
public:
    // Null, with the reason in `error`, when no such context can be had here.
    static std::unique_ptr<OffscreenContext> create(int width, int height, std::string* error = nullptr);
    ~OffscreenContext();

    int width() const { return _width; }
    int height() const { return _height; }
    void makeCurrent();
    // Waits until every queued GL command has run, the offscreen equivalent of a swap.
    void finish();
    // RGBA, bottom row first.
    std::vector<std::uint8_t> readPixels();

    struct Impl;

private:
    OffscreenContext() = default;
    std::unique_ptr<Impl> _impl;
    int _width = 0, _height = 0;
};

} // namespace engine
