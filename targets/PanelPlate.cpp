/*
 * Takes a plate from hanging on its board to loose, fallen or hidden, and pays out its number on
 * the way. A ball arrives as a collision and works on the hinge and the hit count; a fireball
 * arrives as a trigger and hides the plate outright. Either can end in scoreAndShow, which credits
 * the session and spawns the floating number. init must run before reset, because reset hangs the
 * plate from the connected anchor that init stored.
 */
#include "targets/Obstacle.h"
#include "targets/PanelPlate.h"

#include "core/Ball.h"
#include "core/GameLayers.h"
#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/TextMesh.h"
#include "targets/FireballTag.h"
#include "targets/PanelScore.h"

namespace PanelTurn {
// Outside stage mode the number goes to the side turnSide gives. The report carries the kind of
// the obstacle found above the piece, or PANEL3 when there is none.
void credit(engine::Component& piece, int number)
{
    GameSession* game = Obstacle::sessionOf(piece);
    if (!game)
        return;
    const Obstacle* board = piece.gameObject().getComponentInParent<Obstacle>();
    const int side = GameManager::Instance().gameMode == GameManager::STAGE ? Hit::MINE : game->turnSide();
    game->reportHit({board ? board->_obstacleType : ObstacleTypes::PANEL3, number, side, false});
}
} // namespace PanelTurn

engine::Rigidbody* PanelPlate::rBody()
{
    if (!_rBody)
        _rBody = gameObject().getComponent<engine::Rigidbody>();
    return _rBody.get();
}

engine::HingeJoint* PanelPlate::hinge() const { return gameObject().getComponent<engine::HingeJoint>(); }

void PanelPlate::init()
{
    if (_initialised)
        return;
    _initialised = true;
    if (!_soundHitPanel)
        _soundHitPanel = SoundManager::clip("Sound/HitPanel");
    if (engine::HingeJoint* h = hinge())
        defaultConnectAnchor = h->connectedAnchor();
}

void PanelPlate::setNumber(int num)
{
    // Without a text the plate takes no number, and the same test in scoreAndShow keeps it from
    // paying one.
    if (!_text)
        return;
    _num = num;
    _text->setText(std::to_string(num));
    if (_fireballTag)
        _fireballTag->_num = num;
    // A board never shows a 1: the plates dealt one stay out of the game.
    if (num == 1)
        gameObject().setActive(false);
}

void PanelPlate::knock(float dz) { transform().setPosition(transform().position() + glm::vec3(0.0f, 0.0f, dz)); }

void PanelPlate::scoreAndShow()
{
    if (!_text)
        return;
    PanelTurn::credit(*this, _num);
    PanelScore::spawn(transform().position(), _num, _text->fontSize());
}

void PanelPlate::onCollisionEnter(const engine::Collision& collision)
{
    engine::GameObject& other = collision.gameObject();
    if (other.layer() != GameLayers::layer(GameLayers::BALL) && other.layer() != GameLayers::layer(GameLayers::FIREBALL))
        return;
    Ball* ball = other.getComponentInParent<Ball>();
    if (!ball || ball->isHit)
        return;
    // One ball acts on one plate: whatever else it touches on its way is left alone.
    ball->isHit = true;
    SoundManager::PlaySound(_soundHitPanel, 1.0f);
    engine::Rigidbody* rb = rBody();
    if (rb)
        rb->setIsKinematic(false);
    engine::HingeJoint* h = hinge();
    // With HP 2, a first ball of power 4 or less takes the count to 1 and only loosens the plate.
    // A second ball fails the _hp test whatever its power, and a ball of power 5 fails the power
    // test at once, so both go on to release it.
    if (ball->power() <= 4 && _hp > 1 && h) {
        --_hp;
        knock(KNOCK_Z);
        // Left hanging from the upper corner away from the ball, it swings down off the ball's side.
        const bool ballRight = ball->transform().position().x > transform().position().x;
        // With the ball at x 1.0 and the plate at 0.4, the default anchor becomes (-0.61, 0.61,
        // 0).
        h->setAnchor({ballRight ? -_cornerAnchor.x : _cornerAnchor.x, _cornerAnchor.y, _cornerAnchor.z});
        return;
    }
    // A plate with no hinge is only pushed again and pays nothing more.
    if (h) {
        h->setEnabled(false); // let go now, not at the end of the frame
        engine::destroy(h);
        scoreAndShow();
    }
    knock(KNOCK_Z);
}

void PanelPlate::onTriggerEnter(engine::Collider& other)
{
    if (!FireballTags::isFireball(other))
        return;
    SoundManager::PlaySound(_soundHitPanel, 1.0f);
    gameObject().setActive(false);
    scoreAndShow();
}

void PanelPlate::onTriggerExit(engine::Collider& other)
{
    if (!other.gameObject().compareTag("PlayArea"))
        return;
    gameObject().setActive(false);
    if (GameSession* game = Obstacle::sessionOf(*this))
        game->checkGameOver();
}

void PanelPlate::reset()
{
    _hp = HP;
    engine::HingeJoint* h = hinge();
    if (!h) {
        h = gameObject().addComponent<engine::HingeJoint>();
        h->setAxis({0.0f, 0.0f, 1.0f});
        // The search starts at the parent, which keeps the plate's own body from being joined to
        // itself.
        if (engine::Transform* parent = transform().parent())
            h->setConnectedBody(parent->gameObject().getComponentInParent<engine::Rigidbody>());
    }
    h->setConnectedAnchor(defaultConnectAnchor);
    if (engine::Rigidbody* rb = rBody())
        rb->setIsKinematic(true);
}
