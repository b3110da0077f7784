/*
 * Registers the effect components and the enums they use, so that scene files can refer to both by
 * name. Enum names go in first, then the classes. Both parts are tables from a string in the scene
 * file to a C++ type or value, and registerEffectTypes has to run before a scene that uses them is
 * loaded.
 */
#include "game/actors/registerEffectTypes.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/motion/Ease.h"
#include "engine/motion/TweenTiming.h"
#include "engine/motion/registerMotionTypes.h"
#include "game/actors/dragPanelSwitch.h"
#include "game/actors/frameRateButtons.h"
#include "game/actors/blinkEffect.h"
#include "game/actors/blinkEffectText.h"
#include "game/actors/devAidsSwitch.h"
#include "game/actors/emergencyLights.h"
#include "game/actors/enemySettingScript.h"
#include "game/actors/frameRateLabel.h"
#include "game/actors/editorMarker.h"
#include "game/actors/lookAtScript.h"
#include "game/actors/targetFacer.h"
#include "game/actors/maskStock.h"
#include "game/actors/paintChange.h"
#include "game/actors/randomColorsAndAssign.h"
#include "game/actors/randomTexture.h"
#include "game/actors/childrenSpinner.h"
#include "game/actors/swingAboutUp.h"
#include "game/actors/scaleEffect.h"
#include "game/actors/pageStripScroller.h"
#include "game/actors/textureScroller.h"
#include "game/actors/showFPS.h"
#include "game/actors/fontReplacer.h"
#include "game/actors/playerHeadWatcher.h"
#include "game/actors/flamesFollowBar.h"
#include "game/actors/modelColliderTool.h"
#include "game/actors/waterJet.h"
#include "game/actors/tweenGeneric.h"
#include "game/actors/wheelSpinner.h"

namespace cf {

void registerEffectTypes() {
    // The names of the tween enums are kept by the motion module, so a new one is added there and
    // not in this function.
    motion::registerTweenEnumNames();
    TypeRegistry::addEnum<tweenGeneric::modes>(
        {{"move", tweenGeneric::modes::move}, {"rotate", tweenGeneric::modes::rotate}, {"scale", tweenGeneric::modes::scale}});
    // Names belong to one enum type each: def appears here and again for modelColliderTool, and
    // stands for a different value in each.
    TypeRegistry::addEnum<targetFacer::types>(
        {{"def", targetFacer::types::def}, {"t1", targetFacer::types::t1}, {"t2", targetFacer::types::t2}});
    TypeRegistry::addEnum<editorMarker::types>({{"line", editorMarker::types::line}, {"cube", editorMarker::types::cube}});
    // An enumerator without a pair in this list has no name that a scene file could use, so a new
    // mode needs an entry here as well as in the enum.
    TypeRegistry::addEnum<modelColliderTool::types_>({{"def", modelColliderTool::types_::def},
                                                {"setColliders", modelColliderTool::types_::setColliders},
                                                {"testTraverser", modelColliderTool::types_::testTraverser},
                                                {"deleteColliders", modelColliderTool::types_::deleteColliders},
                                                {"deleteColliders_meshCols", modelColliderTool::types_::deleteColliders_meshCols}});

    TypeRegistry::add<blinkEffect>("blinkEffect");
    TypeRegistry::add<blinkEffectText>("blinkEffectText");
    TypeRegistry::add<scaleEffect>("scaleEffect");
    // This name builds a swingAboutUp, although rotate_script.h has a class called rotate_script.
    // Scenes that use the name get the type given here.
    TypeRegistry::add<swingAboutUp>("rotate_script");
    TypeRegistry::add<childrenSpinner>("rotateAllChilds");
    TypeRegistry::add<wheelSpinner>("wheelGhumao");
    TypeRegistry::add<emergencyLights>("emergency_light_cont");
    TypeRegistry::add<flamesFollowBar>("flamesFollowBar");
    TypeRegistry::add<waterJet>("waterJet");
    TypeRegistry::add<lookAtScript>("lookAtScript");
    // Easily confused with lookAtScript above: the two names lead to unrelated entries, and
    // lookAtTargetZ is the one for targetFacer, whose types enum is registered at the top.
    TypeRegistry::add<targetFacer>("lookAtTargetZ");
    TypeRegistry::add<playerHeadWatcher>("transform_l");
    TypeRegistry::add<textureScroller>("shaderOffsetExcavator");
    TypeRegistry::add<tweenGeneric>("tweenGeneric");
    TypeRegistry::add<paintChange>("paintChange");
    TypeRegistry::add<randomTexture>("randomTexture");
    TypeRegistry::add<randomColorsAndAssign>("randomColorsAndAssign");
    TypeRegistry::add<maskStock>("mask_placement");
    TypeRegistry::add<enemySettingScript>("enemySettingScript");
    TypeRegistry::add<pageStripScroller>("scrollsMoveCont");
    TypeRegistry::add<dragPanelSwitch>("GUI_EXAMPLE");
    TypeRegistry::add<showFPS>("showFPS");
    // showFPS, fps3 and TestFrameRateC are three separate components, so a scene may hold them
    // side by side.
    TypeRegistry::add<frameRateLabel>("fps3");
    TypeRegistry::add<frameRateButtons>("TestFrameRateC");
    TypeRegistry::add<fontReplacer>("textChangeEScript");
    TypeRegistry::add<editorMarker>("gizmoZ");
    TypeRegistry::add<modelColliderTool>("traverseALL");
    // The development aids are registered without any build condition, so a scene that contains
    // them finds their types in every build.
    TypeRegistry::add<devAidsSwitch>("devAidsSwitch");
}

}  // namespace cf
