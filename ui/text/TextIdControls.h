#pragma once

// Rows of content/Text/Controls.xml: the settings' page of the throwing keys and the aim guide
// (IDs 2300..2399).
namespace TextId {
constexpr int CONTROLS_TITLE = 2300;
constexpr int CONTROLS_AIM_GUIDE = 2301;
constexpr int CONTROLS_AIM_LEFT = 2302;
constexpr int CONTROLS_AIM_RIGHT = 2303;
constexpr int CONTROLS_AIM_FAR = 2304;
constexpr int CONTROLS_AIM_NEAR = 2305;
constexpr int CONTROLS_THROW = 2306;
constexpr int CONTROLS_PRESS_KEY = 2307;
constexpr int CONTROLS_RESET = 2308;
} // namespace TextId
