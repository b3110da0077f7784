#include "game/missions/updateSaving.h"

#include "engine/core/Reflector.h"
#include "game/missions/citizenWanders.h"

namespace cf {

void updateSaving::start() { startCoroutine(begin()); }

Routine updateSaving::begin() {
    co_await waitSeconds(kStartDelay);
    started_ = true;
}

void updateSaving::update() {
    if (!started_) return;
    ++counter_;
    if (counter_ % kEveryFrames != 0) return;
    // A pedestrian that was hit has switched itself off and is skipped.
    for (const Ref<citizenWanders>& c : arrayCitizens)
        if (c && c->enabled()) c->UpdateInd();
}

void updateSaving::reflect(Reflector<updateSaving>& r) { r.field("arrayCitizens", &updateSaving::arrayCitizens); }

}  // namespace cf
