#include "game/missions/registerStagingTypes.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/motion/Ease.h"
#include "engine/motion/TweenTiming.h"
#include "game/missions/citizenWanders.h"
#include "game/missions/cutsceneController.h"
#include "game/missions/cutscene_1.h"
#include "game/missions/footsteps_agent.h"
#include "game/missions/moduleAfterEffects.h"
#include "game/missions/updateSaving.h"
#include "game/missions/waypointsC.h"

namespace cf::missions {

void registerStagingTypes() {
    // Steps name their curves either by number or by the tweening package's names.
    detail::EnumNames& curves = detail::enumNamesOf<EaseType>();
    curves.names.clear();
    for (int i = 0; i < easeTypeCount; ++i)
        curves.names.emplace_back(std::string(easeTypeName(static_cast<EaseType>(i))), i);
    TypeRegistry::addEnum<cutscene_1::select>(
        {{"move", cutscene_1::select::move}, {"rotate", cutscene_1::select::rotate}, {"scale", cutscene_1::select::scale}});
    TypeRegistry::addEnum<LoopType>({{"none", LoopType::none}, {"loop", LoopType::loop}, {"pingPong", LoopType::pingPong}});
    TypeRegistry::add<cutsceneController>("cutsceneController");
    TypeRegistry::add<cutscene_1>("cutscene_1");
    TypeRegistry::add<moduleAfterEffects>("moduleAfterEffects");
    TypeRegistry::add<waypointsC>("waypointsC");
    TypeRegistry::add<citizenWanders>("citizenWanders");
    TypeRegistry::add<updateSaving>("updateSaving");
    TypeRegistry::add<footsteps_agent>("footsteps_agent");
}

}  // namespace cf::missions
