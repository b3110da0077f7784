#include "engine/motion/ParticleSystem.h"

#include <algorithm>
#include <cmath>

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
        .field("gravity", &ParticleSystem::gravity)
        .field("color", &ParticleSystem::color)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .method("Play", &ParticleSystem::play)
        .method("Stop", &ParticleSystem::stop);
}

void ParticleSystem::awake() {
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

ParticleSystem::~ParticleSystem() { registry().leave(*this); }

void ParticleSystem::onEnable() {
    registry().join(*this);
    if (!enrolled_) {
        enrolled_ = true;
        MotionSystem::get().enroll(*this);
    }
}

void ParticleSystem::play() {
    emitting_ = true;
    cycleTime_ = 0.f;
    owed_ = 0.f;
    emit(burstCount);
}

void ParticleSystem::stop() { emitting_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

float ParticleSystem::random01() {
    // xorshift: effects look the same in every run, so screenshots and tests are repeatable.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0x1000000);
}

void ParticleSystem::emit(int count) {
    const glm::vec3 origin = transform().position();
    const glm::vec3 up = transform().up();
    const glm::vec3 right = transform().right();
    const glm::vec3 fwd = transform().forward();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p;
        p.position = origin;
        const float sx = (random01() * 2.f - 1.f) * spread;
        const float sz = (random01() * 2.f - 1.f) * spread;
        p.velocity = (up + right * sx + fwd * sz) * startSpeed;
        p.size = startSize;
        particles_.push_back(p);
    }
}

void ParticleSystem::advance(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [this](const Particle& p) { return p.age >= lifetime; }),
                     particles_.end());
    if (!emitting_) return;
    cycleTime_ += dt;
    owed_ += rate * dt;
    const int n = static_cast<int>(std::floor(owed_));
    owed_ -= static_cast<float>(n);
    emit(n);
    if (cycleTime_ >= duration) {
        if (looping) cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
        else emitting_ = false;
    }
}

void ParticleSystem::snapshot(json::Value& out) const {
    out.set("particlesPlaying", json::Value(isPlaying()));
    out.set("particleCount", json::Value(static_cast<int>(particles_.size())));
}

}  // namespace cf
