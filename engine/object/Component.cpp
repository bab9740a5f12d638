/*
 * Passes a component's enable and routine requests on to World and RoutineScheduler, and stops its
 * remaining routines on destruction.
 */
#include "engine/object/Component.h"

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

Component::~Component()
{
    stopAllRoutines();
}

// Needs an attached component, as _gameObject starts out null.
Transform& Component::transform() const { return _gameObject->transform(); }

void Component::setEnabled(bool enabled) { World::get().setEnabled(*this, enabled); }

RoutineHandle Component::startRoutine(Routine routine)
{
    return RoutineScheduler::get().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) { RoutineScheduler::get().stop(handle); }

void Component::stopAllRoutines()
{
    if (_routines.empty())
        return;
    // Loops over a copy, so the iteration stays valid if stopping a routine changes _routines.
    auto handles = _routines;
    for (RoutineHandle h : handles)
        RoutineScheduler::get().stop(h);
}

} // namespace engine
