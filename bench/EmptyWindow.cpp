// The reference window for the game's window measures (bench/ratios.sh): an SDL window with a
// GL 3.3 core context of the game's size that clears and swaps, paced by the game's own pacer. It
// links SDL and libepoxy only, so its start-up and memory are what any GL window on this machine
// costs.
//   EmptyWindow [--size WxH] [--seconds S] [--exit-after-first-frame]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/platform/WindowPacer.h"

namespace {

const auto launched = std::chrono::steady_clock::now();

double msSinceLaunch()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count();
}

int usage()
{
    std::fprintf(stderr, "usage: EmptyWindow [--size WxH] [--seconds S] [--exit-after-first-frame]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int width = 540, height = 960;
    double seconds = 10.0;
    bool firstFrameOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 64 || height < 64)
                return usage();
        } else if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--exit-after-first-frame") {
            firstFrameOnly = true;
        } else {
            return usage();
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "EmptyWindow: %s\n", SDL_GetError());
        return 1;
    }
    // The game's context: GL 3.3 core, double-buffered, depth, vsync where offered.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("EmptyWindow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "EmptyWindow: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    engine::WindowPacer pacer;
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            running &= e.type != SDL_QUIT;
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (++frames == 1) {
            std::printf("EmptyWindow: first frame shown %.0f ms after launch\n", msSinceLaunch());
            std::fflush(stdout);
        }
        if (firstFrameOnly)
            break;
        pacer.frameDone();
        running &= std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds;
    }
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("EmptyWindow: %ld frames in %.1f s\n", frames, ran);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
