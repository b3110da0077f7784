/*
 * Adds a click sound to the scene's buttons at run time, through a listener on each button's
 * onClick that plays the shared source.
 */
#include "game/play/buttonClicks.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"

namespace cf {
namespace {

bool clicksAlready(const Button& b) {
    // Matched by method name alone, whatever object the call goes to.
    const auto& calls = b.onClick.persistentCalls();
    return std::any_of(calls.begin(), calls.end(), [](const EventList::PersistentCall& c) { return c.method == "playButtonSound"; });
}

}  // namespace

void buttonClicks::start() {
    heard_ = 0;
    for (Button* b : GameObject::findObjectsOfType<Button>(true)) {
        // Buttons that outlive the level (kept across loads) would gather one listener per level.
        if (&b->gameObject().scene() != &gameObject().scene() || clicksAlready(*b)) continue;
        // The source is tested at each click, so a missing or disabled one gives silence, and
        // enabling it again brings the sound back.
        b->onClick.addListener([click = source] {
            if (click && click->isActiveAndEnabled()) click->play();
        });
        ++heard_;
    }
}

void buttonClicks::reflect(Reflector<buttonClicks>& r) { r.field("source", &buttonClicks::source); }

}  // namespace cf
