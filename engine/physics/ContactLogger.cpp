/*
 * Writes contact callbacks to the log as the object's name, the event and the other object's name,
 * and separately walks a character controller at a set velocity.
 */
#include "engine/physics/ContactLogger.h"

#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace cf {

void ContactLogger::reflect(Reflector<ContactLogger>& r) { r.field("logStay", &ContactLogger::logStay); }

void ContactLogger::onTriggerEnter(Collider& other) { detail::logInfo(name() + ": trigger enter " + other.name()); }

void ContactLogger::onTriggerStay(Collider& other) {
    if (logStay) detail::logInfo(name() + ": trigger stay " + other.name());
}

void ContactLogger::onTriggerExit(Collider& other) { detail::logInfo(name() + ": trigger exit " + other.name()); }

void ContactLogger::onCollisionEnter(const Collision& c) {
    // The collider may be null here, and the line then shows a question mark.
    detail::logInfo(name() + ": collision enter " + (c.collider ? c.collider->name() : std::string("?")));
}

void SimpleWalker::reflect(Reflector<SimpleWalker>& r) { r.field("velocity", &SimpleWalker::velocity); }

void SimpleWalker::update() {
    // Looked up on each update, so the controller may come and go; without one nothing is moved.
    if (auto* cc = gameObject().getComponent<CharacterController>()) cc->simpleMove(velocity);
}

}  // namespace cf
