#include "engine/motion/registerMotionTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/motion/Animator.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/PathFollower.h"

namespace cf::motion {

void registerTypes() {
    TypeRegistry::add<PathFollower>("PathFollower");
    TypeRegistry::add<Animator>("Animator");
    TypeRegistry::add<ParticleSystem>("ParticleSystem");
}

}  // namespace cf::motion
