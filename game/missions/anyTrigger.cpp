/*
 * Turns a trigger entry into one trigFunction event when the entering collider's own object is
 * tagged "Player".
 */
#include "game/missions/anyTrigger.h"

#include "engine/core/Reflector.h"
#include "engine/physics/Collider.h"

namespace cf {

void anyTrigger::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) trigFunction.invoke();
}

void anyTrigger::reflect(Reflector<anyTrigger>& r) { r.field("trigFunction", &anyTrigger::trigFunction); }

}  // namespace cf
