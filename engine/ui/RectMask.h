#pragma once
#include "engine/object/Component.h"

namespace engine {

// Clips everything below its object to the object's box, for drawing and for hit tests
// (a scroll view's viewport).
class RectMask : public Component {};

} // namespace engine
