#include "services/AdvertManager.h"

#include "engine/object/GameObject.h"
#include "engine/object/Singleton.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"
#include "services/Adapter.h"
#include "services/Def.h"
#include "services/Providers.h"
#include "services/ServiceEvents.h"

namespace Vk {

AdvertManager& AdvertManager::Instance() { return engine::singleton<AdvertManager>(); }

namespace {
// The facade goes with the world between tests; the installer runs on every new one.
[[maybe_unused]] const bool installed = Adapter::addInstaller([](Adapter& a) {
    using Vk::AdvertManager;
    using M = MESSAGE;
    a.serve<M::SHOW_ADMOB_BANNER>([] { AdvertManager::Instance().bannerOnlyView(true); });
    a.serve<M::HIDE_ADMOB_BANNER>([] { AdvertManager::Instance().bannerOnlyView(false); });
    a.serve<M::SHOW_ADMOB_MIDDLE>([] { AdvertManager::Instance().middleOnlyView(true); });
    a.serve<M::HIDE_ADMOB_MIDDLE>([] { AdvertManager::Instance().middleOnlyView(false); });
    a.serve<M::SHOW_ADMOB_INTER>([] { AdvertManager::Instance().fullOnlyView(); });
    a.serve<M::SHOW_ADMOB_REWARD>([] { AdvertManager::Instance().showRewardAd(); });
});
} // namespace

void AdvertManager::initAdverts()
{
    if (_initialized)
        return;
    _initialized = true;
    mBannerAdUnitId = Def::AD1_BANNER();
    mMiddleAdUnitId = Def::AD1_MIDDLE();
    mFullAdUnitId = Def::AD1_INTER();
    mFullAdxUnitId = Def::AD2_INTER();
    mRewardAdUnitId = Def::AD1_REWARD();
    mRewardAdxUnitId = Def::AD2_REWARD();
    engine::Log::info("advert adapter initialized: house, desc : ", Def::AD_APP_ID(), " latency : 0 status : Ready");

    Slot& banner = at(AdPlacement::BANNER);
    banner.exists = true;
    request(AdPlacement::BANNER, mBannerAdUnitId);
    banner.visible = false;

    Slot& middle = at(AdPlacement::MIDDLE);
    mbMiddleLoaded = false;
    mRequestCount = 0;
    middle.exists = true;
    request(AdPlacement::MIDDLE, mMiddleAdUnitId);
    middle.visible = false;

    bInterAdReady = false;
    loadInterstitial();

    at(AdPlacement::REWARDED).exists = true;
    loadReward();
}

void AdvertManager::request(AdPlacement p, const std::string& unit)
{
    Slot& s = at(p);
    ++s.requests;
    const std::uint64_t generation = s.generation;
    engine::Ref<AdvertManager> self(this);
    Providers::ads().load(p, unit, [self, p, generation](std::optional<AdCreative> creative) {
        AdvertManager* m = self.get();
        if (!m || !creative)
            return; // a failed load is silent
        const float delay = Providers::ads().loadDelay();
        if (delay > 0.0f && m->gameObject().activeInHierarchy())
            m->startRoutine(m->arrive(p, generation, std::move(*creative), delay));
        else if (m->at(p).generation == generation)
            m->onLoaded(p, std::move(*creative));
    });
}

engine::Routine AdvertManager::arrive(AdPlacement p, std::uint64_t generation, AdCreative creative, float delay)
{
    // Adverts load while the game is paused too.
    co_await engine::waitSecondsRealtime(delay);
    if (at(p).generation == generation)
        onLoaded(p, std::move(creative));
}

void AdvertManager::onLoaded(AdPlacement p, AdCreative creative)
{
    Slot& s = at(p);
    s.creative = std::move(creative);
    s.loaded = true;
    if (p == AdPlacement::INTERSTITIAL)
        bInterAdReady = true;
    if (p == AdPlacement::REWARDED)
        deliverEvent(MESSAGE::ADMOB_REWARD_READY);
}

void AdvertManager::loadInterstitial()
{
    Slot& s = at(AdPlacement::INTERSTITIAL);
    bInterAdReady = false;
    // A new interstitial object: whatever the old one was still loading no longer counts.
    ++s.generation;
    s.exists = true;
    s.loaded = false;
    s.creative.reset();
    request(AdPlacement::INTERSTITIAL, mFullAdUnitId);
}

void AdvertManager::loadReward()
{
    Slot& s = at(AdPlacement::REWARDED);
    ++s.generation;
    s.loaded = false;
    s.creative.reset();
    request(AdPlacement::REWARDED, mRewardAdUnitId);
}

void AdvertManager::bannerOnlyView(bool isVisible)
{
    Slot& s = at(AdPlacement::BANNER);
    if (s.exists)
        s.visible = isVisible;
}

void AdvertManager::middleOnlyView(bool isVisible)
{
    Slot& s = at(AdPlacement::MIDDLE);
    if (!s.exists)
        return;
    if (!isVisible) {
        s.visible = false;
        return;
    }
    if (!mbMiddleLoaded && mRequestCount == 0) {
        mRequestCount = 1;
        request(AdPlacement::MIDDLE, mMiddleAdUnitId);
    }
    s.visible = true;
}

void AdvertManager::fullOnlyView()
{
    Slot& s = at(AdPlacement::INTERSTITIAL);
    if (!s.exists)
        return;
    if (bInterAdReady && s.creative)
        s.visible = true;
    else
        loadInterstitial();
    holdGame();
}

void AdvertManager::showRewardAd()
{
    Slot& s = at(AdPlacement::REWARDED);
    if (!s.exists || !s.loaded || !s.creative || s.visible)
        return;
    s.visible = true;
    _rewardPlayed = 0.0f;
    _rewardEarned = false;
    holdGame();
}

void AdvertManager::holdGame()
{
    // A full-screen advert covers the whole game: no clock may run on behind it, in any mode.
    engine::Time::setHeld(slot(AdPlacement::INTERSTITIAL).visible || slot(AdPlacement::REWARDED).visible);
}

float AdvertManager::rewardLength() const
{
    const Slot& s = slot(AdPlacement::REWARDED);
    return s.creative && s.creative->seconds > 0.0f ? s.creative->seconds : 5.0f;
}

void AdvertManager::update()
{
    Slot& s = at(AdPlacement::REWARDED);
    if (!s.visible || _rewardEarned)
        return;
    // The video plays in real time: the continue popup that asked for it has stopped the game.
    _rewardPlayed += engine::Time::unscaledDeltaTime();
    if (_rewardPlayed >= rewardLength()) {
        _rewardPlayed = rewardLength();
        _rewardEarned = true;
    }
}

void AdvertManager::closeInterstitial()
{
    Slot& s = at(AdPlacement::INTERSTITIAL);
    if (!s.visible)
        return;
    s.visible = false;
    holdGame();
    loadInterstitial();
}

void AdvertManager::closeRewardAd()
{
    Slot& s = at(AdPlacement::REWARDED);
    if (!s.visible)
        return;
    // The game learns of the reward as the viewer comes back to it, as on a phone, where the game
    // stands still under the advert: a continue then counts down in front of the player, not
    // behind the video. Closed before the end: no reward. Either way a new video is loaded.
    s.visible = false;
    holdGame();
    const bool earned = _rewardEarned;
    _rewardPlayed = 0.0f;
    _rewardEarned = false;
    if (earned)
        deliverEvent(MESSAGE::ADMOB_REWARD_RECEIVE);
    loadReward();
}

} // namespace Vk
