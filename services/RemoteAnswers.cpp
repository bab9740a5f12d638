/*
 * Turns the server's JSON bodies into the game's own types without throwing on malformed text.
 * Each reader parses the body, checks the outer shape, then takes single fields through small
 * helpers that answer none for a wrong type or range. A wrong outer shape fails the whole answer,
 * while a bad entry in a list is skipped and the rest kept. For adverts, both a bad answer and one
 * without a match give an empty list.
 */
#include "services/RemoteAnswers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/net/ServicesContract.h"

namespace Vk::RemoteAnswers {

namespace {
using json = nlohmann::json;
namespace key = engine::net::services::key;

// The last argument turns exceptions off: malformed text gives a discarded value, which is no
// object and so fails the callers' first check.
json parse(std::string_view body) { return json::parse(body.begin(), body.end(), nullptr, false); }

std::optional<std::string> text(const json& o, const char* key)
{
    const auto it = o.find(key);
    if (it == o.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// A whole number in [lo, hi]; a float, a text or a number out of range is none (json's own
// get<int> on 1e300 or 2^63 would not be a number at all).
std::optional<std::int64_t> whole(const json& o, const char* key, std::int64_t lo, std::int64_t hi)
{
    const auto it = o.find(key);
    if (it == o.end())
        return std::nullopt;
    // The parser stores 5 as unsigned and -5 as signed, so both kinds need a branch. The upper
    // bound is checked before the cast, because 2^63 would not fit the signed type. hi must not be
    // negative, or its own cast would turn it into a huge limit.
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(hi))
            return std::nullopt;
        return static_cast<std::int64_t>(v) >= lo ? std::optional(static_cast<std::int64_t>(v)) : std::nullopt;
    }
    // Floats stop here, even one with a whole value such as 3.0.
    if (!it->is_number_integer())
        return std::nullopt;
    const auto v = it->get<std::int64_t>();
    return v >= lo && v <= hi ? std::optional(v) : std::nullopt;
}

bool flag(const json& o, const char* key)
{
    const auto it = o.find(key);
    // Only a JSON true counts; 1 or the text "true" reads as false.
    return it != o.end() && it->is_boolean() && it->get<bool>();
}

constexpr std::int64_t INT_TOP = std::numeric_limits<int>::max();
constexpr std::int64_t INT64_TOP = std::numeric_limits<std::int64_t>::max();

bool isPlayerId(const std::string& s)
{
    // Eighteen digits always fit a signed 64-bit number. The unsigned char parameter matters
    // because isdigit is undefined for negative values.
    return !s.empty() && s.size() <= 18 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<LeaderboardRow> rowOf(const json& e)
{
    if (!e.is_object())
        return std::nullopt;
    // The bounds keep the later cast to int lossless. The score may be negative, so it gets the
    // full 64-bit range.
    const auto rank = whole(e, key::RANK, 1, INT_TOP);
    const auto score = whole(e, key::SCORE, std::numeric_limits<std::int64_t>::min(), INT64_TOP);
    if (!rank || !score)
        return std::nullopt;
    // A missing id or name becomes empty text and the row still counts; only rank and score are
    // required.
    return LeaderboardRow{static_cast<int>(*rank), text(e, key::ID).value_or(""), text(e, key::PLAYER).value_or(""), *score};
}

// The picture's file name, when it is one the server serves ("Ads/banner_x.png" -> "banner_x.png").
std::string pictureName(const std::string& image)
{
    // Without a slash the search gives npos, and adding 1 wraps to 0, so the whole text is the
    // name.
    std::string name = image.substr(image.find_last_of('/') + 1);
    const auto dot = name.rfind('.');
    // Refuses a name with no dot, with nothing before it, or with more than 64 characters before
    // it.
    if (dot == std::string::npos || dot == 0 || dot > 64)
        return {};
    const std::string ext = name.substr(dot);
    // Only the part before the last dot is tested, and a dot is not allowed in it: "a.b.png"
    // fails, "banner_x.png" passes.
    const bool plain = std::all_of(name.begin(), name.begin() + static_cast<long>(dot),
                                   [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
    // The extension is compared by case, so "x.PNG" gives an empty name, which makes adverts()
    // drop the creative.
    return plain && (ext == ".png" || ext == ".webp") ? name : std::string();
}
} // namespace

std::optional<SignedIn> signIn(std::string_view body)
{
    const json doc = parse(body);
    if (!doc.is_object())
        return std::nullopt;
    auto token = text(doc, key::TOKEN);
    auto player = text(doc, key::PLAYER);
    if (!token || !player)
        return std::nullopt;
    return SignedIn{std::move(*token), PlayerAccount{std::move(*player), text(doc, key::NAME).value_or("")}};
}

std::optional<std::string> player(std::string_view body)
{
    const json doc = parse(body);
    if (!doc.is_object())
        return std::nullopt;
    auto id = text(doc, key::PLAYER);
    if (!id || !isPlayerId(*id))
        return std::nullopt;
    return id;
}

std::optional<std::vector<AchievementState>> achievements(std::string_view body)
{
    const json doc = parse(body);
    // The contains check must come first: indexing a const object with a missing key is undefined
    // in this library.
    if (!doc.is_object() || !doc.contains(key::ACHIEVEMENTS) || !doc[key::ACHIEVEMENTS].is_array())
        return std::nullopt;
    std::vector<AchievementState> out;
    for (const json& a : doc[key::ACHIEVEMENTS]) {
        if (!a.is_object())
            continue;
        auto id = text(a, key::ID);
        if (!id)
            continue;
        AchievementState s;
        s.id = std::move(*id);
        s.unlocked = flag(a, key::UNLOCKED);
        // Bad or missing steps and times become 0 and the entry stays; only a missing id drops it.
        s.steps = static_cast<int>(whole(a, key::STEPS, 0, INT_TOP).value_or(0));
        s.unlockedAt = whole(a, key::UNLOCKED_AT, 0, INT64_TOP).value_or(0);
        out.push_back(std::move(s));
    }
    return out;
}

std::optional<LeaderboardPage> leaderboard(const std::string& boardId, std::string_view body)
{
    const json doc = parse(body);
    if (!doc.is_object() || !doc.contains(key::TOP) || !doc[key::TOP].is_array())
        return std::nullopt;
    LeaderboardPage page;
    page.boardId = boardId;
    for (const json& e : doc[key::TOP])
        if (auto row = rowOf(e))
            page.top.push_back(*row);
    // The player's own row follows the same rules as the top rows; a malformed one leaves the page
    // without it.
    if (doc.contains(key::MINE))
        page.player = rowOf(doc[key::MINE]);
    // Without a usable total, the count of accepted rows stands in: 10 good rows give 10 entries.
    page.entries = static_cast<int>(whole(doc, key::ENTRIES, 0, INT_TOP).value_or(static_cast<std::int64_t>(page.top.size())));
    return page;
}

std::vector<Advert> adverts(AdPlacement placement, std::string_view body)
{
    const json doc = parse(body);
    std::vector<Advert> mine;
    if (!doc.is_object() || !doc.contains(key::CREATIVES) || !doc[key::CREATIVES].is_array())
        return mine;
    for (const json& c : doc[key::CREATIVES]) {
        // A missing or non-text placement is an empty optional, which never equals a name, so that
        // creative is skipped too.
        if (!c.is_object() || text(c, key::PLACEMENT) != placementName(placement))
            continue;
        Advert ad;
        ad.creative.placement = placement;
        ad.creative.id = text(c, key::ID).value_or("");
        // The headline field has two forms: 12 is taken as a text id, "Play" as the words
        // themselves. A 0 is neither and leaves an empty headline.
        if (auto id = whole(c, key::HEADLINE, 1, INT_TOP))
            ad.creative.headlineTextId = static_cast<int>(*id);
        else
            ad.creative.headline = text(c, key::HEADLINE).value_or("");
        ad.creative.package = text(c, key::PACKAGE).value_or("");
        if (const auto it = c.find(key::SECONDS); it != c.end() && it->is_number()) {
            const double s = it->get<double>();
            // 1e300 fits no float: cast, it would be undefined, not a length.
            ad.creative.seconds = std::abs(s) <= std::numeric_limits<float>::max() ? static_cast<float>(s) : 0.0f;
        }
        ad.picture = pictureName(text(c, key::IMAGE).value_or(""));
        if (ad.creative.id.empty() || ad.picture.empty())
            continue;
        mine.push_back(std::move(ad));
    }
    return mine;
}

} // namespace Vk::RemoteAnswers
