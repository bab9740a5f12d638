#pragma once

// Rows of content/Text/Menus.xml: the main menu, the stage select and the daily gift.
namespace TextId {
constexpr int MENU_PLAY = 1000;
constexpr int ATTENDANCE_GIFT = 1001;
constexpr int MENU_GAME_SERVICES = 1002;
constexpr int MENU_FREE_DIAMONDS = 1003;
} // namespace TextId
