#pragma once
// The object model in one include: objects, components, transforms, scenes, templates.
#include "engine/object/Component.h"
#include "engine/object/Delegate.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/Singleton.h"
#include "engine/object/Templates.h"
#include "engine/object/Transform.h"
#include "engine/object/World.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"
