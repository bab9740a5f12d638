#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/object/Object.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Image;
class ScrollRect;
class Text;
struct Sprite;
} // namespace engine

// "ShopPopup": diamonds for money (the phone's store), gold for diamonds, balls for gold, on three
// tabs switched by buttons or a swipe. The game stands still while it is open.
class UIShopPopup : public Popup {
public:
    enum Tab { TAB_DIAMOND = 0, TAB_GOLD = 1, TAB_BALL = 2, TAB_NONE = -1 };
    static constexpr int PRODUCT_COUNT = 6;
    // Gold packages: diamonds paid, gold received.
    static constexpr std::array<int, 6> GOLD_PRICE = {500, 1000, 2000, 3000, 5000, 10000};
    static constexpr std::array<int, 6> GOLD_AMOUNT = {5000, 10000, 22000, 36000, 65000, 150000};

    static engine::GameObject* build();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void setExtraValue(int extraValue) override;
    bool backkey() override;

    void showDiamondTab();
    void showGoldTab();
    void showBallTab();
    void buyDiamond(int index);
    void buyGold(int index);
    void closeNeedPopup();
    // A spending of a purse asks once, with its price, before it is made; the yes button spends
    // and the notice after it says what was bought.
    void askToSpend(const std::string& question, std::function<void()> spend);
    void confirmSpend();
    void closeConfirmPopup();
    void showNeedDiamondPopup();
    void showNeedGoldPopup();

    Tab tab() const { return _tab; }
    bool isBanner() const { return _isBanner; }

    engine::Ref<engine::GameObject> _tabDiamond, _tabGold, _tabBall;
    engine::Ref<engine::GameObject> _needGoldPopup, _needDiamondPopup, _confirmPopup;
    engine::Ref<engine::Text> _txtConfirm;
    engine::Ref<engine::Image> _imgGoldPopupYes, _imgGoldPopupNo, _imgDiamondPopupYes, _imgDiamondPopupNo;
    std::shared_ptr<engine::Sprite> _sprYesJa, _sprNoJa;
    std::array<engine::Ref<engine::Text>, PRODUCT_COUNT> _txtDiaPrices;
    engine::Ref<engine::ScrollRect> _ballScrollBar;
    engine::Ref<engine::Image> _imgShop;
    std::shared_ptr<engine::Sprite> _sprShopJa;
    bool _isBanner = false;
    // The tab buttons, lit for the tab shown.
    std::array<engine::Ref<engine::Image>, 3> _tabButtons;

private:
    std::function<void()> _spend;
    Tab _tab = TAB_NONE;
};
