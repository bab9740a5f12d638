#pragma once
#include "engine/object/Component.h"

// The two ball racks. So far only the counts the loader drives; the balls themselves come with
// the throwing rules.
class BallManager : public engine::Component {
public:
    static constexpr int MAX_WAITING = 4;

    static BallManager* Instance();

    // Empties the racks; a CHALLENGE run keeps its hit counts across steps.
    void reset(bool isChallenge);
    // Lays out up to four new balls on rack `player`.
    void setBall(int player, int count);

    int createBallCount = 0;
    int shootBallCount = 0;
    int hitCount = 0;
    int perfectHitCount = 0;
};
