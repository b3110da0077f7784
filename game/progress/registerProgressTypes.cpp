#include "game/progress/registerProgressTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/progress/check1.h"
#include "game/progress/unsavedProgressNotice.h"

namespace cf {

void registerProgressTypes() {
    TypeRegistry::add<check1>("check1");
    TypeRegistry::add<unsavedProgressNotice>("unsavedProgressNotice");
}

}  // namespace cf
