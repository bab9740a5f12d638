/*
 * Puts the routing table's enum values into words, as string literals that are never null and need
 * no freeing. argsName() words what a request takes and shapeName() what a send carried, in
 * matching phrases: TEXT_INT and STRING_INT both read "a text and a number".
 */
#include "services/Requests.h"

namespace bridge {

const char* routeName(Route r)
{
    switch (r) {
    case Route::HOST: return "host";
    case Route::DROPPED: return "dropped";
    case Route::MATCH: return "match driver";
    case Route::ADS: return "advertising";
    case Route::GAME_SERVICES: return "game services";
    case Route::CLOUD: return "cloud save";
    case Route::ANALYTICS: return "analytics";
    case Route::WAIT_POPUP: return "wait popup";
    }
    // Reached only by a value outside the enumerators, such as a cast int.
    return "?";
}

const char* argsName(Args a)
{
    switch (a) {
    case Args::NONE: return "no arguments";
    case Args::INT: return "a number";
    case Args::TEXT: return "a text";
    case Args::TEXT_INT: return "a text and a number";
    case Args::BYTES: return "bytes";
    // Covers the three shapes takes() accepts here: PLAIN, INT and INT_BYTES.
    case Args::FOLLOW_UP: return "nothing, a follow-up message, or one with match information";
    case Args::INDEX_OR_ORDER: return "a product index or an order id";
    }
    return "?";
}

const char* shapeName(SentMessage::Shape s)
{
    switch (s) {
    case SentMessage::PLAIN: return "nothing";
    case SentMessage::INT: return "a number";
    case SentMessage::STRING: return "a text";
    case SentMessage::STRING_INT: return "a text and a number";
    case SentMessage::BYTES: return "bytes";
    case SentMessage::INT_BYTES: return "a number and bytes";
    }
    return "?";
}

} // namespace bridge
