/*
 * Draws the aiming aids over the play. The images are created once and hidden; after that the late
 * update decides each frame what is visible, reading the input manager's current aim and whether
 * play is open. The reticle and power bar follow the aim directly, while the dots need a path
 * predicted by the ball manager and projected through the main camera. Whenever one of those is
 * missing, the dots are hidden and the rest stays.
 */
#include "ui/kit/AimOverlay.h"

#include "core/AimGuide.h"
#include "core/Ball.h"
#include "core/BallManager.h"
#include "core/Bezier.h"
#include "core/InputManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "ui/kit/UIKit.h"

using namespace engine;

namespace {
const glm::vec4 RETICLE{1.0f, 0.95f, 0.3f, 0.9f};
const glm::vec4 STEP_OFF{0.0f, 0.0f, 0.0f, 0.45f};
const glm::vec4 STEP_ON[5] = {{0.45f, 0.85f, 0.35f, 1.0f}, {0.7f, 0.88f, 0.3f, 1.0f}, {0.95f, 0.85f, 0.25f, 1.0f},
                              {0.98f, 0.6f, 0.2f, 1.0f},   {0.95f, 0.3f, 0.2f, 1.0f}};

// A box placed at a screen fraction of the canvas, whatever its size.
void at(Component& c, glm::vec2 fraction)
{
    auto* rt = c.getComponent<RectTransform>();
    // Both anchors on the same point with no offset put the box's pivot there, so the fraction
    // holds at every canvas size.
    rt->setAnchors(fraction, fraction);
    rt->setAnchoredPosition(glm::vec2(0.0f));
}
} // namespace

AimOverlay* AimOverlay::build(Transform* parent)
{
    GameObject* root = UIKit::object("AimOverlay", parent);
    ui::stretch(*root);
    auto* view = root->addComponent<AimOverlay>();
    for (int i = 0; i < GUIDE_DOTS; ++i) {
        Image* dot = UIKit::picture("GuideDot" + std::to_string(i), &root->transform(), "circle", {1.0f, 1.0f, 1.0f, 0.8f});
        // The dots shrink along the arc, from 22 units for the first to 11.5 for the eighth.
        const float size = 22.0f - 1.5f * static_cast<float>(i);
        UIKit::place(*dot, {0.5f, 0.5f}, {0.0f, 0.0f}, {size, size});
        dot->gameObject().setActive(false);
        view->_dots[static_cast<std::size_t>(i)] = dot;
    }
    Image* reticle = UIKit::frame("AimReticle", &root->transform(), "hud_turn", RETICLE);
    UIKit::place(*reticle, {0.5f, 0.5f}, {0.0f, 0.0f}, {72.0f, 72.0f});
    reticle->setRaycastTarget(false);
    view->_reticle = reticle;
    // The bar stands at the right, above the rack: five steps from the bottom up.
    Image* bar = UIKit::picture("PowerBar", &root->transform(), "gauge", {0.0f, 0.0f, 0.0f, 0.35f});
    UIKit::place(*bar, {1.0f, 0.0f}, {-50.0f, 520.0f}, {44.0f, 300.0f});
    view->_bar = bar;
    for (int i = 0; i < 5; ++i) {
        Image* step = UIKit::picture("PowerStep" + std::to_string(i + 1), &bar->transform(), "gauge", STEP_OFF);
        // Steps are 50 high and 58 apart, which leaves gaps of 8; their offsets run from 34 to 266
        // within the 300-high bar.
        UIKit::place(*step, {0.5f, 0.0f}, {0.0f, 34.0f + 58.0f * static_cast<float>(i)}, {32.0f, 50.0f});
        view->_steps[static_cast<std::size_t>(i)] = step;
    }
    reticle->gameObject().setActive(false);
    bar->gameObject().setActive(false);
    return view;
}

int AimOverlay::guideDotsShown() const
{
    int n = 0;
    for (const auto& d : _dots)
        n += d && d->gameObject().activeSelf() ? 1 : 0;
    return n;
}

void AimOverlay::hideGuide()
{
    for (const auto& d : _dots)
        UIKit::setShown(d.get(), false);
}

void AimOverlay::lateUpdate()
{
    const InputManager::Aim& aim = InputManager::Instance().aim();
    const bool open = InputManager::playOpen();
    const bool shown = open && aim.shown;
    UIKit::setShown(_reticle.get(), shown);
    UIKit::setShown(_bar.get(), shown);
    if (!shown) {
        hideGuide();
        return;
    }
    if (_reticle)
        at(*_reticle, aim.at);
    for (int i = 0; i < 5; ++i) {
        // Power counts from 1 and steps from 0, so power 3 lights steps 0, 1 and 2. Without a held
        // throw the whole bar is dark.
        if (Image* step = _steps[static_cast<std::size_t>(i)].get())
            UIKit::tint(step, aim.charging && aim.power > i ? STEP_ON[i] : STEP_OFF);
    }

    BallManager* balls = BallManager::Instance();
    Camera* camera = Camera::main();
    std::array<glm::vec3, 3> path{};
    // Before a hold the arc is that of the softest throw; it flattens as the power climbs.
    const int power = aim.charging ? aim.power : 1;
    // The pointer tests come before the prediction, which fills the path the loop below relies on.
    if (!AimGuide::allowedNow() || !balls || !camera || !balls->predictPath(aim.at.x, aim.at.y, power, path)) {
        hideGuide();
        return;
    }
    for (int i = 0; i < GUIDE_DOTS; ++i) {
        Image* dot = _dots[static_cast<std::size_t>(i)].get();
        if (!dot)
            continue;
        // Counting from i + 1 keeps the first dot off the path's start: the shares run from about
        // 0.09 to 0.75.
        const float mu = GUIDE_REACH * static_cast<float>(i + 1) / static_cast<float>(GUIDE_DOTS);
        const glm::vec3 p = camera->worldToViewportPoint(Bezier::GetPosition(path, mu));
        // A point behind the camera can still project into the 0 to 1 range, so depth is tested as
        // well.
        const bool inView = p.z > 0.0f && p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f;
        UIKit::setShown(dot, inView);
        if (inView)
            at(*dot, {p.x, p.y});
    }
}
