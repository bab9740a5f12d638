#pragma once

namespace app {

// The game without a window: the bot plays STAGE level 1 of the content (or, where the content
// has no levels yet, a small level of cans written for the occasion) and says what happened.
int runHeadlessGame();

} // namespace app
