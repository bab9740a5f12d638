#pragma once

namespace app {

// The scene the window shows until the game scene exists: a grass ground and the outside
// backdrop, a stand of cans in every look, and a ball lobbed at them every couple of seconds with
// real physics and impact effects. Registered as "DemoScene".
void buildDemoScene();

} // namespace app
