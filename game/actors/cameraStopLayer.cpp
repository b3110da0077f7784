/*
 * On awake, has the physics ignore contacts between the view-stop layer and layers 0 to 31, its
 * own included.
 */
#include "game/actors/cameraStopLayer.h"

#include "engine/core/Reflector.h"
#include "engine/physics/Physics.h"
#include "game/actors/followMath.h"

namespace cf {

void cameraStopLayer::awake() {
    for (int other = 0; other < 32; ++other) Physics::ignoreLayerCollision(follow::kViewStopLayer, other);
}

void cameraStopLayer::reflect(Reflector<cameraStopLayer>&) {}

}  // namespace cf
