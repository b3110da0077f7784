/*
 * Puts a wreck at a given point when a vehicle is destroyed. Type A reuses the children of typeA
 * in turn, while B and C instantiate a fresh copy of the bus or oil tanker template. A missing
 * pool or template is logged and the call does nothing.
 */
#include "game/missions/destuctions.h"

#include "engine/core/Reflector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "game/missions/explosionPush.h"

namespace cf {

void destuctions::awake() { instance = this; }

void destuctions::destructVehicleA(glm::vec3 tp) {
    if (!typeA || typeA->transform().childCount() == 0) {
        Log::error("destuctions: no type-A wreck pieces to use");
        return;
    }
    Transform& pool = typeA->transform();
    // Wraps round the pool: with 3 pieces the indices run 0, 1, 2, then 3 becomes 0 and the oldest
    // piece is taken again, even if it is still in view.
    if (indexTA >= pool.childCount() || indexTA < 0) indexTA = 0;
    Transform& piece = *pool.getChild(indexTA);
    piece.gameObject().setActive(true);
    piece.setPosition(tp);
    piece.setRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    // Must come before the blast: a kinematic body does not respond to impulses, and deadzone
    // leaves decayA pieces kinematic.
    if (Rigidbody* body = piece.gameObject().getComponent<Rigidbody>()) body->setIsKinematic(false);
    if (explosionPush* blast = piece.gameObject().getComponentInChildren<explosionPush>()) blast->EXP(eForce);
    ++indexTA;
}

void destuctions::destructVehicleB(glm::vec3 tp) { copyAt(bus, tp, "bus"); }

void destuctions::destructVehicleC(glm::vec3 tp) { copyAt(oilTanker, tp, "oilTanker"); }

void destuctions::copyAt(const Ref<GameObject>& templ, glm::vec3 tp, const char* what) const {
    if (!templ) {
        Log::error(std::string("destuctions: no ") + what + " wreck template");
        return;
    }
    GameObject::instantiate(*templ, tp, templ->transform().rotation());
}

void destuctions::reflect(Reflector<destuctions>& r) {
    r.field("typeA", &destuctions::typeA)
        .field("indexTA", &destuctions::indexTA)
        .field("eForce", &destuctions::eForce)
        .field("bus", &destuctions::bus)
        .field("oilTanker", &destuctions::oilTanker);
}

}  // namespace cf
