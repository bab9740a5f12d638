/*
 * Animates one payout coin from the centre to the reward counter. Enabling the object resets its
 * position; setMove() then starts a routine with two phases, a random burst and an accelerating
 * glide to the target. On arrival the coin switches itself off and raises the counter to the total
 * it was given.
 */
#include "ui/kit/CoinMove.h"

#include <algorithm>
#include <string>

#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

void CoinMove::onEnable()
{
    if (auto* rt = getComponent<RectTransform>())
        rt->setAnchoredPosition(glm::vec2(0.0f));
}

void CoinMove::setMove(int index, int setReward) { startRoutine(move(index, setReward)); }

Routine CoinMove::move(int index, int setReward)
{
    auto* rt = getComponent<RectTransform>();
    if (!rt)
        co_return;
    const int lo[] = {150, -200, -500}, hi[] = {500, 200, -150};
    const int area = std::clamp(_xArea, 0, 2);
    const float vx = static_cast<float>(Random::range(lo[area], hi[area] - 1));
    float vy = static_cast<float>(Random::range(800, 1199));
    float t = 0.0f;
    // Later coins burst a little longer and so arrive one after another: coin 0 takes 0.4 s, coin
    // 5 takes 0.5 s.
    while (t < 0.4f + 0.02f * static_cast<float>(index)) {
        co_await nextFrame();
        const float dt = Time::deltaTime();
        t += dt;
        rt->setAnchoredPosition(rt->anchoredPosition() + glm::vec2(vx * dt, vy * dt));
        vy -= 30.0f;
    }
    // One sound serves the whole batch, played by the first coin.
    if (index == 0)
        SoundManager::PlaySound(_soundCoin);
    const glm::vec2 from = rt->anchoredPosition();
    const glm::vec2 to = _targetPos ? _targetPos->anchoredPosition() : from;
    for (t = 0.0f; t < 0.3f;) {
        co_await nextFrame();
        t += Time::deltaTime();
        // Squaring the time share makes the glide speed up: halfway through, a quarter of the
        // distance is covered.
        const float k = std::min(1.0f, (t / 0.3f) * (t / 0.3f));
        rt->setAnchoredPosition(from + (to - from) * k);
    }
    gameObject().setActive(false);
    if (_txtReward) {
        int shown = 0;
        try {
            shown = std::stoi(_txtReward->text());
        } catch (...) {
        }
        // Text that is not a number counts as 0. A counter already showing more is never lowered,
        // so the coins' order of arrival does not matter.
        if (shown < setReward)
            _txtReward->setText(std::to_string(setReward));
    }
}
