#pragma once

namespace engine {

// The commit this program was built from ("3f2a9c01b7de", "-dirty" when the tree had changes,
// "unknown" outside a checkout). Written at build time.
const char* buildId();

} // namespace engine
