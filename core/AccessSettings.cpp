/*
 * Reads and writes the four choices straight through Settings, with no copy kept here, so a getter
 * returns whatever is stored at that moment. Each setter stores first and then invokes changed(),
 * so a listener that reads back sees the new value; it fires even when the value is the same as
 * before.
 */
#include "core/AccessSettings.h"

#include "core/Languages.h"
#include "engine/platform/Settings.h"

using engine::Settings;

AccessSettings::ColorVision AccessSettings::colorVision()
{
    const int v = Settings::getInt(KEY_COLOR_VISION, COLOR_OFF);
    return v > COLOR_OFF && v < COLOR_VISION_COUNT ? static_cast<ColorVision>(v) : COLOR_OFF;
}

void AccessSettings::setColorVision(ColorVision v)
{
    // The same range check as on reading: COLOR_VISION_COUNT (4) is stored as 0.
    Settings::setInt(KEY_COLOR_VISION, v > COLOR_OFF && v < COLOR_VISION_COUNT ? v : COLOR_OFF);
    changed().invoke();
}

bool AccessSettings::reducedMotion() { return Settings::getInt(KEY_REDUCED_MOTION, 0) != 0; }

void AccessSettings::setReducedMotion(bool on)
{
    Settings::setInt(KEY_REDUCED_MOTION, on ? 1 : 0);
    changed().invoke();
}

bool AccessSettings::soundCaptions() { return Settings::getInt(KEY_SOUND_CAPTIONS, 0) != 0; }

void AccessSettings::setSoundCaptions(bool on)
{
    Settings::setInt(KEY_SOUND_CAPTIONS, on ? 1 : 0);
    changed().invoke();
}

std::string AccessSettings::language()
{
    std::string code = Settings::getString(KEY_LANGUAGE);
    for (const char* known : Languages::CODES) {
        if (code == known)
            return code;
    }
    return {};
}

void AccessSettings::setLanguage(std::string_view code)
{
    bool known = false;
    for (const char* c : Languages::CODES)
        known = known || code == c;
    // An unknown or empty code removes the key, which returns the player to the device's language.
    if (known)
        Settings::setString(KEY_LANGUAGE, code);
    else
        Settings::deleteKey(KEY_LANGUAGE);
    changed().invoke();
}

engine::Delegate<>& AccessSettings::changed()
{
    static engine::Delegate<> d;
    return d;
}
