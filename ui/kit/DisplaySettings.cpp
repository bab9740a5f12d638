/*
 * Turns two stored percentages into the factors that UISafearea and Text scale by. Reading and
 * writing both pass through clampPercent, so a stored value outside the range or between steps is
 * corrected before it is used.
 */
#include "ui/kit/DisplaySettings.h"

#include <algorithm>

#include "engine/platform/Settings.h"
#include "engine/ui/Text.h"
#include "ui/kit/UISafearea.h"

int DisplaySettings::clampPercent(int percent)
{
    // Half a step is added before the integer division, which rounds to the nearest ten: 94
    // becomes 90 and 95 becomes 100.
    const int stepped = (std::clamp(percent, MIN, MAX) + STEP / 2) / STEP * STEP;
    return std::clamp(stepped, MIN, MAX);
}

int DisplaySettings::uiScale() { return clampPercent(engine::Settings::getInt(KEY_UI_SCALE, 100)); }
int DisplaySettings::textSize() { return clampPercent(engine::Settings::getInt(KEY_TEXT_SIZE, 100)); }

void DisplaySettings::setUiScale(int percent)
{
    percent = clampPercent(percent);
    // Without a stored key uiScale() reports 100, so the hasKey test is what lets a first choice
    // of 100 be written.
    if (percent != uiScale() || !engine::Settings::hasKey(KEY_UI_SCALE))
        engine::Settings::setInt(KEY_UI_SCALE, percent);
    UISafearea::setUiScale(static_cast<float>(percent) / 100.0f);
}

void DisplaySettings::setTextSize(int percent)
{
    percent = clampPercent(percent);
    if (percent != textSize() || !engine::Settings::hasKey(KEY_TEXT_SIZE))
        engine::Settings::setInt(KEY_TEXT_SIZE, percent);
    engine::Text::setSizeScale(static_cast<float>(percent) / 100.0f);
}

void DisplaySettings::load()
{
    UISafearea::setUiScale(static_cast<float>(uiScale()) / 100.0f);
    engine::Text::setSizeScale(static_cast<float>(textSize()) / 100.0f);
}
