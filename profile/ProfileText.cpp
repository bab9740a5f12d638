/*
 * Converts a PlayerInfo::Saved to its JSON text and back, driven by one table that ties each key
 * to its member, default, setter rule and cloud mark. The constructor, the reader and the writer
 * all walk that table, and the type of the member pointer selects how a value is handled. Reading
 * is all or nothing: a missing key takes its default, while a present value of the wrong kind
 * rejects the whole text. Defaults come from the same code, run on an empty object, so a new
 * profile and a text with missing keys agree.
 */
#include "profile/ProfileText.h"

#include <charconv>
#include <climits>

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace profile {
namespace {

using P = PlayerInfo;
using R = Rule;

// In the order of the keys in the file.
constexpr bool CLOUD = true;
// The columns are key, member, default, setter rule and whether the field is marked for the cloud.
// A missing "diamond" reads as 180 and a missing "bgm" as true. The default is used for numbers
// and switches only; strings and lists start empty or zeroed whatever stands there. Moving a row
// moves its key in the written text, and renaming a key makes existing saves fall back to the
// default for it.
const Field FIELDS[] = {
    {P::KEY_SAVE_VERSION, &Saved::_saveVersion, 0, R::OWN, false},
    {P::KEY_USER_AGREE, &Saved::_isAgreeInfo, false, R::ONLY_ON, false},
    {P::KEY_BGM, &Saved::_isBgm, true, R::ANY, false},
    {P::KEY_EFFECT, &Saved::_isEffect, true, R::ANY, false},
    {P::KEY_DIAMOND, &Saved::_diamond, 180, R::ANY, CLOUD},
    {P::KEY_GOLD, &Saved::_gold, 5000, R::OWN, CLOUD},
    {P::KEY_UUID, &Saved::_uuid, 0, R::OWN, false},
    {P::KEY_REWARD, &Saved::_reward, -1, R::ANY, false},
    {P::KEY_EQUIP_BALL, &Saved::_equipBall, 0, R::OWN, false},
    {P::KEY_OWNED_BALL, &Saved::_ownedBall, 0, R::OWN, CLOUD},
    {P::KEY_FIRST_TIME, &Saved::_isFirstTime, true, R::ONLY_OFF, false},
    {P::KEY_FIRST_TWO_PLAY, &Saved::_isFirstTwoPlay, false, R::ONLY_ON, false},
    {P::KEY_REVIEW_VISIBLE_COUNT, &Saved::_reviewVisibleCount, 2, R::LOWER, false},
    {P::KEY_ATTENDANCE_DAY, &Saved::_attendanceDay, 0, R::RAISE, false},
    {P::KEY_CLOUD_COPY_LOADED, &Saved::_isCloudCopyLoaded, false, R::OWN, CLOUD},
    {P::KEY_ITEM_FIREBALL, &Saved::_itemFireball, 0, R::ANY, CLOUD},
    {P::KEY_ITEM_FREEZE, &Saved::_itemFreeze, 0, R::ANY, CLOUD},
    {P::KEY_ITEM_FIREBALL_FREE, &Saved::_itemFireballFree, 2, R::ANY, CLOUD},
    {P::KEY_ITEM_FREEZE_FREE, &Saved::_itemFreezeFree, 2, R::ANY, CLOUD},
    {P::KEY_ITEM_CONTINUE_FREE, &Saved::_itemContinueFree, 2, R::ANY, false},
    {P::KEY_CLEAR_LEVEL, &Saved::_clearLevel, 0, R::RAISE, CLOUD},
    {P::KEY_CLEAR_GRADE, &Saved::_clearGrade, 0, R::OWN, CLOUD},
    {P::KEY_CHALLENGE_BEST, &Saved::_challengeBestScore, 0, R::ANY, false},
    {P::KEY_WIN, &Saved::_winCount, 0, R::RAISE, CLOUD},
    {P::KEY_DRAW, &Saved::_drawCount, 0, R::RAISE, CLOUD},
    {P::KEY_LOSE, &Saved::_loseCount, 0, R::RAISE, CLOUD},
    {P::KEY_ACHI_STAR_10, &Saved::_achi_star_10, false, R::ONLY_ON, false},
    {P::KEY_ACHI_STAR_50, &Saved::_achi_star_50, false, R::ONLY_ON, false},
    {P::KEY_ACHI_STAR_100, &Saved::_achi_star_100, false, R::ONLY_ON, false},
    {P::KEY_ACHI_STAR_1000, &Saved::_achi_star_1000, false, R::ONLY_ON, false},
    {P::KEY_ACHI_CHALLENGE_CAN_100, &Saved::_achi_challenge_can_100, false, R::ONLY_ON, false},
    {P::KEY_ACHI_MULTI_WIN_1, &Saved::_achi_multi_win_1, false, R::ONLY_ON, false},
    {P::KEY_ACHI_MULTI_WIN_10, &Saved::_achi_multi_win_10, false, R::ONLY_ON, false},
    {P::KEY_ACHI_MULTI_WIN_100, &Saved::_achi_multi_win_100, false, R::ONLY_ON, false},
    {P::KEY_ACHI_MULTI_WIN_1000, &Saved::_achi_multi_win_1000, false, R::ONLY_ON, false},
    {P::KEY_ACHI_TWO_PLAY, &Saved::_achi_two_play, false, R::ONLY_ON, false},
    {P::KEY_MULTI_EVENT_LIMIT_TIME, &Saved::_multiEventLimitTime, 0, R::ANY, false},
    {P::KEY_INAPP_ORDERS, &Saved::_inappOrders, 0, R::OWN, CLOUD},
    {P::KEY_CUSTOM_STARS, &Saved::_customStars, 0, R::OWN, false},
};

// Joins several lambdas into one callable for std::visit. On an equal match a plain lambda beats
// one with an auto parameter, so the auto one receives just the types the others don't name: the
// two lists in readField, the numbers and switches in writeSaved. A new member type would land
// there too.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// "1|0|3": every part a decimal number; an empty text is an empty list.
bool splitNumbers(const std::string& s, std::vector<int>& out)
{
    out.clear();
    if (s.empty())
        return true;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = s.find('|', start);
        const std::string_view part(s.data() + start, (bar == std::string::npos ? s.size() : bar) - start);
        int value = 0;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops at the first character it can't use, so the end pointer must reach the
        // end of the part: "12x" fails, as do "1||3", "1|" and a number too large for int. A minus
        // sign is accepted. On failure `out` still holds the parts read so far.
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size())
            return false;
        out.push_back(value);
        if (bar == std::string::npos)
            return true;
        start = bar + 1;
    }
}

// The reverse of splitNumbers: grades 1, 0, 3 give "1|0|3", and owned flags come out as 1 or 0.
template <class Range>
std::string joinNumbers(const Range& values)
{
    std::string out;
    bool first = true;
    for (const auto v : values) {
        if (!first)
            out += '|';
        first = false;
        out += std::to_string(static_cast<int>(v));
    }
    return out;
}

// A JSON whole number within [lo, hi].
bool wholeNumber(const Json& v, std::int64_t lo, std::int64_t hi, std::int64_t& out)
{
    // The parser stores numbers without a minus sign as unsigned. They are compared before the
    // cast, since 18446744073709551615 would otherwise turn into -1. `lo` is not tested on this
    // path, so it must not be above zero; both callers pass a negative one.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi))
            return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (!v.is_number_integer())
        return false;
    out = v.get<std::int64_t>();
    return out >= lo && out <= hi;
}

// One field from the text into `s`; the reason when the value is of the wrong kind.
bool readField(const Field& f, const Json& j, Saved& s, std::string& why)
{
    const auto it = j.find(f.key);
    // Null here means the key is absent, which is allowed. A key present with a JSON null is a
    // value of the wrong kind and is refused.
    const Json* v = it == j.end() ? nullptr : &*it;
    const std::string name = std::string("\"") + f.key + "\"";
    return std::visit(
        Overload{
            [&](int Saved::*m) {
                // The default goes in first, so returning early for a missing key leaves the field
                // complete.
                s.*m = static_cast<int>(f.fallback);
                std::int64_t n = 0;
                if (!v)
                    return true;
                // Tested apart from the range so the reason is exact: 1.5 is not a whole number,
                // while 3000000000 does not fit 32 bits.
                if (!v->is_number_integer()) {
                    why = name + " is not a whole number";
                    return false;
                }
                if (!wholeNumber(*v, INT_MIN, INT_MAX, n)) {
                    why = name + " does not fit 32 bits";
                    return false;
                }
                s.*m = static_cast<int>(n);
                return true;
            },
            [&](std::int64_t Saved::*m) {
                s.*m = f.fallback;
                if (v && !wholeNumber(*v, INT64_MIN, INT64_MAX, s.*m)) {
                    why = name + " is not a 64-bit whole number";
                    return false;
                }
                return true;
            },
            [&](bool Saved::*m) {
                s.*m = f.fallback != 0;
                if (!v)
                    return true;
                if (!v->is_boolean()) {
                    why = name + " is not true or false";
                    return false;
                }
                s.*m = v->get<bool>();
                return true;
            },
            [&](std::string Saved::*m) {
                (s.*m).clear();
                if (!v)
                    return true;
                if (!v->is_string()) {
                    why = name + " is not a string";
                    return false;
                }
                s.*m = v->get<std::string>();
                return true;
            },
            [&](auto Saved::*m) { // the two "|" lists: missing parts are 0 / not owned
                auto& list = s.*m;
                // Clears the values but keeps the length, which the Saved constructor has already
                // set. An empty vector here would make the loop below store nothing.
                std::fill(list.begin(), list.end(), typename std::decay_t<decltype(list)>::value_type{});
                if (!v)
                    return true;
                if (!v->is_string()) {
                    why = name + " is not a string";
                    return false;
                }
                std::vector<int> parts;
                if (!splitNumbers(v->get<std::string>(), parts)) {
                    why = name + " holds a part that is not a decimal number";
                    return false;
                }
                // The shorter side decides: extra parts are dropped and entries without a part
                // stay 0 or not owned. For balls only a part equal to 1 means owned, so 2 reads as
                // not owned.
                for (std::size_t i = 0; i < list.size() && i < parts.size(); ++i) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(list)>, std::vector<int>>)
                        list[i] = parts[i];
                    else
                        list[i] = parts[i] == 1;
                }
                return true;
            },
        },
        f.member);
}

} // namespace

std::span<const Field> fields() { return FIELDS; }

} // namespace profile

// The vector must have its full length before the loop, because readField never resizes it.
// Numbers and switches get their first value from the loop alone, so a new member without a table
// row would stay uninitialised. The results are ignored because a missing key cannot fail.
PlayerInfo::Saved::Saved()
    : _ownedBall{}, _clearGrade(STAGE_COUNT, 0)
{
    const Json none = Json::object();
    std::string unused;
    for (const profile::Field& f : profile::fields())
        profile::readField(f, none, *this, unused);
}

// Fills a local profile and moves it to `out` at the end, so a rejected text leaves `out` as it
// was. The reason names the first bad field in table order. Keys without a row are ignored, and so
// are lost at the next write.
bool PlayerInfo::readSaved(const std::string& json, Saved& out, std::string* reason)
{
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, tested
    // next.
    const Json j = Json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (reason)
            *reason = "the text is not a JSON object";
        return false;
    }
    Saved s;
    std::string why;
    for (const profile::Field& f : profile::fields()) {
        if (!profile::readField(f, j, s, why)) {
            if (reason)
                *reason = why;
            return false;
        }
    }
    s._ownedBall[0] = true; // the first ball is every player's
    out = std::move(s);
    return true;
}

std::string PlayerInfo::writeSaved(const Saved& s, const std::string& uuid)
{
    Json j = Json::object();
    for (const profile::Field& f : profile::fields()) {
        // Written once there is one: a profile that never bought keeps its text as it was.
        if (f.key == std::string_view(KEY_INAPP_ORDERS) && s._inappOrders.empty())
            continue;
        if (f.key == std::string_view(KEY_CUSTOM_STARS) && s._customStars.empty())
            continue;
        // Indexing creates the key, which is why the skips above come first. The ordered object
        // keeps keys in the order they were added, hence the table's order. Its entries sit in a
        // vector, so this reference must not be used after the next key is added.
        Json& v = j[f.key];
        std::visit(profile::Overload{
                       [&](std::string Saved::*m) { v = m == &Saved::_uuid ? uuid : s.*m; },
                       [&](std::array<bool, BALL_COUNT> Saved::*m) { v = profile::joinNumbers(s.*m); },
                       [&](std::vector<int> Saved::*m) { v = profile::joinNumbers(s.*m); },
                       [&](auto Saved::*m) { v = s.*m; },
                   },
                   f.member);
    }
    // No indent argument gives compact text on one line. dump throws when a string is not valid
    // UTF-8, so the strings in `s` and `uuid` must be.
    return j.dump();
}
