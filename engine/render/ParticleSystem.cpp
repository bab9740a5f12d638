/*
 * Spawns, moves and ages particles and works out their colour, size and place. play() rewinds the
 * clock and the burst cursor; update() then emits the due bursts and the steady rate, moves the
 * particles and drops the expired ones. An effect set to remove itself goes together with its
 * parent layers.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/object/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

void ParticleSystem::awake()
{
    if (settings.playOnAwake)
        play();
}

void ParticleSystem::play()
{
    _playing = true;
    _time = 0.0f;
    // update() walks the bursts with a cursor that moves forward until the loop restarts, so they
    // have to be in time order.
    std::sort(settings.bursts.begin(), settings.bursts.end(),
              [](const Burst& a, const Burst& b) { return a.time < b.time; });
    _rateCarry = 0.0f;
    _nextBurst = 0;
}

void ParticleSystem::stop(bool clear)
{
    _playing = false;
    if (clear)
        _particles.clear();
}

float ParticleSystem::random01()
{
    // xorshift32: cheap, and the same sequence on every platform.
    _seed ^= _seed << 13;
    _seed ^= _seed >> 17;
    _seed ^= _seed << 5;
    // 24 bits fit a float exactly, and both 0 and 1 can come out. The seed must not be 0, which
    // the shifts would leave at 0 for good.
    return static_cast<float>(_seed & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

void ParticleSystem::spawnOne()
{
    if (static_cast<int>(_particles.size()) >= settings.maxParticles)
        return;
    glm::vec3 dir;
    if (settings.shape == Shape::CONE) {
        // The square root keeps directions from bunching round the axis: with a cone angle of 30
        // degrees, a draw of 0.25 gives 15.
        const float a = glm::radians(settings.coneAngle) * std::sqrt(random01());
        const float b = random01() * glm::two_pi<float>();
        dir = {std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b)};
    } else {
        const float z = random01() * 2.0f - 1.0f;
        const float b = random01() * glm::two_pi<float>();
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(b), z, r * std::sin(b)};
        if (settings.shape == Shape::HEMISPHERE)
            dir.y = std::abs(dir.y);
    }
    Particle p;
    p.position = dir * settings.shapeRadius * random01();
    p.velocity = dir * range(settings.speed);
    // World-space particles are converted once, at birth, so they stay behind when the object
    // moves on.
    if (settings.worldSpace) {
        const Transform& t = transform();
        p.position = t.transformPoint(p.position);
        p.velocity = t.transformDirection(p.velocity);
    }
    p.age = 0.0f;
    // Kept above 0 because colorOf() and sizeOf() divide by it.
    p.life = std::max(0.01f, range(settings.lifetime));
    p.size = range(settings.startSize);
    _particles.push_back(p);
}

void ParticleSystem::emit(int count)
{
    for (int i = 0; i < count; ++i)
        spawnOne();
}

void ParticleSystem::update()
{
    const float dt = Time::deltaTime();
    if (_playing) {
        _time += dt;
        while (_nextBurst < settings.bursts.size() && settings.bursts[_nextBurst].time <= _time)
            emit(settings.bursts[_nextBurst++].count);
        // The fraction is carried over so that low rates still emit: at 10 per second and dt 0.25,
        // the first frame makes 2 and keeps 0.5, the next makes 3.
        _rateCarry += settings.rate * dt;
        const int n = static_cast<int>(_rateCarry);
        _rateCarry -= static_cast<float>(n);
        emit(n);
        if (_time >= settings.duration) {
            if (settings.looping) {
                // Keeps the overshoot: a loop of 2 s that reaches 2.25 goes on from 0.25. The
                // lower bound avoids fmod by zero.
                _time = std::fmod(_time, std::max(settings.duration, 1e-3f));
                _nextBurst = 0;
            } else {
                _playing = false;
            }
        }
    }

    // Gravity acts in world space; a local-space system sees it through its own rotation.
    glm::vec3 g{0.0f, -9.81f * settings.gravity, 0.0f};
    if (!settings.worldSpace)
        g = transform().inverseTransformDirection(g);
    // Without the floor at 0, strong drag over a long frame, such as 5 at dt 0.25, would reverse
    // the velocity.
    const float keep = std::max(0.0f, 1.0f - settings.drag * dt);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity = p.velocity * keep + g * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });

    if (settings.removeWhenDone && !isAlive())
        removeEffect();
}

void ParticleSystem::removeEffect()
{
    // An effect of several layers goes as a whole, once its last layer is done.
    GameObject* top = &gameObject();
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        auto* p = t->gameObject().getComponent<ParticleSystem>();
        if (!p || !p->settings.removeWhenDone)
            break;
        top = &t->gameObject();
    }
    // Several layers can finish in one frame, and an earlier one may already have destroyed the
    // effect.
    if (top->isDestroyPending())
        return;
    for (ParticleSystem* p : top->getComponentsInChildren<ParticleSystem>())
        if (p->isAlive())
            return;
    destroy(top);
}

glm::vec4 ParticleSystem::colorOf(const Particle& p) const
{
    return glm::mix(settings.startColor, settings.endColor, std::clamp(p.age / p.life, 0.0f, 1.0f));
}

float ParticleSystem::sizeOf(const Particle& p) const
{
    // endSizeFactor scales the size at birth: 0.2 with a factor of 0.5 is 0.15 halfway through
    // life.
    return p.size * glm::mix(1.0f, settings.endSizeFactor, std::clamp(p.age / p.life, 0.0f, 1.0f));
}

glm::vec3 ParticleSystem::worldPosition(const Particle& p) const
{
    return settings.worldSpace ? p.position : transform().transformPoint(p.position);
}

const TexturePtr& ParticleSystem::softDot()
{
    static auto* t = new TexturePtr(Texture::generate(32, 32, [](glm::vec2 uv) {
        // 0 in the centre and 1 at the middle of each side; the corners reach about 1.41 and clamp
        // to fully transparent.
        const float d = glm::length(uv - glm::vec2(0.5f)) * 2.0f;
        const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
        return glm::vec4(1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a));
    }));
    return *t;
}

} // namespace engine
