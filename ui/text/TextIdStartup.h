#pragma once

// Rows of content/Text/Startup.xml: the intro, terms and consent screens, settings, pause, quit,
// alert and reward popups.
namespace TextId {
constexpr int INTRO_TAGLINE = 1600;
constexpr int TERMS_TITLE = 1601;
constexpr int TERMS_BODY = 1602;
constexpr int CONSENT_DETAILS = 1603;
constexpr int CONSENT_MORE = 1604;
constexpr int CONSENT_CHANGE_LATER = 1605;
constexpr int SETTINGS_SHARE = 1606;
constexpr int SETTINGS_VIDEOS = 1607;
constexpr int SETTINGS_FANPAGE = 1608;
constexpr int SETTINGS_ON = 1609;
constexpr int SETTINGS_OFF = 1610;
constexpr int QUIT = 1611;
constexpr int ALERT_TITLE = 1612;
constexpr int REWARD_TITLE = 1613;
constexpr int REWARD_BODY = 1614;
constexpr int AD_PLACEHOLDER = 1615;
constexpr int PAUSE_EXIT = 1616;
} // namespace TextId
