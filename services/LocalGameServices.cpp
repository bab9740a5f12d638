/*
 * Runs sign-in, achievements and leaderboards over one JSON document. The instance methods keep
 * nothing in memory: each loads the document afresh, works on its own copy and stores it only if
 * something changed. Its members are "signedIn", "lastAccount", "accounts" (by account id),
 * "achievements" (by account id, then achievement id) and "leaderboards" (by board id, then
 * account id). Achievement and score changes need a signed-in id that has an account record and
 * are dropped otherwise. Callbacks run before the method that takes them returns.
 */
#include "services/LocalGameServices.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"
#include "services/Config.h"
#include "services/UUID.h"

namespace Vk {
namespace {

using nlohmann::json;

// The result is an object in every case, which the lookups below rely on. Parsing runs without
// exceptions, so broken text gives a discarded value that fails is_object(). A file that can not
// be read gives an empty document without a warning; a damaged one stays on disk until the next
// store() replaces it.
json load()
{
    if (auto text = engine::Files::readText(LocalGameServices::filePath(), engine::ReadLimit::PROFILE)) {
        json j = json::parse(*text, nullptr, false);
        if (j.is_object())
            return j;
        engine::Log::warn("game services: ", LocalGameServices::filePath(), " is damaged; starting afresh");
    }
    return json::object();
}

void store(const json& j)
{
    const std::string path = LocalGameServices::filePath();
    engine::Files::makeDirectories(path.substr(0, path.rfind('/')));
    if (!engine::Files::writeAtomic(path, j.dump(1)))
        engine::Log::warn("game services: can not write ", path);
}

// A "signedIn" that is absent, not a string or "" (what signOut() writes) gives the empty id,
// which accountOf() turns into no account.
std::string signedInId(const json& j)
{
    auto it = j.find("signedIn");
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An id counts only while "accounts" holds an object for it, so an id without a record is treated
// like being signed out.
std::optional<PlayerAccount> accountOf(const json& j, const std::string& id)
{
    if (id.empty())
        return std::nullopt;
    const json& accounts = j.value("accounts", json::object());
    auto it = accounts.find(id);
    if (it == accounts.end() || !it->is_object())
        return std::nullopt;
    return PlayerAccount{id, it->value("name", std::string("Player"))};
}

std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Gives 0 for an id the catalog does not hold; callers read 0 as "no step limit".
int totalSteps(const std::string& id)
{
    for (const auto& a : achievementCatalog())
        if (a.id == id)
            return a.totalSteps;
    return 0;
}

// The house's table: setting names ("LEADER_STAR") to lists of {name, score}.
std::vector<LeaderboardRow> houseRows(const std::string& boardId)
{
    // Paired by position with leaderboardIds(): the board at index 1 there reads
    // "LEADER_CHALLENGE" here. Changing the order of either list alone would show one board's
    // house scores on another.
    static const char* KEYS[] = {"LEADER_STAR", "LEADER_CHALLENGE", "LEADER_GOLD", "LEADER_MULTI"};
    std::vector<LeaderboardRow> rows;
    auto text = engine::Resources::loadText("Services/leaderboards.json", engine::ReadLimit::TABLE);
    if (!text)
        return rows;
    json j = json::parse(*text, nullptr, false);
    if (!j.is_object())
        return rows;
    const auto ids = leaderboardIds();
    for (std::size_t i = 0; i < ids.size() && i < std::size(KEYS); ++i) {
        if (ids[i] != boardId)
            continue;
        auto list = j.find(KEYS[i]);
        if (list == j.end() || !list->is_array())
            break;
        int n = 0;
        for (const json& e : *list) {
            if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer())
                continue;
            // The rank 0 is a placeholder that loadLeaderboard() fills in after sorting. Only
            // accepted entries are numbered, so if the second of three is skipped, the rows are
            // "house-0" and "house-1".
            rows.push_back({0, "house-" + std::to_string(n++), e.value("name", std::string("?")),
                            e["score"].get<std::int64_t>()});
        }
    }
    return rows;
}

} // namespace

std::string LocalGameServices::filePath()
{
    return engine::Application::persistentDataPath() + "/services/games.json";
}

std::string LocalGameServices::defaultAccountName()
{
    for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            std::string name(v);
            return name.substr(0, 24);
        }
    }
    return "Player";
}

// An account already signed in is reported as it is, whatever the flag. Without one, a
// non-interactive call answers none and changes nothing; an interactive call signs in the last
// account or creates a new one. The document is stored before the callback runs, so a callback
// that asks for account() reads the new state.
void LocalGameServices::signIn(bool interactive, std::function<void(std::optional<PlayerAccount>)> done)
{
    json j = load();
    auto current = accountOf(j, signedInId(j));
    if (!current && interactive) {
        // Signing in again after a sign-out comes back to the account this machine had.
        std::string id = j.value("lastAccount", std::string());
        if (!accountOf(j, id)) {
            id = "local-" + UUID::M_Create_UUID();
            j["accounts"][id] = {{"name", defaultAccountName()}};
        }
        j["signedIn"] = id;
        j["lastAccount"] = id;
        store(j);
        current = accountOf(j, id);
    }
    if (done)
        done(current);
}

void LocalGameServices::signOut()
{
    json j = load();
    if (signedInId(j).empty())
        return;
    // "lastAccount" stays as it is, since the next interactive signIn() uses it to find the same
    // account again.
    j["signedIn"] = "";
    store(j);
}

std::optional<PlayerAccount> LocalGameServices::account() const
{
    json j = load();
    return accountOf(j, signedInId(j));
}

std::string LocalGameServices::serverAuthCode()
{
    auto a = account();
    return a ? a->id : std::string();
}

void LocalGameServices::unlockAchievement(const std::string& id)
{
    json j = load();
    const std::string who = signedInId(j);
    if (!accountOf(j, who) || id.empty())
        return;
    // The brackets create each absent level on the way, but only in this copy; an early return
    // below leaves the file as it was.
    json& entry = j["achievements"][who][id];
    if (!entry.is_object())
        entry = json::object();
    // Returning here keeps the time of the first unlock when the same achievement is reported
    // again.
    if (entry.value("unlocked", false))
        return;
    entry["unlocked"] = true;
    entry["at"] = now();
    if (const int total = totalSteps(id); total > 0)
        entry["steps"] = total;
    store(j);
}

// Progress only rises, and reaching the total also unlocks. With a total of 10 and 4 steps stored,
// a report of 3 changes nothing, while 15 is cut to 10 and unlocks. An id without a total is
// neither capped nor unlocked here.
void LocalGameServices::setStepsAtLeast(const std::string& id, int steps)
{
    json j = load();
    const std::string who = signedInId(j);
    if (!accountOf(j, who) || id.empty() || steps <= 0)
        return;
    json& entry = j["achievements"][who][id];
    if (!entry.is_object())
        entry = json::object();
    const int total = totalSteps(id);
    const int capped = total > 0 ? std::min(steps, total) : steps;
    if (entry.value("steps", 0) >= capped)
        return;
    entry["steps"] = capped;
    if (total > 0 && capped >= total && !entry.value("unlocked", false)) {
        entry["unlocked"] = true;
        entry["at"] = now();
    }
    store(j);
}

// None means nobody is signed in; an account without progress gets an empty list instead.
void LocalGameServices::loadAchievements(std::function<void(std::optional<std::vector<AchievementState>>)> done)
{
    json j = load();
    const std::string who = signedInId(j);
    if (!accountOf(j, who)) {
        done(std::nullopt);
        return;
    }
    std::vector<AchievementState> out;
    const json& mine = j.value("achievements", json::object()).value(who, json::object());
    for (auto it = mine.begin(); it != mine.end(); ++it) {
        if (!it->is_object())
            continue;
        out.push_back({it.key(), it->value("unlocked", false), it->value("steps", 0), it->value("at", std::int64_t{0})});
    }
    done(std::move(out));
}

void LocalGameServices::submitScore(const std::string& boardId, std::int64_t score)
{
    json j = load();
    const std::string who = signedInId(j);
    if (!accountOf(j, who) || boardId.empty())
        return;
    json& board = j["leaderboards"][boardId];
    if (!board.is_object())
        board = json::object();
    // Only a higher score replaces the stored one. A first score is stored whatever its value,
    // even 0 or less.
    if (board.contains(who) && board[who].is_number_integer() && board[who].get<std::int64_t>() >= score)
        return;
    board[who] = score;
    store(j);
}

// Works signed out too: the rows are the same, but page.player stays unset.
void LocalGameServices::loadLeaderboard(const std::string& boardId, int topCount,
                                        std::function<void(std::optional<LeaderboardPage>)> done)
{
    json j = load();
    const std::string who = signedInId(j);
    LeaderboardPage page;
    page.boardId = boardId;
    std::vector<LeaderboardRow> rows = houseRows(boardId);
    const json& board = j.value("leaderboards", json::object()).value(boardId, json::object());
    for (auto it = board.begin(); it != board.end(); ++it) {
        if (!it->is_number_integer())
            continue;
        auto acc = accountOf(j, it.key());
        rows.push_back({0, it.key(), acc ? acc->name : std::string("Player"), it->get<std::int64_t>()});
    }
    // Best first; on a tie the player stands above the house, then by id so the order is stable.
    std::stable_sort(rows.begin(), rows.end(), [&](const LeaderboardRow& a, const LeaderboardRow& b) {
        if (a.score != b.score)
            return a.score > b.score;
        if ((a.playerId == who) != (b.playerId == who))
            return a.playerId == who;
        return a.playerId < b.playerId;
    });
    // Equal scores share a rank and the next lower score skips ahead: 50, 40, 40, 30 rank 1, 2, 2,
    // 4. This needs the sorted order, and must come before the rows are copied into the page.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].rank = (i > 0 && rows[i].score == rows[i - 1].score) ? rows[i - 1].rank : static_cast<int>(i) + 1;
    page.entries = static_cast<int>(rows.size());
    // The loop goes on after the top list is full, because the player's own row may stand below
    // it. A negative topCount gives an empty top list.
    for (const auto& r : rows) {
        if (r.playerId == who && !who.empty())
            page.player = r;
        if (static_cast<int>(page.top.size()) < std::max(topCount, 0))
            page.top.push_back(r);
    }
    done(std::move(page));
}

} // namespace Vk
