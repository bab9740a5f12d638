#pragma once
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "core/MultiBoard.h"
#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "targets/Obstacle.h"

namespace engine {
class HingeJoint;
class Rigidbody;
class TextMesh;
} // namespace engine

class MultiPanelPlate;

// The board of the two-player and online modes: 25 numbered plates on one backboard, built by
// code, never by a level file. A plate knocked down scores its number for the side whose turn it
// is. Every hit of a ball of this device is written into the throw record the opponent's device
// replays; the opponent's hits arrive as that record and are applied without physics.
class MultiPanel : public Obstacle, public MultiBoard {
public:
    static constexpr glm::vec3 POSITION{0.0f, 1.0f, 13.0f};
    static constexpr int COLUMNS = 5;
    // Plate centres are this far apart; a plate is PLATE_SIZE across before its scale.
    static constexpr float CELL = 1.0f;
    static constexpr float PLATE_SIZE = 1.22f;
    static constexpr float PLATE_SCALE = 0.65f;
    static constexpr float PLATE_THICKNESS = 0.06f;
    static constexpr const char* PLATE_LAYER = "MultiPlate";

    // Builds the template's backboard, the trigger behind the plates and the 25 plates.
    static void buildBoard(engine::GameObject& root);

    void awake() override;
    void onEnable() override;
    void init() override;
    void reset() override;

    void setRandomNumber() override;
    void setHit() override;
    int getHighNumberIndex() override;
    int getRandomNumberIndex() override;
    glm::vec3 getTargetPos(int index) override;
    bool isStanding(int index) override;

    MultiPanelPlate* plate(int index) const;

    std::array<engine::Ref<MultiPanelPlate>, PLATE_COUNT> _plates;
};

// One plate of the board, on its hinge: hanging, swinging loose from one upper corner, fallen.
class MultiPanelPlate : public engine::Component {
public:
    // Hinge anchors in the plate's own space: the top middle as built, an upper corner once loose.
    static constexpr glm::vec3 TOP{0.0f, 0.61f, 0.0f};
    static constexpr glm::vec3 LEFT_CORNER{-0.61f, 0.61f, 0.0f};
    static constexpr glm::vec3 RIGHT_CORNER{0.61f, 0.61f, 0.0f};
    static constexpr float STEP_OUT = 0.1f;

    void awake() override;
    void onEnable() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerExit(engine::Collider& other) override;

    void setNumber(int index, int num);
    // A hit as the throw record tells it: knocked down (by a fireball: hidden), or swung loose
    // toward the side the ball came from.
    void hit(bool isDown, bool isRight, bool isFireball);
    // Hanging again: full strength, a hinge at the top, held in place. It stays where it is.
    void reset();
    // A fireball went through the plate.
    void fireballThrough();

    int num() const { return _num; }
    int index() const { return _index; }
    int hp() const { return _hp; }
    // Knocked down and scored; it takes no more hits.
    bool fallen() const { return _fallen; }
    engine::Rigidbody* rBody();
    engine::HingeJoint* hinge() const;

    engine::Ref<engine::TextMesh> _text;
    engine::Ref<engine::GameObject> _fireballTag;
    engine::AudioClipPtr _soundHitPanel;
    glm::vec3 defaultConnectAnchor{0.0f};

private:
    void take();
    void knockDown();
    void swingLoose(bool fromRight);
    void stepOut();
    void scoreNumber();

    int _hp = 2;
    int _num = 0;
    int _index = 0;
    bool _fallen = false;
    bool _anchorTaken = false;
    engine::Ref<engine::Rigidbody> _rBody;
};

// The trigger in front of a plate that a fireball meets: the fireball takes the plate whole.
class FireballTagMultiPanel : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;

    int _num = 0;
    int _index = 0;
};
