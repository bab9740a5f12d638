#pragma once
#include <string_view>

// The effects of the bridge's events on the game-wide state and the profile: the flags the host
// and the match driver set, the names, the prices, the purchase credits and the advert reward.
// Installed on every facade (see Adapter::addInstaller); the match set-up events belong to the
// match driver and the toast translation to the screens.
namespace BridgeEvents {

// The diamonds the advert reward pays when it does not pay for a continue.
constexpr int REWARD_DIAMONDS = 30;

// A paid store order: credits the product's diamonds once per order id, then acknowledges the
// order to the store (INAPP_PURCHASE with the id) so that it stops delivering it. A repeated
// answer is acknowledged again and credits nothing. False when the answer is malformed.
bool creditOrder(std::string_view answer);

} // namespace BridgeEvents
