/*
 * Throws twelve balls from a routine on virtual time and turns what becomes of them into an exit
 * status. The thrower's routine creates the balls and counts the throws, each ball counts its own
 * landing and removal, and the runner's frames drive both. They share one file-level stats object,
 * which is cleared before the run and printed before the world is reset.
 */
#include "app/HeadlessDemo.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/HeadlessRunner.h"
#include "engine/object/Objects.h"
#include "engine/time/RoutineScheduler.h"

namespace app {
namespace {

using namespace engine;

struct DemoStats {
    int spawned = 0;
    int landed = 0;
    int removed = 0;
    float pausedRealSeconds = 0;
};
DemoStats stats;

// A ball lobbed on a parabola that reports its landing and goes a second later.
class DemoBall : public Component {
public:
    glm::vec3 velocity{0.0f};

    void fixedUpdate() override
    {
        // The ball stays in the world for a second after landing; without this it would count its
        // landing again on later steps.
        if (_landed)
            return;
        // Speed changes before position. From height 1 at 6 upward, a ball is down after about
        // 1.37 s of game time.
        velocity.y -= 9.81f * Time::deltaTime();
        glm::vec3 p = transform().position() + velocity * Time::deltaTime();
        if (p.y <= 0.0f) {
            p.y = 0.0f;
            _landed = true;
            ++stats.landed;
            destroy(&gameObject(), 1.0f);
        }
        transform().setPosition(p);
    }
    void onDestroy() override { ++stats.removed; }

private:
    bool _landed = false;
};

class DemoThrower : public Component {
public:
    void start() override { startRoutine(run()); }

    Routine run()
    {
        for (int i = 0; i < 12; ++i) {
            GameObject* ball = GameObject::create("Ball" + std::to_string(i));
            ball->transform().setPosition({0.0f, 1.0f, 0.0f});
            auto* b = ball->addComponent<DemoBall>();
            // i % 5 - 2 runs from -2 to 2, so sideways speeds fan out from -0.6 to 0.6.
            b->velocity = {0.3f * static_cast<float>(i % 5 - 2), 6.0f, 8.0f};
            ++stats.spawned;
            std::printf("  t=%5.2fs  threw %s\n", Time::time(), ball->name().c_str());
            if (i == 5) {
                // A popup would do this: game time stops, real-time waits go on.
                Time::setTimeScale(0.0f);
                const float before = Time::realtimeSinceStartup();
                co_await waitSecondsRealtime(1.0);
                stats.pausedRealSeconds = Time::realtimeSinceStartup() - before;
                Time::setTimeScale(1.0f);
                std::printf("  t=%5.2fs  paused for %.2fs of real time, game time stood still\n", Time::time(),
                            stats.pausedRealSeconds);
            }
            co_await waitSeconds(0.25);
        }
    }
};

} // namespace

int runHeadlessDemo(double seconds)
{
    std::printf("Lob Toss headless demo: %.0f seconds on virtual time\n", seconds);
    stats = {};
    GameObject* thrower = GameObject::create("Thrower");
    thrower->addComponent<DemoThrower>();

    HeadlessRunner runner;
    runner.runSeconds(seconds);
    std::printf("frames %llu, game time %.2fs, real time %.2fs\n",
                static_cast<unsigned long long>(runner.framesRun()), Time::time(), Time::realtimeSinceStartup());
    std::printf("balls thrown %d, landed %d, removed %d, objects left %zu, routines left %zu\n", stats.spawned,
                stats.landed, stats.removed, World::get().objectCount(), RoutineScheduler::get().runningCount());
    Engine::get().resetWorld();
    // Removals do not affect the status. The last throw comes about 2.75 s into game time and
    // lands near 4.1 s, so a shorter run returns 1.
    return stats.spawned == 12 && stats.landed == 12 ? 0 : 1;
}

} // namespace app
