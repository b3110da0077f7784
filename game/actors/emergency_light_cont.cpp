/*
 * Lights the children one at a time, in order and without end, from a coroutine begun in start.
 */
#include "game/actors/emergency_light_cont.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"

namespace cf {

void emergency_light_cont::start() { startCoroutine(lights()); }

Routine emergency_light_cont::lights() {
    for (;;) {
        co_await waitSeconds(Time::timeScale() * 0.001f);
        for (int x = 0; x < transform().childCount(); ++x) {
            lightOnly(x);
            // Multiplying by the time scale turns game time into real time: a value of 1 at scale
            // 0.5 waits 0.5 game seconds, which last one real second.
            co_await waitSeconds(value * Time::timeScale());
        }
    }
}

void emergency_light_cont::lightOnly(int index) {
    const auto& children = transform().children();
    for (int i = 0; i < static_cast<int>(children.size()); ++i) children[i]->gameObject().setActive(i == index);
}

void emergency_light_cont::reflect(Reflector<emergency_light_cont>& r) { r.field("value", &emergency_light_cont::value); }

}  // namespace cf
