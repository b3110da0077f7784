#include "game/modes/tankRunTank.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/json/Value.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "game/modes/tankRunController.h"
#include "game/play/soundManager.h"

namespace cf {

namespace {
// Health at or below this is a wreck. The slack keeps a hit that leaves "exactly" 0.1 (as
// written in the scene, e.g. 1.1 - 1) from surviving on float rounding.
constexpr float kDeadHealth = 0.1f + 1e-5f;
constexpr float kMissileForce = 800.f;
}  // namespace

void tankRunTank::start() { totalHealth = health; }

void tankRunTank::fixedUpdate() {
    Transform& t = transform();
    const float step = offset * Time::deltaTime();
    // Checked before each move and not clamped after: the tank may end one step past the edge.
    if (Input::getButton("right") && t.localPosition().x < 1.f) t.translate(glm::vec3(1.f, 0.f, 0.f) * step);
    if (Input::getButton("left") && t.localPosition().x > -1.f) t.translate(glm::vec3(-1.f, 0.f, 0.f) * step);
}

void tankRunTank::update() {
    // The keyboard's fire key bypasses the missile count. Read per frame, where a key press is
    // seen exactly once (a physics step may come zero or two times in a frame).
    if (Input::getKeyDown(KeyCode::U)) fireMissle();
}

void tankRunTank::u_hurt_me(float damage) {
    if (canHurt || isDead) return;
    canHurt = true;
    health -= rate * damage;
    if (health <= kDeadHealth) {
        isDead = true;
        health = 0.f;
        if (tankRunController::instance) tankRunController::instance->explosion_();
    }
    showHealth();
    invoke("unhurt", 1.f);
}

void tankRunTank::recoverHealth() {
    health = totalHealth;
    showHealth();
}

void tankRunTank::reAlive() {
    canHurt = false;
    isDead = false;
}

void tankRunTank::showHealth() {
    if (bar && totalHealth > 0.f) bar->setFillAmount(health / totalHealth);
}

void tankRunTank::fireMissle() {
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

void tankRunTank::snapshot(json::Value& out) const {
    out.set("health", health);
    out.set("isDead", isDead);
    out.set("canHurt", canHurt);
}

void tankRunTank::reflect(Reflector<tankRunTank>& r) {
    r.field("offset", &tankRunTank::offset)
        .field("health", &tankRunTank::health)
        .field("rate", &tankRunTank::rate)
        .field("bar", &tankRunTank::bar)
        .field("isDead", &tankRunTank::isDead)
        .field("spawnPoint", &tankRunTank::spawnPoint)
        .field("missile", &tankRunTank::missile)
        .method("u_hurt_me", &tankRunTank::u_hurt_me)
        .method("recoverHealth", &tankRunTank::recoverHealth)
        .method("reAlive", &tankRunTank::reAlive)
        .method("unhurt", &tankRunTank::unhurt)
        .method("fireMissle", &tankRunTank::fireMissle);
}

}  // namespace cf
