#pragma once
// Internal to engine/physics: what the simulation holds, in plain numbers, so that checks of it
// need no Bullet headers.

namespace engine {

struct PhysicsCensus {
    int objects = 0;       // collision objects in the world
    int contacts = 0;      // contact manifolds the dispatcher keeps, predicted ones included
    int strayContacts = 0; // of those, ones naming an object that is no longer in the world
};

PhysicsCensus physicsCensus();

} // namespace engine
