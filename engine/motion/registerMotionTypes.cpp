/*
 * Fills the type registry with the motion components and with the names of the two tween enums.
 */
#include "engine/motion/registerMotionTypes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/motion/Ease.h"
#include "engine/motion/TweenTiming.h"
#include "engine/motion/Animator.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/PathFollower.h"

namespace cf::motion {

void registerTypes() {
    TypeRegistry::add<PathFollower>("PathFollower");
    TypeRegistry::add<Animator>("Animator");
    TypeRegistry::add<ParticleSystem>("ParticleSystem");
}

void registerTweenEnumNames() {
    std::vector<std::pair<std::string, EaseType>> curves;
    // The cast relies on the ease curves being numbered from 0 without gaps.
    for (int i = 0; i < easeTypeCount; ++i) {
        const auto curve = static_cast<EaseType>(i);
        curves.emplace_back(std::string(easeTypeName(curve)), curve);
    }
    TypeRegistry::addEnum<EaseType>(curves);
    // These names are spelled out a second time here, so keep them in step with loopNames in
    // TweenTiming.cpp.
    TypeRegistry::addEnum<LoopType>({{"none", LoopType::none}, {"loop", LoopType::loop}, {"pingPong", LoopType::pingPong}});
}

}  // namespace cf::motion
