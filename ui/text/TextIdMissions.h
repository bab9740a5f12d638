#pragma once

// Rows of content/Text/Missions.xml: the mission, tutorial and challenge popups' own texts (the
// ones they share with other views stay in ui/text/TextId.h).
namespace TextId {
constexpr int MISSION_SCORE = 1100;      // "Score {0} points": the goal of the boards and timed levels
constexpr int MISSION_FRUITS = 1101;     // "Hit all {0} fruits"
constexpr int MISSION_NO_LIMIT = 1102;   // "No limit", beside the endless sign
constexpr int TUTORIAL_SLOW = 1103;      // the power lesson's slow swipe
constexpr int TUTORIAL_FAST = 1104;      // and its fast one
constexpr int CHALLENGE_RULES = 1105;    // what a challenge run is, on its popup
constexpr int CHALLENGE_START = 1106;    // the popup's start button
constexpr int CHALLENGE_STEP = 1107;     // "Step {0}"
constexpr int CHALLENGE_NEXT_STEP = 1108; // "Next: step {0}", on the clear popup
} // namespace TextId
