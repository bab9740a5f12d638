// Any bytes as each of the services server's answers the remote providers read: reading never
// throws or crashes, an answer that reads holds only values the game can use (a player id of
// digits, ranks from 1, no negative steps or counts, advert pictures that are plain file names),
// and the server's own layout of what was read reads back to the same.
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "services/RemoteAnswers.h"

namespace {
using json = nlohmann::json;
using namespace Vk;

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool plainName(const std::string& name)
{
    if (name.empty() || name[0] == '.' || name.size() > 70)
        return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

json rowJson(const LeaderboardRow& r)
{
    return {{"rank", r.rank}, {"id", r.playerId}, {"player", r.name}, {"score", r.score}};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);

    if (auto in = RemoteAnswers::signIn(body)) {
        const json again{{"token", in->token}, {"player", in->account.id}, {"name", in->account.name}};
        // Texts that came in as JSON strings go back out as JSON strings; invalid UTF-8 would throw.
        auto reread = RemoteAnswers::signIn(again.dump(-1, ' ', false, json::error_handler_t::replace));
        check(reread.has_value());
    }

    if (auto id = RemoteAnswers::player(body)) {
        check(!id->empty() && id->size() <= 18);
        for (char c : *id)
            check(c >= '0' && c <= '9');
    }

    if (auto list = RemoteAnswers::achievements(body)) {
        json out = json::array();
        for (const auto& a : *list) {
            check(a.steps >= 0 && a.unlockedAt >= 0);
            out.push_back({{"id", a.id}, {"steps", a.steps}, {"unlocked", a.unlocked}, {"unlocked_at", a.unlockedAt}});
        }
        const std::string written = json{{"achievements", out}}.dump(-1, ' ', false, json::error_handler_t::replace);
        auto reread = RemoteAnswers::achievements(written);
        check(reread && reread->size() == list->size());
        for (std::size_t i = 0; i < list->size(); ++i)
            check((*reread)[i].steps == (*list)[i].steps && (*reread)[i].unlocked == (*list)[i].unlocked &&
                  (*reread)[i].unlockedAt == (*list)[i].unlockedAt);
    }

    if (auto page = RemoteAnswers::leaderboard("board", body)) {
        check(page->boardId == "board" && page->entries >= 0);
        json top = json::array();
        for (const auto& r : page->top) {
            check(r.rank >= 1);
            top.push_back(rowJson(r));
        }
        if (page->player)
            check(page->player->rank >= 1);
        json doc{{"top", top}, {"entries", page->entries}};
        if (page->player)
            doc["mine"] = rowJson(*page->player);
        auto reread = RemoteAnswers::leaderboard("board", doc.dump(-1, ' ', false, json::error_handler_t::replace));
        check(reread && reread->top.size() == page->top.size() && reread->entries == page->entries &&
              reread->player.has_value() == page->player.has_value());
        for (std::size_t i = 0; i < page->top.size(); ++i)
            check(reread->top[i].rank == page->top[i].rank && reread->top[i].score == page->top[i].score);
    }

    for (auto placement : {AdPlacement::BANNER, AdPlacement::MIDDLE, AdPlacement::INTERSTITIAL, AdPlacement::REWARDED})
        for (const auto& ad : RemoteAnswers::adverts(placement, body)) {
            check(ad.creative.placement == placement && !ad.creative.id.empty() && plainName(ad.picture));
            check(ad.creative.headlineTextId >= 0 && ad.creative.seconds == ad.creative.seconds);
        }
    return 0;
}
