#pragma once

// The dotted arc that shows where a ball aimed with the keys or a pad would fly. The player turns
// it on in the settings (it is off until then); games against another person never show it, on
// this device or online, where it would help one side only.
class AimGuide {
public:
    static constexpr const char* SETTING = "AIM_GUIDE";

    static bool enabled();
    static void setEnabled(bool on);
    // On, and the game being played is one of a single player's (a stage level, a challenge run).
    static bool allowedNow();
};
