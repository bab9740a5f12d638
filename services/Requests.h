#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "services/MESSAGE.h"

// One request as it left the facade. `shape` tells which of the six send forms was used.
struct SentMessage {
    enum Shape { PLAIN, INT, STRING, STRING_INT, BYTES, INT_BYTES };
    int type = 0;
    Shape shape = PLAIN;
    int intData = 0;
    std::string strData;
    std::vector<std::uint8_t> bytes;
};

// Every request the facade takes, one row per MESSAGE: who serves it and the arguments it
// carries. A request is routed by its code alone; a send whose form its arguments do not take
// is refused by the facade (logged, counted), never routed elsewhere. docs/bridge.md is the guide.
namespace bridge {

enum class Route { HOST, DROPPED, MATCH, ADS, GAME_SERVICES, CLOUD, ANALYTICS, WAIT_POPUP };

// The arguments of a request, with the send forms they take and, for a request served in the
// game, the handler's parameters (Adapter::serve).
enum class Args {
    NONE,           // send(code)                                          handler()
    INT,            // send(code, int)                                     handler(int)
    TEXT,           // send(code, text)                                    handler(const std::string&)
    TEXT_INT,       // send(code, text, int)                               handler(const std::string&, int)
    BYTES,          // send(code, bytes)                                   handler(const Bytes&)
    // The sign-in's follow-up: send(code), send(code, next) or send(code, next, matchInfo), the
    // message to send once signed in and the match information kept for it.
    FOLLOW_UP,      //                                                     handler(int next, const Bytes* matchInfo)
    // The store, on the host: send(code, index) buys product `index`, send(code, orderId)
    // acknowledges a credited order. Never served in the game.
    INDEX_OR_ORDER,
};

using Bytes = std::vector<std::uint8_t>;

struct Request {
    MESSAGE code;
    Route route;
    Args args;
};

namespace table {
using M = MESSAGE;
using R = Route;
using A = Args;
inline constexpr Request REQUESTS[] = {
    {M::SYNCHRO,                  R::HOST,         A::NONE},
    {M::PING,                     R::MATCH,        A::NONE},
    {M::READY_FOR_START,          R::MATCH,        A::NONE},
    {M::DATA,                     R::MATCH,        A::BYTES},
    {M::GIVEUP,                   R::MATCH,        A::NONE},
    {M::REMATCH,                  R::MATCH,        A::BYTES},
    {M::GAMECLEAR,                R::MATCH,        A::NONE},
    {M::GAMEOVER,                 R::MATCH,        A::NONE},
    {M::MATCHING,                 R::HOST,         A::NONE},
    {M::WAITING,                  R::HOST,         A::NONE},
    {M::CONNECT_CHECK,            R::DROPPED,      A::NONE},
    {M::CONNECT_SUCCESS,          R::DROPPED,      A::NONE},
    {M::AI_MATCHING,              R::HOST,         A::NONE},
    {M::MULTIPLAY,                R::MATCH,        A::BYTES},
    {M::TOUCH_RESTORE,            R::HOST,         A::NONE},
    {M::REQUEST_MATCHINFO,        R::HOST,         A::NONE},
    {M::LEFT_ROOM,                R::MATCH,        A::NONE},
    {M::MATCH_CANCEL,             R::MATCH,        A::NONE},
    {M::ENEMY_JOIN,               R::HOST,         A::NONE},
    {M::ENEMY_LEFT,               R::HOST,         A::NONE},
    {M::RECEIVED_INVITE,          R::HOST,         A::NONE},
    {M::SIGNIN,                   R::GAME_SERVICES, A::FOLLOW_UP},
    {M::SIGNIN_ACHI,              R::HOST,         A::NONE},
    {M::SIGNIN_LEADER,            R::HOST,         A::NONE},
    {M::SIGNIN_MULTI,             R::HOST,         A::NONE},
    {M::SIGNIN_INVITE,            R::HOST,         A::NONE},
    {M::SIGNIN_INVITATION,        R::HOST,         A::NONE},
    {M::SIGNOUT,                  R::GAME_SERVICES, A::NONE},
    {M::SAVE_SAVEDGAME,           R::CLOUD,        A::TEXT},
    {M::LOAD_SAVEDGAME,           R::HOST,         A::NONE},
    {M::NONE,                     R::HOST,         A::NONE},
    {M::SHOW_ACHIEVEMENTS,        R::GAME_SERVICES, A::NONE},
    {M::SHOW_LEADERBOARDS,        R::GAME_SERVICES, A::NONE},
    {M::SHOW_INVITE,              R::HOST,         A::NONE},
    {M::SHOW_INVITATION,          R::HOST,         A::NONE},
    {M::MOREGAMES_DEV,            R::HOST,         A::NONE},
    {M::MOREGAMES_MORE,           R::HOST,         A::NONE},
    {M::MOREGAMES_GAME,           R::HOST,         A::TEXT},
    {M::SHOW_FACEBOOK,            R::HOST,         A::NONE},
    {M::REWARD,                   R::HOST,         A::TEXT},
    {M::ZENDESK,                  R::HOST,         A::NONE},
    {M::SHARE,                    R::HOST,         A::NONE},
    {M::SHOW_YOUTUBE,             R::HOST,         A::NONE},
    {M::ENEMY_MISSING,            R::HOST,         A::NONE},
    {M::SEND_MYINFO,              R::MATCH,        A::BYTES},
    {M::ACHI_UNLOCK,              R::GAME_SERVICES, A::TEXT},
    {M::ACHI_STEP,                R::GAME_SERVICES, A::TEXT_INT},
    {M::LEADER_UPLOAD,            R::GAME_SERVICES, A::TEXT_INT},
    {M::INAPP_INIT,               R::HOST,         A::NONE},
    {M::INAPP_PURCHASE,           R::HOST,         A::INDEX_OR_ORDER},
    {M::INAPP_RESTORE,            R::HOST,         A::NONE},
    {M::ANALYTICS_SCREEN,         R::ANALYTICS,    A::TEXT},
    {M::ANALYTICS_BTN_EVENT,      R::HOST,         A::NONE},
    {M::ENEMY_NAME,               R::HOST,         A::NONE},
    {M::MY_NAME,                  R::HOST,         A::NONE},
    {M::SHOW_ADMOB_BANNER,        R::ADS,          A::NONE},
    {M::HIDE_ADMOB_BANNER,        R::ADS,          A::NONE},
    {M::SHOW_ADMOB_MIDDLE,        R::ADS,          A::NONE},
    {M::HIDE_ADMOB_MIDDLE,        R::ADS,          A::NONE},
    {M::SHOW_ADMOB_INTER,         R::ADS,          A::NONE},
    {M::SHOW_ADMOB_REWARD,        R::ADS,          A::NONE},
    {M::ADMOB_REWARD_RECEIVE,     R::HOST,         A::NONE},
    {M::ADMOB_REWARD_READY,       R::HOST,         A::NONE},
    {M::TOAST,                    R::HOST,         A::TEXT},
    {M::PAUSE,                    R::HOST,         A::NONE},
    {M::SHOW_WAIT_DIALOG,         R::WAIT_POPUP,   A::NONE},
    {M::HIDE_WAIT_DIALOG,         R::WAIT_POPUP,   A::NONE},
    {M::END_OF_ENUM,              R::HOST,         A::NONE},
};
} // namespace table

constexpr bool isRequest(int code) { return code >= 0 && code <= static_cast<int>(MESSAGE::END_OF_ENUM); }

constexpr const Request& requestOf(MESSAGE m) { return table::REQUESTS[static_cast<int>(m)]; }

constexpr bool rowsInOrder()
{
    for (int i = 0; i < static_cast<int>(std::size(table::REQUESTS)); ++i)
        if (static_cast<int>(table::REQUESTS[i].code) != i)
            return false;
    return std::size(table::REQUESTS) == static_cast<std::size_t>(MESSAGE::END_OF_ENUM) + 1;
}
static_assert(rowsInOrder(), "one row per MESSAGE, in code order");

constexpr bool servedInGame(Route r) { return r != Route::HOST && r != Route::DROPPED; }

constexpr bool takes(Args args, SentMessage::Shape shape)
{
    using S = SentMessage;
    switch (args) {
    case Args::NONE: return shape == S::PLAIN;
    case Args::INT: return shape == S::INT;
    case Args::TEXT: return shape == S::STRING;
    case Args::TEXT_INT: return shape == S::STRING_INT;
    case Args::BYTES: return shape == S::BYTES;
    case Args::FOLLOW_UP: return shape == S::PLAIN || shape == S::INT || shape == S::INT_BYTES;
    case Args::INDEX_OR_ORDER: return shape == S::INT || shape == S::STRING;
    }
    return false;
}

const char* routeName(Route r);
const char* argsName(Args a);
const char* shapeName(SentMessage::Shape s);

// Whether `F` takes the arguments `A` hands a handler.
template <Args A, class F>
constexpr bool handlerFits()
{
    if constexpr (A == Args::NONE)
        return std::is_invocable_v<F&>;
    else if constexpr (A == Args::INT)
        return std::is_invocable_v<F&, int>;
    else if constexpr (A == Args::TEXT)
        return std::is_invocable_v<F&, const std::string&>;
    else if constexpr (A == Args::TEXT_INT)
        return std::is_invocable_v<F&, const std::string&, int>;
    else if constexpr (A == Args::BYTES)
        return std::is_invocable_v<F&, const Bytes&>;
    else if constexpr (A == Args::FOLLOW_UP)
        return std::is_invocable_v<F&, int, const Bytes*>;
    else
        return false; // the host serves the store
}

// The handler of a request served in the game, from a callable taking the request's arguments.
template <Args A, class F>
std::function<void(const SentMessage&)> typedHandler(F f)
{
    static_assert(handlerFits<A, F>(), "the handler's parameters are not the request's arguments (bridge::Args)");
    using S = SentMessage;
    if constexpr (A == Args::NONE)
        return [f = std::move(f)](const S&) mutable { f(); };
    else if constexpr (A == Args::INT)
        return [f = std::move(f)](const S& m) mutable { f(m.intData); };
    else if constexpr (A == Args::TEXT)
        return [f = std::move(f)](const S& m) mutable { f(m.strData); };
    else if constexpr (A == Args::TEXT_INT)
        return [f = std::move(f)](const S& m) mutable { f(m.strData, m.intData); };
    else if constexpr (A == Args::BYTES)
        return [f = std::move(f)](const S& m) mutable { f(m.bytes); };
    else
        return [f = std::move(f)](const S& m) mutable {
            f(m.shape == S::PLAIN ? 0 : m.intData, m.shape == S::INT_BYTES ? &m.bytes : nullptr);
        };
}

} // namespace bridge
