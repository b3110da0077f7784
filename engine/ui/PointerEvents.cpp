/*
 * Runs an object's press and release lists, each behind the same refusal() test. The test is made
 * anew for each event; nothing is remembered here between press and release.
 */
#include "engine/ui/PointerEvents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"

namespace cf {

std::string PointerEvents::refusal() const {
    // Must stay first: the next test goes through the game object.
    if (isDestroyed()) return "is destroyed";
    if (!gameObject().activeInHierarchy()) return "is inactive";
    if (!enabled()) return "has its PointerEvents disabled";
    return {};
}

std::string PointerEvents::pointerDown() {
    std::string why = refusal();
    if (why.empty()) onPointerDown.invoke();
    return why;
}

std::string PointerEvents::pointerUp() {
    std::string why = refusal();
    if (why.empty()) onPointerUp.invoke();
    return why;
}

void PointerEvents::reflect(Reflector<PointerEvents>& r) {
    r.field("onPointerDown", &PointerEvents::onPointerDown).field("onPointerUp", &PointerEvents::onPointerUp);
}

}  // namespace cf
