/*
 * Builds a dimmed box with a loading caption and ties it to two adapter messages, one that opens
 * the popup and one that closes it.
 */
#include "ui/popups/WaitPopup.h"

#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "services/Adapter.h"
#include "ui/text/TextId.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

GameObject* WaitPopup::build()
{
    auto* view = open<WaitPopup>(UIScreens::POPUP_WAIT, {.dim = 0.5f, .sound = false});
    GameObject* root = &view->gameObject();
    Image* box = UIKit::frame("Panel", &root->transform(), "hud_box");
    UIKit::place(*box, {0.5f, 0.5f}, {0.0f, 0.0f}, {360.0f, 120.0f});
    Text* t = UIKit::label("TxtWait", &box->transform(), TextId::LOADING, 40, UIKit::WHITE);
    ui::stretch(t->gameObject());
    return root;
}

namespace {
const PopupTemplate registered{UIScreens::POPUP_WAIT, WaitPopup::build};
// This constant exists for its initializer, which runs during static initialization and hands the
// Adapter an installer for both handlers. Nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool handled = [] {
    return Adapter::addInstaller([](Adapter& a) {
        a.serve<MESSAGE::SHOW_WAIT_DIALOG>([] { UIManager::Instance().showPopup(UIScreens::POPUP_WAIT, 0, false); });
        a.serve<MESSAGE::HIDE_WAIT_DIALOG>([] { UIManager::Instance().closePopup(UIScreens::POPUP_WAIT); });
    });
}();
} // namespace
