/*
 * Stores the state of the running game and announces it after storing, so a listener that reads
 * the session back finds the new value.
 */
#include "core/GameSession.h"

#include "core/Game.h"
#include "engine/object/GameObject.h"

Game* GameSession::game()
{
    if (!_game)
        _game = gameObject().getComponent<Game>();
    return _game.get();
}

void GameSession::reportHit(const Hit& hit)
{
    // A hit worth 0 still reaches hitReported and the end check, but leaves scoreChanged quiet.
    if (hit.points != 0) {
        if (hit.side == Hit::MINE)
            _score += hit.points;
        else
            _enemyScore += hit.points;
        scoreChanged.invoke(_score, _enemyScore);
    }
    hitReported.invoke(hit);
    if (hit.mayEnd)
        checkGameOver();
}

void GameSession::checkGameOver()
{
    if (Game* g = game())
        g->checkGameOver();
}

void GameSession::setScores(int mine, int theirs)
{
    if (mine == _score && theirs == _enemyScore)
        return;
    _score = mine;
    _enemyScore = theirs;
    scoreChanged.invoke(_score, _enemyScore);
}

void GameSession::setCurrentPlayer(int player)
{
    // Announced even when the same player stays on turn, unlike setScores.
    _currentPlayer = player;
    turnChanged.invoke(player);
}

void GameSession::setPlayTime(float seconds)
{
    _playTime = seconds;
    clockChanged.invoke(seconds);
}
