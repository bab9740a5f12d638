#pragma once
#include <cstdint>
#include <memory>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
struct Sprite;
} // namespace engine

// The in-game button of an item: shows the free uses, the owned count or the diamond price, and
// uses the item when touched (paying diamonds when none is owned).
class ItemCounter : public engine::Component {
public:
    enum ItemType { ITEM_FIREBALL = 0, ITEM_FREEZE = 1 };
    static constexpr int PRICE = 30; // diamonds per use once the free and bought ones are gone

    static ItemCounter* build(const char* name, engine::Transform* parent, ItemType type);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void refreshCount();
    void onClick();

    ItemType _type = ITEM_FIREBALL;
    engine::Ref<engine::Button> _btnItem;
    int _price = PRICE;
    engine::Ref<engine::Text> _txtCount, _txtPrice;
    engine::Ref<engine::Image> _iconDia, _iconFree;
    std::shared_ptr<engine::Sprite> _sprFreeJa;

private:
    int freeUses() const;
    int owned() const;
    std::uint64_t _diamondHandle = 0;
};
