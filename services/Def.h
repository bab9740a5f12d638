/*
 * Gathers the game's fixed constants and the settings an installation may override. The two kinds
 * differ in when their value is decided: a constexpr member is compiled in, while a method
 * returning std::string asks Config for the key of its own name and falls back to the default
 * beside it. Those methods return a fresh string on each call and keep nothing here, so after
 * Config::reload the next call can give another value. A caller that stores the result keeps the
 * old one.
 */
#pragma once
#include <cstdint>
#include <string>

#include "services/Config.h"

// Constants shared by the whole game. The identifiers of the outside services are settings:
// "config.json" in the data folder may replace each default below by the key of the same name.
class Def {
public:
    // Being a compile-time constant, it changes only with a rebuild. Code under "if (Def::DEBUG)"
    // must still compile while it is false.
    static constexpr bool DEBUG = false;

    // The constants from here down to the SCREEN names do not go through Config, so a key of the
    // same name in "config.json" has no effect on them.
    static constexpr const char* SCENE_INTRO = "IntroScene";
    static constexpr const char* SCENE_AGREE = "AgreeScene";
    static constexpr const char* SCENE_GDPR = "GdprScene";
    static constexpr const char* SCENE_MORE = "MoreScene";
    static constexpr const char* SCENE_MAIN = "GameScene";
    static constexpr const char* PACKAGE_NAME = "com.tarvolk.lobtoss";

    static constexpr int MAX_STAGE = 1000;
    static constexpr int TUTORIAL_THROW = 1;
    static constexpr int TUTORIAL_POWER = 6;
    // The leading slash is part of the value, so it is meant to be joined to a folder path that
    // does not already end in one.
    static constexpr const char* SAVE_DATA = "/player.dat";
    static constexpr float TURN_LIMIT_TIME = 10.0f;
    static constexpr std::uint8_t MULTI_DATA = 0;
    static constexpr std::uint8_t MULTI_SKIP = 1;

    static constexpr int PLAYER_1 = 0;
    static constexpr int PLAYER_2 = 1;
    static constexpr int PLAYER_MULTI = 2;
    // The signs are symmetric: negating one side's result gives the other side's, 1 to -1, and a
    // draw stays 0.
    static constexpr int WIN = 1;
    static constexpr int LOSE = -1;
    static constexpr int DRAW = 0;

    static constexpr int BALL_PRODUCT_COUNT = 14;
    static constexpr float READY_AREA_LIMIT_X = 0.6f;
    static constexpr const char* INAPP_PRICE = "BUY";
    static constexpr const char* MASK_BALL = "Ball";
    static constexpr const char* MASK_FIREBALL = "Fireball";

    // A separate set of names from the scenes above: the main scene is "GameScene" but the main
    // screen is "Main", so the two cannot be swapped.
    static constexpr const char* SCREEN_INTRO = "Intro";
    static constexpr const char* SCREEN_AGREE = "Agree";
    static constexpr const char* SCREEN_MAIN = "Main";
    static constexpr const char* SCREEN_STAGE = "Stage";
    static constexpr const char* SCREEN_MULTI = "Multi";
    static constexpr const char* SCREEN_CHALLENGE = "Challenge";
    static constexpr const char* SCREEN_TWO_PLAYER = "TwoPlayer";

    // Game-services leaderboards and achievements (18 characters each).
    static std::string LEADER_STAR() { return Config::getString("LEADER_STAR", "lobtoss-leader-001"); }
    static std::string LEADER_CHALLENGE() { return Config::getString("LEADER_CHALLENGE", "lobtoss-leader-002"); }
    static std::string LEADER_GOLD() { return Config::getString("LEADER_GOLD", "lobtoss-leader-003"); }
    static std::string LEADER_MULTI() { return Config::getString("LEADER_MULTI", "lobtoss-leader-004"); }
    // Five digits here against three for the leaderboards keep both at 18 characters:
    // "lobtoss-achi-" is 13 plus 5, "lobtoss-leader-" is 15 plus 3.
    static std::string ACHI_STAR_10() { return Config::getString("ACHI_STAR_10", "lobtoss-achi-00001"); }
    static std::string ACHI_STAR_50() { return Config::getString("ACHI_STAR_50", "lobtoss-achi-00002"); }
    static std::string ACHI_STAR_100() { return Config::getString("ACHI_STAR_100", "lobtoss-achi-00003"); }
    static std::string ACHI_STAR_1000() { return Config::getString("ACHI_STAR_1000", "lobtoss-achi-00004"); }
    static std::string ACHI_CHALLENGE_CAN_100()
    {
        return Config::getString("ACHI_CHALLENGE_CAN_100", "lobtoss-achi-00005");
    }
    // The number in the key is only a name. The steps an incremental achievement needs come from
    // achievementCatalog, so pointing a key at another id does not change its total.
    static std::string ACHI_MULTI_WIN_1() { return Config::getString("ACHI_MULTI_WIN_1", "lobtoss-achi-00006"); }
    static std::string ACHI_MULTI_WIN_10() { return Config::getString("ACHI_MULTI_WIN_10", "lobtoss-achi-00007"); }
    static std::string ACHI_MULTI_WIN_100() { return Config::getString("ACHI_MULTI_WIN_100", "lobtoss-achi-00008"); }
    static std::string ACHI_MULTI_WIN_1000()
    {
        return Config::getString("ACHI_MULTI_WIN_1000", "lobtoss-achi-00009");
    }
    static std::string ACHI_TWO_PLAY() { return Config::getString("ACHI_TWO_PLAY", "lobtoss-achi-00010"); }

    // Cloud copy of the profile: the object store's address (a folder on disk by default).
    static std::string STORAGE_BUCKET() { return Config::getString("STORAGE_BUCKET", "cloud"); }
    // The relay's application id, a 36-character identifier.
    static std::string RELAY_APP_ID()
    {
        // 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12, with four hyphens, make the 36
        // characters. A replacement needs the same form.
        return Config::getString("RELAY_APP_ID", "6f1c2a3e-5b7d-4c9e-8a1f-00000000a11e");
    }
    // The relay's name server, "host:port". Empty: the game runs a relay of its own on loopback.
    static std::string RELAY_ADDRESS() { return Config::getString("RELAY_ADDRESS", ""); }
    // Advertising: the application and, for each of the two ad networks, its four placements.
    static std::string AD_APP_ID() { return Config::getString("AD_APP_ID", "lobtoss-house-ads"); }
    // LocalAds ignores the unit id it is given and picks by placement, so changing these eight
    // values does not alter which house advert it chooses.
    static std::string AD1_BANNER() { return Config::getString("AD1_BANNER", "house-1-banner"); }
    static std::string AD1_MIDDLE() { return Config::getString("AD1_MIDDLE", "house-1-middle"); }
    static std::string AD1_INTER() { return Config::getString("AD1_INTER", "house-1-interstitial"); }
    static std::string AD1_REWARD() { return Config::getString("AD1_REWARD", "house-1-rewarded"); }
    static std::string AD2_BANNER() { return Config::getString("AD2_BANNER", "house-2-banner"); }
    static std::string AD2_MIDDLE() { return Config::getString("AD2_MIDDLE", "house-2-middle"); }
    static std::string AD2_INTER() { return Config::getString("AD2_INTER", "house-2-interstitial"); }
    static std::string AD2_REWARD() { return Config::getString("AD2_REWARD", "house-2-rewarded"); }
    // The consent flow's page.
    static std::string CONSENT_PAGE() { return Config::getString("CONSENT_PAGE", "consent.html"); }
};
