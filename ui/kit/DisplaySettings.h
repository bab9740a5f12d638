#pragma once

// The player's UI scale and text size, in percent from 80 to 150 in steps of 10, kept in the
// settings file ("UI_SCALE", "TEXT_SIZE") and applied at once to every screen and popup: below
// 100 % the UI is laid out smaller over more room; above, each view grows about its centre as far
// as the safe area holds it whole (a popup up to the full scale, a screen that already fills the
// screen not at all; the HUD's corner buttons grow from their corners). The text size enlarges
// each label as far as its box holds it.
struct DisplaySettings {
    static constexpr int MIN = 80;
    static constexpr int MAX = 150;
    static constexpr int STEP = 10;
    static constexpr const char* KEY_UI_SCALE = "UI_SCALE";
    static constexpr const char* KEY_TEXT_SIZE = "TEXT_SIZE";

    static int uiScale();
    static int textSize();
    // Clamped to MIN..MAX and rounded to a step; stored and applied.
    static void setUiScale(int percent);
    static void setTextSize(int percent);
    // Reads the stored values and applies them (the game scene's canvas does, as it is built).
    static void load();
    static int clampPercent(int percent);
};
