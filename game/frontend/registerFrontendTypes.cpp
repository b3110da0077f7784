/*
 * Makes the front end's types known by name: the UI and audio types first, then the sounds enum
 * and the four front end components, each registered under a string equal to its class name.
 */
#include "game/frontend/registerFrontendTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "game/frontend/levelSelection.h"
#include "game/frontend/mainMenu.h"
#include "game/frontend/nextSceneLoad.h"
#include "game/frontend/shop_script.h"

namespace cf::frontend {

void registerTypes() {
    ui::registerTypes();
    audio::registerTypes();
    TypeRegistry::addEnum<sounds>({{"music", sounds::music}, {"fx", sounds::fx}});
    TypeRegistry::add<nextSceneLoad>("nextSceneLoad");
    TypeRegistry::add<mainMenu>("mainMenu");
    TypeRegistry::add<levelSelection>("levelSelection");
    TypeRegistry::add<shop_script>("shop_script");
}

}  // namespace cf::frontend
