#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/render/Texture.h"

namespace engine {

// Billboards born in bursts or a stream, flying under gravity, growing or shrinking and fading
// over their life. The simulation runs on game time headless too, so "remove when done" effects
// leave the scene the same way with or without a window.
class ParticleSystem : public Component {
public:
    struct Burst {
        float time = 0.0f; // seconds after play
        int count = 10;
    };
    enum class Shape { SPHERE, HEMISPHERE, CONE };

    struct Settings {
        float duration = 1.0f;     // emission time of one cycle
        bool looping = false;
        bool playOnAwake = true;
        float rate = 0.0f;         // particles a second while emitting
        std::vector<Burst> bursts;
        glm::vec2 lifetime{0.5f, 1.0f};
        glm::vec2 speed{1.0f, 2.0f};
        glm::vec2 startSize{0.1f, 0.2f};
        float endSizeFactor = 1.0f; // size at death over size at birth
        glm::vec4 startColor{1.0f};
        glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
        float gravity = 0.0f;       // multiples of 9.81 m/s² downward
        float drag = 0.0f;          // fraction of speed lost a second
        Shape shape = Shape::SPHERE;
        float shapeRadius = 0.0f;   // births spread over this radius
        float coneAngle = 25.0f;    // degrees round the object's +y, for CONE
        bool worldSpace = true;     // particles stay where they were born when the object moves
        bool additive = true;
        int maxParticles = 200;
        // Destroys the object once emission is over and the last particle has died.
        bool removeWhenDone = false;
    };

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float life;
        float size;
    };

    Settings settings;
    TexturePtr texture; // null uses a soft round dot

    void awake() override;
    void update() override;

    void play();
    // Stops emitting; `clear` also removes the living particles.
    void stop(bool clear = false);
    void emit(int count);
    bool isPlaying() const { return _playing; }
    // Emitting or with particles left.
    bool isAlive() const { return _playing || !_particles.empty(); }
    const std::vector<Particle>& particles() const { return _particles; }
    // Colour and size of a particle now, for the renderer.
    glm::vec4 colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;
    // Particle positions are world positions when worldSpace, else relative to the object.
    glm::vec3 worldPosition(const Particle& p) const;

    static const TexturePtr& softDot();

    // Deterministic per system, so a replayed effect looks the same.
    void setSeed(std::uint32_t seed) { _seed = seed ? seed : 1; }

private:
    float random01();
    float range(glm::vec2 r) { return r.x + (r.y - r.x) * random01(); }
    void spawnOne();
    void removeEffect();

    std::vector<Particle> _particles;
    bool _playing = false;
    float _time = 0.0f;
    float _rateCarry = 0.0f;
    std::size_t _nextBurst = 0;
    std::uint32_t _seed = 0x9E3779B9u;
};

} // namespace engine
