/*
 * Keeps a collider's place in the physics world in step with its life: enabling adds it, disabling
 * or destroying removes it, and shape changes are passed on in between. The removal and change
 * paths do nothing when there is no physics system.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace cf {

Collider::Collider() = default;

Collider::~Collider() {
    // registered_ is never set in this class; only the world, its friend, can write it.
    if (!registered_) return;
    if (PhysicsSystem* s = PhysicsSystem::find()) s->world().removeCollider(*this, false);
}

void Collider::setIsTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    shapeChanged();
}

void Collider::setCenter(glm::vec3 c) {
    center_ = c;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // A Rigidbody that is not in the world is passed over and the search goes on upwards.
    for (const GameObject* go = &gameObject(); go; go = go->parentObject())
        if (Rigidbody* rb = go->getComponent<Rigidbody>(); rb && rb->inWorld()) return rb;
    return nullptr;
}

void Collider::onEnable() { PhysicsSystem::get().world().addCollider(*this); }

void Collider::onDisable() {
    if (!registered_) return;
    if (PhysicsSystem* s = PhysicsSystem::find()) s->world().removeCollider(*this, true);
}

void Collider::shapeChanged() {
    if (!registered_) return;
    if (PhysicsSystem* s = PhysicsSystem::find()) s->world().colliderChanged(*this);
}

void Collider::reflect(Reflector<Collider>& r) {
    r.field("isTrigger", &Collider::isTrigger_).field("center", &Collider::center_);
}

}  // namespace cf
