#pragma once
// A simple emitter: particles leave the object's position with a speed along its up axis plus
// a random spread, live for a while and fade. The renderer draws them as billboards; the game
// only plays, stops and asks whether an effect still runs.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace cf {

template <class T>
class Reflector;

class ParticleSystem : public Behaviour {
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 1.f;     // seconds of emission per cycle
    float rate = 10.f;        // particles per second while emitting
    int burstCount = 0;       // particles emitted at once when playing starts
    float lifetime = 1.f;
    float startSpeed = 2.f;
    float spread = 0.5f;      // sideways speed spread, as a fraction of startSpeed
    float startSize = 0.3f;
    float gravity = 0.f;      // downwards acceleration, units per second squared
    Color color = Color::white();
    int maxParticles = 500;

    struct Particle {
        glm::vec3 position{0.f};
        glm::vec3 velocity{0.f};
        float age = 0.f;
        float size = 0.f;
    };

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    ~ParticleSystem() override;
    // Enabled particle systems on active objects, in scene order (what the renderer draws).
    static const std::vector<ParticleSystem*>& live();

    void play();
    void stop();  // stops emitting; live particles fade out
    void clear();
    void emit(int count);
    // True while emitting or while emitted particles live.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void advance(float dt);
    void snapshot(json::Value& out) const override;
    static void reflect(Reflector<ParticleSystem>& r);

private:
    float random01();

    bool enrolled_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.f;
    float owed_ = 0.f;  // fractional particles carried between frames
    std::uint32_t seed_ = 0x9e3779b9u;
    std::vector<Particle> particles_;
};

}  // namespace cf
