#pragma once
#include <array>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/time/Routine.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Image;
class Text;
struct Sprite;
} // namespace engine

// "MatchPopup": the player's own flag beside a slot machine of country flags that spins until an
// opponent (a person or the computer) is set up, then stops on the opponent's flag, shows the
// name, takes the stake and starts play.
class MatchPopup : public Popup {
public:
    static constexpr float STEP_SPEED = 4.0f;      // one cell per 0.25 s of game time
    static constexpr double SHOW_ENEMY_SECONDS = 2.0;
    static constexpr std::array<const char*, 10> flagList = {"kr", "jp", "br", "pa", "pe", "pf", "zm", "zw", "as", "gr"};

    static engine::GameObject* build();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    bool backkey() override;

    void matchCancel();

    engine::Ref<engine::Image> _myFlag;
    std::array<engine::Ref<engine::Image>, 2> _enemyFlag;
    engine::Ref<engine::Text> _enemyName, _myName, _txtStake;
    engine::Ref<engine::Image> _imgCancel;
    std::shared_ptr<engine::Sprite> _sprCancelJa;

    // Spin state.
    float percent = 0.0f;
    float duration = 0.0f;
    glm::vec2 pos{0.0f};
    bool isRandomFinish = false;
    bool _revealing = false; // the opponent shown, the match about to start
    float minWind = 0.0f, maxWind = 0.0f, wind = 0.0f;

private:
    engine::Routine setRandomFlag();
    void spinStep();
    // Cell i at i * h - h * percent: the next cell slides down into view.
    void placeCells();
    void startPlay();
    std::string randomDecoy() const;
};
