/*
 * One endless coroutine, begun in start, lights the children in turn and waits after each.
 */
#include "game/actors/emergencyLights.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"

namespace cf {

void emergencyLights::start() { startCoroutine(lights()); }

Routine emergencyLights::lights() {
    for (;;) {
        // With no children this is the loop's one wait; without it the coroutine would spin and
        // not hand control back.
        co_await waitSeconds(Time::timeScale() * 0.001f);
        for (int x = 0; x < transform().childCount(); ++x) {
            lightOnly(x);
            co_await waitSeconds(value * Time::timeScale());
        }
    }
}

void emergencyLights::lightOnly(int index) {
    const auto& children = transform().children();
    for (int i = 0; i < static_cast<int>(children.size()); ++i) children[i]->gameObject().setActive(i == index);
}

void emergencyLights::reflect(Reflector<emergencyLights>& r) { r.field("value", &emergencyLights::value); }

}  // namespace cf
