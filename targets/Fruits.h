#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"

class Cannon;
namespace engine {
class Rigidbody;
}

// A launcher's projectile: a fruit, or the bomb of a bomb launcher. It waits in the mouth, flies
// straight up at `_power`, slows by `_power` x `_speed` per second and, once it has fallen back half
// a unit below the mouth, stops and waits again. A ball that strikes a fruit takes it; a bomb is only
// in the way.
class Fruits : public engine::Component {
public:
    // How far below the mouth a falling projectile is caught.
    static constexpr float CATCH_DEPTH = -0.5f;

    void awake() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    // Back into the mouth, waiting from the start.
    void reset();
    bool isBomb() const;
    bool isWaiting() const { return _isWait; }
    engine::Rigidbody* rBody();

    // Where the projectile's centre will be `seconds` from now, launched, risen and fallen on the
    // fixed steps as it will be, if nothing strikes it; and its height above the mouth then as a
    // share of its highest (0 while it waits).
    struct Ahead {
        glm::vec3 position{0.0f};
        float rise = 0.0f;
    };
    Ahead ahead(float seconds) const;

    bool _isWait = true;
    float _time = 0.0f;
    float _power = 0.0f;
    float _hide = 0.0f;
    float _speed = 2.0f;
    engine::Ref<Cannon> _cannon;
    std::string _effectFruits;
    engine::AudioClipPtr _soundCannonHit, _soundFruitHit;
    engine::AudioClipPtr _soundCannonFire, _soundFruitFire;

private:
    engine::Ref<engine::Rigidbody> _rBody;
    // Struck in this step; it goes once every contact of the step has been told, so the ball
    // still counts its hit.
    bool _taken = false;
};
