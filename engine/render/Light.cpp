/*
 * Picks the first light that is active and enabled, null if there is none, and derives a light's
 * unit direction from its transform.
 */
#include "engine/render/Light.h"

#include "engine/object/GameObject.h"
#include "engine/object/World.h"

namespace engine {

Light* Light::main()
{
    for (Light* l : findObjectsOfType<Light>()) {
        if (l->isActiveAndEnabled())
            return l;
    }
    return nullptr;
}

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

} // namespace engine
