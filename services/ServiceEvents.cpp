/*
 * Casts the event code to int for the shared Adapter's receive().
 */
#include "services/ServiceEvents.h"

#include "services/Adapter.h"

namespace Vk {

void deliverEvent(MESSAGE type) { Adapter::Instance().receive(static_cast<int>(type)); }

} // namespace Vk
