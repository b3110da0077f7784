#include "game/progress/gameGlobals.h"

#include <utility>

#include "engine/platform/Log.h"

namespace cf {

namespace {
std::function<void()>& rateUsAction() {
    static std::function<void()> action;
    return action;
}
}  // namespace

void gameGlobals::setRateUsAction(std::function<void()> action) { rateUsAction() = std::move(action); }

void gameGlobals::rateUsS() {
    // Copied first: the action may install another one while it runs.
    const std::function<void()> action = rateUsAction();
    if (!action) {
        Log::info("rateUsS: no rate-us action installed");
        return;
    }
    action();
}

}  // namespace cf
