/*
 * Watches the vehicle the player drives and puts it back at a stored pose when trouble lasts too
 * long. Each frame update() looks the vehicle up, lets take() adopt it if it differs from the one
 * before, lets noteMarkers() renew the pose in resume_, and only then asks trouble() whether a
 * limit has run out. take() has to come first, since it fills resume_, without which recover()
 * does nothing. The timers count unbroken spells in seconds, and both take() and recover() set
 * them back to zero.
 */
#include "game/missions/VehicleRecovery.h"

#include <cctype>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"

namespace cf {
namespace {

constexpr float kPi = 3.14159265f;
// A pose is worth keeping only when the vehicle stands on its wheels, flat enough to drive off.
constexpr float kUprightAbove = 0.9f;
constexpr int kWheelsToStandOn = 3;
constexpr float kPushingThrottle = 0.5f;
constexpr float kDropHeight = 0.3f;  // let the suspension take the weight instead of a jolt

// Heading about the vertical axis in degrees, 0 along +z and 90 along +x: a forward of (1, 0, 0)
// gives atan2(1, 0). recover() turns it back into a rotation about the same axis.
float yawOf(const Transform& t) {
    const glm::vec3 f = t.forward();
    return std::atan2(f.x, f.z) * 180.f / kPi;
}

// up().y is the cosine of the tilt, so 0.9 lets through slopes up to about 26 degrees.
bool standing(const VehicleController& v) {
    return v.transform().up().y > kUprightAbove && v.wheelsOnGround() >= kWheelsToStandOn;
}

}  // namespace

const char* VehicleRecovery::describe(Trouble t) {
    switch (t) {
        case Trouble::upsideDown: return "upside down";
        case Trouble::inWater: return "in the water";
        case Trouble::stuck: return "stuck";
        case Trouble::none: break;
    }
    return "fine";
}

VehicleController* VehicleRecovery::driven() const {
    for (const Ref<GameObject>& go : vehicles) {
        if (!go || !go->activeInHierarchy()) continue;
        if (VehicleController* v = go->getComponent<VehicleController>(); v && v->isPlayerControlled()) return v;
    }
    return nullptr;
}

void VehicleRecovery::take(VehicleController& v) {
    current_ = Ref<GameObject>(&v.gameObject());
    // Where the player took the wheel is the way back until a marker is reached.
    resume_ = Pose{v.transform().position(), yawOf(v.transform())};
    reachedMarker_.reset();
    tipped_ = wet_ = stuckFor_ = 0.f;
    stuckFrom_ = v.transform().position();
}

void VehicleRecovery::noteMarkers(const VehicleController& v) {
    if (!standing(v)) return;
    const glm::vec3 at = v.transform().position();
    for (const Ref<GameObject>& m : markers) {
        if (!m || !m->activeInHierarchy()) continue;
        const glm::vec3 spot = m->transform().position();
        glm::vec3 d = spot - at;
        d.y = 0.f;
        // Where the vehicle came in, not where it ended up: after arriving it may have pushed
        // on into the very thing it is stuck against.
        if (glm::length(d) > markerRadius || (reachedMarker_ && glm::length(*reachedMarker_ - spot) < 0.5f)) continue;
        // The spot is kept by value, so a marker that moves half a metre or more away from it
        // counts as a new one.
        reachedMarker_ = spot;
        resume_ = Pose{at, yawOf(v.transform())};
    }
}

bool VehicleRecovery::inWater(glm::vec3 p) {
    SceneManager& scenes = Engine::current().scenes();
    const std::size_t loaded = scenes.activeScene().objectCount() + scenes.persistentScene().objectCount();
    // waterSearchedAt_ starts at the largest size_t, which no real object count equals, so the
    // first call searches.
    if (loaded != waterSearchedAt_) {
        water_.clear();
        GameObject::forEachLoadedObject([&](GameObject& go) {
            if (go.compareTag("water")) water_.emplace_back(&go);
            return true;
        });
        waterSearchedAt_ = loaded;
    }
    for (const Ref<GameObject>& ref : water_) {
        GameObject* w = ref.get();
        if (!w || !w->activeInHierarchy() || !w->compareTag("water")) continue;
        const BoxCollider* box = w->getComponent<BoxCollider>();
        if (!box) continue;
        // Measured in the water object's own space, so its rotation and scale are accounted for:
        // with a box of size 1 scaled by 4 in height, a point 1.5 above the centre is at 0.375,
        // inside the half of 0.5.
        const glm::vec3 local = w->transform().inverseTransformPoint(p) - box->center();
        const glm::vec3 half = box->size() * 0.5f;
        if (std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z) return true;
    }
    return false;
}

VehicleRecovery::Trouble VehicleRecovery::trouble(const VehicleController& v, float dt) {
    const Transform& t = v.transform();
    const glm::vec3 at = t.position();

    const bool wet = at.y < fallenBelow || inWater(at);
    // One dry frame starts the count again. The extra test of wet below keeps a dry vehicle out of
    // trouble even with waterSeconds at 0.
    wet_ = wet ? wet_ + dt : 0.f;
    if (wet && wet_ >= waterSeconds) return Trouble::inWater;

    tipped_ = t.up().y < tippedBelow ? tipped_ + dt : 0.f;
    if (tipped_ >= upsideDownSeconds) return Trouble::upsideDown;

    // Only a player who keeps asking to move is stuck; one waiting at a marker is not.
    const bool pushing = v.engineRunning && std::abs(Input::getAxis("Vertical")) > kPushingThrottle;
    // stuckFrom_ stays put while the player pushes, so slow creeping counts as stuck: at 0.3 m/s
    // the vehicle makes 1.2 m in 4 seconds, short of 1.5, while at 0.5 m/s it passes that after 3
    // and the count restarts.
    if (!pushing || glm::length(at - stuckFrom_) > stuckDistance) {
        stuckFrom_ = at;
        stuckFor_ = 0.f;
    } else {
        stuckFor_ += dt;
        if (stuckFor_ >= stuckSeconds) return Trouble::stuck;
    }
    return Trouble::none;
}

void VehicleRecovery::update() {
    const float dt = Time::deltaTime();
    // Counted down before the driver is looked up, so the notice goes away even if the player gets
    // out.
    if (noticeLeft_ > 0.f) {
        noticeLeft_ -= dt;
        if (noticeLeft_ <= 0.f) showNotice(false);
    }
    VehicleController* v = driven();
    if (!v) {
        // With current_ cleared, getting back into the same vehicle runs take() again and gives a
        // fresh way back.
        current_ = nullptr;
        return;
    }
    if (current_.get() != &v->gameObject()) take(*v);
    noteMarkers(*v);
    if (const Trouble why = trouble(*v, dt); why != Trouble::none) recover(why);
}

void VehicleRecovery::recover(Trouble why) {
    VehicleController* v = driven();
    if (!v || !resume_) return;
    Transform& t = v->transform();
    t.setPosition(resume_->position + glm::vec3(0.f, kDropHeight, 0.f));
    t.setRotation(glm::angleAxis(resume_->yawDegrees * kPi / 180.f, glm::vec3(0.f, 1.f, 0.f)));
    // Without this the body would keep the speed of its fall or slide after the move.
    if (Rigidbody* body = v->gameObject().getComponent<Rigidbody>()) {
        body->setVelocity(glm::vec3(0.f));
        body->setAngularVelocity(glm::vec3(0.f));
    }
    tipped_ = wet_ = stuckFor_ = 0.f;
    stuckFrom_ = t.position();
    ++recoveries_;
    Log::info(std::string("vehicle ") + describe(why) + ": back at the last marker");
    showNotice(true, why);
}

void VehicleRecovery::showNotice(bool on, Trouble why) {
    if (!notice) return;
    if (on) {
        if (Text* text = notice->getComponentInChildren<Text>(true)) {
            std::string what = describe(why);
            // toupper needs an unsigned char value; the index is valid because describe() never
            // returns an empty text.
            what[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
            text->setText(what + "! Back on the road at the last marker");
        }
    }
    notice->setActive(on);
    noticeLeft_ = on ? noticeSeconds : 0.f;
}

void VehicleRecovery::reflect(Reflector<VehicleRecovery>& r) {
    r.field("vehicles", &VehicleRecovery::vehicles)
        .field("markers", &VehicleRecovery::markers)
        .field("notice", &VehicleRecovery::notice)
        .field("markerRadius", &VehicleRecovery::markerRadius)
        .field("upsideDownSeconds", &VehicleRecovery::upsideDownSeconds)
        .field("tippedBelow", &VehicleRecovery::tippedBelow)
        .field("waterSeconds", &VehicleRecovery::waterSeconds)
        .field("fallenBelow", &VehicleRecovery::fallenBelow)
        .field("stuckSeconds", &VehicleRecovery::stuckSeconds)
        .field("stuckDistance", &VehicleRecovery::stuckDistance)
        .field("noticeSeconds", &VehicleRecovery::noticeSeconds);
}

}  // namespace cf
