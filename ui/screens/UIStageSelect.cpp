/*
 * Assembles the stage select screen and reports its opening. build() layers the background, the
 * clipped ladder and the top bar, in that order, and adds no level rows itself; the ladder is
 * reachable through ladder(). onEnable() brings the star total up to date, and the constant at the
 * end ties the screen's id to build().
 */
#include "ui/screens/UIStageSelect.h"

#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/Def.h"
#include "ui/kit/ScrollController.h"
#include "ui/text/TextId.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"

using namespace engine;

GameObject* UIStageSelect::build()
{
    auto* view = open<UIStageSelect>(UIScreens::SCREEN_STAGE_SELECT);
    GameObject* root = &view->gameObject();
    Transform* r = &root->transform();

    Image* bg = UIKit::picture("Bg", r, "ladder_bg");
    ui::stretch(bg->gameObject());

    // The ladder fills the screen under the top bar; it clips its rows and takes drags anywhere.
    Image* viewport = ui::createImage("Ladder", r, {1.0f, 1.0f, 1.0f, 0.0f});
    auto* vrt = viewport->getComponent<RectTransform>();
    vrt->stretchToParent();
    // The bar starts 8 below the top edge and is 136 high, ending at 144; cutting 150 off the
    // ladder keeps 6 units clear beneath it.
    vrt->setOffsetMax({0.0f, -150.0f});
    vrt->setOffsetMin({0.0f, 0.0f});
    viewport->gameObject().addComponent<RectMask>();
    view->_ladder = ScrollController::build(viewport->gameObject());

    Image* bar = UIKit::frame("TopBar", r, "hud_box");
    UIKit::place(*bar, {0.5f, 1.0f}, {0.0f, -8.0f}, {704.0f, 136.0f});
    Button* back = ui::createButton("BtnBack", &bar->transform(), {}, UIKit::BLUE);
    // The cast is unchecked: it relies on createButton() using an Image as the button's target
    // graphic.
    static_cast<Image*>(back->targetGraphic())->setSprite(UIKit::sprite("circle_button"));
    UIKit::place(*back, {0.0f, 0.5f}, {20.0f, 0.0f}, {96.0f, 96.0f});
    Image* home = UIKit::picture("Icon", &back->transform(), "icon_back");
    UIKit::place(*home, {0.5f, 0.5f}, {0.0f, 0.0f}, {60.0f, 60.0f});
    // The handler holds a plain pointer to the view, so it must not run after the view is gone.
    back->onClick().subscribe(*view, [view] { view->close(); });

    Image* ribbon = UIKit::frame("Ribbon", &bar->transform(), "ribbon");
    UIKit::place(*ribbon, {0.5f, 0.5f}, {-10.0f, 0.0f}, {320.0f, 96.0f});
    Text* title = UIKit::label("Title", &ribbon->transform(), TextId::MENU_STAGE, 42, UIKit::WHITE);
    title->setAlignment(Text::Anchor::MIDDLE_CENTER);
    ui::stretch(title->gameObject());

    Image* star = UIKit::picture("IconStar", &bar->transform(), "star_on");
    UIKit::place(*star, {1.0f, 0.5f}, {-170.0f, 0.0f}, {56.0f, 56.0f});
    Text* stars = UIKit::label("TxtStars", &bar->transform(), 0, 30, UIKit::WHITE);
    stars->setAlignment(Text::Anchor::MIDDLE_LEFT);
    // Without wrapping, the earned and total counts stay together on one line.
    stars->setWrap(false);
    UIKit::place(*stars, {1.0f, 0.5f}, {-18.0f, 0.0f}, {150.0f, 56.0f});
    view->_txtStars = stars;
    return root;
}

void UIStageSelect::onEnable()
{
    // Read on each enabling, so stars won since the last visit are counted. The total allows three
    // per stage: with 100 stages and 42 stars it would read "42/300".
    Adapter::Instance().send(MESSAGE::ANALYTICS_SCREEN, std::string("StageSelect"));
    if (_txtStars)
        _txtStars->setText(UIKit::number(PlayerInfo::Instance().totalStar()) + "/" + UIKit::number(Def::MAX_STAGE * 3));
}

namespace {
// Constructed during static initialisation, so the id and its builder are paired without any call
// from this code.
const ScreenTemplate registered{UIScreens::SCREEN_STAGE_SELECT, UIStageSelect::build};
}
