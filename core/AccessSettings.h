#pragma once
#include <string>
#include <string_view>

#include "engine/object/Delegate.h"

// The player's choices for seeing, hearing and reading the game, kept in the settings file:
// a colour-vision palette, reduced motion and flashes, captions for the sounds that carry game
// information, and a language of their own (none stored: the device's).
class AccessSettings {
public:
    enum ColorVision { COLOR_OFF = 0, RED_GREEN, BLUE_YELLOW, HIGH_CONTRAST, COLOR_VISION_COUNT };

    static constexpr const char* KEY_COLOR_VISION = "COLOR_VISION";
    static constexpr const char* KEY_REDUCED_MOTION = "REDUCED_MOTION";
    static constexpr const char* KEY_SOUND_CAPTIONS = "SOUND_CAPTIONS";
    static constexpr const char* KEY_LANGUAGE = "LANGUAGE";

    // A stored value out of range reads as off, so a hand-edited file never picks a palette
    // that does not exist.
    static ColorVision colorVision();
    static void setColorVision(ColorVision v);
    static bool reducedMotion();
    static void setReducedMotion(bool on);
    static bool soundCaptions();
    static void setSoundCaptions(bool on);
    // One of the game's language codes, or empty for the device's language; a stored code the
    // game does not have reads as empty.
    static std::string language();
    static void setLanguage(std::string_view code);

    // Any of the above changed.
    static engine::Delegate<>& changed();
};
