/*
 * Gives screens and popups compile-time names, so that code asking for one, for instance through
 * ScreenRequests::openPopup, need not spell out the template. It holds no state and has no
 * behaviour. A value changed here must be matched by the template's own name, or the lookup no
 * longer finds it.
 */
#pragma once

// Template names of every screen and popup, looked up under "UI/Scene" and "UI/Popup".
struct UIScreens {
    static constexpr const char* SCREEN_MAIN = "MainScene";
    static constexpr const char* SCREEN_INGAME = "IngameScene";
    // Has no Scene suffix, unlike the other SCREEN_ values, so the names cannot be built from a
    // pattern.
    static constexpr const char* SCREEN_STAGE_SELECT = "StageSelect";
    static constexpr const char* SCREEN_EDITOR = "EditorScene"; // the level editor
    static constexpr const char* POPUP_CONTINUE = "ContinuePopup";
    static constexpr const char* POPUP_CREATE = "CreatePopup"; // the way into the level editor
    static constexpr const char* POPUP_GAMEOVER = "GameoverPopup";
    // Not to be confused with POPUP_ALERT, which names a separate template.
    static constexpr const char* POPUP_TURN_ALERT = "TurnPopup";
    static constexpr const char* POPUP_MISSION = "MissionPopup";
    static constexpr const char* POPUP_TUTORIAL = "TutorialPopup";
    static constexpr const char* POPUP_SHOP = "ShopPopup";
    static constexpr const char* POPUP_MULTI = "MultiPopup";
    static constexpr const char* POPUP_WAIT = "WaitPopup";
    // The constant and its template name differ in wording, so a rename has to search for both.
    static constexpr const char* POPUP_GAME_SERVICES = "GooglePopup";
    static constexpr const char* POPUP_SETTING = "SettingPopup";
    static constexpr const char* POPUP_CONTROLS = "ControlsPopup";
    static constexpr const char* POPUP_MATCH = "MatchPopup";
    static constexpr const char* POPUP_GDPR = "GdprPopup";
    static constexpr const char* POPUP_QUIT_APPLICATION = "QuitPopup";
    static constexpr const char* POPUP_ATTENDANCE = "AttendancePopup";
    static constexpr const char* POPUP_CROSS = "CrossPopup";
    static constexpr const char* POPUP_PAUSE = "PausePopup";
    static constexpr const char* POPUP_ALERT = "AlertPopup";
    static constexpr const char* POPUP_CHOICE = "ChoicePopup";
    // Another pair that differs: TIMEUP in code, Timeover in the template name.
    static constexpr const char* POPUP_TIMEUP = "TimeoverPopup";
    static constexpr const char* POPUP_CHALLENGE = "ChallengePopup";
    static constexpr const char* POPUP_CHALLENGE_CLEAR = "ChallengeClearPopup";
    static constexpr const char* POPUP_ACHIEVEMENTS = "AchievementsPopup";
    static constexpr const char* POPUP_LEADERBOARDS = "LeaderboardsPopup";
    static constexpr const char* POPUP_OPTIONS = "OptionsPopup"; // colour vision, motion, captions, language
    static constexpr const char* SCREEN_MORE = "MoreScene"; // the promotion page, alone in its engine scene
};
