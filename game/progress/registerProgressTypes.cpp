/*
 * Adds two component classes to TypeRegistry, each under a string key that need not match the
 * class name.
 */
#include "game/progress/registerProgressTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/progress/freshInstallSeeder.h"
#include "game/progress/unsavedProgressNotice.h"

namespace cf {

void registerProgressTypes() {
    TypeRegistry::add<freshInstallSeeder>("check1");
    TypeRegistry::add<unsavedProgressNotice>("unsavedProgressNotice");
}

}  // namespace cf
