/*
 * Builds the numbered and blank boards with their hinged plates, deals the numbers, moves the
 * boards along their paths and picks the plates a bot should aim at. Each board type is registered
 * with a descriptor whose shape step feeds layout into build. On a live board, init records the
 * pose, deals numbers to the plates that build made and takes the path that update then follows.
 * The bot's choice reads the state of the plates, so fallen ones drop out by themselves.
 */
#include "targets/Panel.h"

#include <algorithm>
#include <string>

#include "core/GameLayers.h"
#include "core/Palette.h"
#include "engine/object/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Random.h"
#include "engine/render/TextMesh.h"
#include "targets/FireballTag.h"
#include "targets/MovingPath.h"
#include "targets/ObstacleTemplates.h"
#include "targets/PanelPlate.h"

namespace {
// Boards and plates are solid to balls and air to fireballs: a fireball flies through the board
// and takes the plate it crosses through the plate's own trigger.
constexpr const char* PLATE_LAYER = "Panel";
constexpr float PLATE_MASS = 0.4f;
} // namespace

// Deals n numbers in random order, running through 1 to 9 as evenly as n allows: 9 plates get each
// number once, 12 get a second 1, 2 and 3. Zero or a negative n gives an empty result.
std::vector<int> Panel::deal(int n)
{
    std::vector<int> pool(static_cast<std::size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i)
        pool[static_cast<std::size_t>(i)] = i % 9 + 1;
    std::vector<int> dealt(pool.size());
    for (int i = 0; i < n; ++i) {
        const int last = n - 1 - i;
        const int k = engine::Random::range(0, last);
        dealt[static_cast<std::size_t>(i)] = pool[static_cast<std::size_t>(k)];
        // The last live entry fills the gap and the pool shrinks by one, so nothing is dealt
        // twice: from {1, 2, 3}, drawing the 1 leaves {3, 2}.
        pool[static_cast<std::size_t>(k)] = pool[static_cast<std::size_t>(last)];
    }
    return dealt;
}

// Inactive plates are included, so a hidden one still gets its number in the deal.
std::vector<PanelPlate*> Panel::plates() const { return gameObject().getComponentsInChildren<PanelPlate>(true); }

void Panel::init()
{
    Obstacle::init();
    if (_obstacleType != PANEL_BLANK) {
        const std::vector<PanelPlate*> ps = plates();
        const std::vector<int> numbers = deal(static_cast<int>(ps.size()));
        for (std::size_t i = 0; i < ps.size(); ++i)
            ps[i]->setNumber(numbers[i]);
    }
    takePath(*this, _path);
}

void Panel::update() { followPath(*this, _path); }

Panel::Layout Panel::layout(int obstacleType)
{
    switch (obstacleType) {
    case PANEL4:
        return {3, 3, {2.7f, 1.9f}};
    case PANEL5:
        return {3, 3, {2.4f, 1.7f}};
    case PANEL7:
        return {3, 3, {2.1f, 1.5f}};
    // A lift of 0 means build adds no legs, and the false leaves the plates without a number text.
    case PANEL_BLANK:
        return {3, 1, {3.0f, 0.8f}, 0.0f, false};
    // PANEL3 has no case of its own and takes this size, as would any unlisted type.
    default:
        return {3, 3, {3.0f, 2.1f}};
    }
}

void Panel::build(engine::GameObject& root, const Layout& l)
{
    using namespace ObstacleTemplates;
    const int plateLayer = GameLayers::layer(PLATE_LAYER);
    engine::Physics::ignoreLayerCollision(plateLayer, GameLayers::layer(GameLayers::FIREBALL), true);

    root.setLayer(plateLayer);
    // The board's face, and two legs under its outer edges.
    box(root, {l.size.x, l.size.y, DEPTH}, {0.0f, l.lift + l.size.y * 0.5f, 0.0f});
    if (l.lift > 0.0f) {
        for (float side : {-1.0f, 1.0f})
            box(root, {0.12f, l.lift, 0.12f}, {side * (l.size.x * 0.5f - 0.1f), l.lift * 0.5f, 0.0f});
    }
    // The body must exist before the loop, since every plate's hinge is connected to it.
    body(root, Body::KINEMATIC, 5.0f);
    auto* boardBody = root.getComponent<engine::Rigidbody>();

    // For PANEL3, 3.0 by 2.1 in three columns and rows gives cells of 1.0 by 0.7. Column centres
    // then fall at x = -1, 0 and 1, and row 0 is the top one, centred 0.35 below the upper edge.
    const glm::vec2 cell{l.size.x / static_cast<float>(l.cols), l.size.y / static_cast<float>(l.rows)};
    const glm::vec3 plateSize{cell.x * PLATE_SHARE, cell.y * PLATE_SHARE, PLATE_DEPTH};
    const glm::vec3 half = plateSize * 0.5f;
    // The front is the negative z side, facing the rack. The extra 0.01 keeps the back of a plate
    // clear of the board's face.
    const float front = -DEPTH * 0.5f - half.z - 0.01f;
    int n = 0;
    for (int row = 0; row < l.rows; ++row) {
        for (int col = 0; col < l.cols; ++col, ++n) {
            engine::GameObject* p = engine::GameObject::create("Plate" + std::to_string(n), &root.transform());
            p->setTag("Obstacle");
            p->setLayer(plateLayer);
            p->transform().setLocalPosition({(static_cast<float>(col) + 0.5f) * cell.x - l.size.x * 0.5f,
                                             l.lift + l.size.y - (static_cast<float>(row) + 0.5f) * cell.y, front});
            p->addComponent<engine::BoxCollider>()->setSize(plateSize);
            auto* rb = p->addComponent<engine::Rigidbody>();
            rb->setMass(PLATE_MASS);
            // Kinematic, so a plate hangs still and gravity does not set it swinging.
            rb->setIsKinematic(true);
            auto* hinge = p->addComponent<engine::HingeJoint>();
            hinge->setConnectedBody(boardBody);
            // The axis runs along the board's depth, so a plate on its hinge turns in the plane of
            // the board, about the middle of its top edge.
            hinge->setAxis({0.0f, 0.0f, 1.0f});
            hinge->setAnchor({0.0f, half.y, 0.0f});
            auto* plate = p->addComponent<PanelPlate>();
            plate->_cornerAnchor = {half.x, half.y, 0.0f};

            // A blank board's plates have no face to print on: they score nothing and show no pop-up.
            engine::TextMesh* text = nullptr;
            // On a blank board text stays null, and the fireball tag below is handed that null
            // too.
            if (l.numbered) {
                engine::GameObject* number = engine::GameObject::create("Number", &p->transform());
                number->transform().setLocalPosition({0.0f, 0.0f, -half.z - 0.005f});
                text = number->addComponent<engine::TextMesh>();
                text->setFontSize(TEXT_FONT_SIZE);
                text->characterSize = cell.y * 0.6f;
                text->color = Palette::current().plateNumber;
                plate->_text = text;
            }

            // A little inside the plate's edges, so a fireball grazing past a neighbour leaves it;
            // one that crosses within a step is caught by the engine's sweep.
            engine::GameObject* tagObject = engine::GameObject::create("FireballTag", &p->transform());
            auto* trigger = tagObject->addComponent<engine::BoxCollider>();
            trigger->setSize({plateSize.x * 0.8f, plateSize.y * 0.8f, 0.2f});
            trigger->setIsTrigger(true);
            auto* tag = tagObject->addComponent<FireballTagPanel>();
            tag->_text = text;
            plate->_fireballTag = tag;
        }
    }
}

namespace {
using namespace ObstacleTemplates;

// Is the straight line from the rack to the plate free of everything but the plate? A
// full-power ball flies close to it, a little above.
bool inSight(PanelPlate& plate)
{
    constexpr glm::vec3 RACK{0.0f, 0.0f, 0.0f};
    constexpr float BALL_RADIUS = 0.15f;
    const glm::vec3 to = plate.transform().position() - RACK;
    // Balls, the ready area and the raycast target are no obstacles to a throw, so they must not
    // block the cast; triggers are left out as well, or a plate's own fireball trigger could be
    // what it meets.
    const int mask = ~(GameLayers::mask(GameLayers::BALL) | GameLayers::mask(GameLayers::FIREBALL) |
                       GameLayers::mask(GameLayers::READY_AREA) | GameLayers::mask(GameLayers::RAYCAST_TARGET));
    engine::RaycastHit hit;
    if (!engine::Physics::sphereCast(RACK, BALL_RADIUS, glm::normalize(to), hit, glm::length(to), mask,
                                     engine::QueryTriggerInteraction::IGNORE))
        return true;
    // The cast is aimed at the plate's centre, so it normally ends on the plate itself, and that
    // counts as in sight. A hit on anything else, such as a blank board in front, means the way is
    // blocked.
    return hit.collider && hit.collider->transform().isChildOf(plate.transform());
}

// A plate numbered 1 is never aimed at.
bool aimable(const PanelPlate* p) { return p->num() >= 2 && !p->isFallen() && p->isActiveAndEnabled(); }

// Full-power throws take a plate each, the highest numbers first. A plate behind something (the
// blank screen in front, another board) waits while any plate of the level is in plain sight.
void aimAtPlates(engine::GameObject& root, std::vector<engine::GameObject*>& out)
{
    std::vector<PanelPlate*> ps = root.getComponentsInChildren<PanelPlate>();
    std::erase_if(ps, [](PanelPlate* p) { return !aimable(p); });
    // A stable sort, so plates with equal numbers keep the order in which the board lists them.
    std::stable_sort(ps.begin(), ps.end(), [](PanelPlate* a, PanelPlate* b) { return a->num() > b->num(); });
    bool anyInSight = false;
    // Looks at the plates of all boards: if this board is hidden while another has a plate in
    // sight, this one offers nothing.
    for (PanelPlate* p : engine::findObjectsOfType<PanelPlate>()) {
        if (aimable(p) && inSight(*p)) {
            anyInSight = true;
            break;
        }
    }
    // With 9, 7 and 5 standing and the 9 hidden, the result is 7, 5. If no plate anywhere is in
    // sight all three are offered, so the bot still has something to throw at.
    for (PanelPlate* p : ps) {
        if (!anyInSight || inSight(*p))
            out.push_back(&p->gameObject());
    }
}

ObstacleKind board(ObstacleType type, const char* name, const char* look)
{
    return {.type = type,
            .name = name,
            .build = ObstacleTemplates::build<Panel>,
            .shape = [type](engine::GameObject& go) { Panel::build(go, Panel::layout(type)); },
            .aimAt = aimAtPlates,
            .look = look};
}

// Initialised at program start, which registers the kinds without any explicit call. The chain
// stops at the first add that returns false, leaving the kinds after it unregistered.
[[maybe_unused]] const bool registered = ObstacleKinds::add(board(Obstacle::PANEL3, "PANEL3", "panel")) &&
                                         ObstacleKinds::add(board(Obstacle::PANEL4, "PANEL4", "panel")) &&
                                         ObstacleKinds::add(board(Obstacle::PANEL5, "PANEL5", "panel")) &&
                                         ObstacleKinds::add(board(Obstacle::PANEL7, "PANEL7", "panel")) &&
                                         ObstacleKinds::add(board(Obstacle::PANEL_BLANK, "PANEL_BLANK", "panel/blank"));
} // namespace
