#pragma once
#include <memory>

#include "engine/time/Routine.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Image;
struct Sprite;
} // namespace engine

// The game-over popup "GameoverPopup": one result panel per outcome, and the buttons that lead on
// (main screen, retry, next level, share, rematch).
class UIGameover : public Popup {
public:
    static engine::GameObject* build();

    void awake() override;
    void onEnable() override;
    bool backkey() override;

    void gotoMain();
    void retry();
    void next();
    void share();
    void rematch();
    // Plays the game just shown again, from its replay.
    void watch();

    engine::Ref<engine::GameObject> _btnShare, _btnWatch;
    engine::Ref<engine::GameObject> _stageClear, _stageFail, _challenge, _multi, _twoPlayer;
    engine::Ref<engine::GameObject> _reviewPopup;
    engine::Ref<engine::GameObject> _btnMain, _btnNext, _btnRetry;
    engine::Ref<engine::Image> _imgYes, _imgNo;
    std::shared_ptr<engine::Sprite> _sprYes, _sprNo;

    // A leaving routine is on its way (its buttons do nothing more until it is done).
    bool isLeaving() const { return _leaving; }

private:
    engine::Routine leave(int what);
    bool _leaving = false;
};
