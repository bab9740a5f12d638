#include "services/ServiceEvents.h"

#include "engine/platform/Log.h"

namespace Vk {

void deliverEvent(MESSAGE type)
{
    // Until the facade has its receive side the events are only logged.
    engine::Log::info("service event ", static_cast<int>(type));
}

} // namespace Vk
