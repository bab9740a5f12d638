/*
 * Chooses which object serves game services, adverts and promotion, and hands out references to
 * it. The three getters share one chooser, which fills an empty slot on first use: from the
 * installed factory when an address is configured, otherwise with the local class. Slots and
 * factories live in one shared state, so installing factories, replacing a provider or resetting
 * decides what the next getter call returns. A reference taken earlier ends with the object in its
 * slot, so fetch it again after such a change.
 */
#include "services/Providers.h"

#include "engine/platform/Log.h"
#include "services/Config.h"
#include "services/Def.h"
#include "services/LocalAds.h"
#include "services/LocalGameServices.h"
#include "services/LocalPromotion.h"

namespace Vk {

std::vector<AchievementInfo> achievementCatalog()
{
    // The number is the step total. With 0, a step count alone unlocks nothing; with 1000,
    // reaching 1000 steps counts as unlocked.
    return {
        {Def::ACHI_STAR_10(), 0},      {Def::ACHI_STAR_50(), 0},       {Def::ACHI_STAR_100(), 0},
        {Def::ACHI_STAR_1000(), 0},    {Def::ACHI_CHALLENGE_CAN_100(), 0}, {Def::ACHI_MULTI_WIN_1(), 0},
        {Def::ACHI_MULTI_WIN_10(), 0}, {Def::ACHI_MULTI_WIN_100(), 0}, {Def::ACHI_MULTI_WIN_1000(), 1000},
        {Def::ACHI_TWO_PLAY(), 0},
    };
}

std::vector<std::string> leaderboardIds()
{
    return {Def::LEADER_STAR(), Def::LEADER_CHALLENGE(), Def::LEADER_GOLD(), Def::LEADER_MULTI()};
}

namespace {
struct State {
    std::unique_ptr<GameServicesProvider> gameServices;
    std::unique_ptr<AdProvider> ads;
    std::unique_ptr<PromotionProvider> promotion;
    Providers::GameServicesFactory gameServicesFactory;
    Providers::AdFactory adFactory;
    Providers::PromotionFactory promotionFactory;
};
State& state()
{
    // Built on the first call, so factories can be installed from a static initialiser in another
    // source file whatever order those run in.
    static State s;
    return s;
}

template <class T, class Factory, class Local>
T& choose(std::unique_ptr<T>& slot, const Factory& factory, const char* what)
{
    // A filled slot is returned as it is: a changed address has no effect until the slot is
    // emptied.
    if (!slot) {
        const std::string address = Providers::address();
        if (!address.empty() && factory)
            slot = factory(address);
        else if (!address.empty())
            engine::Log::warn(what, ": no remote provider in this build; serving locally");
        // Also covers a factory that returned null, so the dereference below always has an object.
        if (!slot)
            slot = std::make_unique<Local>();
    }
    return *slot;
}
} // namespace

std::string Providers::address() { return Config::getString("SERVICES_ADDRESS", ""); }

GameServicesProvider& Providers::gameServices()
{
    return choose<GameServicesProvider, GameServicesFactory, LocalGameServices>(
        state().gameServices, state().gameServicesFactory, "game services");
}

AdProvider& Providers::ads()
{
    return choose<AdProvider, AdFactory, LocalAds>(state().ads, state().adFactory, "adverts");
}

PromotionProvider& Providers::promotion()
{
    return choose<PromotionProvider, PromotionFactory, LocalPromotion>(state().promotion, state().promotionFactory,
                                                                       "promotion");
}

void Providers::setRemoteFactories(GameServicesFactory gameServices, AdFactory ads, PromotionFactory promotion)
{
    state().gameServicesFactory = std::move(gameServices);
    state().adFactory = std::move(ads);
    state().promotionFactory = std::move(promotion);
    // Providers chosen before this call were made without these factories; dropping them lets the
    // new ones take part.
    reset();
}

void Providers::setGameServices(std::unique_ptr<GameServicesProvider> p) { state().gameServices = std::move(p); }
void Providers::setAds(std::unique_ptr<AdProvider> p) { state().ads = std::move(p); }
void Providers::setPromotion(std::unique_ptr<PromotionProvider> p) { state().promotion = std::move(p); }

void Providers::reset()
{
    state().gameServices.reset();
    state().ads.reset();
    state().promotion.reset();
}

} // namespace Vk
