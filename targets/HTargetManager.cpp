/*
 * Builds a row of boards on a rail, makes some of them small and stands the row up again once each
 * board is down. The boards swing and report their points themselves; the manager only polls isHit
 * every frame and resets them together. Registering the kind ties this in: buildRow shapes the
 * template, and the size draw runs after loading.
 */
#include "targets/HTargetManager.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "core/LevelLoader.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Random.h"
#include "targets/HTarget.h"
#include "targets/ObstacleTemplates.h"

void HTargetManager::init()
{
    Obstacle::init();
    // A list that is already filled is kept, so calling init again does not enter the boards
    // twice.
    if (_targets.empty()) {
        for (HTarget* t : gameObject().getComponentsInChildren<HTarget>(true))
            _targets.emplace_back(t);
    }
}

void HTargetManager::reset()
{
    Obstacle::reset();
    for (auto& t : _targets) {
        if (t)
            t->reset();
    }
}

void HTargetManager::update()
{
    if (_targets.empty())
        return;
    for (auto& t : _targets) {
        // isHit turns true only when the fall has ended, so a board still tipping holds the row
        // back. After the reset each board aims for 0 again, which keeps this from firing on the
        // next frame.
        if (t && !t->isHit())
            return;
    }
    reset();
}

void HTargetManager::setHTargetSize()
{
    const LevelLoader* loader = LevelLoader::Instance();
    setHTargetSize(loader ? loader->_htargetBig : BOARD_COUNT);
}

void HTargetManager::setHTargetSize(int big)
{
    std::vector<std::size_t> left(_targets.size());
    std::iota(left.begin(), left.end(), std::size_t{0});
    // Draws without putting back, so no board is picked twice: 4 boards with 1 big shrink 3
    // different ones. A count of 4 or more shrinks none.
    for (int k = static_cast<int>(_targets.size()) - big; k > 0 && !left.empty(); --k) {
        const int pick = engine::Random::range(0, static_cast<int>(left.size()) - 1);
        if (HTarget* t = _targets[left[static_cast<std::size_t>(pick)]].get())
            t->setSmallTarget();
        left.erase(left.begin() + pick);
    }
}

void HTargetManager::buildRow(engine::GameObject& root)
{
    using namespace ObstacleTemplates;
    // The rail the boards stand on; its top is the hinge line.
    const float railWidth = BOARD_PITCH * BOARD_COUNT + 0.2f;
    box(root, {railWidth, 0.12f, 0.3f}, {0.0f, -0.06f, 0.0f});
    body(root, Body::KINEMATIC, 5.0f);
    HTargetManager* row = root.getComponent<HTargetManager>();
    for (int i = 0; i < BOARD_COUNT; ++i) {
        engine::GameObject* go = engine::GameObject::create("HTarget" + std::to_string(i), &root.transform());
        go->setTag("Obstacle");
        // Centres the row on the root: with 4 boards at a pitch of 1.1 the x positions are -1.65,
        // -0.55, 0.55 and 1.65.
        go->transform().setLocalPosition({(static_cast<float>(i) - (BOARD_COUNT - 1) * 0.5f) * BOARD_PITCH, 0.0f, 0.0f});
        auto* rb = go->addComponent<engine::Rigidbody>();
        rb->setMass(1.0f);
        rb->setUseGravity(false);
        rb->setIsKinematic(true);
        auto* c = go->addComponent<engine::BoxCollider>();
        c->setSize({BOARD_WIDTH, BOARD_HEIGHT, 0.08f});
        // Raised by half its height, the box has its bottom edge at the object's origin, so
        // turning the object hinges the board there.
        c->setCenter({0.0f, BOARD_HEIGHT * 0.5f, 0.0f});
        auto* board = go->addComponent<HTarget>();
        board->_meshCollider = c;
        if (row)
            row->_targets.emplace_back(board);
    }
}

namespace {
// Only the initialiser matters: it enters the kind in ObstacleKinds during static initialisation.
[[maybe_unused]] const bool registered = ObstacleKinds::add({
    .type = Obstacle::HTARGET,
    .name = "HTARGET",
    .build = ObstacleTemplates::build<HTargetManager>,
    .shape = HTargetManager::buildRow,
    .afterLoad = [](engine::GameObject& go) {
        if (auto* h = go.getComponent<HTargetManager>())
            h->setHTargetSize();
    },
    // Boards still standing; one tipping over already has its point.
    .aimAt = [](engine::GameObject& root, std::vector<engine::GameObject*>& out) {
        for (HTarget* t : root.getComponentsInChildren<HTarget>()) {
            if (!t->isFalling())
                out.push_back(&t->gameObject());
        }
    },
    .look = "gallery",
});
} // namespace
