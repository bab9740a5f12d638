/*
 * Builds a small looping demo: buildDemoScene places the camera, light, floor and stand, then a
 * DemoThrower that does the rest by itself. Its start registers the effect templates, loads the
 * sounds and stacks the cans before it starts the routine, which needs all three. The routine then
 * lobs balls, plays the impact on a timer and restacks, with _throws as the shared count that
 * picks a ball's starting point and look and the moment to restack.
 */
#include "app/DemoScene.h"

#include "app/Effects.h"
#include "app/Looks.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Objects.h"
#include "engine/object/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Render.h"

namespace app {
namespace {

using namespace engine;

constexpr float CAN_RADIUS = 0.12f;
constexpr float CAN_HEIGHT = 0.3f;
constexpr float STAND_TOP = 0.8f;
const glm::vec3 STAND_AT{0.0f, STAND_TOP * 0.5f, 4.0f};

GameObject* solidBox(const char* name, glm::vec3 at, glm::vec3 size, const Material& look)
{
    GameObject* o = GameObject::create(name);
    o->transform().setPosition(at);
    o->addComponent<MeshRenderer>()->set(Mesh::box(size), look);
    o->addComponent<BoxCollider>()->setSize(size);
    return o;
}

class DemoThrower : public Component {
public:
    void start() override
    {
        Effects::registerTemplates();
        _audio = gameObject().addComponent<AudioSource>();
        _throwSound = AudioClip::load("Sound/BallThrow");
        _hitSound = AudioClip::load("Sound/CanHit");
        stack();
        startRoutine(run());
    }

private:
    void stack()
    {
        if (GameObject* old = _cans.get())
            destroy(old);
        GameObject* cans = GameObject::create("Cans");
        _cans = cans;
        // A pyramid of 4-3-2-1, each row in one of the four looks.
        const Looks::CanLook rows[] = {Looks::CanLook::NORMAL, Looks::CanLook::WOOD, Looks::CanLook::IRON,
                                       Looks::CanLook::WARNING};
        int n = 0;
        for (int row = 0; row < 4; ++row) {
            const int count = 4 - row;
            for (int i = 0; i < count; ++i) {
                GameObject* can = GameObject::create("Can", &cans->transform());
                // Centres the row on x = 0 with 2.1 radii from can to can: a row of four sits at
                // -0.378, -0.126, 0.126 and 0.378, which leaves 0.012 between neighbours, so their
                // colliders don't start out touching.
                const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * CAN_RADIUS * 2.1f;
                const float y = STAND_TOP + CAN_HEIGHT * (static_cast<float>(row) + 0.5f) + 0.001f;
                can->transform().setPosition({x, y, STAND_AT.z});
                can->addComponent<MeshRenderer>()->set(Mesh::can(CAN_RADIUS, CAN_HEIGHT), Looks::can(rows[row], n++));
                auto* col = can->addComponent<CylinderCollider>();
                col->setRadius(CAN_RADIUS);
                col->setHeight(CAN_HEIGHT);
                // Row 2 is the IRON one in rows, so a change to that order needs a change to this
                // test too.
                can->addComponent<Rigidbody>()->setMass(row == 2 ? 0.6f : 0.15f);
            }
        }
    }

    void lob()
    {
        const glm::vec3 from{0.25f * static_cast<float>(_throws % 3 - 1), 1.0f, -1.0f};
        const glm::vec3 to{0.0f, STAND_TOP + CAN_HEIGHT * 1.2f, STAND_AT.z};
        constexpr float T = 0.75f;
        const glm::vec3 g{0.0f, -9.81f, 0.0f};
        GameObject* ball = GameObject::create("Ball");
        ball->transform().setPosition(from);
        ball->addComponent<MeshRenderer>()->set(Mesh::sphere(0.11f), Looks::ball(_throws));
        ball->addComponent<SphereCollider>()->setRadius(0.11f);
        auto* body = ball->addComponent<Rigidbody>();
        body->setMass(0.4f);
        // Solves to = from + v*T + g*T*T/2 for v. The rise of 0.16 in 0.75 s gives about 3.89
        // upwards, and the 5.0 in z about 6.67 forwards. The ball arrives on target only while the
        // world's gravity equals g and nothing slows it.
        body->setVelocity((to - from - 0.5f * g * T * T) / T);
        GameObject* tail = Templates::instantiate("Effect/Tail", from);
        if (tail)
            tail->transform().setParent(&ball->transform());
        // The next lob comes 3.15 s after this one, so two balls exist together for about 0.85 s.
        destroy(ball, 4.0f);
        _audio->playOneShot(_throwSound);
        ++_throws;
    }

    Routine run()
    {
        for (;;) {
            co_await waitSeconds(0.8);
            lob();
            // Matches T in lob. The impact is timed, not triggered by a collision, so the two
            // values must change together.
            co_await waitSeconds(0.75);
            Templates::instantiate("Effect/Impact", {0.0f, STAND_TOP + CAN_HEIGHT, STAND_AT.z - 0.2f});
            _audio->playOneShot(_hitSound);
            _audio->playOneShot(_hitSound, 0.6f); // two cans ring together: voices overlap
            co_await waitSeconds(1.6);
            // lob has already counted this throw, so the stack is renewed after throws 3, 6, 9 and
            // so on.
            if (_throws % 3 == 0)
                stack();
        }
    }

    Ref<GameObject> _cans;
    AudioSource* _audio = nullptr;
    AudioClipPtr _throwSound, _hitSound;
    int _throws = 0;
};

const SceneRegistration registration("DemoScene", buildDemoScene);

} // namespace

void buildDemoScene()
{
    GameObject* camObj = GameObject::create("Main Camera");
    camObj->setTag("MainCamera");
    camObj->transform().setPosition({0.0f, 1.7f, -3.2f});
    camObj->transform().lookAt({0.0f, 1.0f, 4.0f});
    camObj->addComponent<Camera>()->setFieldOfView(50.0f);

    GameObject* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({55.0f, -25.0f, 0.0f});
    sun->addComponent<Light>();

    Looks::buildBackdrop(Looks::Backdrop::OUTSIDE);
    Looks::buildGround(Looks::Ground::NORMAL);
    GameObject* floor = GameObject::create("FloorCollider");
    // A centre at -0.5 and a height of 1 put the floor's top at y = 0, level with the foot of the
    // stand.
    floor->transform().setPosition({0.0f, -0.5f, 10.0f});
    floor->addComponent<BoxCollider>()->setSize({40.0f, 1.0f, 40.0f});

    Material top = Looks::wood();
    GameObject* stand = solidBox("Stand", STAND_AT, {2.4f, STAND_TOP, 1.0f}, top);
    stand->getComponent<MeshRenderer>()->castShadows = false;

    GameObject::create("Thrower")->addComponent<DemoThrower>();
}

} // namespace app
