#pragma once
#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class GameObject;
class TextMesh;
} // namespace engine

// A floating "+N" that rises from where it appeared and fades out, then removes itself. The
// two kinds differ in pace and rise, and in which clock drives them.
class ScorePopup : public engine::Component {
public:
    // Shows "+number"; `size` is the font size of the text it stands for.
    void setNum(int number, int size);

    void awake() override;
    void update() override;

    float duration() const { return _duration; }
    float moveDuration() const { return _moveDuration; }
    glm::vec3 originPos() const { return _originPos; }
    glm::vec3 movePos() const { return _movePos; }
    engine::TextMesh* text() const { return _text.get(); }

protected:
    ScorePopup(float moveDuration, glm::vec3 movePos, bool realTime, float metresPerSize);
    // The pop-up's object with its text, at `at` with no rotation.
    static engine::GameObject* makeObject(const char* name, const glm::vec3& at);

private:
    void findTexts();

    const float _moveDuration;
    const glm::vec3 _movePos;
    const bool _realTime;
    const float _metresPerSize;
    glm::vec3 _originPos{0.0f};
    float _duration = 0.0f;
    engine::Ref<engine::TextMesh> _text;
    // A dark copy just behind, so the white number reads on a pale plate or the sky.
    engine::Ref<engine::TextMesh> _shadow;
};

// The number a plate scored, rising a metre in 0.6 s of game time.
class PanelScore : public ScorePopup {
public:
    static constexpr float MOVE_DURATION = 0.6f;
    static constexpr glm::vec3 MOVE_POS{0.0f, 1.0f, 0.0f};
    // A pop-up's text is this tall per unit of font size: a little taller than the plate's own.
    static constexpr float METRES_PER_SIZE = 0.55f / 64.0f;

    PanelScore() : ScorePopup(MOVE_DURATION, MOVE_POS, false, METRES_PER_SIZE) {}

    // A pop-up just in front of worldPos (toward the player) showing "+number".
    static PanelScore* spawn(const glm::vec3& worldPos, int number, int size);
};

// The bonus of a ball left over in a challenge step: slower and lower, and on real time, so the
// popup that stops the game clock does not freeze it halfway.
class ChallengeScore : public ScorePopup {
public:
    static constexpr float MOVE_DURATION = 0.9f;
    static constexpr glm::vec3 MOVE_POS{0.0f, 0.4f, 0.0f};
    // Half a metre at the ball's size 80; the ball shrinks its pop-up to a hundredth, so the text
    // is drawn a hundred times larger.
    static constexpr float METRES_PER_SIZE = 0.5f / 80.0f * 100.0f;

    ChallengeScore() : ScorePopup(MOVE_DURATION, MOVE_POS, true, METRES_PER_SIZE) {}

    static ChallengeScore* spawn(const glm::vec3& worldPos, int number, int size);
    // The template the ball spawns for its bonus ("Effect/ChallengeScore"): +number at size.
    static engine::GameObject* build(int number, int size);
};
