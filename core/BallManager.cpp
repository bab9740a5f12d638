/*
 * Balls are made from templates, parented to one of two rack objects and kept in one list that the
 * queries filter by parent, active state and whether a throw has begun. A touch gesture, an aimed
 * throw and a recorded throw each put a ball in _selectBall and a screen point in _touchPos, then
 * call shootBall(), which casts a ray from that point, hands the ball its target and refills the
 * line. The indexed shootBall() and replay() skip that ray and take a world target directly. The
 * fireball and shoot flags live in the session, reached through the Game component on the same
 * object.
 */
#include "core/BallManager.h"

#include <algorithm>

#include "core/Ball.h"
#include "core/Game.h"
#include "core/GameSession.h"
#include "core/GameLayers.h"
#include "core/GameManager.h"
#include "core/InputManager.h"
#include "core/GameRecorder.h"
#include "core/ReplaySystem.h"
#include "core/ScreenRequests.h"
#include "engine/object/Singleton.h"
#include "engine/object/Templates.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "profile/PlayerInfo.h"
#include "services/Def.h"

using engine::TouchPhase;

namespace {
// Whether the finger (or, as 0, the mouse) that raised a gesture is still on the screen.
bool pointerDown(int id)
{
    // A touch with this id settles the answer by its phase. The mouse buttons are consulted only
    // when no listed touch has the id, and then only for id 0.
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch t = engine::Input::getTouch(i);
        if (t.fingerId == id)
            return t.phase != TouchPhase::ENDED && t.phase != TouchPhase::CANCELED;
    }
    return id == 0 && (engine::Input::getMouseButton(0) || engine::Input::getMouseButton(1));
}
} // namespace

BallManager* BallManager::Instance() { return engine::sceneInstance<BallManager>(); }

// The handles are kept because onDestroy() needs them to unsubscribe; the callbacks capture this
// manager and must not outlive it.
void BallManager::awake()
{
    _touchHandle = InputManager::Instance().touchEvent.subscribe(
        *this, [this](TouchPhase phase, int id, float x, float y, float dx, float dy) { onTouch(phase, id, x, y, dx, dy); });
    _aimHandle = InputManager::Instance().aimThrow.subscribe(*this, [this](float x, float y, int p) { throwAt(x, y, p); });
}

void BallManager::onDestroy()
{
    // The input manager outlives the scene; it may already be gone when the world is torn down.
    if (InputManager* input = engine::findObjectOfType<InputManager>(true)) {
        input->touchEvent.unsubscribe(_touchHandle);
        input->aimThrow.unsubscribe(_aimHandle);
    }
}

// Only the direct parent counts, so a ball made while its rack was unset, which hangs under the
// manager itself, gives -1 and is passed over by the rack queries.
int BallManager::rackOf(const Ball& ball) const
{
    const engine::Transform* parent = ball.transform().parent();
    for (int i = 0; i < 2; ++i) {
        if (_playerBall[i] && parent == &_playerBall[i]->transform())
            return i;
    }
    return -1;
}

// A thrown ball stops waiting as soon as it has a path, even though its object is still active.
bool BallManager::isWaiting(const Ball& ball) const
{
    return ball.gameObject().activeSelf() && !ball.isShoot();
}

std::array<std::string, Def::BALL_PRODUCT_COUNT> BallManager::ballTemplatePaths()
{
    std::array<std::string, Def::BALL_PRODUCT_COUNT> paths;
    for (std::size_t i = 0; i < paths.size(); ++i)
        paths[i] = "Ball/" + std::to_string(i);
    return paths;
}

// A design outside 0 to BALL_PRODUCT_COUNT - 1 is replaced by a random one on every call.
// setBall() therefore asks once and gives the whole line one design, while each ball added by
// refillBall() may draw a different one.
int BallManager::designFor(bool opponentSide) const
{
    int design = opponentSide ? GameManager::Instance().enemyBallType : PlayerInfo::Instance().equipBall();
    if (design >= Def::BALL_PRODUCT_COUNT || design < 0)
        design = engine::Random::range(0, Def::BALL_PRODUCT_COUNT - 1);
    return design;
}

// The design indexes _ballTemplates unchecked, so it must come from designFor(). Null means the
// template could not be made or carries no Ball; in that case nothing is listed and
// createBallCount stays as it was.
Ball* BallManager::createBall(int player, int design, const glm::vec3& worldPos, int idx)
{
    engine::Transform* rack = _playerBall[player] ? &_playerBall[player]->transform() : &transform();
    engine::GameObject* go = engine::Templates::instantiate(_ballTemplates[static_cast<std::size_t>(design)], worldPos);
    if (!go)
        return nullptr;
    Ball* ball = go->getComponent<Ball>();
    if (!ball) {
        engine::destroy(go);
        return nullptr;
    }
    ball->setSession(session());
    ball->reset();
    go->transform().setPosition(worldPos);
    go->transform().setParent(rack, true);
    ball->idx = idx;
    _balls.emplace_back(ball);
    ++createBallCount;
    return ball;
}

// A challenge keeps its hit counts across the reset, while the created and thrown counts restart
// in both cases. References whose ball is already gone are skipped before the list is emptied.
void BallManager::reset(bool isChallenge)
{
    createBallCount = 0;
    shootBallCount = 0;
    if (!isChallenge) {
        perfectHitCount = 0;
        hitCount = 0;
    }
    for (auto& ref : _balls) {
        if (Ball* ball = ref.get()) {
            ball->setFireballEffect(false);
            engine::destroy(&ball->gameObject());
        }
    }
    _balls.clear();
    _selectBall.reset();
    isTouchAlert = false;
}

void BallManager::setBall(int player, int count)
{
    player = player != 0 ? 1 : 0;
    const int n = std::min(count, MAXIMUM_BALL_COUNT);
    const bool opponentSide = player == 1 && GameManager::Instance().gameMode == GameManager::MULTI;
    const int design = designFor(opponentSide);
    for (int i = 0; i < count && i < MAXIMUM_BALL_COUNT; ++i) {
        // The line is centred on x = 0 and filled from right to left. Four balls stand at 0.6,
        // 0.2, -0.2 and -0.6, two at 0.2 and -0.2, so ball 0 is furthest right and is the one
        // nextBall() picks first.
        const float x = static_cast<float>(n - 1) * 0.5f * BALL_SIZE - BALL_SIZE * static_cast<float>(i);
        createBall(player, design, glm::vec3(x, 0.0f, 0.0f), i);
    }
    GameSession* play = session();
    // This has to follow the loop, since it reaches only balls that are already in the list and on
    // the rack.
    setFireballEffect(player, play && play->isFireball());
}

// Exactly one rack is shown for player 0 or 1. nextBall() and shootBall() refuse balls of a hidden
// rack, so this also decides whose balls can be thrown.
void BallManager::setPlayer(int player)
{
    for (int i = 0; i < 2; ++i) {
        if (_playerBall[i])
            _playerBall[i]->setActive(i == player);
    }
    GameSession* play = session();
    setFireballEffect(player, play && play->isFireball());
}

void BallManager::refillBall()
{
    // In these two modes the racks hold a fixed supply from setBall() and thrown balls are not
    // replaced.
    const GameManager::GameMode mode = GameManager::Instance().gameMode;
    if (mode == GameManager::TWO_PLAYER || mode == GameManager::MULTI)
        return;
    Game* game = this->game();
    // createBallCount covers new and reused balls alike, so the limit is on balls handed out, not
    // on objects in the list. Without a Game there is no limit.
    if (game && !game->isInfinityBall && createBallCount >= game->limit())
        return;

    int waiting = 0;
    // This becomes the x of the first added ball: one ball width left of the leftmost waiting one,
    // but no further right than -0.9. With balls waiting at 0.2, -0.2 and -0.6 it ends at -1.0,
    // and a second added ball would stand at -1.4.
    float left = -0.9f;
    for (auto& ref : _balls) {
        Ball* ball = ref.get();
        if (!ball || !isWaiting(*ball))
            continue;
        ++waiting;
        left = std::min(left, ball->transform().position().x - BALL_SIZE);
    }
    int placed = 0;
    // Inactive balls are reused before a new one is made. Each is reset and moved while still
    // inactive, then switched on, and it keeps its idx.
    for (auto& ref : _balls) {
        if (waiting >= MAXIMUM_BALL_COUNT)
            break;
        Ball* ball = ref.get();
        if (!ball || ball->gameObject().activeSelf())
            continue;
        ball->reset();
        ball->transform().setPosition({left - BALL_SIZE * static_cast<float>(placed), 0.0f, 0.0f});
        ball->gameObject().setActive(true);
        ++placed;
        ++waiting;
        ++createBallCount;
    }
    // At most one new ball is made per call, so a line that is several short fills up over later
    // calls. Its idx is the list size before it is added, which is the position it then takes in
    // the list.
    if (waiting <= MAXIMUM_BALL_COUNT - 1) {
        const int current = game ? game->session().currentPlayer() : Def::PLAYER_1;
        const int design = designFor(current == Def::PLAYER_MULTI);
        createBall(current != Def::PLAYER_1 ? 1 : 0, design,
                   {left - BALL_SIZE * static_cast<float>(placed), 0.0f, 0.0f}, static_cast<int>(_balls.size()));
    }
}

void BallManager::update()
{
    // A ball held above the ready line goes by itself once the time is up. The flag is cleared
    // first so that the throw is tried once; if the aim meets nothing, the ball stays selected and
    // the next move above the line starts a new wait.
    if (_isThrowTrigger && engine::Time::time() - _throwTriggerTime >= AUTO_THROW_SECONDS) {
        _isThrowTrigger = false;
        shootBall();
    }
}

void BallManager::onTouch(TouchPhase phase, int id, float x, float y, float /*dx*/, float /*dy*/)
{
    GameSession* play = session();
    if (GameManager::Instance().gameMode == GameManager::MULTI && play && play->currentPlayer() != Def::PLAYER_1) {
        isTouchAlert = true;
        return;
    }
    // Two fingers at once (two players on one device): the one holding a ball keeps it and its
    // power while it is down; a finger that holds nothing, or is gone without a lift (a cancel),
    // gives way to one that lands later.
    if (phase == TouchPhase::BEGAN) {
        if (_gesture >= 0 && _gesture != id && _selectBall && pointerDown(_gesture))
            return;
        _gesture = id;
    } else if (id != _gesture) {
        return;
    }
    // Any phase but a start or a move ends the gesture, yet the code below still handles this last
    // event.
    if (phase != TouchPhase::BEGAN && phase != TouchPhase::MOVED)
        _gesture = -1;

    // The time runs only while the finger is above the ready line and drops to 0 below it, whereas
    // the distance is measured from where the touch began. Rising from 0.1 to 0.6 in 0.4 seconds
    // gives 0.5 / 0.4 * 3 = 3.75, cut to power 3; in 0.2 seconds it gives 7.5, capped at 5. At
    // time 0 the division is skipped and the last power stays.
    _touchTime = y < READY_LINE ? 0.0f : _touchTime + engine::Time::deltaTime();
    if (_touchTime != 0.0f) {
        const int p = static_cast<int>((y - _startPosY) / _touchTime * 3.0f);
        power = p >= 1 ? std::clamp(p, 1, 5) : p;
    }

    engine::Camera* camera = engine::Camera::main();
    if (phase == TouchPhase::BEGAN) {
        _touchTime = 0.0f;
        _startPosY = y;
        engine::RaycastHit hit;
        if (camera && engine::Physics::raycast(camera->viewportPointToRay({x, y}), hit, engine::Physics::INF,
                                               GameLayers::mask(GameLayers::BALL) | GameLayers::mask(GameLayers::FIREBALL))) {
            Ball* ball = hit.collider ? hit.collider->gameObject().getComponentInParent<Ball>() : nullptr;
            // A nonzero power marks a ball that has been given a throw, so a touch on it selects
            // nothing.
            if (ball && ball->power() == 0)
                _selectBall = ball;
        }
        return;
    }
    if (phase == TouchPhase::MOVED) {
        _touchPos = {x, y, 0.0f};
        Ball* held = _selectBall.get();
        if (!held)
            return;
        if (y <= READY_LINE) {
            if (camera) {
                const float worldX = camera->viewportToWorldPoint({x, y, STEER_DEPTH}).x;
                const glm::vec3 local = held->transform().localPosition();
                if (engine::Rigidbody* rb = held->rBody())
                    rb->setVelocity(2.0f * (glm::vec3(worldX, local.y, 0.0f) - local));
            }
        } else if (!_isThrowTrigger) {
            // Later moves do not restart the wait. Going back under the line does not cancel it
            // either, but shootBall() refuses the throw if the last point lies there when the time
            // is up.
            _isThrowTrigger = true;
            _throwTriggerTime = engine::Time::time();
        }
        return;
    }
    // Letting go under the line drops the ball without a throw. The trigger is cleared either way,
    // or update() would try a throw after the gesture has ended.
    if (y > READY_LINE && _selectBall) {
        _touchPos = {x, y, 0.0f};
        shootBall();
    }
    _isThrowTrigger = false;
    _selectBall.reset();
}

Ball* BallManager::nextBall() const
{
    Ball* next = nullptr;
    for (const auto& ref : _balls) {
        Ball* ball = ref.get();
        const int rack = ball ? rackOf(*ball) : -1;
        // Only the rack switched on by setPlayer() is considered, and a ball must be both waiting
        // and without a power.
        if (!ball || rack < 0 || !_playerBall[rack] || !_playerBall[rack]->activeSelf() || !isWaiting(*ball) ||
            ball->power() != 0)
            continue;
        // The ball furthest right stands in the ready area; the line rolls in behind it.
        if (!next || ball->transform().position().x > next->transform().position().x)
            next = ball;
    }
    return next;
}

bool BallManager::predictPath(float x, float y, int ballPower, std::array<glm::vec3, 3>& path) const
{
    Ball* ball = nextBall();
    engine::Camera* camera = engine::Camera::main();
    if (!ball || !camera || y <= READY_LINE)
        return false;
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(camera->viewportPointToRay({x, y}), hit, engine::Physics::INF,
                                  GameLayers::mask(GameLayers::RAYCAST_TARGET), engine::QueryTriggerInteraction::COLLIDE))
        return false;
    // The lift of 0.3 must stay equal to the one in shootBall(), or the shown path would end
    // somewhere else than the throw.
    const glm::vec3 target = hit.point + glm::vec3(0.0f, 0.3f, 0.0f);
    // The component is looked up directly because game() stores its result and so cannot be called
    // from a const method.
    Game* game = gameObject().getComponent<Game>();
    GameSession* play = game ? &game->session() : nullptr;
    // As the throw itself reckons it: the wind moves the end unless an item holds it off.
    const bool windApplies = play && !(play->isFireball() || play->isFreeze());
    const float shift = windApplies ? Ball::windShift(play->wind(), target.z) : 0.0f;
    path = Ball::makePath(ball->transform().position(), target, std::clamp(ballPower, 1, 5), shift);
    return true;
}

void BallManager::throwAt(float x, float y, int ballPower)
{
    GameSession* play = session();
    if (GameManager::Instance().gameMode == GameManager::MULTI && play && play->currentPlayer() != Def::PLAYER_1) {
        isTouchAlert = true;
        return;
    }
    if (_selectBall)
        return; // a finger has the ball
    Ball* ball = nextBall();
    if (!ball)
        return;
    // The ball is selected just for the call, and released afterwards because shootBall() leaves
    // it selected when the point is under the ready line or the ray hits nothing.
    _selectBall = ball;
    _touchPos = {x, y, 0.0f};
    power = std::clamp(ballPower, 1, 5);
    shootBall();
    _selectBall.reset();
}

void BallManager::shootBall()
{
    Ball* ball = _selectBall.get();
    if (!ball || _touchPos.y <= READY_LINE)
        return;
    Game* game = this->game();
    engine::Camera* camera = engine::Camera::main();
    engine::RaycastHit hit;
    if (camera && engine::Physics::raycast(camera->viewportPointToRay({_touchPos.x, _touchPos.y}), hit,
                                           engine::Physics::INF, GameLayers::mask(GameLayers::RAYCAST_TARGET),
                                           engine::QueryTriggerInteraction::COLLIDE)) {
        const glm::vec3 target = hit.point + glm::vec3(0.0f, 0.3f, 0.0f);
        const GameManager::GameMode mode = GameManager::Instance().gameMode;
        // Stage and challenge allow several balls in flight. The other modes take one throw until
        // the session's shoot flag is cleared again.
        const bool turnAllows = mode == GameManager::STAGE || mode == GameManager::CHALLENGE || !(game && game->session().isShoot());
        const int rack = rackOf(*ball);
        const bool rackActive = rack >= 0 && _playerBall[rack] && _playerBall[rack]->activeSelf();
        if (turnAllows && rackActive) {
            // Rack, ball idx, power and screen point are the same four values that throwRecorded()
            // takes to make the throw again.
            GameRecorder::Instance().throwMade(rack, ball->idx, power, {_touchPos.x, _touchPos.y});
            ball->setThrow(target, power, game && game->session().isFireball());
            if (game) {
                // The fireball flag was read for this throw just above; clearing it afterwards
                // limits the item to one ball.
                game->session().setFireball(false);
                game->session().setShoot(true);
            }
            ++shootBallCount;
        }
        // Once the ray has hit, the ball is released even if the turn or the rack refused the
        // throw. After a miss it stays selected, so the player can aim again.
        _selectBall.reset();
    }
    refillBall();
    if (PlayerInfo::Instance().level == 1 && shootBallCount == 1)
        ScreenRequests::closePopups().invoke();
}

// Here the index is a position in the list, not a ball's idx on its rack. The target is used as
// given, without the lift, and neither the turn, the rack nor the waiting state is checked.
void BallManager::shootBall(const glm::vec3& targetPos, int index, int ballPower)
{
    if (index < 0 || index >= static_cast<int>(_balls.size()))
        return;
    Ball* ball = _balls[static_cast<std::size_t>(index)].get();
    if (!ball)
        return;
    Game* game = this->game();
    ball->setThrow(targetPos, ballPower, game && game->session().isFireball());
    if (game) {
        game->session().setFireball(false);
        game->session().setShoot(true);
    }
    ++shootBallCount;
    refillBall();
}

const char* BallManager::throwRecorded(int side, int index, glm::vec2 screen, int ballPower)
{
    if (screen.y <= READY_LINE)
        return "released below the ready line";
    Ball* ball = nullptr;
    for (auto& ref : _balls) {
        if (Ball* b = ref.get(); b && rackOf(*b) == side && b->idx == index) {
            ball = b;
            break;
        }
    }
    if (!ball)
        return "no such ball on the rack";
    if (!isWaiting(*ball) || ball->power() != 0)
        return "the ball is not waiting";
    // shootBall() returns nothing, so a raised count is the sign that the throw was made. The
    // returned texts are literals and need no freeing.
    const int before = shootBallCount;
    _selectBall = ball;
    _touchPos = {screen.x, screen.y, 0.0f};
    power = ballPower;
    shootBall();
    _selectBall.reset();
    return shootBallCount == before ? "the game did not take the throw" : nullptr;
}

bool BallManager::replay(int idx)
{
    ReplaySystem& record = ReplaySystem::Instance();
    GameSession* play = session();
    bool thrown = false;
    for (auto& ref : _balls) {
        Ball* ball = ref.get();
        // A ball already thrown or taken would never land: the turn would not end.
        if (!ball || rackOf(*ball) != 1 || ball->idx != idx || !isWaiting(*ball))
            continue;
        const float wind = play ? play->wind() : 0.0f;
        glm::vec3 start = record._startPos;
        // The start is set opposite to the wind's shift of the end point, then kept inside the
        // ready area. For an end at x = 1.0 and z = 13 with wind 2 the shift is 13 / 13 * 2 * 0.15
        // = 0.3, so the start is x = 0.7 before the clamp.
        start.x = std::clamp(record._endPos.x - Ball::windShift(wind, record._endPos.z), -Def::READY_AREA_LIMIT_X,
                             Def::READY_AREA_LIMIT_X);
        ball->transform().setPosition(start);
        ball->setThrow(record._endPos, record._power, record._isFireball);
        thrown = true;
        break;
    }
    if (play)
        play->setFireball(false);
    return thrown;
}

int BallManager::getLeftBall(int player)
{
    int n = 0;
    for (auto& ref : _balls) {
        if (Ball* ball = ref.get(); ball && rackOf(*ball) == player && isWaiting(*ball))
            ++n;
    }
    return n;
}

bool BallManager::isShootingBall()
{
    return std::any_of(_balls.begin(), _balls.end(), [](const engine::Ref<Ball>& ref) {
        Ball* ball = ref.get();
        return ball && ball->gameObject().activeSelf() && ball->isShoot();
    });
}

// Unlike getLeftBall(), this also counts balls in flight, on either rack, as long as they are
// active and alive.
bool BallManager::isPlayAble()
{
    return std::any_of(_balls.begin(), _balls.end(), [](const engine::Ref<Ball>& ref) {
        Ball* ball = ref.get();
        return ball && ball->gameObject().activeSelf() && ball->isAlive;
    });
}

// This takes the first active ball in list order, thrown or not, so it can differ from nextBall(),
// which goes by position and wants a waiting ball. -1 means the rack has none.
int BallManager::getNextBallIndex(int player)
{
    for (auto& ref : _balls) {
        if (Ball* ball = ref.get(); ball && rackOf(*ball) == player && ball->gameObject().activeSelf())
            return ball->idx;
    }
    return -1;
}

// Inactive balls are found too. An unknown index gives the origin, which a caller cannot tell from
// a ball standing there.
glm::vec3 BallManager::getTargetPos(int player, int index)
{
    for (auto& ref : _balls) {
        if (Ball* ball = ref.get(); ball && rackOf(*ball) == player && ball->idx == index)
            return ball->transform().position();
    }
    return glm::vec3(0.0f);
}

// One ball goes per call, the first active one in list order. It stays in the list, where
// refillBall() can reuse it.
void BallManager::setDisableBall(int player)
{
    for (auto& ref : _balls) {
        if (Ball* ball = ref.get(); ball && rackOf(*ball) == player && ball->gameObject().activeSelf()) {
            ball->gameObject().setActive(false);
            return;
        }
    }
}

// Any nonzero player means rack 1 here, as in setBall(); balls already thrown keep the effect they
// have.
void BallManager::setFireballEffect(int player, bool on)
{
    const int rack = player != 0 ? 1 : 0;
    for (auto& ref : _balls) {
        if (Ball* ball = ref.get(); ball && rackOf(*ball) == rack && isWaiting(*ball))
            ball->setFireballEffect(on);
    }
}

void BallManager::setChallengeScore()
{
    for (auto& ref : _balls) {
        if (Ball* ball = ref.get(); ball && isWaiting(*ball) && ball->isAlive)
            ball->setChallengeBallScore();
    }
}

// The component is looked up on first use and again whenever the stored reference tests empty.
Game* BallManager::game()
{
    if (!_game)
        _game = gameObject().getComponent<Game>();
    return _game.get();
}

GameSession* BallManager::session()
{
    Game* g = game();
    return g ? &g->session() : nullptr;
}
