#include "core/BallManager.h"

#include <algorithm>

#include "engine/object/Singleton.h"

BallManager* BallManager::Instance() { return engine::sceneInstance<BallManager>(); }

void BallManager::reset(bool isChallenge)
{
    createBallCount = 0;
    shootBallCount = 0;
    if (!isChallenge) {
        perfectHitCount = 0;
        hitCount = 0;
    }
}

void BallManager::setBall(int /*player*/, int count)
{
    createBallCount += std::clamp(count, 0, MAX_WAITING);
}
