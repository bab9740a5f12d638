#pragma once
#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Text;
class Transform;
} // namespace engine

// The player's gold or diamonds on a small box; a touch opens the shop on the matching tab.
class CurrencyCounter : public engine::Component {
public:
    enum CurrencyType { GOLD = 0, DIAMOND = 1 };

    // A box of `width` x 64 with the currency's icon and its amount.
    static CurrencyCounter* build(const char* name, engine::Transform* parent, CurrencyType type, float width = 200.0f);

    void onEnable() override;
    void onDisable() override;
    void update() override;

    void refreshCount(int count);
    void onClick();

    CurrencyType _type = GOLD;
    engine::Ref<engine::Text> _txtCount;
    int _displayDiamond = -1;

private:
    std::uint64_t _handle = 0;
};
