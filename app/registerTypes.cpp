#include "app/registerTypes.h"

#include "engine/core/Reflection.h"
#include "engine/ui/UiTypes.h"
#include "game/progress/registerProgressTypes.h"

namespace cf {

void registerAllTypes() {
    registerCoreTypes();
    ui::registerTypes();
    registerProgressTypes();
}

}  // namespace cf
