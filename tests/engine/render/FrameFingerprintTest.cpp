/*
 * Checks how a still picture is recognised, first by the fingerprint alone and then through the
 * renderer that skips frames with it. A small scene is gathered into a RenderFrame, and the
 * fingerprint compares that with the one it was last asked about, which it then replaces. The
 * second test runs whole engine frames into a device that only counts, so a skipped frame shows as
 * a count that stands still.
 */
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/render/FrameFingerprint.h"
#include "engine/render/Render.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UI.h"

#include "support/WorldFixture.h"

using namespace engine;

namespace {

constexpr int W = 120, H = 200;

// A camera over a textured ball and a blended pane, under a canvas with a picture and a label.
class FrameFingerprintTest : public WorldFixture {
public:
    void SetUp() override
    {
        WorldFixture::SetUp();
        build();
    }

    // Kept apart from SetUp() so that each case can make the same scene again after resetWorld().
    // The screen size is set here too, since one of the cases changes it.
    void build()
    {
        Screen::setSize(W, H);
        GameObject* cam = GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0.0f, 2.0f, -5.0f});
        cam->transform().lookAt({0.0f, 0.5f, 0.0f});
        camera = cam->addComponent<Camera>();
        texture = Texture::generate(4, 4, [](glm::vec2 uv) { return glm::vec4(uv, 0.0f, 1.0f); });
        ball = GameObject::create("Ball");
        ball->transform().setPosition({0.0f, 1.0f, 0.0f});
        ballLook = ball->addComponent<MeshRenderer>();
        ballLook->set(Mesh::sphere(0.25f), Material::textured(texture));
        Canvas* canvas = ui::createCanvas("Canvas");
        picture = ui::createImage("Picture", &canvas->transform());
        ui::place(picture->gameObject(), {0.5f, 0.5f}, {0, 0}, {40, 40});
        label = ui::createText("Label", &canvas->transform(), "12", 24);
        ui::place(label->gameObject(), {0.5f, 1.0f}, {0, -20}, {80, 30});
    }

    // Gathers the world as the renderer would and asks the fingerprint about it.
    bool changed()
    {
        // A new frame is gathered on each call, so what is remembered between calls lives in the
        // fingerprint alone. Asking is not a pure query: the frame asked about becomes the one the
        // next call is compared with.
        RenderFrame f;
        gatherFrame(f, camera, Screen::width(), Screen::height());
        return fingerprint.changed(f);
    }

    // These point into the current world and are stale once it is reset, until build() sets them
    // again.
    Camera* camera = nullptr;
    TexturePtr texture;
    GameObject* ball = nullptr;
    MeshRenderer* ballLook = nullptr;
    Image* picture = nullptr;
    Text* label = nullptr;
    FrameFingerprint fingerprint;
};

TEST_F(FrameFingerprintTest, AStillWorldIsUnchangedAndEveryVisibleChangeIsSeen)
{
    struct Case {
        const char* what;
        // The change takes the fixture as an argument and looks its objects up when it runs,
        // because the world is rebuilt after the table is made.
        std::function<void(FrameFingerprintTest&)> change;
    };
    // Each entry makes one change to the scene. Pixels and vertices are reported through
    // markChanged(), without being altered here, so it is the mark itself that has to be noticed.
    const Case cases[] = {
        {"a mesh moved", [](auto& t) { t.ball->transform().setPosition({0.1f, 1.0f, 0.0f}); }},
        {"a mesh turned", [](auto& t) { t.ball->transform().setEulerAngles({0.0f, 30.0f, 0.0f}); }},
        {"a mesh hidden", [](auto& t) { t.ballLook->setEnabled(false); }},
        {"a material's colour", [](auto& t) { t.ballLook->material.color = {1, 0, 0, 1}; }},
        {"a texture's pixels", [](auto& t) { t.texture->markChanged(); }},
        {"a texture's sampling", [](auto& t) { t.texture->smooth = false; }},
        {"another texture of the same pixels",
         [](auto& t) { t.ballLook->material.texture = Texture::generate(4, 4, [](glm::vec2) { return glm::vec4(1); }); }},
        {"a mesh's vertices", [](auto& t) { t.ballLook->mesh->markChanged(); }},
        {"the camera moved", [](auto& t) { t.camera->transform().setPosition({0.0f, 2.5f, -5.0f}); }},
        {"the background", [](auto& t) { t.camera->backgroundColor = {0.2f, 0.3f, 0.4f, 1.0f}; }},
        {"a UI picture's tint", [](auto& t) { t.picture->setColor({1, 1, 1, 0.5f}); }},
        {"a UI picture moved", [](auto& t) { t.picture->template getComponent<RectTransform>()->setAnchoredPosition({3, 0}); }},
        {"a UI picture hidden", [](auto& t) { t.picture->gameObject().setActive(false); }},
        {"a label's text", [](auto& t) { t.label->setText("13"); }},
        {"the screen's size", [](auto&) { Screen::setSize(W, H + 2); }},
    };
    for (const Case& c : cases) {
        Engine::get().resetWorld();
        // Without this the rebuilt scene would be compared with the last case's picture, and the
        // first answer would depend on the order of the table.
        fingerprint.forget();
        build();
        EXPECT_TRUE(changed()) << "the first frame has nothing to match: " << c.what;
        EXPECT_FALSE(changed()) << "nothing moved yet: " << c.what;
        EXPECT_FALSE(changed()) << c.what;
        // A change has to be reported once and then become the new still picture: true, then
        // false. Forgetting makes the very same picture count as new again.
        c.change(*this);
        EXPECT_TRUE(changed()) << c.what;
        EXPECT_FALSE(changed()) << "still again after " << c.what;
        fingerprint.forget();
        EXPECT_TRUE(changed()) << "forgotten after " << c.what;
    }
}

// Counts the frames it is handed.
class CountingDevice : public RenderDevice {
public:
    // The counter belongs to the caller, because the renderer takes ownership of the device; it
    // must outlive the device.
    explicit CountingDevice(int& drawn) : _drawn(drawn) {}
    void renderFrame(const RenderFrame&) override { ++_drawn; }
    bool readPixels(int, int, std::vector<std::uint8_t>&) override { return false; }
    std::string description() const override { return "counting"; }

private:
    int& _drawn;
};

TEST_F(FrameFingerprintTest, TheRendererSkipsUnchangedFramesOnlyWhenAsked)
{
    int drawn = 0;
    Renderer::setDevice(std::make_unique<CountingDevice>(drawn));
    for (int i = 0; i < 3; ++i)
        Engine::get().frame(1.0 / 60.0);
    EXPECT_EQ(drawn, 3) << "offscreen pictures and benchmarks draw every frame";

    // Of the next three frames one is drawn, taking the count from 3 to 4. frameDrawn() speaks of
    // the latest frame, which was skipped.
    Renderer::setSkipUnchanged(true);
    for (int i = 0; i < 3; ++i)
        Engine::get().frame(1.0 / 60.0);
    EXPECT_EQ(drawn, 4);
    EXPECT_FALSE(Renderer::frameDrawn());
    label->setText("99");
    Engine::get().frame(1.0 / 60.0);
    EXPECT_EQ(drawn, 5);
    EXPECT_TRUE(Renderer::frameDrawn());
    // The request is used up by one frame: of the two that follow, the first is drawn although
    // nothing changed, and the second is skipped, so 5 becomes 6.
    Renderer::redrawNext();
    Engine::get().frame(1.0 / 60.0);
    Engine::get().frame(1.0 / 60.0);
    EXPECT_EQ(drawn, 6) << "a lost window picture is drawn again once";

    // The world is still the same, so the seventh drawing shows that skipping is really off. The
    // switch is shared by the process and would otherwise stay on for later tests.
    Renderer::setSkipUnchanged(false);
    Engine::get().frame(1.0 / 60.0);
    EXPECT_EQ(drawn, 7);
    // The device holds a reference to the local counter, so it is let go before the test returns.
    Renderer::setDevice(nullptr);
}

} // namespace
