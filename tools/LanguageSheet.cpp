/*
 * Builds one small scene, a backdrop, a language code label and a sample popup, and photographs it
 * once per language with the software renderer. Each pass sets the language, opens the popup,
 * steps the engine, draws into a fresh surface, copies the popup's part into its tile and closes
 * the popup by pressing its button. The order matters: labels take their text when the popup
 * opens, so the language has to be set first. The scene, runner and sheet are shared by all
 * passes, and the sheet is saved after the last one. The ui-shot command wraps this.
 */
#include "tools/LanguageSheet.h"

#include <SDL.h>

#include <cstdio>
#include <memory>

#include <CLI/CLI.hpp>

#include "engine/Engine.h"
#include "engine/HeadlessRunner.h"
#include "engine/object/Objects.h"
#include "engine/platform/Application.h"
#include "engine/platform/Commands.h"
#include "engine/ui/UI.h"
#include "ui/text/TEXT_TYPE.h"
#include "ui/text/TextId.h"
#include "ui/text/TextManager.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace tools {
namespace {

constexpr const char* SAMPLE_POPUP = "LanguageSamplePopup";
// The panel, 600 by 560 and set 40 above the centre, covers 30..330 by 160..440 at this half
// scale, so the tile below keeps a margin of 10 pixels around it. Move or resize the panel and the
// tile has to follow.
constexpr int SHOT_W = 360, SHOT_H = 640;          // half the reference resolution
constexpr int TILE_X = 20, TILE_Y = 150, TILE_W = 320, TILE_H = 300; // the popup's part of a shot
constexpr int COLUMNS = 4;

class SamplePopup : public UIScreen {};

// The label starts empty; the TextManager component holds the text id that its wording comes from.
Text* localizedLabel(const char* name, Transform* parent, int textId, int size, glm::vec4 color)
{
    Text* t = ui::createText(name, parent, "", size);
    t->setColor(color);
    t->gameObject().addComponent<TextManager>()->setType(textId);
    return t;
}

// Draws the box by distance: each pixel centre is clamped into the inner rectangle whose corners
// are the arcs' centres, and the distance to that point decides colour and coverage.
std::shared_ptr<Sprite> roundedBox(int size, int radius, glm::vec4 fill, glm::vec4 edge)
{
    auto tex = UITexture::create(size, size);
    SDL_Surface* s = tex->surface();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float cx = std::clamp<float>(x + 0.5f, radius, size - radius), cy = std::clamp<float>(y + 0.5f, radius, size - radius);
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage falls from 1 to 0 across one pixel at the rim, which smooths the curve.
            // With size 64 and radius 24, the corner pixel lies 33.2 from its centre and gets 0,
            // while the top middle pixel lies 23.5 away and gets 1.
            float a = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            // The outer 4 pixels take the edge colour.
            glm::vec4 c = d > radius - 4 ? edge : fill;
            // Rows are stepped by pitch, not by width, because a surface may pad them.
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<Uint8>(c.r * 255);
            p[1] = static_cast<Uint8>(c.g * 255);
            p[2] = static_cast<Uint8>(c.b * 255);
            p[3] = static_cast<Uint8>(c.a * a * 255);
        }
    }
    tex->markChanged();
    // The slice borders equal the radius, so stretching a sliced image leaves the round corners
    // undistorted.
    float b = static_cast<float>(radius);
    return Sprite::fromTexture(tex, "rounded", {b, b, b, b});
}

GameObject* buildSamplePopup()
{
    GameObject* root = ui::createObject(SAMPLE_POPUP, nullptr);
    ui::stretch(*root);
    root->addComponent<SamplePopup>()->setIsPopup(true);
    ui::stretch(ui::createImage("Dim", &root->transform(), {0, 0, 0, 0.6f})->gameObject());

    // Static, so both sprites are drawn on the first build and reused by later ones.
    static auto panelSprite = roundedBox(64, 24, {0.98f, 0.95f, 0.88f, 1}, {0.85f, 0.55f, 0.2f, 1});
    static auto buttonSprite = roundedBox(48, 18, {1, 1, 1, 1}, {1, 1, 1, 1});
    Image* panel = ui::createImage("Panel", &root->transform());
    panel->setSprite(panelSprite);
    panel->setType(Image::Type::SLICED);
    ui::place(panel->gameObject(), {0.5f, 0.5f}, {0, 40}, {600, 560});

    Text* title = localizedLabel("Title", &panel->transform(), TextId::CONTINUE_TITLE, 48, {0.75f, 0.3f, 0.05f, 1});
    ui::place(title->gameObject(), {0.5f, 1}, {0, -30}, {540, 80});
    Text* body = localizedLabel("Message", &panel->transform(), NOT_ENOUGH_DIAMOND, 36, {0.2f, 0.2f, 0.25f, 1});
    ui::place(body->gameObject(), {0.5f, 0.5f}, {0, 30}, {520, 220});

    // Buttons 240 wide at -135 and 135 span -255..-15 and 15..255, which leaves a gap of 30 and
    // stays inside the panel's half width of 300.
    struct ButtonDef {
        const char* name;
        int text;
        float x;
        glm::vec4 color;
    } buttons[] = {{"YesButton", TextId::YES, -135, {0.3f, 0.7f, 0.3f, 1}}, {"NoButton", TextId::NO, 135, {0.85f, 0.35f, 0.3f, 1}}};
    for (const auto& def : buttons) {
        Button* b = ui::createButton(def.name, &panel->transform(), {}, def.color);
        static_cast<Image*>(b->targetGraphic())->setSprite(buttonSprite);
        static_cast<Image*>(b->targetGraphic())->setType(Image::Type::SLICED);
        ui::place(b->gameObject(), {0.5f, 0}, {def.x, 40}, {240, 100});
        Text* label = localizedLabel("Label", &b->transform(), def.text, 40, {1, 1, 1, 1});
        ui::stretch(label->gameObject());
        b->onClick().subscribe(*b, [] { UIManager::Instance().closePopup(); });
    }
    return root;
}

// Tiles fill the sheet row by row: index 5 with four columns goes to column 1, row 1, at pixel
// 320, 300.
void blitTile(SDL_Surface* shot, SDL_Surface* sheet, int index)
{
    SDL_Rect from{TILE_X, TILE_Y, TILE_W, TILE_H};
    SDL_Rect to{(index % COLUMNS) * TILE_W, (index / COLUMNS) * TILE_H, TILE_W, TILE_H};
    // Without blending the pixels are copied as they are, alpha included.
    SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(shot, &from, sheet, &to);
}

} // namespace

int writeLanguageSheet(const std::string& outPath)
{
    Engine::get().resetWorld();
    Screen::setSize(SHOT_W, SHOT_H);
    Templates::registerTemplate(std::string(UIManager::POPUP_FOLDER) + "/" + SAMPLE_POPUP, buildSamplePopup);
    XmlLocalization& loc = XmlLocalization::ensure();
    // Stops before any drawing, since no label could be filled from an empty table.
    if (loc.table().empty()) {
        std::fprintf(stderr, "ui-shot: the localisation table did not load from %s\n", Application::contentRoot().c_str());
        return 1;
    }

    Canvas* canvas = ui::createCanvas("Canvas");
    ui::stretch(*ui::createObject("UIScreen", &canvas->transform()));
    ui::stretch(*ui::createObject("UIPopup", &canvas->transform()));
    Image* backdrop = ui::createImage("Backdrop", &canvas->transform(), {0.35f, 0.6f, 0.9f, 1});
    ui::stretch(backdrop->gameObject());
    backdrop->transform().setAsFirstSibling();
    // The language's code in the panel's top-left corner, so each tile says what it shows.
    Text* code = ui::createText("LanguageCode", &canvas->transform(), "", 30);
    code->setLanguage("en");
    code->setColor({0.55f, 0.45f, 0.35f, 1});
    ui::place(code->gameObject(), {0, 1}, {84, -334}, {120, 40});
    code->setAlignment(Text::Anchor::UPPER_LEFT);

    // Rounds up so a part-filled last row still gets its space: 16 languages give 19 / 4 = 4 rows,
    // 17 would give 5.
    const int rows = (XmlLocalization::LANGUAGE_COUNT + COLUMNS - 1) / COLUMNS;
    SDL_Surface* sheet = SoftwareUIRenderer::createTarget(COLUMNS * TILE_W, rows * TILE_H);
    HeadlessRunner runner;
    for (int l = 0; l < XmlLocalization::LANGUAGE_COUNT; ++l) {
        auto lang = static_cast<XmlLocalization::Language>(l);
        loc.setGameLanguage(lang);
        code->setText(std::string("<b>") + XmlLocalization::languageName(lang) + "</b>");
        // Last among its siblings, the label is drawn over the others.
        code->transform().setAsLastSibling();
        // Opening the popup fills its labels in the new language.
        UIManager::Instance().showPopup(SAMPLE_POPUP);
        runner.step();
        UIDrawList list;
        Canvas::buildAll(list);
        SDL_Surface* shot = SoftwareUIRenderer::createTarget(SHOT_W, SHOT_H);
        SoftwareUIRenderer::render(list, shot);
        blitTile(shot, sheet, l);
        SDL_FreeSurface(shot);
        // Closing through the button checks the popup is live, not just drawn.
        if (!EventSystem::current().pressControl("NoButton")) {
            std::fprintf(stderr, "ui-shot: the sample popup's button did not respond\n");
            SDL_FreeSurface(sheet);
            return 1;
        }
    }
    bool ok = SoftwareUIRenderer::savePng(sheet, outPath);
    SDL_FreeSurface(sheet);
    Engine::get().resetWorld();
    if (ok)
        std::printf("wrote %s\n", outPath.c_str());
    return ok ? 0 : 1;
}

namespace {
engine::CommandAction define(CLI::App& parser)
{
    // The parser stores the argument after this function has returned, so the string lives on the
    // heap and the action's copy of the pointer keeps it alive.
    auto out = std::make_shared<std::string>();
    parser.footer("Renders the sample popup headless in every language and tiles the shots.");
    parser.add_option("out", *out, "the PNG file to write")->required()->type_name("OUT.png");
    return [out] { return writeLanguageSheet(*out); };
}

// Constructed during static initialisation, so the command is registered before main runs.
const CommandRegistration registration({"ui-shot", "render a popup in all sixteen languages into one PNG", define});
} // namespace

} // namespace tools
