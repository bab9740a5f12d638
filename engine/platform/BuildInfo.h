#pragma once

namespace engine {

// The commit this program was built from ("3f2a9c01b7de", "-dirty" when the tree had changes),
// "unknown" unless the program says. Only the game's executable carries it (a source written at
// build time, cmake/BuildId.cmake), so a new commit relinks that one program and no test.
const char* buildId();
void setBuildId(const char* id);

} // namespace engine
