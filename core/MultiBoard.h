#pragma once
#include <glm/glm.hpp>

// The shared board of numbered plates of the two-sided games, as the play controller, the balls,
// the throw record and the computer opponent see it. The targets layer above provides it; the
// play controller holds the one of the current game (`Game::multiPanel`).
class MultiBoard {
public:
    static constexpr int PLATE_COUNT = 25;

    virtual ~MultiBoard() = default;

    // Deals the numbers: a fresh board on one device, the match's numbers online.
    virtual void setRandomNumber() = 0;
    // The opponent's replayed ball has met the board: the recorded hits are applied.
    virtual void setHit() = 0;
    // The first standing plate with the highest number, 0 when none has a number.
    virtual int getHighNumberIndex() = 0;
    // A standing plate drawn at random, -1 when none stands.
    virtual int getRandomNumberIndex() = 0;
    // Where plate `index` is; the middle of the board for an index that names no plate.
    virtual glm::vec3 getTargetPos(int index) = 0;
    // Whether plate `index` stands (hanging or swinging loose), so it can still be scored.
    virtual bool isStanding(int index) = 0;
};
