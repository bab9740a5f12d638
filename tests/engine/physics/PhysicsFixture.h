/*
 * Gives physics tests a world with ready-made bodies, a way to step the simulation and a log of
 * contact callbacks. Builders create objects with colliders and, unless told otherwise, a
 * Rigidbody; fixedSteps() then advances them, and a ContactRecorder added to an object notes what
 * touched it. Physics settings are global, so TearDown() restores them for the next test.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "support/WorldFixture.h"

// Records every contact callback its object receives, as "enter:Other", "exit:Other",
// "trigger-enter:Other" and "trigger-exit:Other".
class ContactRecorder : public engine::Component {
public:
    std::vector<std::string> events;
    // Grows on collision enters alone, so its indices don't match those of events once an exit or
    // a trigger has been logged.
    std::vector<engine::Collision> collisions;

    void onCollisionEnter(const engine::Collision& c) override
    {
        events.push_back("enter:" + c.gameObject().name());
        collisions.push_back(c);
    }
    void onCollisionExit(const engine::Collision& c) override { events.push_back("exit:" + c.gameObject().name()); }
    void onTriggerEnter(engine::Collider& other) override { events.push_back("trigger-enter:" + other.gameObject().name()); }
    void onTriggerExit(engine::Collider& other) override { events.push_back("trigger-exit:" + other.gameObject().name()); }
};

// A world with small builders for the usual bodies; settings a test changes are put back.
class PhysicsFixture : public WorldFixture {
protected:
    void TearDown() override
    {
        engine::Physics::setGravity({0.0f, -9.81f, 0.0f});
        engine::Physics::setQueriesHitTriggers(true);
        // Covers every ordered pair of the 32 layers, a layer with itself included, so a test may
        // ignore any pair without undoing it.
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b)
                engine::Physics::ignoreLayerCollision(a, b, false);
        WorldFixture::TearDown();
    }

    // Runs fixed steps directly, without frames in between.
    void fixedSteps(int n)
    {
        // Each call advances the simulation by 0.02 s, so 50 steps make one second.
        for (int i = 0; i < n; ++i)
            engine::Engine::get().onPhysicsStep().invoke(0.02f);
    }

    engine::GameObject* ground(float y = 0.0f)
    {
        auto* g = engine::GameObject::create("Ground");
        // The box is 1 thick and centred half a unit down, so its top surface lies exactly at y.
        // It gets no Rigidbody and therefore stays put.
        g->transform().setPosition({0.0f, y - 0.5f, 0.0f});
        g->addComponent<engine::BoxCollider>()->setSize({40.0f, 1.0f, 40.0f});
        return g;
    }

    engine::GameObject* sphere(const std::string& name, const glm::vec3& pos, float radius = 0.5f, bool body = true)
    {
        auto* o = engine::GameObject::create(name);
        o->transform().setPosition(pos);
        // With body set to false the object is a bare collider: gravity doesn't move it, but
        // others can still hit it.
        if (body)
            o->addComponent<engine::Rigidbody>();
        o->addComponent<engine::SphereCollider>()->setRadius(radius);
        return o;
    }

    engine::GameObject* box(const std::string& name, const glm::vec3& pos, const glm::vec3& size, bool body = true)
    {
        auto* o = engine::GameObject::create(name);
        o->transform().setPosition(pos);
        if (body)
            o->addComponent<engine::Rigidbody>();
        o->addComponent<engine::BoxCollider>()->setSize(size);
        return o;
    }

    engine::GameObject* triggerBox(const std::string& name, const glm::vec3& pos, const glm::vec3& size)
    {
        // Built without a Rigidbody, so the zone stays where it is placed.
        auto* o = box(name, pos, size, false);
        o->getComponent<engine::BoxCollider>()->setIsTrigger(true);
        return o;
    }
};
