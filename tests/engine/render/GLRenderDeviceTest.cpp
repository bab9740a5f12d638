#include <cstdlib>
#include <filesystem>

#include "engine/render/OffscreenContext.h"
#include "engine/render/Render.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/UI.h"

#include <SDL.h>
#include <SDL_image.h>
#include "support/WorldFixture.h"

using namespace engine;

namespace {

constexpr int W = 180, H = 320;

struct Probe {
    glm::vec3 world;
    glm::vec4 look; // the label colour the pixel there should be close to
};

// A stand with cans in front of a camera, lit from behind the camera, drawn offscreen.
class GLRenderDeviceTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        std::string why;
        _context = OffscreenContext::create(W, H, &why);
        if (!_context)
            GTEST_SKIP() << "no OpenGL here: " << why;
        Screen::setSize(W, H);
        Renderer::setDevice(Renderer::createGLDevice());
        ASSERT_FALSE(Renderer::isHeadless());
    }
    void TearDown() override
    {
        Renderer::setDevice(nullptr);
        _context.reset();
        WorldFixture::TearDown();
    }

    Camera* camera()
    {
        GameObject* o = GameObject::create("Main Camera");
        o->setTag("MainCamera");
        o->transform().setPosition({0.0f, 1.4f, -3.0f});
        o->transform().lookAt({0.0f, 0.9f, 3.0f});
        auto* c = o->addComponent<Camera>();
        c->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
        GameObject* sun = GameObject::create("Sun");
        sun->transform().setEulerAngles({50.0f, 10.0f, 0.0f});
        sun->addComponent<Light>();
        return c;
    }

    GameObject* can(glm::vec3 at, const glm::vec4& color)
    {
        GameObject* o = GameObject::create("Can");
        o->transform().setPosition(at);
        Material m = Material::colored(color);
        m.lit = false; // flat colour so probes compare against what was asked for
        o->addComponent<MeshRenderer>()->set(Mesh::can(0.12f, 0.3f), m);
        return o;
    }

    std::vector<std::uint8_t> render()
    {
        step(1); // the engine frame ends by drawing
        return _context->readPixels();
    }

    static glm::vec4 at(const std::vector<std::uint8_t>& rgba, glm::vec3 screen)
    {
        const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * W + x) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }

    std::unique_ptr<OffscreenContext> _context;
};

TEST_F(GLRenderDeviceTest, CansAppearWhereTheCameraPutsThem)
{
    Camera* cam = camera();
    GameObject* stand = GameObject::create("Stand");
    stand->transform().setPosition({0.0f, 0.4f, 3.0f});
    // A painted picture rather than a flat colour, so the textured path is drawn too.
    const Material wood = Material::textured(Texture::generate(16, 16, [](glm::vec2 uv) {
        return glm::vec4(glm::vec3(0.72f, 0.5f, 0.28f) * (0.75f + 0.25f * uv.x), 1.0f);
    }));
    stand->addComponent<MeshRenderer>()->set(Mesh::box({2.0f, 0.8f, 0.8f}), wood);

    const std::vector<Probe> probes = {
        {{-0.6f, 0.95f, 3.0f}, {1, 0, 0, 1}}, {{0.0f, 0.95f, 3.0f}, {0, 1, 0, 1}}, {{0.6f, 0.95f, 3.0f}, {0, 0, 1, 1}},
        {{-0.3f, 1.25f, 3.0f}, {1, 1, 0, 1}}, {{0.3f, 1.25f, 3.0f}, {0, 1, 1, 1}}, {{0.0f, 1.55f, 3.0f}, {1, 0, 1, 1}},
    };
    for (const Probe& p : probes)
        can(p.world, p.look);

    const auto rgba = render();
    for (const Probe& p : probes) {
        const glm::vec3 s = cam->worldToScreenPoint(p.world);
        ASSERT_GT(s.z, 0.0f);
        ASSERT_TRUE(s.x >= 0 && s.y >= 0 && s.x < W && s.y < H) << "probe off screen";
        const glm::vec4 got = at(rgba, s);
        EXPECT_LT(glm::distance(glm::vec3(got), glm::vec3(p.look)), 0.1f)
            << "can at (" << p.world.x << ", " << p.world.y << ") drew " << got.r << " " << got.g << " " << got.b;
    }
    // Away from the cans: the lit wooden stand below them, the clear colour above.
    const glm::vec4 standPixel = at(rgba, cam->worldToScreenPoint({0.9f, 0.4f, 2.6f}));
    EXPECT_GT(standPixel.r, standPixel.b + 0.1f);
    const glm::vec4 sky = at(rgba, cam->worldToScreenPoint({0.0f, 3.0f, 3.0f}));
    EXPECT_LT(glm::length(glm::vec3(sky)), 0.02f);
    if (const char* out = std::getenv("LOBTOSS_TEST_PNG"))
        Renderer::writePng(out, W, H, rgba);
}

TEST_F(GLRenderDeviceTest, BlendedThingsDrawOverOpaqueOnes)
{
    Camera* cam = camera();
    GameObject* back = can({0.0f, 1.0f, 3.0f}, {0, 0, 1, 1});
    back->transform().setLocalScale(glm::vec3(4.0f));

    GameObject* sprite = GameObject::create("Sprite");
    sprite->transform().setPosition({-0.3f, 1.0f, 2.0f});
    auto* sr = sprite->addComponent<SpriteRenderer>();
    sr->color = {1, 0, 0, 1};
    sr->size = {0.3f, 0.3f};

    GameObject* label = GameObject::create("Number");
    label->transform().setPosition({0.3f, 1.0f, 2.0f});
    auto* text = label->addComponent<TextMesh>();
    text->setText("8");
    text->characterSize = 0.4f;
    text->color = {1, 1, 1, 1};

    GameObject* puff = GameObject::create("Puff");
    puff->transform().setPosition({0.0f, 0.6f, 2.0f});
    auto* ps = puff->addComponent<ParticleSystem>();
    ps->settings.bursts = {{0.0f, 1}};
    ps->settings.speed = {0, 0};
    ps->settings.startSize = {0.3f, 0.3f};
    ps->settings.startColor = ps->settings.endColor = {0, 1, 0, 1};
    ps->settings.lifetime = {10, 10};

    const auto rgba = render();
    const glm::vec4 red = at(rgba, cam->worldToScreenPoint(sprite->transform().position()));
    EXPECT_GT(red.r, 0.9f);
    EXPECT_LT(red.b, 0.1f);
    ASSERT_TRUE(text->texture());
    const glm::vec4 green = at(rgba, cam->worldToScreenPoint(puff->transform().position()));
    EXPECT_GT(green.g, 0.9f);
    // Somewhere on the text quad the white glyph covers the blue can.
    const glm::vec3 c = cam->worldToScreenPoint(label->transform().position());
    bool white = false;
    for (int dy = -6; dy <= 6 && !white; ++dy)
        for (int dx = -6; dx <= 6 && !white; ++dx)
            white = glm::length(glm::vec3(at(rgba, c + glm::vec3(dx, dy, 0)))) > 1.6f;
    EXPECT_TRUE(white);
}

// A floor is scenery (drawn first, lit once per object on the CPU); a box is lit per pixel. Their
// upward faces under the same light must come out the same colour, and the floor drawn first
// must not cover the box standing on it.
TEST_F(GLRenderDeviceTest, FloorAndBoxTopShadeAlikeAndTheBoxStaysInFront)
{
    Camera* cam = camera();
    const glm::vec4 grey{0.6f, 0.6f, 0.6f, 1.0f};
    Material matte = Material::colored(grey);
    matte.specular = 0.0f;
    GameObject* floor = GameObject::create("Floor");
    floor->addComponent<MeshRenderer>()->set(Mesh::plane(40.0f, 40.0f), matte);
    GameObject* block = GameObject::create("Block");
    block->transform().setPosition({0.5f, 0.25f, 2.0f});
    block->addComponent<MeshRenderer>()->set(Mesh::box({0.6f, 0.5f, 0.6f}), matte);
    GameObject* red = GameObject::create("Red");
    red->transform().setPosition({-0.6f, 0.3f, 2.0f});
    Material redLook = Material::colored({1, 0, 0, 1});
    redLook.lit = false;
    red->addComponent<MeshRenderer>()->set(Mesh::box({0.4f, 0.6f, 0.4f}), redLook);

    const auto rgba = render();
    const Light& sun = *Light::main();
    const float d = std::max(glm::dot(glm::vec3(0, 1, 0), -sun.direction()), 0.0f);
    const glm::vec3 expected = glm::min(glm::vec3(grey) * (sun.ambient + sun.color * sun.intensity * d), glm::vec3(1.0f));
    const glm::vec4 floorPixel = at(rgba, cam->worldToScreenPoint({1.5f, 0.0f, 4.0f}));
    const glm::vec4 topPixel = at(rgba, cam->worldToScreenPoint({0.5f, 0.5f, 2.0f}));
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(floorPixel[c], expected[c], 1.5f / 255.0f) << "channel " << c;
        EXPECT_NEAR(topPixel[c], floorPixel[c], 1.5f / 255.0f) << "channel " << c;
    }
    const glm::vec4 front = at(rgba, cam->worldToScreenPoint({-0.6f, 0.3f, 1.8f}));
    EXPECT_GT(front.r, 0.9f);
    EXPECT_LT(front.g, 0.1f);
}

// The screen-space UI drawn by GL over the 3D scene matches the software UI renderer, which the
// UI's own tests pin down: flat and half-transparent boxes, glyphs, and the top-left origin.
TEST_F(GLRenderDeviceTest, UiMatchesTheSoftwareRenderer)
{
    camera(); // black clear colour, so both start from the same background
    Canvas* canvas = ui::createCanvas("Canvas");
    canvas->getComponent<CanvasScaler>()->setReferenceResolution({W, H});
    Image* bar = ui::createImage("Bar", &canvas->transform(), {1, 0, 0, 1});
    ui::place(bar->gameObject(), {0, 1}, {0, 0}, {120, 40}); // top left corner
    Image* veil = ui::createImage("Veil", &canvas->transform(), {0, 0, 1, 0.5f});
    ui::place(veil->gameObject(), {0.5f, 0.5f}, {0, 0}, {100, 200});
    Text* label = ui::createText("Label", &canvas->transform(), "<b>42</b>", 48);
    ui::place(label->gameObject(), {0.5f, 0}, {0, 60}, {160, 60});
    label->setColor({1, 1, 0, 1});

    const auto gl = render();
    UIDrawList list;
    Canvas::buildAll(list);
    SDL_Surface* soft = SoftwareUIRenderer::createTarget(W, H, {0, 0, 0, 1});
    SoftwareUIRenderer::render(list, soft);
    int differing = 0, lit = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint8_t* a = &gl[(static_cast<std::size_t>(H - 1 - y) * W + x) * 4]; // GL rows go up
            const auto* b = static_cast<const std::uint8_t*>(soft->pixels) + y * soft->pitch + x * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(a[c] - b[c]));
            differing += d > 24;
            lit += b[0] + b[1] + b[2] > 0;
        }
    SDL_FreeSurface(soft);
    EXPECT_GT(lit, W * H / 10);
    EXPECT_LT(differing, W * H / 200) << "pixels where GL and the software UI disagree";
    const glm::vec4 corner = at(gl, {5.0f, H - 5.0f, 0.0f});
    EXPECT_GT(corner.r, 0.9f);
}

// A window of another shape shows the game in a view inside the drawable: the camera's
// background and the UI stay inside it, in its own pixels, and the rest is black.
TEST_F(GLRenderDeviceTest, AViewInsideTheTargetHasBlackBarsRoundIt)
{
    const Viewport view{45, 40, 90, 160};
    Screen::setView(W, H, view, 160.0f);
    camera()->backgroundColor = {0, 0, 1, 1};
    Canvas* canvas = ui::createCanvas("Canvas");
    canvas->getComponent<CanvasScaler>()->setReferenceResolution({W, H});
    Image* corner = ui::createImage("Corner", &canvas->transform(), {1, 0, 0, 1});
    ui::place(corner->gameObject(), {0, 1}, {0, 0}, {40, 40}); // the view's top left, 20 pixels square

    const auto rgba = render();
    Screen::setSize(W, H);
    struct Case {
        glm::vec3 target; // from the bottom left, as GL rows go
        glm::vec3 color;
        const char* what;
    };
    const glm::vec3 black(0), blue(0, 0, 1), red(1, 0, 0);
    for (const Case& c : {Case{{10, 160, 0}, black, "left bar"}, Case{{170, 160, 0}, black, "right bar"},
                          Case{{90, 20, 0}, black, "bar below"}, Case{{90, 300, 0}, black, "bar above"},
                          Case{{90, 100, 0}, blue, "middle of the view"}, Case{{130, 45, 0}, blue, "view's bottom right"},
                          Case{{50, 195, 0}, red, "UI at the view's top left"}, Case{{70, 185, 0}, blue, "past the UI box"}}) {
        const glm::vec4 got = at(rgba, c.target);
        EXPECT_LT(glm::distance(glm::vec3(got), c.color), 0.1f)
            << c.what << " drew " << got.r << " " << got.g << " " << got.b;
    }
}


// A picture read from a file is held once: its CPU pixels go when GL has them, and come back
// from the file for a GL device that never saw it, which draws it as the first did. Pixels the
// game wrote itself stay.
TEST_F(GLRenderDeviceTest, PicturesFromFilesLetTheirPixelsGoOnceUploaded)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "lobtoss-gl-picture.png";
    {
        SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(green, nullptr, SDL_MapRGBA(green->format, 0, 255, 0, 255));
        ASSERT_EQ(IMG_SavePNG(green, file.string().c_str()), 0);
        SDL_FreeSurface(green);
    }
    camera();
    Canvas* canvas = ui::createCanvas("Canvas");
    canvas->getComponent<CanvasScaler>()->setReferenceResolution({W, H});
    auto picture = UITexture::load(file.string());
    ASSERT_TRUE(picture);
    Image* image = ui::createImage("Picture", &canvas->transform());
    image->setSprite(Sprite::fromTexture(picture));
    ui::place(image->gameObject(), {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto own = UITexture::create(8, 8); // drawn in code, like the shop's looks
    SDL_FillRect(own->surface(), nullptr, SDL_MapRGBA(own->surface()->format, 255, 0, 0, 255));
    own->markChanged();
    Image* mark = ui::createImage("Mark", &canvas->transform());
    mark->setSprite(Sprite::fromTexture(own));
    ui::place(mark->gameObject(), {0, 1}, {0, 0}, {40, 40});

    const glm::vec3 middle(W / 2.0f, H / 2.0f, 0.0f), corner(5.0f, H - 5.0f, 0.0f);
    const std::size_t held = UITexture::heldBytes();
    auto rgba = render();
    EXPECT_FALSE(picture->hasPixels());
    EXPECT_EQ(UITexture::heldBytes(), held - 16 * 16 * 4);
    EXPECT_TRUE(own->hasPixels());
    EXPECT_LT(glm::distance(glm::vec3(at(rgba, middle)), glm::vec3(0, 1, 0)), 0.1f);
    EXPECT_LT(glm::distance(glm::vec3(at(rgba, corner)), glm::vec3(1, 0, 0)), 0.1f);
    EXPECT_EQ(picture->width(), 16);

    // A new context (the window made again) uploads everything again.
    Renderer::setDevice(nullptr);
    _context.reset();
    std::string why;
    _context = OffscreenContext::create(W, H, &why);
    ASSERT_TRUE(_context) << why;
    Renderer::setDevice(Renderer::createGLDevice());
    rgba = render();
    EXPECT_LT(glm::distance(glm::vec3(at(rgba, middle)), glm::vec3(0, 1, 0)), 0.1f);
    EXPECT_LT(glm::distance(glm::vec3(at(rgba, corner)), glm::vec3(1, 0, 0)), 0.1f);
    EXPECT_FALSE(picture->hasPixels());
    const auto* p = static_cast<const std::uint8_t*>(picture->surface()->pixels);
    EXPECT_EQ(p[1], 255) << "the file read again";
    std::filesystem::remove(file);
}

} // namespace

namespace {

// A window that redraws only what changed keeps the world in a picture of its own: drawn through
// it, reused from it, the frame has the same pixels as one drawn straight.
TEST_F(GLRenderDeviceTest, AKeptWorldDrawsTheSamePixelsAsOneDrawnStraight)
{
    camera()->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
    can({0.0f, 0.8f, 0.5f}, {1, 0, 0, 1});
    can({0.3f, 0.8f, 0.8f}, {0, 1, 0, 1});
    Canvas* canvas = ui::createCanvas("Canvas");
    canvas->getComponent<CanvasScaler>()->setReferenceResolution({W, H});
    Image* box = ui::createImage("Box", &canvas->transform(), {1, 1, 0, 0.5f});
    ui::place(box->gameObject(), {0.5f, 0.5f}, {0, 0}, {60, 60});

    RenderFrame f;
    const auto draw = [&](bool keep, bool unchanged) {
        gatherFrame(f, Camera::main(), W, H);
        f.keepWorld = keep;
        f.worldUnchanged = unchanged;
        Renderer::device().renderFrame(f);
        return _context->readPixels();
    };
    const auto straight = draw(false, false);
    EXPECT_EQ(draw(true, false), straight) << "drawn through the kept picture";
    EXPECT_EQ(draw(true, true), straight) << "taken from the kept picture";

    // Kept means kept: a world that moved but is said to be unchanged is not drawn again, while
    // the UI over it is.
    box->gameObject().setActive(false);
    const auto noBox = draw(false, false);
    box->gameObject().setActive(true);
    draw(true, false);
    camera()->transform().setPosition({5.0f, 5.0f, -3.0f});
    box->gameObject().setActive(false);
    EXPECT_EQ(draw(true, true), noBox);
}

// Over a still world, the UI's unchanged bottom layers are kept with it and only what changed
// on top is drawn; frame after frame the picture is the one drawn straight.
TEST_F(GLRenderDeviceTest, KeptUiLayersUnderAChangingOneDrawTheSamePixels)
{
    camera()->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
    can({0.0f, 0.8f, 0.5f}, {1, 0, 0, 1});
    Canvas* canvas = ui::createCanvas("Canvas");
    canvas->getComponent<CanvasScaler>()->setReferenceResolution({W, H});
    Image* dim = ui::createImage("Dim", &canvas->transform(), {0, 0, 0, 0.5f});
    ui::place(dim->gameObject(), {0.5f, 0.5f}, {0, 0}, {W, H});
    Image* panel = ui::createImage("Panel", &canvas->transform(), {1, 1, 1, 0.7f});
    ui::place(panel->gameObject(), {0.5f, 0.5f}, {0, 0}, {100, 80});
    Image* pulse = ui::createImage("Pulse", &canvas->transform(), {1, 0, 1, 0.5f});
    ui::place(pulse->gameObject(), {0.5f, 0.5f}, {0, 0}, {40, 40});

    RenderFrame f;
    const auto draw = [&](bool keep, bool unchanged) {
        gatherFrame(f, Camera::main(), W, H);
        f.keepWorld = keep;
        f.worldUnchanged = unchanged;
        Renderer::device().renderFrame(f);
        return _context->readPixels();
    };
    draw(true, false);
    for (int i = 0; i < 6; ++i) {
        // The top one pulses; from the third frame on the panel under it changes once.
        pulse->getComponent<RectTransform>()->setSizeDelta(glm::vec2(30.0f + 5.0f * static_cast<float>(i)));
        if (i == 3)
            panel->setColor({0, 1, 1, 0.7f});
        const auto straight = draw(false, false);
        EXPECT_EQ(draw(true, true), straight) << "frame " << i;
    }
}

} // namespace
