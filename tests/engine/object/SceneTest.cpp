/*
 * Checks how objects live and die across scene changes, template building and callback lists. Each
 * registered scene builds one object with its own name when loaded, so a lookup by name tells
 * which scene ran. loadSceneNow takes effect at once, while loadScene waits for step() to end the
 * frame, so the order of these calls decides what a check sees. Results are read back through
 * find, Ref handles and component values.
 */
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Marker : public Component {};
class Manager : public Component {
public:
    static Manager& Instance() { return singleton<Manager>(); }
    int value = 0;
};

class SceneTest : public WorldFixture {};

const SceneRegistration sceneA("TestSceneA", [] {
    auto* o = GameObject::create("FromA");
    o->addComponent<Marker>();
});
const SceneRegistration sceneB("TestSceneB", [] { GameObject::create("FromB"); });

TEST_F(SceneTest, ChangeAtFrameEndKeepsSurvivorsAndDropsTheRest)
{
    ASSERT_TRUE(SceneManager::loadSceneNow("TestSceneA"));
    auto* keeper = GameObject::create("Keeper");
    GameObject::create("KeeperChild", &keeper->transform());
    keeper->setDontDestroyOnLoad();
    Ref<GameObject> fromA(GameObject::find("FromA"));
    ASSERT_TRUE(fromA);

    SceneManager::loadScene("TestSceneB");
    EXPECT_TRUE(fromA); // not before the frame ends
    step();
    EXPECT_FALSE(fromA);
    EXPECT_EQ(SceneManager::activeSceneName(), "TestSceneB");
    EXPECT_NE(GameObject::find("FromB"), nullptr);
    EXPECT_NE(GameObject::find("Keeper/KeeperChild"), nullptr);
    EXPECT_EQ(findObjectOfType<Marker>(), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsReportedAndNothingChanges)
{
    SceneManager::loadSceneNow("TestSceneA");
    LogCapture log;
    SceneManager::loadScene("NoSuchScene");
    step();
    EXPECT_TRUE(log.contains("NoSuchScene"));
    EXPECT_NE(GameObject::find("FromA"), nullptr);
}

TEST_F(SceneTest, SingletonFindsOrCreatesANamedSurvivor)
{
    Manager::Instance().value = 7;
    GameObject* o = GameObject::find("Manager");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->survivesSceneChange());
    SceneManager::loadSceneNow("TestSceneB");
    EXPECT_EQ(Manager::Instance().value, 7);
    Engine::get().resetWorld(); // the cached reference dies with the object
    // Zero means a new Manager was built: resetWorld removes even an object that survives scene
    // changes, and Instance() must not hand back the old one holding 7.
    EXPECT_EQ(Manager::Instance().value, 0);
}

TEST_F(SceneTest, TemplatesBuildPlacedTreesAndAwakeSeesThePose)
{
    struct Probe : Component {
        // The -1 start value exposes an awake that never ran. Awake must come after placement: run
        // inside addComponent, it would see the root at the origin and store 0 instead of 1.
        glm::vec3 seen{-1.0f};
        void awake() override { seen = transform().position(); }
    };
    Templates::registerTemplate("Test/Probe", [] {
        auto* root = GameObject::create("Probe");
        root->addComponent<Probe>();
        GameObject::create("Marker", &root->transform());
        return root;
    });
    Templates::setTable("TestKinds", {"", "Test/Probe"});
    auto* parent = GameObject::create("Parent");
    parent->transform().setPosition({10, 0, 0});
    GameObject* made = Templates::instantiateAt("TestKinds", 1, {1, 2, 3}, quatFromEuler({0, 90, 0}), &parent->transform());
    ASSERT_NE(made, nullptr);
    // The pose passed in is a world pose: under a parent at x 10 the object still stands at x 1,
    // not 11.
    EXPECT_EQ(made->transform().parent(), &parent->transform());
    EXPECT_FLOAT_EQ(made->getComponent<Probe>()->seen.x, 1.0f);
    EXPECT_NE(made->transform().find("Marker"), nullptr);
    EXPECT_EQ(Templates::instantiateAt("TestKinds", 0, {}, {}, nullptr), nullptr);
    EXPECT_EQ(Templates::instantiateAt("TestKinds", 5, {}, {}, nullptr), nullptr);
}

TEST_F(SceneTest, DelegatesDropOwnerBoundAndMidInvokeUnsubscribes)
{
    Delegate<int> d;
    int sum = 0;
    auto* owner = GameObject::create("Owner");
    auto* m = owner->addComponent<Marker>();
    // Declared first and captured by reference, so the first callback sees the handle assigned
    // below. On the second invoke it unsubscribes a handle that is already gone, which must do no
    // harm.
    Delegate<int>::Handle second = 0;
    d.subscribe([&](int v) {
        sum += v;
        d.unsubscribe(second);
    });
    second = d.subscribe([&](int v) { sum += 100 * v; });
    d.subscribe(*m, [&](int v) { sum += 10 * v; });
    d.invoke(1);
    EXPECT_EQ(sum, 11); // the second was removed before its turn
    destroy(owner);
    step();
    d.invoke(1);
    EXPECT_EQ(sum, 12);
    EXPECT_EQ(d.size(), 1u);
}

} // namespace
