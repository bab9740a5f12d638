/*
 * Turns a mouse drag or the first touch into a step between the shop's tabs. update() feeds the
 * pointer into began() and position, then judge() compares position with the start on every frame,
 * so the tab changes during the drag and not on release.
 */
#include "ui/kit/ShopTabSwipeHandler.h"

#include <cmath>

#include "engine/input/Input.h"
#include "ui/popups/UIShopPopup.h"

using namespace engine;

void ShopTabSwipeHandler::began(glm::vec2 at)
{
    _touchBeganX = at.x;
    _touchBeganY = at.y;
    position = at;
}

void ShopTabSwipeHandler::moved(glm::vec2 at)
{
    position = at;
    judge();
}

void ShopTabSwipeHandler::update()
{
    if (Input::getMouseButtonDown(0))
        began(glm::vec2(Input::mousePosition()));
    else if (Input::getMouseButton(0))
        position = glm::vec2(Input::mousePosition());
    // Touch is read after the mouse and overrides it when both report.
    if (Input::touchCount() > 0) {
        const Touch t = Input::getTouch(0);
        if (t.phase == TouchPhase::BEGAN)
            began(t.position);
        else
            position = t.position;
    }
    judge();
}

void ShopTabSwipeHandler::judge()
{
    // A negative start means no gesture is being followed.
    if (_touchBeganX < 0.0f || _touchBeganY < 0.0f)
        return;
    // Forgetting the start limits a gesture to one tab, even if the finger travels on.
    const auto drop = [this] { _touchBeganX = _touchBeganY = -1.0f; };
    // Vertical drift is tested first, so a move of 150 pixels both ways changes nothing.
    if (std::abs(position.y - _touchBeganY) >= DISTANCE) {
        drop();
        return;
    }
    UIShopPopup* shop = _shopPopup.get();
    const float dx = position.x - _touchBeganX;
    if (dx >= DISTANCE) {
        drop();
        if (shop && shop->tab() == UIShopPopup::TAB_GOLD)
            shop->showDiamondTab();
        else if (shop && shop->tab() == UIShopPopup::TAB_BALL)
            shop->showGoldTab();
    } else if (dx <= -DISTANCE) {
        drop();
        if (shop && shop->tab() == UIShopPopup::TAB_DIAMOND)
            shop->showGoldTab();
        else if (shop && shop->tab() == UIShopPopup::TAB_GOLD)
            shop->showBallTab();
    }
}
