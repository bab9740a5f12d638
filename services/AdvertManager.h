#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/object/Component.h"
#include "engine/time/Routine.h"
#include "services/AdProvider.h"

namespace Vk {

// The game's four advertising placements over the ad provider: a banner and a middle banner
// (medium rectangle) at the top, a full-screen interstitial and a rewarded video. It loads them
// once at start-up, shows and hides them when asked, reloads the full-screen ones after each
// showing and reports the rewarded video's readiness and reward to the game as events. Requests
// arrive as bridge messages (SHOW_ADMOB_BANNER ... SHOW_ADMOB_REWARD); the game draws what this
// holds (ui/services/AdOverlay) and tells it when a full-screen advert is closed.
class AdvertManager : public engine::Component {
public:
    static AdvertManager& Instance();


    void update() override;

    void initAdverts();
    void bannerOnlyView(bool isVisible);
    void middleOnlyView(bool isVisible);
    void fullOnlyView();
    void showRewardAd();

    // One placement's advert: the creative once loaded, and whether it is on screen.
    struct Slot {
        bool exists = false;    // created at start-up (the SDK's view or object)
        bool loaded = false;    // a creative arrived
        bool visible = false;   // banners: shown; full-screen: being shown now
        std::optional<AdCreative> creative;
        int requests = 0;       // ad requests sent since start-up
        std::uint64_t generation = 0; // a new object per load; late answers for an old one are dropped
    };
    const Slot& slot(AdPlacement p) const { return _slots[static_cast<int>(p)]; }

    // The full-screen advert the player closed (the overlay's close button or the back key).
    void closeInterstitial();
    void closeRewardAd();
    // The rewarded video: seconds played and its length. The reward is earned at the end and paid
    // (ADMOB_REWARD_RECEIVE, once) when the video is closed.
    float rewardPlayed() const { return _rewardPlayed; }
    float rewardLength() const;
    bool rewardEarned() const { return _rewardEarned; }

    // Fields as the platform's wrapper keeps them.
    bool mbMiddleLoaded = false;
    int mRequestCount = 0;
    bool bInterAdReady = false;
    std::string mBannerAdUnitId, mMiddleAdUnitId, mFullAdUnitId, mFullAdxUnitId, mRewardAdUnitId,
        mRewardAdxUnitId;

private:
    void holdGame();
    Slot& at(AdPlacement p) { return _slots[static_cast<int>(p)]; }
    void request(AdPlacement p, const std::string& unit);
    void loadInterstitial();
    void loadReward();
    engine::Routine arrive(AdPlacement p, std::uint64_t generation, AdCreative creative, float delay);
    void onLoaded(AdPlacement p, AdCreative creative);

    std::array<Slot, 4> _slots{};
    float _rewardPlayed = 0.0f;
    bool _rewardEarned = false;
    bool _initialized = false;
};

} // namespace Vk
