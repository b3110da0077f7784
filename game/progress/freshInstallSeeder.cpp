/*
 * Logs first and seeds last, so the lines show the store as it was found; calling `init1` seeds
 * without logging.
 */
#include "game/progress/freshInstallSeeder.h"

#include <string>

#include "engine/platform/Log.h"
#include "game/progress/playerProgress.h"

namespace cf {

// Callers by name use `init1`, not the C++ name.
void freshInstallSeeder::reflect(Reflector<freshInstallSeeder>& r) { r.method("init1", &freshInstallSeeder::seedFreshInstall); }

void freshInstallSeeder::start() {
    Log::info(std::to_string(playerProgress::getMode()));
    for (int mode = 1; mode <= 3; ++mode) Log::info(std::to_string(playerProgress::getCurrentLevel(mode)));
    playerProgress::onceInADevice();
}

void freshInstallSeeder::seedFreshInstall() { playerProgress::onceInADevice(); }

}  // namespace cf
