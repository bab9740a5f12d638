#pragma once
#include <array>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/time/Routine.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
struct Sprite;
} // namespace engine

// One level button of the stage ladder. The ladder's rows are recycled, so a button shows
// whichever level its row is given: its number, lock or grade, hard badge, the highlight of the
// next level, and the dotted connector back to the level before it. The object is named
// "Level<N>" after the level it shows, so a script presses "Level12".
class ButtonManager : public engine::Component {
public:
    static constexpr float SIZE = 124.0f;
    // Number sizes by digit count, so four digits still fit the button.
    static constexpr int FONT_SMALL_NUMBER = 48; // below 100
    static constexpr int FONT_HUNDREDS = 36;     // 100 to 999
    static constexpr int FONT_THOUSANDS = 28;    // from 1000
    static constexpr int FONT_HARD = 20;
    static constexpr int DOTS = 3;
    // Which connector picture a level's link to the one before it uses.
    enum GuideLine { GUIDE_STRAIGHT = 0, GUIDE_MIRRORED = 1, GUIDE_FIFTH = 2, GUIDE_NONE = -1 };

    static ButtonManager* build(engine::Transform* row);
    static int fontSizeFor(int number);
    static GuideLine guideLineFor(int number, int maxStage, bool mirrored);
    // Whether a level is marked hard, read once per content folder: the ladder asks for the same
    // levels over and over as it scrolls, and asking the loader would also change its state.
    static bool isHardLevel(int number);

    void setButton(int number, int maxStage, bool isRevsrse);
    // The connector: (x, y) is where the previous level's button lies from this one.
    void setGuideLine(float x, float y);
    // Shows the keyboard's cursor on this button.
    void setFocus(bool focus);
    void startGame();
    // Plays the level's kept best game (ReplayKeeper) in the window.
    void watchBest();

    int number() const { return _number; }
    bool isLocked() const { return _locked; }
    GuideLine guideLine() const { return _guideKind; }

    engine::Ref<engine::Image> _buttonImage;
    engine::Ref<engine::Text> _stageNumber;
    std::array<glm::vec4, 3> _sprGuideLine{}; // straight, mirrored, every fifth: here dot colours
    engine::Ref<engine::GameObject> _guideLine;
    std::array<engine::Ref<engine::Image>, DOTS> _dots;
    std::shared_ptr<engine::Sprite> _spriteLock;
    std::shared_ptr<engine::Sprite> _spriteOpen;
    std::array<engine::Ref<engine::Image>, 3> _stars;
    std::shared_ptr<engine::Sprite> _sprStarOn, _sprStarOff;
    engine::Ref<engine::GameObject> _lockIcon;
    engine::Ref<engine::GameObject> _hardMode;
    engine::Ref<engine::GameObject> _select;
    engine::Ref<engine::GameObject> _focus;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::GameObject> _watch;
    std::string _soundButton = "Sound/Button";

private:
    engine::Routine shake();
    engine::RoutineHandle _shake;
    int _number = 0;
    bool _locked = true;
    GuideLine _guideKind = GUIDE_NONE;
};
