// The service bridge sits below the profile and asks it through hooks, filled in here.
#include "profile/PlayerInfo.h"
#include "profile/UUID.h"
#include "services/Adapter.h"

namespace {
[[maybe_unused]] const bool hooked = [] {
    Adapter::ProfileHooks& hooks = Adapter::profileHooks();
    hooks.reviewVisibleCount = [] { return PlayerInfo::Instance().reviewVisibleCount(); };
    hooks.makeUUID = [] { return UUID::M_Create_UUID(); };
    return true;
}();
} // namespace
