/*
 * Supplies the builders of the intro, terms and consent scenes and registers them with
 * SceneManager under their scene names. Each builder makes a fresh canvas with the intro music and
 * puts its view inside it. The intro also gets the IntroSequence component, which runs the
 * start-up and later changes to one of the other scenes. Registration happens during static
 * initialisation.
 */
#include "ui/startup/StartupScenes.h"

#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/ui/UI.h"
#include "services/Def.h"
#include "ui/startup/AgreeScene.h"
#include "ui/startup/GdprScene.h"
#include "ui/startup/IntroSequence.h"
#include "ui/kit/PopupParts.h"
#include "ui/kit/SceneMusic.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdStartup.h"
#include "ui/kit/UIKit.h"
#include "ui/UIViews.h"

using namespace engine;

namespace {

// The start-up's views go where the game's screens go: inside the safe area, at the UI scale.
Transform* canvasWithMusic()
{
    Transform* canvas = UIViews::buildCanvas();
    // The clip is replaced just where the canvas carries a music component; without one the canvas
    // is used as it is.
    if (auto* music = canvas->gameObject().getComponent<SceneMusic>())
        music->_clip = SceneMusic::INTRO;
    // Looks through the direct children for the object named "UIScreen", so renaming it in the
    // canvas builder would send the views to the bare canvas returned below.
    for (Transform* child : canvas->children())
        if (child->gameObject().name() == "UIScreen")
            return child;
    return canvas;
}

} // namespace

void StartupScenes::buildIntro()
{
    // The start-up runs first, before any label fills itself in the device's language.
    GameObject::create("Initialize")->addComponent<IntroSequence>();
    Transform* canvas = canvasWithMusic();
    GameObject* logo = UIKit::object("Logo", canvas);
    ui::stretch(*logo);
    logo->transform().setAsFirstSibling();
    PopupParts::backdrop(&logo->transform());
    Image* ball = UIKit::picture("Ball", &logo->transform(), "icon_ball");
    UIKit::place(*ball, {0.5f, 0.5f}, {0.0f, 230.0f}, {240.0f, 240.0f});
    Image* can = UIKit::picture("Can", &logo->transform(), "icon_can");
    UIKit::place(*can, {0.5f, 0.5f}, {150.0f, 120.0f}, {120.0f, 120.0f});
    // The name is set as literal text, with 0 in place of a text id, so it is the same in every
    // language. Rich text must be on for the bold tags to act as markup.
    Text* name = UIKit::label("TxtName", &logo->transform(), 0, 110, UIKit::WHITE);
    name->setText("<b>LOB TOSS</b>");
    name->setRichText(true);
    UIKit::place(*name, {0.5f, 0.5f}, {0.0f, 20.0f}, {700.0f, 150.0f});
    Text* tagline = UIKit::label("TxtTagline", &logo->transform(), TextId::INTRO_TAGLINE, 34, {1.0f, 0.9f, 0.6f, 1.0f});
    tagline->setWrap(true);
    UIKit::place(*tagline, {0.5f, 0.5f}, {0.0f, -90.0f}, {640.0f, 100.0f});
    Text* loading = UIKit::label("TxtLoading", &logo->transform(), TextId::LOADING, 28, {1.0f, 1.0f, 1.0f, 0.7f});
    UIKit::place(*loading, {0.5f, 0.0f}, {0.0f, 120.0f}, {500.0f, 50.0f});
}

// Empty until someone assigns through the returned reference; IntroSequence tests it before
// calling it, half a second into the logo. As a local static it is constructed on first use, so it
// can be assigned even during static initialisation.
std::function<void()>& StartupScenes::warmUp()
{
    static std::function<void()> f;
    return f;
}

void StartupScenes::buildAgree() { AgreeScene::build(canvasWithMusic()); }

void StartupScenes::buildGdpr() { GdprScene::build(canvasWithMusic()); }

void StartupScenes::registerAll()
{
    // The local static makes repeated calls harmless: the scenes are registered on the first call
    // and later ones do nothing.
    static const bool done = [] {
        SceneManager::registerScene(Def::SCENE_INTRO, buildIntro);
        SceneManager::registerScene(Def::SCENE_AGREE, buildAgree);
        SceneManager::registerScene(Def::SCENE_GDPR, buildGdpr);
        return true;
    }();
    (void)done;
}

namespace {
// The comma expression turns the void call into a value, so that initialising this constant
// performs the registration.
[[maybe_unused]] const bool registered = (StartupScenes::registerAll(), true);
}
