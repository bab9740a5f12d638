/*
 * Names rows of the localisation table by number, so that a label or a GetValue call can ask for a
 * sentence by a readable constant. Each constant must equal the ID cell of its row, because
 * XmlLocalization looks rows up by that number, and an ID without a row yields an empty string.
 * The other TextId headers reopen this namespace with higher numbers, so a name can be defined in
 * just one of them. Two names with the same number would still compile and show the same row.
 */
#pragma once

// Row IDs of the localisation table used by authored labels (above the TEXT_TYPE range). Rows
// are grouped by the view that shows them.
namespace TextId {
// Common buttons and words
constexpr int OK = 100;
constexpr int CANCEL = 101;
constexpr int YES = 102;
constexpr int NO = 103;
constexpr int CLOSE = 104;
constexpr int BACK = 105;
constexpr int LOADING = 106;
constexpr int GOLD = 107;
constexpr int DIAMOND = 108;
constexpr int FREE = 109;
// Ends the common words at 110. The groups leave gaps, here 111 to 119, so a row can join its
// group without renumbering the next one.
constexpr int BUY = 110;
// Main menu and stage select
constexpr int MENU_STAGE = 120;
constexpr int MENU_CHALLENGE = 121;
constexpr int MENU_TWO_PLAYER = 122;
constexpr int MENU_MULTI = 123;
constexpr int MENU_SHOP = 124;
constexpr int MENU_SETTINGS = 125;
constexpr int MENU_MORE_GAMES = 126;
constexpr int MENU_SHARE = 127;
constexpr int EVENT_TIME = 128;
constexpr int STAGE_LOCKED = 129;
constexpr int STAGE_HARD = 130;
// In-game HUD
constexpr int HUD_LEVEL = 140;
constexpr int HUD_SCORE = 141;
constexpr int HUD_BEST = 142;
constexpr int HUD_BALLS = 143;
constexpr int HUD_TIME = 144;
constexpr int HUD_WIND = 145;
constexpr int HUD_PLAYER_1 = 146;
constexpr int HUD_PLAYER_2 = 147;
constexpr int HUD_MY_TURN = 148;
constexpr int HUD_ENEMY_TURN = 149;
constexpr int HUD_TIME_ALERT = 150;
constexpr int ITEM_FIREBALL = 151;
constexpr int ITEM_FREEZE = 152;
constexpr int HUD_LEVEL_CAPTION = 153;
constexpr int HUD_TARGETS = 154;
// Ends the HUD group; 156 to 159 have no name before the results start at 160.
constexpr int NOT_AVAILABLE_YET = 155;
// Results
constexpr int RESULT_CLEAR = 160;
constexpr int RESULT_FAIL = 161;
constexpr int RESULT_WIN = 162;
constexpr int RESULT_DRAW = 163;
constexpr int RESULT_LOSE = 164;
constexpr int RESULT_NEXT = 165;
constexpr int RESULT_RETRY = 166;
constexpr int RESULT_HOME = 167;
constexpr int RESULT_REMATCH = 168;
constexpr int RESULT_NEW_BEST = 169;
constexpr int RESULT_BONUS = 170;
constexpr int REVIEW_ASK = 171;
constexpr int RESULT_HITS = 172;
constexpr int RESULT_REWARD = 173;
constexpr int RESULT_STAGE = 174;
// The numbers 176 to 179 have no name before the shop rows start at 180.
constexpr int RESULT_TRY_AGAIN = 175;
// Shop
constexpr int SHOP_TITLE = 180;
constexpr int SHOP_TAB_DIAMOND = 181;
constexpr int SHOP_TAB_GOLD = 182;
constexpr int SHOP_TAB_BALL = 183;
constexpr int SHOP_EQUIP = 184;
constexpr int SHOP_EQUIPPED = 185;
// Other SHOP_ names continue at 1200 in TextIdShop.h and at 1707 in TextIdPrompts.h, so look there
// too before adding one.
constexpr int SHOP_RESTORE = 186;
// Missions, tutorial, challenge
constexpr int MISSION_TITLE = 200;
constexpr int MISSION_KNOCK_ALL = 201;
constexpr int MISSION_BALL_LIMIT = 202;
constexpr int MISSION_TIME_LIMIT = 203;
constexpr int PRESS_ANY_KEY = 204;
constexpr int TUTORIAL_SWIPE = 205;
constexpr int TUTORIAL_POWER = 206;
constexpr int CHALLENGE_TITLE = 207;
constexpr int CHALLENGE_CLEAR = 208;
// Settings, pause and small popups
constexpr int SETTINGS_TITLE = 220;
constexpr int SETTINGS_MUSIC = 221;
constexpr int SETTINGS_SOUND = 222;
constexpr int SETTINGS_REVIEW = 223;
constexpr int SETTINGS_HELP = 224;
constexpr int SETTINGS_PRIVACY = 225;
constexpr int SETTINGS_VERSION = 226;
constexpr int SETTINGS_PLAYER_ID = 227;
constexpr int SETTINGS_REWARD_CODE = 228;
constexpr int PAUSE_TITLE = 229;
constexpr int PAUSE_RESUME = 230;
constexpr int ATTENDANCE_TITLE = 231;
constexpr int ATTENDANCE_DAY = 232;
constexpr int WAIT = 233;
constexpr int SIGN_IN = 234;
constexpr int SIGN_OUT = 235;
constexpr int ACHIEVEMENTS = 236;
constexpr int LEADERBOARDS = 237;
// Continue and choice popups
constexpr int CONTINUE_TITLE = 250;
constexpr int CONTINUE_MORE_TIME = 251;
constexpr int CONTINUE_MORE_BALLS = 252;
constexpr int CONTINUE_WATCH_AD = 253;
constexpr int CONTINUE_NO_THANKS = 254;
constexpr int CONTINUE_WATCH_AD_DIAMONDS = 255;
// Online match
constexpr int MATCH_SEARCHING = 270;
constexpr int MATCH_STAKE = 271;
constexpr int MATCH_EVENT_DOUBLE = 272;
constexpr int MATCH_TIME_OVER = 273;
// Consent and terms
constexpr int CONSENT_TITLE = 290;
constexpr int CONSENT_BODY = 291;
constexpr int CONSENT_AGREE = 292;
constexpr int CONSENT_DECLINE = 293;
constexpr int TERMS_OF_USE = 294;
constexpr int TERMS_PRIVACY = 295;
// The highest number of this header is 296 and the further headers start at 1000, so new rows from
// 297 to 999 meet none of their constants.
constexpr int TERMS_AGREE_ALL = 296;
} // namespace TextId
