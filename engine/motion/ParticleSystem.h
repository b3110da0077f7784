#pragma once
// A simple emitter: particles leave the object's position with a speed along its up axis plus
// a random spread, fall (or rise) under `gravity`, live for a while and fade. The renderer draws
// each system in one call as camera-facing billboards: soft discs, or frames of a texture atlas
// (flames), blended over what is behind them or added to it (fire, embers). The game plays,
// stops and asks whether an effect still runs; effects that land somewhere (a water jet) get
// a hit test and read where their particles hit.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace cf {

template <class T>
class Reflector;
class Texture2D;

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
    float endSize = 1.f;      // size at the end of a particle's life, as a share of its start size
    float gravity = 0.f;      // downwards acceleration, units per second squared
    Color color = Color::white();
    // Colour at the end of a particle's life; a negative alpha (the default) keeps `color`.
    Color endColor = Color(1.f, 1.f, 1.f, -1.f);
    bool additive = false;    // light that adds to what is behind it (fire) instead of covering it
    // 0..1, for an additive system: how much of what is behind a particle it also covers, by its
    // alpha. 0 adds pure light (embers); a flame that covers most of a pale wall stays orange
    // where pure light would add up to white.
    float cover = 0.f;
    float flicker = 0.f;      // 0..1: how much each particle's brightness wavers
    // A square atlas of `atlasTiles` x `atlasTiles` frames, read left to right, top to bottom;
    // each particle starts on a frame of its own and steps on at `frameRate` frames a second.
    AssetRef<Texture2D> texture;
    int atlasTiles = 1;
    float frameRate = 0.f;
    int maxParticles = 500;

    struct Particle {
        glm::vec3 position{0.f};
        glm::vec3 velocity{0.f};
        float age = 0.f;
        float size = 0.f;  // at birth
        float seed = 0.f;  // 0..1, the particle's own: first atlas frame, flicker phase
    };

    // Where a particle moving from `from` to `to` this step meets something solid, if it does.
    using HitTest = std::function<bool(glm::vec3 from, glm::vec3 to, glm::vec3& hit)>;
    HitTest hitTest;  // set in code; particles that hit end there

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
    // Emits from `origin` instead of the object's position (splashes where something landed).
    void emitAt(glm::vec3 origin, int count);
    // True while emitting or while emitted particles live.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Where particles ended on the hit test in the last step.
    const std::vector<glm::vec3>& hits() const { return hits_; }
    // Size and colour of a particle at its age.
    float sizeOf(const Particle& p) const;
    Color colorAt(float lifeShare) const;

    void advance(float dt);
    void snapshot(json::Value& out) const override;
    static void reflect(Reflector<ParticleSystem>& r);

private:
    float random01();
    void reserve();

    bool enrolled_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.f;
    float owed_ = 0.f;  // fractional particles carried between frames
    std::uint32_t seed_ = 0x9e3779b9u;
    std::vector<Particle> particles_;
    std::vector<glm::vec3> hits_;
};

}  // namespace cf
