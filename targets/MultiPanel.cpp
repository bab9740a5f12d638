/*
 * Builds a square board of numbered plates, deals their numbers and settles what a hit does to
 * each. A ball reaches a plate by collision and leaves it swinging or knocks it down; a fireball
 * reaches it through a trigger child and removes it at once. Both paths note the hit in
 * ReplaySystem, and setHit applies such a record through MultiPanelPlate::hit, which notes nothing
 * itself. A number is credited when its plate goes down, and _fallen keeps that to once until
 * reset. A struck plate also changes layer, which decides what it can touch from then on.
 */
#include "targets/MultiPanel.h"

#include <string>
#include <vector>

#include "core/Ball.h"
#include "core/GameLayers.h"
#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/Palette.h"
#include "core/ReplaySystem.h"
#include "core/SoundManager.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Random.h"
#include "engine/render/TextMesh.h"
#include "targets/ObstacleTemplates.h"
#include "targets/PanelScore.h"

namespace {

static_assert(MultiBoard::PLATE_COUNT == GameManager::BOARD_SIZE, "one number for each plate");

constexpr float BOARD_SIZE = MultiPanel::CELL * MultiPanel::COLUMNS;
constexpr float BOARD_DEPTH = 0.2f;
// Plates hang a little in front of the backboard, so one that steps out toward the player clears
// both the board and the plates still hanging.
constexpr float PLATE_Z = -BOARD_DEPTH * 0.5f - 0.15f;
constexpr const char* LOOSE_PLATE_LAYER = "MultiPlateLoose";
constexpr const char* TAG_LAYER = "MultiPlateTag";

bool isBallLayer(int layer)
{
    return layer == GameLayers::layer(GameLayers::BALL) || layer == GameLayers::layer(GameLayers::FIREBALL);
}

// The number of a plate goes to the side whose turn it is.
void credit(engine::Component& piece, int num)
{
    GameSession* game = Obstacle::sessionOf(piece);
    if (!game)
        return;
    // In STAGE the number goes to Hit::MINE without asking the session whose turn it is.
    const int side = GameManager::Instance().gameMode == GameManager::STAGE ? Hit::MINE : game->turnSide();
    game->reportHit({ObstacleTypes::MULTI_PANEL, num, side, false});
}

int fontSizeOf(const engine::Ref<engine::TextMesh>& text) { return text ? text->fontSize() : 0; }

} // namespace

// ---- the board ----------------------------------------------------------------------------

void MultiPanel::buildBoard(engine::GameObject& root)
{
    using namespace ObstacleTemplates;
    box(root, {BOARD_SIZE, BOARD_SIZE, BOARD_DEPTH}, {0.0f, BOARD_SIZE * 0.5f, 0.0f});
    body(root, Body::KINEMATIC, 10.0f);

    // A fireball passes through the plates (they do not collide) and takes each plate it meets
    // through the trigger in front of it, which hears of nothing else. A hanging plate meets
    // balls only, a loose one the rest of the world too (the ground, the play area it leaves),
    // but never a hanging one: 25 plates tested against their neighbours and the play area
    // would cost every physics step.
    const int hanging = GameLayers::layer(PLATE_LAYER);
    const int loose = GameLayers::layer(LOOSE_PLATE_LAYER);
    const int tagLayer = GameLayers::layer(TAG_LAYER);
    const int ball = GameLayers::layer(GameLayers::BALL);
    const int fireball = GameLayers::layer(GameLayers::FIREBALL);
    // The third argument is true to ignore a pair, so each layer keeps a single partner: the tags
    // the fireball, the hanging plates the ball. These settings belong to Physics as a whole, not
    // to this board; building another one sets the same values again.
    for (int other = 0; other < engine::LayerMask::LAYER_COUNT; ++other) {
        engine::Physics::ignoreLayerCollision(tagLayer, other, other != fireball);
        engine::Physics::ignoreLayerCollision(hanging, other, other != ball);
    }
    engine::Physics::ignoreLayerCollision(loose, fireball, true);
    const int plateLayer = hanging;

    // A replayed ball that reaches the board, plate or not, tells the board to apply the record.
    engine::GameObject* bg = engine::GameObject::create("MultiBg", &root.transform());
    bg->setTag("MultiBg");
    bg->setLayer(plateLayer);
    auto* bgBox = bg->addComponent<engine::BoxCollider>();
    bgBox->setSize({BOARD_SIZE, BOARD_SIZE, 0.5f});
    // With a depth of 0.5 the trigger spans z -0.6 to -0.1: it starts at the backboard's front
    // face and encloses the plane the plates hang in, so a ball enters it before it gets to a
    // plate.
    bgBox->setCenter({0.0f, BOARD_SIZE * 0.5f, -BOARD_DEPTH * 0.5f - 0.25f});
    bgBox->setIsTrigger(true);

    MultiPanel* board = root.getComponent<MultiPanel>();
    for (int i = 0; i < PLATE_COUNT; ++i) {
        // Slots run left to right from the top row down. With five columns, slot 7 is row 1,
        // column 2: x is 0 and y one cell above the board's centre.
        const int row = i / COLUMNS, col = i % COLUMNS;
        engine::GameObject* go = engine::GameObject::create("Plate" + std::to_string(i), &root.transform());
        go->setTag("Obstacle");
        go->setLayer(plateLayer);
        go->transform().setLocalPosition({(static_cast<float>(col) - (COLUMNS - 1) * 0.5f) * CELL,
                                          BOARD_SIZE * 0.5f + ((COLUMNS - 1) * 0.5f - static_cast<float>(row)) * CELL,
                                          PLATE_Z});
        go->transform().setLocalScale({PLATE_SCALE, PLATE_SCALE, 1.0f});
        go->addComponent<engine::BoxCollider>()->setSize({PLATE_SIZE, PLATE_SIZE, PLATE_THICKNESS});
        auto* rb = go->addComponent<engine::Rigidbody>();
        rb->setMass(1.0f);
        rb->setIsKinematic(true);
        auto* hinge = go->addComponent<engine::HingeJoint>();
        // The axis points out of the board, so a plate freed on its hinge swings sideways in the
        // board's own plane.
        hinge->setAxis({0.0f, 0.0f, 1.0f});
        hinge->setAnchor(MultiPanelPlate::TOP);
        auto* plate = go->addComponent<MultiPanelPlate>();

        engine::GameObject* number = engine::GameObject::create("Number", &go->transform());
        number->transform().setLocalPosition({0.0f, 0.0f, -PLATE_THICKNESS * 0.5f - 0.01f});
        auto* text = number->addComponent<engine::TextMesh>();
        text->characterSize = PLATE_SIZE * 0.6f;
        text->color = Palette::current().plateNumber;
        plate->_text = text;

        engine::GameObject* tag = engine::GameObject::create("FireballTag", &go->transform());
        tag->setLayer(tagLayer);
        auto* tagBox = tag->addComponent<engine::BoxCollider>();
        tagBox->setSize({PLATE_SIZE, PLATE_SIZE, 0.5f});
        // Reaches from 0.45 in front of the plate's centre to 0.05 behind it, so a fireball is
        // noticed before it gets to the plate.
        tagBox->setCenter({0.0f, 0.0f, -0.2f});
        tagBox->setIsTrigger(true);
        tag->addComponent<FireballTagMultiPanel>();
        plate->_fireballTag = tag;
        if (board)
            board->_plates[static_cast<std::size_t>(i)] = plate;
    }
}

// The qualified call runs the base part alone; MultiPanel::init would deal the numbers as well,
// and onEnable already does that.
void MultiPanel::awake() { Obstacle::init(); }

// Dealt when the board comes into play, and again each time it is shown in a game on one device.
void MultiPanel::onEnable() { setRandomNumber(); }

void MultiPanel::init()
{
    Obstacle::init();
    setRandomNumber();
}

void MultiPanel::reset()
{
    Obstacle::reset();
    for (auto& ref : _plates) {
        if (MultiPanelPlate* p = ref.get())
            p->reset();
    }
}

MultiPanelPlate* MultiPanel::plate(int index) const
{
    if (index < 0 || index >= PLATE_COUNT)
        return nullptr;
    return _plates[static_cast<std::size_t>(index)].get();
}

void MultiPanel::setRandomNumber()
{
    GameManager& gm = GameManager::Instance();
    // Only TWO_PLAYER draws new numbers here. Other modes deal whatever panelNumList holds, so
    // calling this again without a change to the list leaves the board's numbers as they were.
    if (gm.gameMode == GameManager::TWO_PLAYER)
        gm.drawBoard();
    for (int i = 0; i < PLATE_COUNT; ++i) {
        if (MultiPanelPlate* p = plate(i))
            p->setNumber(i, gm.panelNumList[static_cast<std::size_t>(i)]);
    }
}

void MultiPanel::setHit()
{
    ReplaySystem& record = ReplaySystem::Instance();
    // Copied first: a hit may end the game, and what runs then may clear the record.
    const std::vector<int> hits = record._targetIndex;
    // The flags are copied for the same reason as the list, and one set of them is applied to each
    // plate in it.
    const bool isDown = record._isDown, isRight = record._isRight, isFireball = record._isFireball;
    for (int index : hits) {
        if (index < 0)
            return;
        // Looked up afresh for each entry; an index past the last plate gives null and is passed
        // over.
        if (MultiPanelPlate* p = plate(index))
            p->hit(isDown, isRight, isFireball);
    }
    record.resetHitInfo();
}

int MultiPanel::getHighNumberIndex()
{
    // With no plate standing this returns 0, where getRandomNumberIndex returns -1, so a caller
    // that must tell the two apart has to ask isStanding. Of equal numbers the lowest slot wins,
    // because only a greater one replaces the best.
    int best = 0, bestNum = 0;
    for (int i = 0; i < PLATE_COUNT; ++i) {
        if (!isStanding(i))
            continue;
        const int n = plate(i)->num();
        if (n > bestNum) {
            bestNum = n;
            best = plate(i)->index();
        }
    }
    return best;
}

int MultiPanel::getRandomNumberIndex()
{
    std::vector<int> standing;
    for (int i = 0; i < PLATE_COUNT; ++i) {
        if (isStanding(i))
            standing.push_back(plate(i)->index());
    }
    if (standing.empty())
        return -1;
    return standing[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(standing.size()) - 1))];
}

glm::vec3 MultiPanel::getTargetPos(int index)
{
    // A plate that has swung out or fallen gives its present position, not its slot; an index
    // without a plate gives the middle of the board.
    if (MultiPanelPlate* p = plate(index))
        return p->transform().position();
    return transform().position() + glm::vec3(0.0f, BOARD_SIZE * 0.5f, 0.0f);
}

bool MultiPanel::isStanding(int index)
{
    MultiPanelPlate* p = plate(index);
    // A plate swinging from a corner still counts as standing, since only going down sets _fallen.
    // Hiding the whole board makes every plate count as gone.
    return p && p->gameObject().activeInHierarchy() && !p->fallen();
}

// ---- one plate ----------------------------------------------------------------------------

engine::Rigidbody* MultiPanelPlate::rBody()
{
    if (!_rBody)
        _rBody = getComponent<engine::Rigidbody>();
    return _rBody.get();
}

engine::HingeJoint* MultiPanelPlate::hinge() const { return getComponent<engine::HingeJoint>(); }

void MultiPanelPlate::awake()
{
    if (!_soundHitPanel)
        _soundHitPanel = SoundManager::clip("Sound/HitPanel");
}

void MultiPanelPlate::onEnable()
{
    // The connected anchor is read once, on the first enable, before any hit has moved the hinge
    // to a corner. Reading it again later could store a swung plate's anchor, and reset would then
    // hang the plate in the wrong place.
    if (_anchorTaken)
        return;
    _anchorTaken = true;
    if (engine::HingeJoint* h = hinge())
        defaultConnectAnchor = h->connectedAnchor();
}

void MultiPanelPlate::setNumber(int index, int num)
{
    _num = num;
    _index = index;
    if (_text)
        _text->setText(std::to_string(num));
    // The trigger child gets the same number and index, so a new deal has to go through here to
    // keep the two in step.
    if (_fireballTag) {
        if (auto* tag = _fireballTag->getComponent<FireballTagMultiPanel>()) {
            tag->_num = num;
            tag->_index = index;
        }
    }
}

void MultiPanelPlate::onCollisionEnter(const engine::Collision& collision)
{
    engine::GameObject& other = collision.gameObject();
    // A fallen plate keeps its collider while it drops, so balls can still strike it; without this
    // test it would score again.
    if (!isBallLayer(other.layer()) || _fallen)
        return;
    // On the online opponent's turn the balls of this device's physics change nothing: the
    // opponent's own result arrives with the throw record.
    GameSession* game = Obstacle::sessionOf(*this);
    // Outside TWO_PLAYER a missing session counts as not being on turn, and the hit is dropped
    // before the ball or the record is touched.
    if (GameManager::Instance().gameMode != GameManager::TWO_PLAYER && !(game && game->isMyTurn()))
        return;
    Ball* ball = other.getComponentInParent<Ball>();
    if (!ball || ball->isHit)
        return;
    // Set before anything else happens, so a ball that touches two neighbouring plates counts for
    // the first alone.
    ball->isHit = true;

    take();
    ReplaySystem& record = ReplaySystem::Instance();
    record._isFireball = false;
    record._targetIndex.push_back(_index);
    // With _hp at 2 a ball of power 4 leaves the plate hanging with _hp at 1, and the next counted
    // hit knocks it down whatever its power. Power 5 does so at the first hit.
    if (ball->power() <= 4 && _hp > 1) {
        const bool fromRight = ball->transform().position().x > transform().position().x;
        swingLoose(fromRight);
        record._isDown = false;
        record._isRight = fromRight;
        return;
    }
    // The record is complete before knockDown, because scoring may end the game and what runs then
    // can use or clear the record.
    record._isDown = true;
    knockDown();
}

void MultiPanelPlate::hit(bool isDown, bool isRight, bool isFireball)
{
    // A plate already down (or gone) was scored once; a record naming it again changes nothing.
    if (_fallen || !gameObject().activeSelf())
        return;
    take();
    // The record's verdict is followed as it stands: neither power nor _hp is consulted, so the
    // plate ends up as it did when the hit was recorded.
    if (!isDown) {
        swingLoose(isRight);
        return;
    }
    if (isFireball) {
        // Marked before scoring, so anything the score sets off already sees the plate as down.
        _fallen = true;
        scoreNumber();
        gameObject().setActive(false);
        return;
    }
    knockDown();
}

void MultiPanelPlate::fireballThrough()
{
    if (_fallen || !gameObject().activeSelf())
        return;
    GameSession* game = Obstacle::sessionOf(*this);
    if (GameManager::Instance().gameMode != GameManager::TWO_PLAYER && !(game && game->currentPlayer() == 0))
        return;
    // As in hit, the mark comes before the score. The plate is not freed with take, since it is
    // switched off in this same call and never has to fall.
    _fallen = true;
    ReplaySystem& record = ReplaySystem::Instance();
    record._isDown = true;
    record._isFireball = true;
    record._targetIndex.push_back(_index);
    scoreNumber();
    gameObject().setActive(false);
}

void MultiPanelPlate::take()
{
    SoundManager::PlaySound(_soundHitPanel, 1.0f);
    // While the body is kinematic neither gravity nor the hinge moves it, so it has to be freed
    // before it can swing or drop.
    if (engine::Rigidbody* rb = rBody())
        rb->setIsKinematic(false);
    // From here on it meets the ground and the play area, but no longer a fireball or the plates
    // still hanging.
    gameObject().setLayer(GameLayers::layer(LOOSE_PLATE_LAYER));
}

void MultiPanelPlate::swingLoose(bool fromRight)
{
    // Stops at 1, the value at which onCollisionEnter knocks the plate down on the next hit.
    if (_hp > 1)
        --_hp;
    stepOut();
    // It hangs from the upper corner away from the ball and swings on it.
    if (engine::HingeJoint* h = hinge())
        h->setAnchor(fromRight ? LEFT_CORNER : RIGHT_CORNER);
}

void MultiPanelPlate::knockDown()
{
    _fallen = true;
    // Without its hinge the freed body simply drops; reset adds a new joint.
    if (engine::HingeJoint* h = hinge())
        engine::destroy(h);
    // Scored before the step out, so the PanelScore appears where the plate was struck and not
    // where it moves to.
    scoreNumber();
    stepOut();
}

void MultiPanelPlate::scoreNumber()
{
    credit(*this, _num);
    PanelScore::spawn(transform().position(), _num, fontSizeOf(_text));
}

void MultiPanelPlate::stepOut()
{
    // The steps add up: a plate that swung first and is knocked down later has moved by STEP_OUT
    // twice. The shift is along world z, whichever way the board is turned.
    transform().setPosition(transform().position() + glm::vec3(0.0f, 0.0f, -STEP_OUT));
}

void MultiPanelPlate::reset()
{
    _hp = 2;
    _fallen = false;
    engine::HingeJoint* h = hinge();
    // A knocked-down plate has lost its joint, so a new one gets the axis it was built with; a
    // plate that only swung keeps its own and is moved back from the corner.
    if (!h) {
        h = gameObject().addComponent<engine::HingeJoint>();
        h->setAxis({0.0f, 0.0f, 1.0f});
    }
    h->setAnchor(TOP);
    h->setConnectedAnchor(defaultConnectAnchor);
    if (engine::Rigidbody* rb = rBody())
        rb->setIsKinematic(true);
    // Back on the hanging layer the plate meets balls only; left on the loose one it would also be
    // tested against the world around it.
    gameObject().setLayer(GameLayers::layer(MultiPanel::PLATE_LAYER));
}

void MultiPanelPlate::onTriggerExit(engine::Collider& other)
{
    if (!other.gameObject().compareTag("PlayArea"))
        return;
    // Switched off before the check, so checkGameOver already finds this plate gone.
    gameObject().setActive(false);
    if (GameSession* game = Obstacle::sessionOf(*this))
        game->checkGameOver();
}

void FireballTagMultiPanel::onTriggerEnter(engine::Collider& other)
{
    if (other.gameObject().layer() != GameLayers::layer(GameLayers::FIREBALL))
        return;
    // The tag only passes the event on; whether the plate may go, and what it scores, is decided
    // in fireballThrough.
    if (auto* plate = transform().parent() ? transform().parent()->gameObject().getComponent<MultiPanelPlate>() : nullptr)
        plate->fireballThrough();
}

namespace {

// Runs during static initialisation; the constant exists only to make the call.
[[maybe_unused]] const bool registered = ObstacleKinds::add({
    .type = Obstacle::MULTI_PANEL,
    .name = "MULTI_PANEL",
    .build = ObstacleTemplates::build<MultiPanel>,
    .shape = MultiPanel::buildBoard,
    // The bot takes the highest plate still standing.
    .aimAt = [](engine::GameObject& root, std::vector<engine::GameObject*>& out) {
        MultiPanel* board = root.getComponent<MultiPanel>();
        if (!board)
            return;
        std::vector<MultiPanelPlate*> standing;
        for (int i = 0; i < MultiBoard::PLATE_COUNT; ++i) {
            if (board->isStanding(i))
                standing.push_back(board->plate(i));
        }
        // Highest number first; being stable, the sort leaves equal numbers in slot order, so the
        // upper left one comes first.
        std::stable_sort(standing.begin(), standing.end(),
                         [](const MultiPanelPlate* a, const MultiPanelPlate* b) { return a->num() > b->num(); });
        for (MultiPanelPlate* p : standing)
            out.push_back(&p->gameObject());
    },
    .look = "multiboard",
});

} // namespace
