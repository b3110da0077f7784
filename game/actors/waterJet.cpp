/*
 * Drives a particle jet from a nozzle and turns its landings into splashes and steam. While the
 * nozzle is active, update() places the jet and lets aim() predict where its middle lands; the hit
 * test that start() installs uses that point to choose which drops cast a ray. lateUpdate() then
 * reads the jet's hits and emits at each one. When the nozzle closes, the last prediction stays in
 * place for the drops still in the air.
 */
#include "game/actors/waterJet.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/physics/Physics.h"

namespace cf {

void waterJet::reflect(Reflector<waterJet>& r) {
    r.field("nozzle", &waterJet::nozzle)
        .field("water", &waterJet::water)
        .field("splash", &waterJet::splash)
        .field("steam", &waterJet::steam)
        .field("fire", &waterJet::fire)
        .field("floorHeight", &waterJet::floorHeight)
        .field("steamRadius", &waterJet::steamRadius)
        .field("splashPerDrop", &waterJet::splashPerDrop)
        .field("steamEvery", &waterJet::steamEvery)
        .field("layerMask", &waterJet::layerMask);
}

glm::vec3 waterJet::landingOnFloor(glm::vec3 from, glm::vec3 velocity, float gravity, float floor) {
    // y(t) = y0 + vy t - g t^2 / 2 = floor, the later root.
    const float drop = from.y - floor;
    // From height 2 with an upward speed of 7.07 and gravity 9.81 the time is (7.07 + 9.45) /
    // 9.81, about 1.68 s. Without gravity a falling drop goes straight down to the floor, and one
    // that does not fall keeps t = 0, which gives the point level with the floor under `from`. The
    // max() keeps the root real when the floor is too high to reach.
    float t = 0.f;
    if (gravity > 1e-6f) t = (velocity.y + std::sqrt(std::max(velocity.y * velocity.y + 2.f * gravity * drop, 0.f))) / gravity;
    else if (velocity.y < -1e-6f) t = drop / -velocity.y;
    return {from.x + velocity.x * t, floor, from.z + velocity.z * t};
}

void waterJet::start() {
    if (fire)
        for (ParticleSystem* p : fire->getComponentsInChildren<ParticleSystem>(true))
            if (p->additive) flames_.emplace_back(p);
    ParticleSystem* jet = water.get();
    if (!jet) return;
    jet->stop();
    // Every drop is tested against the ground; only those near where the jet lands cast a ray.
    jet->hitTest = [this](glm::vec3 from, glm::vec3 to, glm::vec3& hit) {
        // Before the first aim() `landed_` is false, so drops are tested against the floor height
        // alone.
        if (landed_ && glm::length(to - landing_) < 4.f) {
            const glm::vec3 step = to - from;
            const float length = glm::length(step);
            RaycastHit h;
            if (length > 1e-5f && Physics::raycast(from, step / length, h, length, layerMask, QueryTriggers::Ignore)) {
                hit = h.point;
                return true;
            }
        }
        if (to.y > floorHeight) return false;
        // The share of the step at which the drop crosses the floor: from 0.2 to -0.1 over a floor
        // at 0 it is 0.2 / 0.3, two thirds. A drop that began the step below the floor is clamped
        // to its starting point.
        const float share = from.y > to.y ? (from.y - floorHeight) / (from.y - to.y) : 0.f;
        hit = from + (to - from) * std::clamp(share, 0.f, 1.f);
        return true;
    };
}

void waterJet::onDestroy() {
    // The jet's hit test asks this component: a jet that outlives it lands nowhere.
    if (ParticleSystem* jet = water.get()) jet->hitTest = {};
}

// Needs both `water` and `nozzle` set; update() checks them first.
void waterJet::aim() {
    ParticleSystem* jet = water.get();
    Transform& t = jet->transform();
    t.setPosition(nozzle->transform().position());
    t.setRotation(nozzle->transform().rotation());
    // The jet's middle: stepped along its arc until it meets something (or the ground).
    const glm::vec3 start = t.position();
    const glm::vec3 v = t.up() * jet->startSpeed;
    const float g = jet->gravity, span = std::max(jet->lifetime, 0.1f);
    landed_ = false;
    glm::vec3 prev = start;
    constexpr int kSteps = 12;
    // Twelve straight chords stand in for the arc; with a lifetime of 4 s each covers a third of a
    // second. The first hit ends the loop.
    for (int i = 1; i <= kSteps && !landed_; ++i) {
        const float s = span * static_cast<float>(i) / kSteps;
        const glm::vec3 p = start + v * s + glm::vec3(0.f, -0.5f * g * s * s, 0.f);
        const glm::vec3 step = p - prev;
        const float length = glm::length(step);
        RaycastHit h;
        if (length > 1e-5f && Physics::raycast(prev, step / length, h, length, layerMask, QueryTriggers::Ignore)) {
            landing_ = h.point;
            landed_ = true;
        }
        prev = p;
    }
    if (!landed_) {
        landing_ = landingOnFloor(start, v, g, floorHeight);
        landed_ = true;
    }
}

void waterJet::update() {
    ParticleSystem* jet = water.get();
    if (!jet || !nozzle) return;
    const bool open = nozzle->activeInHierarchy();
    // Aiming comes before play(), so a newly opened jet starts from the nozzle's present place and
    // direction.
    if (open) aim();
    if (open && !jet->isEmitting()) jet->play();
    else if (!open && jet->isEmitting()) jet->stop();
}

bool waterJet::nearFlames(glm::vec3 point) const {
    for (const Ref<ParticleSystem>& f : flames_) {
        const ParticleSystem* p = f.get();
        // A flame that has stopped emitting is out, even if some of its particles are still
        // visible.
        if (!p || !p->isEmitting() || !p->isActiveAndEnabled()) continue;
        if (glm::length(p->transform().position() - point) < steamRadius) return true;
    }
    return false;
}

void waterJet::lateUpdate() {
    ParticleSystem* jet = water.get();
    if (!jet) return;
    for (const glm::vec3& at : jet->hits()) {
        if (splash) splash->emitAt(at, splashPerDrop);
        // The counter goes up only for drops near a flame, because the conditions before it are
        // tested first. With `steamEvery` at 4 the fourth such drop makes a puff; zero or less
        // counts as 1.
        if (steam && nearFlames(at) && ++hissing_ >= std::max(steamEvery, 1)) {
            hissing_ = 0;
            steam->emitAt(at, 1);
        }
    }
}

}  // namespace cf
