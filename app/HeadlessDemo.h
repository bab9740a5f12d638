#pragma once

namespace app {

// A short scripted scene run on virtual time; prints what happened. `./play` runs it where there
// is no display.
int runHeadlessDemo(double seconds);

} // namespace app
