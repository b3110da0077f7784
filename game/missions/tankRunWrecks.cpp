/*
 * Produces wrecks at a given point in two ways. Type A takes the next child of a pool, resets it,
 * releases its body and sets off its blast; the other two share copyAt, which clones a template. A
 * missing pool or template is logged and the call does nothing more.
 */
#include "game/missions/tankRunWrecks.h"

#include "engine/core/Reflector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "game/missions/explosionPush.h"

namespace cf {

void tankRunWrecks::awake() { instance = this; }

void tankRunWrecks::destructVehicleA(glm::vec3 tp) {
    if (!typeA || typeA->transform().childCount() == 0) {
        Log::error("destuctions: no type-A wreck pieces to use");
        return;
    }
    Transform& pool = typeA->transform();
    // Wrapping happens on use, not after the increment: with three pieces the index goes 0, 1, 2,
    // 3, and the 3 becomes 0 on the next call. This also catches a bad index from the scene.
    if (indexTA >= pool.childCount() || indexTA < 0) indexTA = 0;
    Transform& piece = *pool.getChild(indexTA);
    piece.gameObject().setActive(true);
    piece.setPosition(tp);
    piece.setRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    // A kinematic body ignores forces, so it is released before the blast.
    if (Rigidbody* body = piece.gameObject().getComponent<Rigidbody>()) body->setIsKinematic(false);
    if (explosionPush* blast = piece.gameObject().getComponentInChildren<explosionPush>()) blast->EXP(eForce);
    ++indexTA;
}

void tankRunWrecks::destructVehicleB(glm::vec3 tp) { copyAt(bus, tp, "bus"); }

void tankRunWrecks::destructVehicleC(glm::vec3 tp) { copyAt(oilTanker, tp, "oilTanker"); }

void tankRunWrecks::copyAt(const Ref<GameObject>& templ, glm::vec3 tp, const char* what) const {
    if (!templ) {
        Log::error(std::string("destuctions: no ") + what + " wreck template");
        return;
    }
    GameObject::instantiate(*templ, tp, templ->transform().rotation());
}

void tankRunWrecks::reflect(Reflector<tankRunWrecks>& r) {
    r.field("typeA", &tankRunWrecks::typeA)
        .field("indexTA", &tankRunWrecks::indexTA)
        .field("eForce", &tankRunWrecks::eForce)
        .field("bus", &tankRunWrecks::bus)
        .field("oilTanker", &tankRunWrecks::oilTanker);
}

}  // namespace cf
