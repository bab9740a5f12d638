#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Image;
class Transform;
struct Sprite;
} // namespace engine
class UIShopPopup;

// One ball of the shop's ball tab: buys it for gold, equips it once owned, or shows it equipped.
class ShopBallSelectButton : public engine::Component {
public:
    enum BallState { NONE = 0, OWNED = 1, EQUIP = 2 };
    static constexpr int BALL_PRICE = 30000; // gold

    // The picture of ball design `index`; the game's looks install the painter (a plain ball
    // icon without one).
    static std::function<std::shared_ptr<engine::Sprite>(int index)>& ballPicture();

    static ShopBallSelectButton* build(int index, engine::Transform* parent, UIShopPopup* shop);

    void onEnable() override;
    void onDisable() override;

    void setButton(int equipBallIndex);
    void onClick();
    BallState state() const { return _state; }

    engine::Ref<engine::Image> _imgUse, _imgSelect;
    engine::Ref<engine::GameObject> _price; // the gold price, while the ball is not owned
    int _index = 0;
    engine::Ref<UIShopPopup> _shop;
    BallState _state = NONE;

private:
    std::uint64_t _handle = 0;
};
