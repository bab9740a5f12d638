#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class GameObject;
class HingeJoint;
class Rigidbody;
class TextMesh;
} // namespace engine

class FireballTagPanel;

// Who a scored number goes to: the player at the device in a stage game or on their own turn,
// the other side otherwise.
namespace PanelTurn {
// `piece` is the plate (or its fireball tag) that scored.
void credit(engine::Component& piece, int number);
}

// One numbered plate of a board, hanging on a hinge. A weak ball swings it loose from one upper
// corner; a second hit, or one full-power ball, knocks it off for its number. A fireball goes
// straight through and takes it at once.
class PanelPlate : public engine::Component {
public:
    static constexpr int HP = 2;
    // Pushed this far toward the player on every hit, clear of the board behind.
    static constexpr float KNOCK_Z = -0.1f;

    void setNumber(int num);
    void init();
    void reset();

    void awake() override { init(); }
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    engine::Rigidbody* rBody();
    engine::HingeJoint* hinge() const;
    int hp() const { return _hp; }
    int num() const { return _num; }
    bool isLoose() const { return _hp < HP; }
    bool isFallen() const { return hinge() == nullptr; }

    // Template fields.
    engine::Ref<engine::TextMesh> _text;
    engine::Ref<FireballTagPanel> _fireballTag;
    engine::AudioClipPtr _soundHitPanel;
    // The pivot of a loose plate, the upper corner away from the ball (x mirrored), in the
    // plate's own space.
    glm::vec3 _cornerAnchor{0.61f, 0.61f, 0.0f};
    glm::vec3 defaultConnectAnchor{0.0f};

private:
    void knock(float dz);
    void scoreAndShow();

    bool _initialised = false;
    int _hp = HP;
    int _num = 0;
    engine::Ref<engine::Rigidbody> _rBody;
};
