#include "game/missions/registerStagingTypes.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/motion/Ease.h"
#include "engine/motion/TweenTiming.h"
#include "engine/motion/registerMotionTypes.h"
#include "game/missions/citizenWanders.h"
#include "game/missions/cutsceneController.h"
#include "game/missions/cutscene_1.h"
#include "game/missions/footsteps_agent.h"
#include "game/missions/moduleAfterEffects.h"
#include "game/missions/updateSaving.h"
#include "game/missions/waypointsC.h"

namespace cf::missions {

void registerStagingTypes() {
    motion::registerTweenEnumNames();
    TypeRegistry::addEnum<cutscene_1::select>(
        {{"move", cutscene_1::select::move}, {"rotate", cutscene_1::select::rotate}, {"scale", cutscene_1::select::scale}});
    TypeRegistry::add<cutsceneController>("cutsceneController");
    TypeRegistry::add<cutscene_1>("cutscene_1");
    TypeRegistry::add<moduleAfterEffects>("moduleAfterEffects");
    TypeRegistry::add<waypointsC>("waypointsC");
    TypeRegistry::add<citizenWanders>("citizenWanders");
    TypeRegistry::add<updateSaving>("updateSaving");
    TypeRegistry::add<footsteps_agent>("footsteps_agent");
}

}  // namespace cf::missions
