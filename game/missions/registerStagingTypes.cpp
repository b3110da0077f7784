/*
 * Binds the staging components and the enum values they read to the strings used in scene files.
 * The tween enum names come first, then the step kinds of tweenCutscene, then the components.
 */
#include "game/missions/registerStagingTypes.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/motion/Ease.h"
#include "engine/motion/TweenTiming.h"
#include "engine/motion/registerMotionTypes.h"
#include "game/missions/citizenWanders.h"
#include "game/missions/cutsceneController.h"
#include "game/missions/tweenCutscene.h"
#include "game/missions/footsteps_agent.h"
#include "game/missions/missionFeedback.h"
#include "game/missions/pedestrianArrivalChecks.h"
#include "game/missions/pedestrianRoutes.h"

namespace cf::missions {

void registerStagingTypes() {
    motion::registerTweenEnumNames();
    // These names let a step's mode be written as a word such as "rotate".
    TypeRegistry::addEnum<tweenCutscene::select>(
        {{"move", tweenCutscene::select::move}, {"rotate", tweenCutscene::select::rotate}, {"scale", tweenCutscene::select::scale}});
    TypeRegistry::add<cutsceneController>("cutsceneController");
    // Several keys differ from the class name, so search for the string: tweenCutscene is
    // cutscene_1 and pedestrianArrivalChecks is updateSaving.
    TypeRegistry::add<tweenCutscene>("cutscene_1");
    TypeRegistry::add<missionFeedback>("moduleAfterEffects");
    TypeRegistry::add<pedestrianRoutes>("waypointsC");
    TypeRegistry::add<citizenWanders>("citizenWanders");
    TypeRegistry::add<pedestrianArrivalChecks>("updateSaving");
    TypeRegistry::add<footsteps_agent>("footsteps_agent");
}

}  // namespace cf::missions
