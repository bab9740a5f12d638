/*
 * Assembles the game scene's UI tree in one call, with localised texts and display settings loaded
 * first. Under a single canvas it creates the screen container, the aiming overlay, the popup
 * container and the toast. That creation order is the stacking order, so moving a block changes
 * what covers what.
 */
#include "ui/UIViews.h"

#include <string>

#include "engine/object/GameObject.h"
#include "engine/ui/UI.h"
#include "ui/services/AdOverlay.h"
#include "ui/kit/AimOverlay.h"
#include "ui/kit/KeyFocus.h"
#include "ui/kit/DisplaySettings.h"
#include "ui/kit/SceneMusic.h"
#include "ui/kit/UISafearea.h"
#include "ui/kit/UIToast.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

Transform* UIViews::buildCanvas()
{
    // Views fill their labels as they open; the table must be there first.
    XmlLocalization::ensure();
    DisplaySettings::load();
    Canvas* canvas = ui::createCanvas("Canvas");
    auto* scaler = canvas->getComponent<CanvasScaler>();
    GameObject* screens = ui::createObject("UIScreen", &canvas->transform());
    ui::stretch(*screens);
    // Over the HUD, under every popup.
    AimOverlay::build(&canvas->transform());
    GameObject* popups = ui::createObject("UIPopup", &canvas->transform());
    ui::stretch(*popups);
    UIToast* toast = UIToast::build(&canvas->transform());
    auto* safe = canvas->gameObject().addComponent<UISafearea>();
    safe->setCanvasScaler(scaler);
    safe->setPanel(screens->getComponent<RectTransform>());
    // The aiming overlay is not handed to the safe area: it places its marks by fractions of the
    // whole canvas.
    safe->addPanel(popups->getComponent<RectTransform>());
    safe->addPanel(toast->getComponent<RectTransform>());
    AdOverlay::build();
    canvas->gameObject().addComponent<SceneMusic>();
    KeyFocus::build();
    return &canvas->transform();
}
