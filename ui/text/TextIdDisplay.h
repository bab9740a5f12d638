#pragma once

// Row IDs of the display sheet (content/Text/Display.xml): the UI scale and text size settings
// (IDs 2600..2619).
namespace TextId {
constexpr int DISPLAY_TITLE = 2600;
constexpr int DISPLAY_UI_SCALE = 2601;
constexpr int DISPLAY_TEXT_SIZE = 2602;
} // namespace TextId
