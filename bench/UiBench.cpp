// A screen of 200 controls and 50 labels: layout plus draw-list build per frame, the labels
// unchanged (cached shapes) or all changed every frame (the worst case), and the software
// rasteriser on top.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

// Building the fixture empties the shared world and sets the screen to 1080 x 1920; the destructor
// empties it again and leaves 720 x 1280, whatever size was set before.
struct Screen200 {
    Canvas* canvas = nullptr;
    std::vector<Text*> labels;

    Screen200()
    {
        Engine::get().resetWorld();
        Screen::setSize(1080, 1920);
        canvas = ui::createCanvas("Canvas");
        GameObject* grid = ui::createObject("Grid", &canvas->transform());
        ui::stretch(*grid);
        // 200 controls: 20 rows of 10 buttons (image + button), some nine-sliced.
        auto frame = Sprite::fromTexture(UITexture::create(32, 32), "frame", {8, 8, 8, 8});
        for (int i = 0; i < 200; ++i) {
            Button* b = ui::createButton("Button" + std::to_string(i), &grid->transform());
            // The remainder picks the column and integer division the row: button 37 sits in
            // column 7 of row 3, at x = 10 + 7 * 70 = 500 and y = -10 - 3 * 60 = -190.
            ui::place(b->gameObject(), {0, 1}, {10.0f + (i % 10) * 70, -10.0f - (i / 10) * 60}, {64, 54});
            if (i % 2 == 0) {
                auto* img = static_cast<Image*>(b->targetGraphic());
                img->setSprite(frame);
                img->setType(Image::Type::SLICED);
            }
        }
        for (int i = 0; i < 50; ++i) {
            Text* t = ui::createText("Label" + std::to_string(i), &grid->transform(), "Score " + std::to_string(i * 37), 28);
            ui::place(t->gameObject(), {0, 0}, {10.0f + (i % 5) * 140, 10.0f + (i / 5) * 40}, {130, 36});
            labels.push_back(t);
        }
        // A build into a throwaway list does the first layout and label shaping here, which keeps
        // that work out of the timed loops.
        UIDrawList warm;
        Canvas::buildAll(warm);
    }
    ~Screen200() { Engine::get().resetWorld(); Screen::setSize(720, 1280); }
};

void BM_LayoutAndDraw_UnchangedLabels(benchmark::State& state)
{
    Screen200 screen;
    UIDrawList list;
    auto shapedBefore = TextShaper::shapeCount();
    for (auto _ : state) {
        Canvas::buildAll(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["quads"] = static_cast<double>(list.commands.size());
    // The starting count was read after the fixture's warm build, so this covers the loop alone;
    // it is a total over the iterations, not a figure per frame.
    state.counters["reshaped"] = static_cast<double>(TextShaper::shapeCount() - shapedBefore);
}
BENCHMARK(BM_LayoutAndDraw_UnchangedLabels)->Unit(benchmark::kMicrosecond);

void BM_LayoutAndDraw_AllLabelsChanged(benchmark::State& state)
{
    Screen200 screen;
    UIDrawList list;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Each frame has its own block of 50 numbers, 50 to 99 in frame 1 and 100 to 149 in frame
        // 2, so no text comes back from an earlier frame of the loop.
        for (std::size_t i = 0; i < screen.labels.size(); ++i)
            screen.labels[i]->setText("Score " + std::to_string(frame * 50 + static_cast<int>(i)));
        Canvas::buildAll(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
}
BENCHMARK(BM_LayoutAndDraw_AllLabelsChanged)->Unit(benchmark::kMicrosecond);

void BM_SoftwareRaster(benchmark::State& state)
{
    Screen200 screen;
    UIDrawList list;
    // The list is built once ahead of the loop, so only rasterising is timed.
    Canvas::buildAll(list);
    SDL_Surface* target = SoftwareUIRenderer::createTarget(1080, 1920);
    for (auto _ : state)
        SoftwareUIRenderer::render(list, target);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_SoftwareRaster)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
