#include "game/actors/registerEffectTypes.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/motion/Ease.h"
#include "engine/motion/TweenTiming.h"
#include "engine/motion/registerMotionTypes.h"
#include "game/actors/GUI_EXAMPLE.h"
#include "game/actors/TestFrameRateC.h"
#include "game/actors/blinkEffect.h"
#include "game/actors/blinkEffectText.h"
#include "game/actors/devAidsSwitch.h"
#include "game/actors/emergency_light_cont.h"
#include "game/actors/enemySettingScript.h"
#include "game/actors/frameRateLabel.h"
#include "game/actors/gizmoZ.h"
#include "game/actors/lookAtScript.h"
#include "game/actors/lookAtTargetZ.h"
#include "game/actors/mask_placement.h"
#include "game/actors/paintChange.h"
#include "game/actors/randomColorsAndAssign.h"
#include "game/actors/randomTexture.h"
#include "game/actors/rotateAllChilds.h"
#include "game/actors/rotate_script.h"
#include "game/actors/scaleEffect.h"
#include "game/actors/scrollsMoveCont.h"
#include "game/actors/shaderOffsetExcavator.h"
#include "game/actors/showFPS.h"
#include "game/actors/textChangeEScript.h"
#include "game/actors/playerHeadWatcher.h"
#include "game/actors/flamesFollowBar.h"
#include "game/actors/traverseALL.h"
#include "game/actors/tweenGeneric.h"
#include "game/actors/wheelGhumao.h"

namespace cf {

void registerEffectTypes() {
    motion::registerTweenEnumNames();
    TypeRegistry::addEnum<tweenGeneric::modes>(
        {{"move", tweenGeneric::modes::move}, {"rotate", tweenGeneric::modes::rotate}, {"scale", tweenGeneric::modes::scale}});
    TypeRegistry::addEnum<lookAtTargetZ::types>(
        {{"def", lookAtTargetZ::types::def}, {"t1", lookAtTargetZ::types::t1}, {"t2", lookAtTargetZ::types::t2}});
    TypeRegistry::addEnum<gizmoZ::types>({{"line", gizmoZ::types::line}, {"cube", gizmoZ::types::cube}});
    TypeRegistry::addEnum<traverseALL::types_>({{"def", traverseALL::types_::def},
                                                {"setColliders", traverseALL::types_::setColliders},
                                                {"testTraverser", traverseALL::types_::testTraverser},
                                                {"deleteColliders", traverseALL::types_::deleteColliders},
                                                {"deleteColliders_meshCols", traverseALL::types_::deleteColliders_meshCols}});

    TypeRegistry::add<blinkEffect>("blinkEffect");
    TypeRegistry::add<blinkEffectText>("blinkEffectText");
    TypeRegistry::add<scaleEffect>("scaleEffect");
    TypeRegistry::add<rotate_script>("rotate_script");
    TypeRegistry::add<rotateAllChilds>("rotateAllChilds");
    TypeRegistry::add<wheelGhumao>("wheelGhumao");
    TypeRegistry::add<emergency_light_cont>("emergency_light_cont");
    TypeRegistry::add<flamesFollowBar>("flamesFollowBar");
    TypeRegistry::add<lookAtScript>("lookAtScript");
    TypeRegistry::add<lookAtTargetZ>("lookAtTargetZ");
    TypeRegistry::add<playerHeadWatcher>("transform_l");
    TypeRegistry::add<shaderOffsetExcavator>("shaderOffsetExcavator");
    TypeRegistry::add<tweenGeneric>("tweenGeneric");
    TypeRegistry::add<paintChange>("paintChange");
    TypeRegistry::add<randomTexture>("randomTexture");
    TypeRegistry::add<randomColorsAndAssign>("randomColorsAndAssign");
    TypeRegistry::add<mask_placement>("mask_placement");
    TypeRegistry::add<enemySettingScript>("enemySettingScript");
    TypeRegistry::add<scrollsMoveCont>("scrollsMoveCont");
    TypeRegistry::add<GUI_EXAMPLE>("GUI_EXAMPLE");
    TypeRegistry::add<showFPS>("showFPS");
    TypeRegistry::add<frameRateLabel>("fps3");
    TypeRegistry::add<TestFrameRateC>("TestFrameRateC");
    TypeRegistry::add<textChangeEScript>("textChangeEScript");
    TypeRegistry::add<gizmoZ>("gizmoZ");
    TypeRegistry::add<traverseALL>("traverseALL");
    TypeRegistry::add<devAidsSwitch>("devAidsSwitch");
}

}  // namespace cf
