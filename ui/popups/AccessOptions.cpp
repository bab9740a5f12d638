// The options page's rows for colour vision, motion, captions and language.
#include "core/AccessSettings.h"
#include "core/GameManager.h"
#include "core/Languages.h"
#include "ui/popups/OptionRows.h"
#include "ui/popups/OptionsPopup.h"
#include "ui/text/TextIdAccess.h"
#include "ui/text/TextIdStartup.h"
#include "ui/text/XmlLocalization.h"

namespace {

std::string onOff(bool on) { return XmlLocalization::GetValue(on ? TextId::SETTINGS_ON : TextId::SETTINGS_OFF); }

// The default case covers the off setting and any value without a case of its own, so a text id
// always comes back.
int colorVisionName(AccessSettings::ColorVision v)
{
    switch (v) {
    case AccessSettings::RED_GREEN: return TextId::ACCESS_COLOR_RED_GREEN;
    case AccessSettings::BLUE_YELLOW: return TextId::ACCESS_COLOR_BLUE_YELLOW;
    case AccessSettings::HIGH_CONTRAST: return TextId::ACCESS_COLOR_HIGH_CONTRAST;
    default: return TextId::ACCESS_COLOR_OFF;
    }
}

// This row steps through several modes rather than switching, so it supplies no on state. The
// lambdas read the setting each time they are called, not when the row is registered.
const OptionRows::Registration colorVision{{
    .order = 100,
    .name = "BtnColorVision",
    .caption = TextId::ACCESS_COLOR_VISION,
    .icon = "icon_target",
    .value = [] { return XmlLocalization::GetValue(colorVisionName(AccessSettings::colorVision())); },
    .on = nullptr,
    .press = [](OptionsPopup&) {
        // Steps to the next mode and wraps: from the last one, COUNT - 1, adding 1 gives COUNT and
        // the remainder is 0. The cast back relies on the modes being numbered from 0 without
        // gaps.
        const int next = (AccessSettings::colorVision() + 1) % AccessSettings::COLOR_VISION_COUNT;
        AccessSettings::setColorVision(static_cast<AccessSettings::ColorVision>(next));
    },
}};

// Both the caption value and the on state come from the stored setting, so the row keeps no copy
// that could go stale after a press.
const OptionRows::Registration reducedMotion{{
    .order = 200,
    .name = "BtnReducedMotion",
    .caption = TextId::ACCESS_REDUCED_MOTION,
    .icon = "icon_pause",
    .value = [] { return onOff(AccessSettings::reducedMotion()); },
    .on = [] { return AccessSettings::reducedMotion(); },
    .press = [](OptionsPopup&) { AccessSettings::setReducedMotion(!AccessSettings::reducedMotion()); },
}};

const OptionRows::Registration soundCaptions{{
    .order = 300,
    .name = "BtnSoundCaptions",
    .caption = TextId::ACCESS_SOUND_CAPTIONS,
    .icon = "icon_sound",
    .value = [] { return onOff(AccessSettings::soundCaptions()); },
    .on = [] { return AccessSettings::soundCaptions(); },
    .press = [](OptionsPopup&) { AccessSettings::setSoundCaptions(!AccessSettings::soundCaptions()); },
}};

const OptionRows::Registration language{{
    .order = 400,
    .name = "BtnLanguage",
    .caption = TextId::ACCESS_LANGUAGE,
    .icon = "icon_online",
    .value = [] {
        const std::string chosen = AccessSettings::language();
        // An empty string means the player has chosen no language. The explicit std::string gives
        // both returns the same type, which the lambda's deduced return type requires.
        if (!chosen.empty())
            return std::string(Languages::OWN_NAMES[static_cast<std::size_t>(Languages::indexOf(chosen))]);
        // Without a choice, the device wording is followed by the own name of the language
        // GameManager reports, in brackets.
        return XmlLocalization::GetValue(TextId::ACCESS_LANGUAGE_DEVICE) + " (" +
               Languages::OWN_NAMES[static_cast<std::size_t>(Languages::indexOf(GameManager::Instance().myLanguage()))] + ")";
    },
    .on = nullptr,
    .press = [](OptionsPopup& page) { page.showLanguages(true); },
}};

} // namespace
