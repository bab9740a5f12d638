#pragma once

// Rows of content/Text/Access.xml: the page of colour vision, motion, captions and language, and
// the captions themselves (IDs 1800..1899).
namespace TextId {
constexpr int ACCESS_TITLE = 1800;
constexpr int ACCESS_COLOR_VISION = 1801;
constexpr int ACCESS_COLOR_OFF = 1802;
constexpr int ACCESS_COLOR_RED_GREEN = 1803;
constexpr int ACCESS_COLOR_BLUE_YELLOW = 1804;
constexpr int ACCESS_COLOR_HIGH_CONTRAST = 1805;
constexpr int ACCESS_REDUCED_MOTION = 1806;
constexpr int ACCESS_SOUND_CAPTIONS = 1807;
constexpr int ACCESS_LANGUAGE = 1808;
constexpr int ACCESS_LANGUAGE_DEVICE = 1809;
constexpr int CAPTION_TIME = 1810;
constexpr int CAPTION_TURN = 1811;
constexpr int CAPTION_BOMB = 1812;
} // namespace TextId
