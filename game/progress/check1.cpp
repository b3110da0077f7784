/*
 * On start, logs the stored mode and the levels of modes 1 to 3, and seeds afterwards so the log
 * shows the earlier values.
 */
#include "game/progress/check1.h"

#include <string>

#include "engine/platform/Log.h"
#include "game/progress/playerPrefz.h"

namespace cf {

void check1::reflect(Reflector<check1>& r) { r.method("init1", &check1::init1); }

void check1::start() {
    Log::info(std::to_string(playerPrefz::getMode()));
    for (int mode = 1; mode <= 3; ++mode) Log::info(std::to_string(playerPrefz::getCurrentLevel(mode)));
    playerPrefz::onceInADevice();
}

void check1::init1() { playerPrefz::onceInADevice(); }

}  // namespace cf
