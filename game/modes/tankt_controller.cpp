#include "game/modes/tankt_controller.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/json/Value.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "game/modes/tankt_main_cont.h"
#include "game/play/soundManager.h"

namespace cf {

namespace {
// Health at or below this is a wreck. The slack keeps a hit that leaves "exactly" 0.1 (as
// written in the scene, e.g. 1.1 - 1) from surviving on float rounding.
constexpr float kDeadHealth = 0.1f + 1e-5f;
constexpr float kMissileForce = 800.f;
}  // namespace

void tankt_controller::start() { totalHealth = health; }

void tankt_controller::fixedUpdate() {
    Transform& t = transform();
    const float step = offset * Time::deltaTime();
    // Checked before each move and not clamped after: the tank may end one step past the edge.
    if (Input::getButton("right") && t.localPosition().x < 1.f) t.translate(glm::vec3(1.f, 0.f, 0.f) * step);
    if (Input::getButton("left") && t.localPosition().x > -1.f) t.translate(glm::vec3(-1.f, 0.f, 0.f) * step);
}

void tankt_controller::update() {
    // The keyboard's fire key bypasses the missile count. Read per frame, where a key press is
    // seen exactly once (a physics step may come zero or two times in a frame).
    if (Input::getKeyDown(KeyCode::U)) fireMissle();
}

void tankt_controller::u_hurt_me(float damage) {
    if (canHurt || isDead) return;
    canHurt = true;
    health -= rate * damage;
    if (health <= kDeadHealth) {
        isDead = true;
        health = 0.f;
        if (tankt_main_cont::instance) tankt_main_cont::instance->explosion_();
    }
    showHealth();
    invoke("unhurt", 1.f);
}

void tankt_controller::recoverHealth() {
    health = totalHealth;
    showHealth();
}

void tankt_controller::reAlive() {
    canHurt = false;
    isDead = false;
}

void tankt_controller::showHealth() {
    if (bar && totalHealth > 0.f) bar->setFillAmount(health / totalHealth);
}

void tankt_controller::fireMissle() {
    soundManager::playMissileFireSound();
    if (!missile || !spawnPoint) {
        Log::error("tankt_controller: no missile template or spawn point to fire from");
        return;
    }
    GameObject& copy = GameObject::instantiate(*missile, spawnPoint->position(), spawnPoint->rotation());
    copy.setActive(true);
    Rigidbody* body = copy.getComponent<Rigidbody>();
    if (body == nullptr) {
        Log::error("tankt_controller: the missile '" + missile->name() + "' has no rigid body");
        return;
    }
    // Along the template's own forward, whatever the spawn point's rotation.
    body->addForce(missile->transform().forward() * kMissileForce);
}

void tankt_controller::snapshot(json::Value& out) const {
    out.set("health", health);
    out.set("isDead", isDead);
    out.set("canHurt", canHurt);
}

void tankt_controller::reflect(Reflector<tankt_controller>& r) {
    r.field("offset", &tankt_controller::offset)
        .field("health", &tankt_controller::health)
        .field("rate", &tankt_controller::rate)
        .field("bar", &tankt_controller::bar)
        .field("isDead", &tankt_controller::isDead)
        .field("spawnPoint", &tankt_controller::spawnPoint)
        .field("missile", &tankt_controller::missile)
        .method("u_hurt_me", &tankt_controller::u_hurt_me)
        .method("recoverHealth", &tankt_controller::recoverHealth)
        .method("reAlive", &tankt_controller::reAlive)
        .method("unhurt", &tankt_controller::unhurt)
        .method("fireMissle", &tankt_controller::fireMissle);
}

}  // namespace cf
