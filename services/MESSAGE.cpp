/*
 * Translates message codes to names, and names or decimal text back to codes, through one table
 * whose index is the code.
 */
#include "services/MESSAGE.h"

#include <charconv>

namespace {
// The order must be that of the enum MESSAGE, since a name's position is its code: "DATA" stands
// fourth and so has code 3. The assertion below compares only the counts, so two swapped names
// would still compile.
constexpr const char* NAMES[] = {
    "SYNCHRO", "PING", "READY_FOR_START", "DATA", "GIVEUP", "REMATCH", "GAMECLEAR", "GAMEOVER", "MATCHING", "WAITING",
    "CONNECT_CHECK", "CONNECT_SUCCESS", "AI_MATCHING", "MULTIPLAY", "TOUCH_RESTORE", "REQUEST_MATCHINFO", "LEFT_ROOM",
    "MATCH_CANCEL", "ENEMY_JOIN", "ENEMY_LEFT", "RECEIVED_INVITE", "SIGNIN", "SIGNIN_ACHI", "SIGNIN_LEADER",
    "SIGNIN_MULTI", "SIGNIN_INVITE", "SIGNIN_INVITATION", "SIGNOUT", "SAVE_SAVEDGAME", "LOAD_SAVEDGAME", "NONE",
    "SHOW_ACHIEVEMENTS", "SHOW_LEADERBOARDS", "SHOW_INVITE", "SHOW_INVITATION", "MOREGAMES_DEV", "MOREGAMES_MORE",
    "MOREGAMES_GAME", "SHOW_FACEBOOK", "REWARD", "ZENDESK", "SHARE", "SHOW_YOUTUBE", "ENEMY_MISSING", "SEND_MYINFO",
    "ACHI_UNLOCK", "ACHI_STEP", "LEADER_UPLOAD", "INAPP_INIT", "INAPP_PURCHASE", "INAPP_RESTORE", "ANALYTICS_SCREEN",
    "ANALYTICS_BTN_EVENT", "ENEMY_NAME", "MY_NAME", "SHOW_ADMOB_BANNER", "HIDE_ADMOB_BANNER", "SHOW_ADMOB_MIDDLE",
    "HIDE_ADMOB_MIDDLE", "SHOW_ADMOB_INTER", "SHOW_ADMOB_REWARD", "ADMOB_REWARD_RECEIVE", "ADMOB_REWARD_READY", "TOAST",
    "PAUSE", "SHOW_WAIT_DIALOG", "HIDE_WAIT_DIALOG", "END_OF_ENUM"};
static_assert(std::size(NAMES) == static_cast<std::size_t>(MESSAGE::END_OF_ENUM) + 1);
} // namespace

const char* messageName(int code)
{
    return code >= 0 && code < static_cast<int>(std::size(NAMES)) ? NAMES[code] : nullptr;
}

// Names are tried first and must match exactly. Otherwise the whole text must be a decimal number
// that fits an int: "12x" and "" give none, while "500" gives 500 without a check that a name
// exists for it.
std::optional<int> messageCode(std::string_view name)
{
    for (int i = 0; i < static_cast<int>(std::size(NAMES)); ++i) {
        if (name == NAMES[i])
            return i;
    }
    int v = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), v);
    if (!name.empty() && ec == std::errc() && end == name.data() + name.size())
        return v;
    return std::nullopt;
}
