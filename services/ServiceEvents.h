#pragma once
#include "services/MESSAGE.h"

namespace Vk {

// Hands an event from one of the game's own services (advertising, game services) to the game
// as the host would: through the facade's receive side.
void deliverEvent(MESSAGE type);

} // namespace Vk
