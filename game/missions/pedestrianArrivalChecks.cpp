#include "game/missions/pedestrianArrivalChecks.h"

#include "engine/core/Reflector.h"
#include "game/missions/citizenWanders.h"

namespace cf {

void pedestrianArrivalChecks::start() { startCoroutine(begin()); }

Routine pedestrianArrivalChecks::begin() {
    co_await waitSeconds(kStartDelay);
    started_ = true;
}

void pedestrianArrivalChecks::update() {
    if (!started_) return;
    ++counter_;
    if (counter_ % kEveryFrames != 0) return;
    // A pedestrian that was hit has switched itself off and is skipped.
    for (const Ref<citizenWanders>& c : arrayCitizens)
        if (c && c->enabled()) c->UpdateInd();
}

void pedestrianArrivalChecks::reflect(Reflector<pedestrianArrivalChecks>& r) { r.field("arrayCitizens", &pedestrianArrivalChecks::arrayCitizens); }

}  // namespace cf
