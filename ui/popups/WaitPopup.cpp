#include "ui/popups/WaitPopup.h"

#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"
#include "services/Adapter.h"
#include "ui/text/TextId.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

GameObject* WaitPopup::build()
{
    GameObject* root = UIKit::object(UIScreens::POPUP_WAIT, nullptr);
    ui::stretch(*root);
    auto* view = root->addComponent<WaitPopup>();
    view->setIsPopup(true);
    UIKit::dim(&root->transform(), 0.5f);
    Image* box = UIKit::frame("Panel", &root->transform(), "hud_box");
    UIKit::place(*box, {0.5f, 0.5f}, {0.0f, 0.0f}, {360.0f, 120.0f});
    Text* t = UIKit::label("TxtWait", &box->transform(), TextId::LOADING, 40, UIKit::WHITE);
    ui::stretch(t->gameObject());
    return root;
}

namespace {
[[maybe_unused]] const bool registered = [] {
    Templates::registerTemplate(std::string(UIManager::POPUP_FOLDER) + "/" + UIScreens::POPUP_WAIT, WaitPopup::build);
    return Adapter::addInstaller([](Adapter& a) {
        a.serve<MESSAGE::SHOW_WAIT_DIALOG>([] { UIManager::Instance().showPopup(UIScreens::POPUP_WAIT, 0, false); });
        a.serve<MESSAGE::HIDE_WAIT_DIALOG>([] { UIManager::Instance().closePopup(UIScreens::POPUP_WAIT); });
    });
}();
} // namespace
