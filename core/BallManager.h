#pragma once
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "services/Def.h"
#include "engine/input/Input.h"
#include "engine/object/Component.h"
#include "engine/object/Delegate.h"
#include "engine/object/GameObject.h"

class Ball;

// The balls of the current level on their two racks (0: the local or first player, 1: the second
// player or the opponent). It keeps the waiting line filled, turns a swipe into a throw, replays
// the opponent's throws and answers the play controller's questions about the balls.
class Game;
class GameSession;

class BallManager : public engine::Component {
public:
    static constexpr float BALL_SIZE = 0.4f;
    static constexpr int MAXIMUM_BALL_COUNT = 4;
    // Screen-fraction height below which a touch handles the ball and above which it aims.
    static constexpr float READY_LINE = 0.2f;
    static constexpr float AUTO_THROW_SECONDS = 1.0f;
    // Sideways steering of a held ball reads the finger at this depth from the camera.
    static constexpr float STEER_DEPTH = 6.0f;

    // The one in the scene, or null.
    static BallManager* Instance();

    void awake() override;
    void onDestroy() override;
    void update() override;

    void reset(bool isChallenge);
    void setBall(int player, int count);
    void setPlayer(int player);
    void refillBall();
    void shootBall();
    void shootBall(const glm::vec3& targetPos, int index, int ballPower);
    // A recorded throw, made as the touch makes it: ball `index` of rack `side` lifted at `screen`
    // with `ballPower`. Why the game would not take it, or null when it was thrown.
    const char* throwRecorded(int side, int index, glm::vec2 screen, int ballPower);
    // Throws the opponent's waiting ball `idx` along the throw record; false when none waits.
    bool replay(int idx);
    int getLeftBall(int player);
    bool isShootingBall();
    bool isPlayAble();
    int getNextBallIndex(int player);
    glm::vec3 getTargetPos(int player, int index);
    void setDisableBall(int player);
    void setFireballEffect(int player, bool on);
    void setChallengeScore();
    void onTouch(engine::TouchPhase phase, int id, float x, float y, float dx, float dy);
    // A throw aimed without a finger (keys, a pad): the next waiting ball of the rack in play
    // goes to the screen point (x, y) at `ballPower`, under the same rules as a flick.
    void throwAt(float x, float y, int ballPower);
    // The ball a throw without a finger would take now, or null.
    Ball* nextBall() const;
    // The path `throwAt(x, y, ballPower)` would give that ball now (the wind's shift included),
    // or false when it would not throw: no ball waits, or the aim meets no aiming surface.
    bool predictPath(float x, float y, int ballPower, std::array<glm::vec3, 3>& path) const;

    // Which rack a ball stands on, -1 for none.
    int rackOf(const Ball& ball) const;
    const std::vector<engine::Ref<Ball>>& balls() const { return _balls; }
    Ball* selectBall() const { return _selectBall.get(); }

    int power = 1;
    // Template paths by ball design: "Ball/0" and on, one for each ball of the shop.
    std::array<std::string, Def::BALL_PRODUCT_COUNT> _ballTemplates = ballTemplatePaths();
    std::array<engine::Ref<engine::GameObject>, 2> _playerBall;
    int createBallCount = 0;
    int shootBallCount = 0;
    int perfectHitCount = 0;
    int hitCount = 0;
    bool isTouchAlert = false;

    glm::vec3 _touchPos{0.0f};
    bool _isThrowTrigger = false;
    float _throwTriggerTime = 0.0f;
    float _touchTime = 0.0f;
    float _startPosY = 0.0f;

private:
    // The play controller and its session beside this manager on the game's object.
    Game* game();
    GameSession* session();
    static std::array<std::string, Def::BALL_PRODUCT_COUNT> ballTemplatePaths();
    int designFor(bool opponentSide) const;
    Ball* createBall(int player, int design, const glm::vec3& worldPos, int idx);
    bool isWaiting(const Ball& ball) const;

    engine::Ref<Ball> _selectBall;
    std::vector<engine::Ref<Ball>> _balls;
    std::uint64_t _touchHandle = 0, _aimHandle = 0;
    // The finger whose gesture the rack follows; another finger neither takes nor lets go of
    // the ball it holds. -1 while no gesture is followed.
    int _gesture = -1;
    engine::Ref<Game> _game;
};
