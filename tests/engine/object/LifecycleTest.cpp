/*
 * Checks when components get their callbacks as objects are created, switched, destroyed or moved.
 * Recorder components append each callback to one shared list, and the tests compare that list
 * with the expected order. Awake, enable and disable can come straight from a call, while start
 * and the updates need a step() and destruction waits for the end of the frame. Hooks on a
 * Recorder let a test change the world from inside a callback.
 */
#include <string>
#include <vector>

#include "support/WorldFixture.h"

using namespace engine;

namespace {

// Shared by all recorders, so the order between different objects shows as well. Tests clear it to
// leave out what their preparation caused.
std::vector<std::string> events;

// Records every callback as "name:event".
class Recorder : public Component {
public:
    std::string label = "?";
    std::function<void(Recorder&)> onAwake, onEnableHook, onUpdate, onDisableHook, onDestroyHook;

    // Here and below the event is recorded before its hook runs, so whatever the hook sets off
    // appears after it in the list.
    void awake() override { rec("awake"); if (onAwake) onAwake(*this); }
    void onEnable() override { rec("enable"); if (onEnableHook) onEnableHook(*this); }
    void start() override { rec("start"); }
    void fixedUpdate() override { ++fixedCount; }
    // Only the first update is logged, to keep the expected lists short; updateCount goes on
    // counting and is raised before the hook sees it.
    void update() override { ++updateCount; if (updateCount == 1) rec("update"); if (onUpdate) onUpdate(*this); }
    void lateUpdate() override { if (updateCount == 1 && !lateSeen) { lateSeen = true; rec("late"); } }
    void onDisable() override { rec("disable"); if (onDisableHook) onDisableHook(*this); }
    void onDestroy() override { rec("destroy"); if (onDestroyHook) onDestroyHook(*this); }

    int fixedCount = 0;
    int updateCount = 0;
    bool lateSeen = false;

private:
    void rec(const char* e) { events.push_back(label + ":" + e); }
};

// Awake and enable run when the scope closes on return. Hooks set by the caller afterwards miss
// them, unless the object is inactive and its awake is still to come.
Recorder* addRecorder(GameObject* o, std::string label)
{
    ConstructionScope scope; // so the label is set before awake
    auto* r = o->addComponent<Recorder>();
    r->label = std::move(label);
    return r;
}

class LifecycleTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        events.clear();
    }
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, CreationRunsAwakeEnableThenStartBeforeFirstUpdate)
{
    auto* o = GameObject::create("A");
    addRecorder(o, "a");
    EXPECT_EQ(events, (Events{"a:awake", "a:enable"}));
    step();
    EXPECT_EQ(events, (Events{"a:awake", "a:enable", "a:start", "a:update", "a:late"}));
}

TEST_F(LifecycleTest, ActivationCascadesToChildrenAndAwakeWaitsForFirstActivation)
{
    auto* parent = GameObject::create("P");
    auto* child = GameObject::create("C", &parent->transform());
    // Switched off before its recorder is added, so that awake is held back.
    child->setActive(false);
    addRecorder(parent, "p");
    addRecorder(child, "c");
    EXPECT_EQ(events, (Events{"p:awake", "p:enable"})); // the inactive child is not awake yet

    events.clear();
    parent->setActive(false);
    // The child was already off by its own flag, so the parent's change brings it no disable.
    EXPECT_EQ(events, (Events{"p:disable"}));
    EXPECT_FALSE(child->activeInHierarchy());

    events.clear();
    child->setActive(true); // still under an inactive parent
    EXPECT_TRUE(events.empty());
    parent->setActive(true);
    EXPECT_EQ(events, (Events{"p:enable", "c:awake", "c:enable"}));
    EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(LifecycleTest, EnabledFlagSendsEnableAndDisableOnlyWhileActive)
{
    auto* o = GameObject::create("A");
    auto* r = addRecorder(o, "a");
    events.clear();
    r->setEnabled(false);
    // Setting the flag to the value it already has must not send a second disable.
    r->setEnabled(false);
    EXPECT_EQ(events, (Events{"a:disable"}));
    o->setActive(false);
    r->setEnabled(true); // object inactive: nothing yet
    EXPECT_EQ(events, (Events{"a:disable"}));
    o->setActive(true);
    EXPECT_EQ(events, (Events{"a:disable", "a:enable"}));
    step();
    EXPECT_EQ(r->updateCount, 1);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesAndStartWaitsForEnable)
{
    auto* o = GameObject::create("A");
    auto* r = addRecorder(o, "a");
    // Disabled before any frame has run, so start is still owed and comes with the first frame
    // after enabling.
    r->setEnabled(false);
    step(3);
    EXPECT_EQ(r->updateCount, 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a:start"), 0);
    r->setEnabled(true);
    step();
    EXPECT_EQ(r->updateCount, 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a:start"), 1);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameChildrenIncluded)
{
    auto* parent = GameObject::create("P");
    auto* child = GameObject::create("C", &parent->transform());
    addRecorder(parent, "p");
    addRecorder(child, "c");
    // Turns false once the object is gone, where a plain pointer would be left dangling.
    Ref<GameObject> childRef(child);
    step();
    events.clear();

    destroy(parent);
    EXPECT_TRUE(childRef); // still there until the frame ends
    // A destroyed object can no longer be found by name, although it still exists until the frame
    // ends.
    EXPECT_EQ(GameObject::find("P"), nullptr);
    step();
    EXPECT_FALSE(childRef);
    // The whole family is disabled first, parent before child, and only then destroyed in the same
    // order.
    EXPECT_EQ(events, (Events{"p:disable", "c:disable", "p:destroy", "c:destroy"}));
    EXPECT_EQ(World::get().objectCount(), 0u);
}

TEST_F(LifecycleTest, ChildMovedOutOfADyingParentByItsCallbacksGoesAnyway)
{
    // The child was already told it is destroyed; moving it away must not leave it behind.
    struct Case {
        const char* name;
        bool inOnDestroy;
        bool toOtherParent;
    };
    const Case cases[] = {
        {"onDisable to the top", false, false},
        {"onDestroy to another parent", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own K, P and C, so objects of the last one must not add to the
        // counts.
        Engine::get().resetWorld();
        events.clear();
        auto* keeper = GameObject::create("K");
        auto* parent = GameObject::create("P");
        auto* child = GameObject::create("C", &parent->transform());
        auto* rp = addRecorder(parent, "p");
        addRecorder(child, "c");
        Transform* to = c.toOtherParent ? &keeper->transform() : nullptr;
        // Runs from the parent's recorder while the parent is going down, so the child leaves the
        // hierarchy in the middle of the teardown.
        auto move = [child, to](Recorder&) { child->transform().setParent(to); };
        (c.inOnDestroy ? rp->onDestroyHook : rp->onDisableHook) = move;
        Ref<GameObject> childRef(child);
        destroy(parent);
        step();
        EXPECT_FALSE(childRef);
        EXPECT_EQ(std::count(events.begin(), events.end(), "c:destroy"), 1);
        // Only the keeper remains. A child that got away would show up here, under the keeper or
        // among the roots.
        EXPECT_EQ(World::get().objectCount(), 1u);
        EXPECT_EQ(keeper->transform().childCount(), 0);
        EXPECT_EQ(World::get().roots(), (std::vector<GameObject*>{keeper}));
    }
}

TEST_F(LifecycleTest, CallbacksMayCreateDestroyAndDeactivateObjects)
{
    auto* a = GameObject::create("A");
    auto* b = GameObject::create("B");
    auto* c = GameObject::create("C");
    auto* ra = addRecorder(a, "a");
    addRecorder(b, "b");
    auto* rc = addRecorder(c, "c");
    int spawned = 0;
    // A updates first, so it acts while B and C still wait for their turn in the same frame, and
    // it ends by destroying the object whose callback is running.
    ra->onUpdate = [&](Recorder& self) {
        if (self.updateCount == 1) {
            destroy(b);
            c->setActive(false);
            auto* n = GameObject::create("N");
            addRecorder(n, "n");
            ++spawned;
            destroy(&self.gameObject());
        }
    };
    step();
    EXPECT_EQ(spawned, 1);
    EXPECT_EQ(rc->updateCount, 0); // deactivated before its turn came
    EXPECT_EQ(GameObject::find("B"), nullptr);
    EXPECT_EQ(GameObject::find("A"), nullptr);
    ASSERT_NE(GameObject::find("N"), nullptr);
    step();
    // Two frames have run but N has one update: made during the first frame's updates, it joined
    // in the next.
    EXPECT_EQ(GameObject::find("N")->getComponent<Recorder>()->updateCount, 1);
}

TEST_F(LifecycleTest, DeactivatingInsideOnEnableSettles)
{
    auto* o = GameObject::create("A");
    // Kept inactive while the hook is set, because addRecorder() on an active object would run
    // enable before the hook existed.
    o->setActive(false);
    auto* r = addRecorder(o, "a");
    r->onEnableHook = [](Recorder& self) { self.gameObject().setActive(false); };
    o->setActive(true);
    EXPECT_FALSE(o->activeInHierarchy());
    EXPECT_FALSE(r->isActiveAndEnabled());
    // The disable sent from inside enable still comes after it, and the object ends up inactive
    // although setActive(true) was the outer call.
    EXPECT_EQ(events, (Events{"a:awake", "a:enable", "a:disable"}));
}

TEST_F(LifecycleTest, EnabledFlagChangedInsideAConstructionScopeSettlesWhenItCloses)
{
    // A builder may switch a component of an object that already lives (a manager, a survivor).
    struct Case {
        bool startEnabled;
        Events expected;
        int updates;
    };
    // A component enabled at first has had its start in the earlier step, so only the disable
    // remains. One disabled at first still owes its start, which follows the enable.
    const Case cases[] = {
        {true, {"a:disable"}, 0},
        {false, {"a:enable", "a:start", "a:update", "a:late"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startEnabled);
        Engine::get().resetWorld();
        auto* r = addRecorder(GameObject::create("A"), "a");
        r->setEnabled(c.startEnabled);
        step();
        events.clear();
        // Back to 0 so that only updates after the switch count; a first update after it would be
        // logged again.
        r->updateCount = 0;
        {
            ConstructionScope scope;
            r->setEnabled(!c.startEnabled);
        }
        step();
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(r->updateCount, c.updates);
        EXPECT_EQ(r->isActiveAndEnabled(), !c.startEnabled);
    }
}

TEST_F(LifecycleTest, RemovedComponentGetsDisableAndDestroyAtFrameEnd)
{
    auto* o = GameObject::create("A");
    auto* r = addRecorder(o, "a");
    events.clear();
    o->removeComponent(r);
    // Lookup stops finding the component at once, even though it goes on to start and update in
    // this frame.
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
    step(); // it still lives out this frame
    EXPECT_EQ(events, (Events{"a:start", "a:update", "a:late", "a:disable", "a:destroy"}));
    EXPECT_TRUE(o->components().empty());
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAtMostEightPerFrame)
{
    auto* o = GameObject::create("A");
    auto* r = addRecorder(o, "a");
    runSeconds(1.0);
    EXPECT_EQ(r->fixedCount, 50); // 0.02 s steps over one second at 60 frames
    // Fixed steps follow scaled time, so a scale of 0 stops them while frames go on: 60 + 30 = 90
    // updates below.
    Time::setTimeScale(0.0f);
    step(30);
    EXPECT_EQ(r->fixedCount, 50);
    EXPECT_EQ(r->updateCount, 90); // updates go on while game time stands still
    Time::setTimeScale(1.0f);
    r->fixedCount = 0;
    Engine::get().frame(1.0); // a one-second hitch is capped, not replayed in full
    // One second is worth 1.0 / 0.02 = 50 steps; the limit keeps a long frame from causing even
    // more work in the next.
    EXPECT_EQ(r->fixedCount, Engine::MAX_FIXED_STEPS);
}

} // namespace
