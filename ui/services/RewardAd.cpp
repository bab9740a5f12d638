/*
 * Ties a button to the shared isRewardAdReady flag. onEnable() copies the flag to the button,
 * update() only ever turns the button back on, and onClick() clears both before it sends the
 * request, so a second tap does nothing until the flag is set again.
 */
#include "ui/services/RewardAd.h"

#include "core/GameManager.h"
#include "engine/object/GameObject.h"
#include "engine/ui/UI.h"
#include "services/Adapter.h"

using namespace engine;

int RewardAd::pictureIndex(const std::string& language)
{
    static const char* const CODES[] = {"ko", "ja", "zhs", "zht", "de", "it", "es", "fr",
                                        "id", "pt", "vi", "tr", "th", "ru", "hi"};
    for (int i = 0; i < 15; ++i)
        if (language == CODES[i])
            return i;
    // 15 is the last index of the 16 pictures in _sprReward, so any string gives a valid index.
    return 15;
}

void RewardAd::awake()
{
    if (!_btnReward)
        _btnReward = gameObject().getComponent<Button>();
    if (_btnReward && _handlesClick && !_subscribed) {
        _subscribed = true;
        _btnReward->onClick().subscribe(*this, [this] { onClick(); });
    }
}

void RewardAd::setEnabled(bool on)
{
    if (_btnReward)
        _btnReward->setInteractable(on);
    if (_effectShine)
        _effectShine->setActive(on);
}

void RewardAd::onEnable()
{
    setEnabled(GameManager::Instance().isRewardAdReady);
    const auto& picture = _sprReward[static_cast<std::size_t>(pictureIndex(GameManager::Instance().myLanguage()))];
    if (_imgReward && picture)
        _imgReward->setSprite(picture);
}

void RewardAd::update()
{
    // The next video's loaded event enables the button again while it is on screen.
    if (_btnReward && !_btnReward->interactable() && GameManager::Instance().isRewardAdReady)
        setEnabled(true);
}

void RewardAd::onClick()
{
    // A view that calls onClick() itself bypasses the button, so the state is tested here too.
    if (_btnReward && !_btnReward->interactable())
        return;
    GameManager& gm = GameManager::Instance();
    // Cleared first, or the next update() would enable the button again.
    gm.isRewardAdReady = false;
    setEnabled(false);
    gm.isRewardContinue = _isContinue;
    Adapter::Instance().send(MESSAGE::SHOW_ADMOB_REWARD);
}
