#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Image;
class Text;
struct Sprite;
} // namespace engine

// "MultiPopup", the stake picker: the gold stakes of an online match, the time left in the event
// window in which wins pay double, and the start of matchmaking.
class UIMultiPopup : public Popup {
public:
    static engine::GameObject* build();

    // "1,500": digits grouped by thousands.
    static std::string formatPrice(int gold);
    // "185:09" for 3 h 5 min 9 s: whole minutes, not limited to 59, then seconds.
    static std::string formatEventTime(std::int64_t remainingTicks);
    // The wind range of a stake tier (the computer opponent's level): none on the two lowest.
    static void windRange(int level, float& minWind, float& maxWind);
    // 100-nanosecond ticks since 1 January 0001, local time: the profile's clock for event ends.
    static std::int64_t localTicksNow();

    void awake() override;
    void onEnable() override;
    void update() override;

    void startMatching(int index);
    void setMultiEventTime();

    std::vector<int> _bettingPrices;
    std::vector<engine::Ref<engine::Text>> _prices;
    engine::Ref<engine::GameObject> _eventLabel, _eventTime;
    engine::Ref<engine::Text> _txtEventTime;
    engine::Ref<engine::Image> _imgPanel;
    std::shared_ptr<engine::Sprite> _sprPanelJa;
};
