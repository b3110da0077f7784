#include "game/modes/healthScript.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/motion/PathFollower.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Handheld.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/actors/routeGuide.h"
#include "game/modes/controllerBikes.h"
#include "game/play/soundManager.h"

namespace cf {

namespace {
// A third of the damage rate per hit, in single precision throughout: with a health of 1 the
// third hit leaves a tiny negative remainder, so the bike goes down on it and not on a fourth.
constexpr float kHitShare = static_cast<float>(-1.0 / 3.0);

float randomChannel() { return Random::between(0.f, 0.999f); }
}  // namespace

void bikeCustomize::reflect(Reflector<bikeCustomize>& r) {
    r.field("playerHBody", &bikeCustomize::playerHBody)
        .field("body", &bikeCustomize::body)
        .field("wheel1", &bikeCustomize::wheel1)
        .field("wheel2", &bikeCustomize::wheel2);
}

void healthScript::start() {
    currentHealth = totalHealth;
    setBikeCustoms();
}

void healthScript::update() {
    if (!cantDamage) return;
    timex += Time::deltaTime();
    if (timex > kImmunitySeconds) {
        timex = 0.f;
        cantDamage = false;
    }
}

void healthScript::onCollisionEnter(const Collision& c) {
    if (c.collider == nullptr || c.gameObject().layer() != kHitLayer) return;
    if (isDead || cantDamage) return;
    hit();
}

void healthScript::hit() {
    cantDamage = true;
    currentHealth += damageRate * kHitShare;
    if (hp_bar) hp_bar->setFillAmount(currentHealth / totalHealth);
    Handheld::vibrate();
    if (soundManager::instance) soundManager::instance->playTaskCompSound();
    if (currentHealth <= 0.f) down();
}

void healthScript::down() {
    isDead = true;
    // The guide leaves a fallen rider before the counter hears of him: it points at the next
    // one to chase (or at nothing) from this frame on.
    if (routeGuide* guide = routeGuide::instance.get()) guide->markerDone(gameObject());
    if (PathFollower* follower = gameObject().getComponent<PathFollower>()) follower->stop();
    // The fall or spin is the bike's own generic tween, waiting disabled until now.
    if (auto* fall = dynamic_cast<Behaviour*>(gameObject().getComponentByTypeName("tweenGeneric")))
        fall->setEnabled(true);
    if (hp_bar) {
        GameObject* bar = &hp_bar->gameObject();
        for (int up = 0; up < 2 && bar->parentObject(); ++up) bar = bar->parentObject();
        bar->setActive(false);
    }
    if (controllerBikes::instance) controllerBikes::instance->enemyDown();
}

void healthScript::setBikeCustoms() {
    const Color color(randomChannel(), randomChannel(), randomChannel(), 1.f);
    meshBodyToColor(bc.playerHBody.get(), 0, color);
    meshBodyToColor(bc.body.get(), 0, color);
    meshBodyToColor(bc.wheel1.get(), 2, color);
    meshBodyToColor(bc.wheel2.get(), 2, color);
}

void healthScript::meshBodyToColor(Transform* part, int material, Color color) {
    if (part == nullptr) return;
    MeshRenderer* renderer = part->gameObject().getComponent<MeshRenderer>();
    if (renderer == nullptr) return;
    if (material < 0 || material >= static_cast<int>(renderer->materials.size())) {
        Log::error("healthScript: " + part->gameObject().name() + " has no material " + std::to_string(material) +
                   " to colour (it has " + std::to_string(renderer->materials.size()) + ")");
        return;
    }
    // The bike's own copies, so bikes sharing a material file are coloured one by one.
    std::vector<MaterialRef> copies;
    copies.reserve(renderer->materials.size());
    for (const MaterialRef& m : renderer->materials) copies.push_back(m ? m->copy() : std::make_shared<Material>());
    copies[static_cast<size_t>(material)]->color = color;
    for (size_t i = 0; i < copies.size(); ++i) renderer->setMaterial(static_cast<int>(i), copies[i]);
}

void healthScript::reflect(Reflector<healthScript>& r) {
    r.field("totalHealth", &healthScript::totalHealth)
        .field("damageRate", &healthScript::damageRate)
        .field("currentHealth", &healthScript::currentHealth)
        .field("hp_bar", &healthScript::hp_bar)
        .field("isDead", &healthScript::isDead)
        .field("bc", &healthScript::bc)
        .method("setBikeCustoms", &healthScript::setBikeCustoms);
}

}  // namespace cf
