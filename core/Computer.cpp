/*
 * Plays the opponent's side of a match: it waits out a random pause on the turn clock, chooses a
 * plate by strength and balls left, and throws by filling the shared ReplaySystem record and
 * replaying it. checkAI drives this frame by frame, and both target methods end in throwAt. The
 * record must be reset before throwAt runs, because that method appends its plate to the target
 * list.
 */
#include "core/Computer.h"

#include "core/BallManager.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/MultiBoard.h"
#include "core/ReplaySystem.h"
#include "engine/platform/Random.h"

bool Computer::takesHighest(int level, int ballsLeft)
{
    // The last balls go to the highest plate first; the stronger it is, the earlier it starts.
    switch (level) {
    // Strength 1 throws at random with 3 or 2 balls left and at the highest plate with 1.
    case 1:
        return ballsLeft != 3 && ballsLeft != 2;
    case 2:
        return ballsLeft != 3;
    case 3:
    case 4:
        return true;
    default:
        return false;
    }
}

void Computer::checkAI()
{
    Game* game = this->game();
    if (!GameManager::Instance().isComputer || !game)
        return;
    BallManager* balls = game->ballManager();
    if (!balls || balls->isShootingBall() || !game->multiPanel())
        return;
    // -1 means no pause is drawn yet. The drawn value is kept between frames: a draw of 1.8 throws
    // on the first frame whose play time reaches 1.8.
    if (_throwTime == -1.0f)
        _throwTime = engine::Random::range(MIN_PAUSE, MAX_PAUSE);
    if (game->playTime() < _throwTime)
        return;
    _throwTime = -1.0f;
    const int left = balls->getLeftBall(1);
    ReplaySystem& record = ReplaySystem::Instance();
    record.resetHitInfo();
    record.resetThrowInfo();
    if (takesHighest(_level, left))
        setHighTarget();
    else
        setRandomTarget();
}

void Computer::setHighTarget()
{
    if (Game* game = this->game(); game && game->multiPanel())
        throwAt(game->multiPanel()->getHighNumberIndex());
}

void Computer::setRandomTarget()
{
    if (Game* game = this->game(); game && game->multiPanel())
        throwAt(game->multiPanel()->getRandomNumberIndex());
}

void Computer::throwAt(int plateIndex)
{
    Game* game = this->game();
    BallManager* balls = game ? game->ballManager() : nullptr;
    MultiBoard* board = game ? game->multiPanel() : nullptr;
    if (!balls || !board)
        return;
    // Side 1 of the rack is the opponent's; a negative index means it has nothing to throw.
    const int idx = balls->getNextBallIndex(1);
    if (idx < 0)
        return;
    ReplaySystem& record = ReplaySystem::Instance();
    record._ballIndex = idx;
    // With no plate left standing the ball still goes to the board, so the turn ends as usual.
    if (plateIndex >= 0)
        record._targetIndex.push_back(plateIndex);
    record._power = POWER;
    record._isDown = true;
    record._startPos = balls->getTargetPos(1, idx);
    record._endPos = board->getTargetPos(plateIndex);
    record.replay();
}

Game* Computer::game()
{
    if (!_game)
        _game = gameObject().getComponent<Game>();
    return _game.get();
}
