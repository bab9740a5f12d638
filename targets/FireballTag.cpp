/*
 * Switches off the object a tag hangs under when a fireball enters the tag's trigger; for a
 * numbered plate it then credits the number and spawns a PanelScore where the tag stood.
 */
#include "targets/FireballTag.h"

#include "core/GameLayers.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "targets/PanelPlate.h"
#include "targets/PanelScore.h"

namespace {
// The object a tag stands for: the one it hangs under, or itself at the top.
engine::GameObject& owner(engine::Component& tag)
{
    engine::Transform* parent = tag.transform().parent();
    return parent ? parent->gameObject() : tag.gameObject();
}
} // namespace

bool FireballTags::isFireball(const engine::Collider& other)
{
    return other.gameObject().layer() == GameLayers::layer(GameLayers::FIREBALL);
}

void FireballTag::onTriggerEnter(engine::Collider& other)
{
    if (FireballTags::isFireball(other))
        owner(*this).setActive(false);
}

void FireballTagPanel::onTriggerEnter(engine::Collider& other)
{
    if (!FireballTags::isFireball(other))
        return;
    engine::GameObject& plate = owner(*this);
    const glm::vec3 at = transform().position();
    plate.setActive(false);
    // A plate numbered 0 or 1 still goes, but earns neither credit nor a PanelScore; from 2 up the
    // number itself is credited.
    if (_num < 2)
        return;
    PanelTurn::credit(*this, _num);
    PanelScore::spawn(at, _num, _text ? _text->fontSize() : 64);
}
