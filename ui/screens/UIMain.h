#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/object/Object.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
struct Sprite;
} // namespace engine

// The main screen "MainScene": the way into every mode (the stage ladder, challenge, two players,
// online) and every service (shop, settings, game services, sharing, more games, a rewarded
// advert), the daily gift and the online event's badge. Every control is a named button
// ("BtnStage", "BtnChallenge", ...) whose click is one handler below.
class UIMain : public UIScreen {
public:
    static engine::GameObject* build();

    static constexpr int ATTENDANCE_DIAMONDS = 10;
    static constexpr int EVENT_MINUTES = 10;
    static constexpr int EVENT_MIN_CLEAR_LEVEL = 25;

    void onEnable() override;
    void textsChanged() override;
    void update() override;
    bool backkey() override;

    void showQuitApp();
    void showGameServicesPopup();
    void showRewardAd();
    void showSettingPopup();
    void showMoreGames();
    void showShare();
    void showLeader();
    void showAchi();
    void showShopPopup();
    // The level editor's way in.
    void showCreate();
    void startMulti();
    void startTwoPlayer();
    void startChallenge();
    // The big play button: the stage ladder.
    void showStageSelect();

    // "09:05" for the time left of an event ending at `limitTicks` (local ticks); "" once over.
    static std::string eventTimeText(std::int64_t limitTicks, std::int64_t nowTicks);

    engine::Ref<engine::Image> _imgTitle;
    std::shared_ptr<engine::Sprite> _sprTitleEn, _sprTitleKo, _sprTitleJa;
    engine::Ref<engine::Image> _eventTime;
    engine::Ref<engine::Text> _txtEventTime;
    engine::Ref<engine::Button> _btnRewardAd_AOS, _btnRewardAd_IOS;
    std::shared_ptr<engine::Sprite> _sprRewardAdJa;
    engine::Ref<engine::GameObject> _topAOS, _topIOS;
    engine::Ref<engine::GameObject> _btnQuit;
    engine::Ref<engine::Image> _imgBottom;
    std::shared_ptr<engine::Sprite> _sprBottomJa;
    engine::Ref<engine::Text> _txtGold, _txtDiamond, _txtNextLevel;

private:
    // Opens a popup another part of the game provides, or says it is not there yet.
    static void openPopup(const char* name, int extraValue = 0);
    void checkAttendance();
    void updateEventTime();
    void showTitle(const std::string& lang);
    void pulseBadge();
    void refreshCounters();
    int _shownDiamond = -1;

    float _pulseTime = 0.0f;
    bool _pulseBack = false;
};
