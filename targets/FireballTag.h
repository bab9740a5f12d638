#pragma once
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class TextMesh;
}

// A trigger volume a fireball clears away: its parent object goes, and nothing is scored.
class FireballTag : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
};

// The fireball trigger of a numbered plate: the plate goes and its number is scored.
class FireballTagPanel : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;

    int _num = 0;
    engine::Ref<engine::TextMesh> _text;
};

namespace FireballTags {
bool isFireball(const engine::Collider& other);
}
