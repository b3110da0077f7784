/*
 * Simulates the particles of one emitter. Starting playback makes room, resets the cycle and fires
 * the burst; advance() then moves the living particles, removes the expired ones and emits new
 * ones for the elapsed time, in that order. sizeOf() and colorAt() derive looks from age on
 * demand, so nothing but motion and age changes per step. Enabled systems are also listed in a
 * shared registry behind live(), separately from their one-time enrolment with MotionSystem.
 */
#include "engine/motion/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/AssetCodecs.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/json/Value.h"
#include "engine/motion/TweenSystem.h"

namespace cf {

void ParticleSystem::reflect(Reflector<ParticleSystem>& r) {
    r.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .field("rate", &ParticleSystem::rate)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("spread", &ParticleSystem::spread)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("gravity", &ParticleSystem::gravity)
        .field("color", &ParticleSystem::color)
        .field("endColor", &ParticleSystem::endColor)
        .field("additive", &ParticleSystem::additive)
        .field("cover", &ParticleSystem::cover)
        .field("flicker", &ParticleSystem::flicker)
        .field("texture", &ParticleSystem::texture)
        .field("atlasTiles", &ParticleSystem::atlasTiles)
        .field("frameRate", &ParticleSystem::frameRate)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .method("Play", &ParticleSystem::play)
        .method("Stop", &ParticleSystem::stop);
}

void ParticleSystem::awake() {
    // Done even without playOnAwake, so a system that only ever gets emitAt() calls has its room
    // as well.
    reserve();
    if (playOnAwake) play();
}

namespace {
ComponentRegistry<ParticleSystem>& registry() {
    static ComponentRegistry<ParticleSystem> all;
    return all;
}
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::live() { return registry().live(); }

void ParticleSystem::onDisable() { registry().leave(*this); }

// May run after onDisable() has already left the registry, so leave() has to accept an object that
// is no longer in it.
ParticleSystem::~ParticleSystem() { registry().leave(*this); }

void ParticleSystem::onEnable() {
    registry().join(*this);
    // onDisable() does not undo the enrolment, so the flag keeps a second enable from enrolling
    // the same object twice.
    if (!enrolled_) {
        enrolled_ = true;
        MotionSystem::get().enroll(*this);
    }
}

void ParticleSystem::reserve() {
    // Room for the most there can be, once: a running effect allocates nothing per frame.
    const auto most = static_cast<size_t>(std::clamp(maxParticles, 0, 100000));
    if (particles_.capacity() < most) particles_.reserve(most);
    if (hits_.capacity() < most) hits_.reserve(most);
}

// Restarts the cycle but keeps particles that are still alive, so calling it during playback adds
// another burst on top of them, up to maxParticles.
void ParticleSystem::play() {
    reserve();
    emitting_ = true;
    cycleTime_ = 0.f;
    owed_ = 0.f;
    emit(burstCount);
}

void ParticleSystem::stop() { emitting_ = false; }

// Leaves emitting_ alone: a playing system fills up again on the next steps.
void ParticleSystem::clear() { particles_.clear(); }

float ParticleSystem::random01() {
    // xorshift: effects look the same in every run, so screenshots and tests are repeatable.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The low 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
    return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0x1000000);
}

void ParticleSystem::emit(int count) { emitAt(transform().position(), count); }

// Works whether or not the system is emitting. Particles beyond maxParticles are dropped, not
// queued.
void ParticleSystem::emitAt(glm::vec3 origin, int count) {
    const glm::vec3 up = transform().up();
    const glm::vec3 right = transform().right();
    const glm::vec3 fwd = transform().forward();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        p.position = origin;
        // Each particle draws three numbers in a fixed order (sx, sz, seed); changing the order or
        // number of draws changes every later particle of the repeatable sequence.
        const float sx = (random01() * 2.f - 1.f) * spread;
        const float sz = (random01() * 2.f - 1.f) * spread;
        p.velocity = (up + right * sx + fwd * sz) * startSpeed;
        p.size = startSize;
        p.seed = random01();
        particles_.push_back(p);
    }
}

float ParticleSystem::sizeOf(const Particle& p) const {
    const float share = std::clamp(p.age / std::max(lifetime, 1e-3f), 0.f, 1.f);
    // With size 0.3 and endSize 2, a particle halfway through its life measures 0.3 * (1 + 1 *
    // 0.5) = 0.45.
    return p.size * (1.f + (endSize - 1.f) * share);
}

Color ParticleSystem::colorAt(float lifeShare) const {
    // Must come before the blend: mixing alpha 1 towards the marker -1 would already reach 0 at
    // half life.
    if (endColor.a < 0.f) return color;
    const float t = std::clamp(lifeShare, 0.f, 1.f);
    return Color(color.r + (endColor.r - color.r) * t, color.g + (endColor.g - color.g) * t,
                 color.b + (endColor.b - color.b) * t, color.a + (endColor.a - color.a) * t);
}

void ParticleSystem::advance(float dt) {
    hits_.clear();
    const glm::vec3 fall(0.f, -gravity, 0.f);
    for (Particle& p : particles_) {
        p.age += dt;
        // The exact step under constant gravity: a jet lands where the ballistic formula says,
        // whatever the frame rate.
        const glm::vec3 from = p.position;
        // Position has to use the velocity from before this step's fall. From rest with gravity
        // 10, two steps of 0.1 s drop 0.05 and then 0.15, the same 0.2 as one step of 0.2 s.
        p.position += p.velocity * dt + fall * (0.5f * dt * dt);
        p.velocity += fall * dt;
        glm::vec3 hit;
        if (hitTest && p.age < lifetime && hitTest(from, p.position, hit)) {
            // Never grows the vector: once it is full, further hits go unlisted, though their
            // particles still end.
            if (hits_.size() < hits_.capacity()) hits_.push_back(hit);
            p.position = hit;
            p.age = lifetime;  // it ends where it landed
        }
    }
    // Runs before emission so that expired particles free their places under maxParticles. Those
    // that hit something this step go here too.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [this](const Particle& p) { return p.age >= lifetime; }),
                     particles_.end());
    if (!emitting_) return;
    cycleTime_ += dt;
    owed_ += rate * dt;
    // Whole particles leave now and the fraction waits: rate 10 and a step of 0.25 s owe 2.5, so 2
    // are emitted and 0.5 carries over.
    const int n = static_cast<int>(std::floor(owed_));
    owed_ -= static_cast<float>(n);
    const size_t first = particles_.size();
    emit(n);
    // Spread over the step, as if they had left one by one during it: at a low frame rate a
    // fast jet stays a stream instead of a string of beads.
    for (size_t i = first; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        // Divides by the number really added, which the cap may have made smaller than n. Three
        // new particles get 3/4, 2/4 and 1/4 of dt, oldest first, so none sits exactly at either
        // end of the step.
        const float t = dt * static_cast<float>(particles_.size() - i) / static_cast<float>(particles_.size() - first + 1);
        p.age = t;
        p.position += p.velocity * t + fall * (0.5f * t * t);
        p.velocity += fall * t;
    }
    if (cycleTime_ >= duration) {
        // Keeps the overshoot: duration 1 and cycleTime_ 1.05 continue at 0.05. The lower bound
        // avoids fmod by zero, which gives NaN. A new cycle does not repeat the burst; only play()
        // fires it.
        if (looping) cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
        else emitting_ = false;
    }
}

void ParticleSystem::snapshot(json::Value& out) const {
    out.set("particlesPlaying", json::Value(isPlaying()));
    out.set("particleCount", json::Value(static_cast<int>(particles_.size())));
}

}  // namespace cf
