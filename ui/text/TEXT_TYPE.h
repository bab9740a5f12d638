#pragma once

// Row IDs of the localisation table that code asks for by name.
enum TEXT_TYPE {
    NONE = 0,
    MULTI_LEFT = 1,
    NOT_ENOUGH_GOLD = 2,
    NOT_ENOUGH_DIAMOND = 3,
    QUIT_APPLICATION = 4,
    REVIEW_RECOMMEND = 5,
    CONTINUE = 6,
    USER_CANCEL = 7,
    CONNECT_FAIL = 8,
    CONNECTED = 9,
    ENEMY_LEFT_ROOM = 10,
    WAIT_RESPONSE = 11,
    REQUIRED_NETWORK = 12,
    QUIT_GAME = 13,
    RETRY = 14,
    REQUIRED_GAME_SERVICES = 15,
    TOUCH_SCREEN = 16,
    REWARD_FAIL = 17,
};
